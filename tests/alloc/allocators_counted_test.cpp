// The allocation counts prove nothing unless they see every allocator a frame can reach: operator new,
// the C allocator and its aligned forms (what FreeType and SDL call), on this thread only.
#include <SDL.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>
#include <thread>

#include "support_alloc/allocation_count.h"
#include "support_alloc/malloc_counting.h"

namespace {

// Where the allocations go, so the compiler cannot take an allocation and its free away as unused.
void* volatile g_kept = nullptr;

// Each makes one allocation and frees it.
struct Allocator {
  const char* name;
  void (*allocateAndFree)();
};

const Allocator kAllocators[] = {
    {"operator new", [] {
       int* p = new int(1);
       g_kept = p;
       delete p;
     }},
    {"operator new[]", [] {
       char* p = new char[100];
       g_kept = p;
       delete[] p;
     }},
    {"aligned operator new", [] {
       g_kept = ::operator new(64, std::align_val_t(64));
       ::operator delete(g_kept, std::align_val_t(64));
     }},
#if defined(SKYRUNG_COUNTS_MALLOC)
    {"malloc", [] { g_kept = std::malloc(24), std::free(g_kept); }},
    {"calloc", [] { g_kept = std::calloc(3, 8), std::free(g_kept); }},
    {"aligned_alloc", [] { g_kept = std::aligned_alloc(64, 128), std::free(g_kept); }},
    {"posix_memalign", [] {
       void* p = nullptr;
       ASSERT_EQ(posix_memalign(&p, 64, 100), 0);
       g_kept = p;
       std::free(p);
     }},
    {"strdup (the C library's own call)", [] { g_kept = strdup("a line of text"), std::free(g_kept); }},
    {"SDL_malloc", [] { g_kept = SDL_malloc(40), SDL_free(g_kept); }},
#endif
};

TEST(AllocatorsCounted, EachAllocatorCountsOnceOnThisThreadOnly) {
  for (const Allocator& a : kAllocators) {
    AllocationCount count;
    a.allocateAndFree();
    EXPECT_EQ(count.allocations(), 1u) << a.name;
  }
#if defined(SKYRUNG_COUNTS_MALLOC)
  {
    AllocationCount count;
    g_kept = std::malloc(16);
    g_kept = std::realloc(g_kept, 1 << 16);
    std::free(g_kept);
    EXPECT_EQ(count.allocations(), 2u) << "a realloc that grows is one more";
    EXPECT_EQ(count.newAllocations(), 0u) << "none of them was operator new's";
  }
  {
    // Started before the count, so only what it does while the count is open could add to it.
    std::atomic<int> stage{0};
    std::thread other([&stage] {
      while (stage.load() == 0) std::this_thread::yield();
      for (int i = 0; i < 50; ++i) g_kept = std::malloc(32), std::free(g_kept);
      stage.store(2);
    });
    size_t seen;
    {
      AllocationCount count;
      stage.store(1);
      while (stage.load() != 2) std::this_thread::yield();
      seen = count.allocations();
    }
    other.join();
    EXPECT_EQ(seen, 0u) << "another thread's allocations are its own";
  }
#endif
}

#if defined(SKYRUNG_COUNTS_MALLOC)
// FreeType allocates through the C allocator; a font opened and closed is seen.
TEST(AllocatorsCounted, FreeTypeIsSeen) {
  ASSERT_EQ(TTF_Init(), 0) << TTF_GetError();
  size_t allocations;
  {
    AllocationCount count;
    TTF_Font* font = TTF_OpenFont("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 20);
    EXPECT_NE(font, nullptr) << TTF_GetError();
    if (font) TTF_CloseFont(font);
    allocations = count.allocations();
  }
  TTF_Quit();
  EXPECT_GT(allocations, 0u);
}
#endif

}  // namespace
