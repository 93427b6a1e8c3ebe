#pragma once
// Counts heap allocations made on this thread while a counting scope is open. The global operator new
// of this test binary is replaced (alloc_counter.cpp) so that nothing escapes the count.
#include <cstddef>

class AllocationCount {
 public:
  AllocationCount();
  ~AllocationCount();
  AllocationCount(const AllocationCount&) = delete;
  AllocationCount& operator=(const AllocationCount&) = delete;
  size_t allocations() const;

 private:
  size_t _start;
};
