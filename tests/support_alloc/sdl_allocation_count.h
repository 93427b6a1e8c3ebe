#pragma once
// SDL allocates through its own memory functions, never operator new. Once CountSdlAllocations() has run,
// whatever SDL asks for on this thread while an AllocationCount is open is counted as well.
#include <SDL.h>

#include "support_alloc/allocation_count.h"

namespace sdlcount {
inline SDL_malloc_func malloc_;
inline SDL_calloc_func calloc_;
inline SDL_realloc_func realloc_;
inline SDL_free_func free_;
}  // namespace sdlcount

// The hooks forward to the functions SDL had, so memory taken before them is freed by the same allocator.
inline void CountSdlAllocations() {
  static const bool installed = [] {
    SDL_GetMemoryFunctions(&sdlcount::malloc_, &sdlcount::calloc_, &sdlcount::realloc_, &sdlcount::free_);
    SDL_SetMemoryFunctions([](size_t n) { return AllocationCount::Note(), sdlcount::malloc_(n); },
                           [](size_t n, size_t s) { return AllocationCount::Note(), sdlcount::calloc_(n, s); },
                           [](void* p, size_t n) { return AllocationCount::Note(), sdlcount::realloc_(p, n); },
                           sdlcount::free_);
    return true;
  }();
  (void)installed;
}
