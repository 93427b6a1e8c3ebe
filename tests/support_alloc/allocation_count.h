#pragma once
// Counts heap allocations made on this thread while a counting scope is open. The global operator new
// of every test binary that links this (the folders CMake lists as counting allocations) is replaced, so
// that nothing escapes the count.
#include <cstddef>

class AllocationCount {
 public:
  AllocationCount();
  ~AllocationCount();
  AllocationCount(const AllocationCount&) = delete;
  AllocationCount& operator=(const AllocationCount&) = delete;
  size_t allocations() const;
  // Counts one allocation made outside operator new (a library's own allocator) while a count is open.
  static void Note();
  // SKYRUNG_ALLOC_TRACE is set: each counted allocation prints its call stack.
  static bool Tracing();

 private:
  size_t _start;
};
