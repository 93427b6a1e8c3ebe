#pragma once
// Counts heap allocations made on this thread while a counting scope is open, by any allocator: the test
// binaries that link this (the folders CMake lists as counting allocations) replace the global operator
// new and, with glibc, malloc, calloc, realloc and the aligned ones, so FreeType's, SDL's and the C++
// library's allocations are all counted (support_alloc/malloc_counting.h says what a sanitizer build
// counts instead).
#include <cstddef>

class AllocationCount {
 public:
  AllocationCount();
  ~AllocationCount();
  AllocationCount(const AllocationCount&) = delete;
  AllocationCount& operator=(const AllocationCount&) = delete;
  // By every allocator.
  size_t allocations() const;
  // By operator new alone: what a piece of ours allocates while it calls a library that allocates on
  // every call of its own (libcurl for each transfer it starts).
  size_t newAllocations() const;
  // SKYRUNG_ALLOC_TRACE is set: each counted allocation prints its call stack.
  static bool Tracing();

 private:
  size_t _start, _newStart;
};
