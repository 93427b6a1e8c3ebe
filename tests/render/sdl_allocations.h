#pragma once
#include <SDL.h>

#include <cstddef>

// SDL allocates through its own hooks, never operator new; these count what it asks for on the way.
struct SdlAllocations {
  static inline SDL_malloc_func malloc_;
  static inline SDL_calloc_func calloc_;
  static inline SDL_realloc_func realloc_;
  static inline SDL_free_func free_;
  static inline size_t count = 0;
  static void Install() {
    static bool done = [] {
      SDL_GetMemoryFunctions(&malloc_, &calloc_, &realloc_, &free_);
      SDL_SetMemoryFunctions([](size_t n) { return ++count, malloc_(n); },
                             [](size_t n, size_t s) { return ++count, calloc_(n, s); },
                             [](void* p, size_t n) { return ++count, realloc_(p, n); }, free_);
      return true;
    }();
    (void)done;
  }
};
