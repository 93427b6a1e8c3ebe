#include "support_alloc/allocation_count.h"

#if __has_include(<execinfo.h>)
#include <execinfo.h>
#define SKYRUNG_HAS_BACKTRACE 1
#endif
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <new>

// GCC cannot tell that these replacements pair malloc with free themselves.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace {
thread_local size_t t_allocations = 0;
thread_local int t_counting = 0;
thread_local bool t_inTrace = false;

// With SKYRUNG_ALLOC_TRACE set, every counted allocation writes its call stack to stderr between marker
// lines, for addr2line to name; backtrace() itself may allocate, so it is never traced.
void Trace() {
  if (!AllocationCount::Tracing() || t_inTrace) return;
  t_inTrace = true;
  dprintf(STDERR_FILENO, "ALLOC-TRACE-BEGIN\n");
#ifdef SKYRUNG_HAS_BACKTRACE
  void* frames[32];
  const int n = backtrace(frames, 32);
  backtrace_symbols_fd(frames, n, STDERR_FILENO);
#else
  dprintf(STDERR_FILENO, "(this platform gives no call stacks)\n");
#endif
  dprintf(STDERR_FILENO, "ALLOC-TRACE-END\n");
  t_inTrace = false;
}

void CountOne() {
  if (!t_counting) return;
  ++t_allocations;
  Trace();
}

void* Allocate(size_t size) {
  CountOne();
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}

void* AllocateAligned(size_t size, std::align_val_t align) {
  CountOne();
  size_t a = static_cast<size_t>(align);
  size_t rounded = (size + a - 1) / a * a;
  if (void* p = std::aligned_alloc(a, rounded ? rounded : a)) return p;
  throw std::bad_alloc();
}
}  // namespace

void* operator new(size_t size) { return Allocate(size); }
void* operator new[](size_t size) { return Allocate(size); }
void* operator new(size_t size, std::align_val_t align) { return AllocateAligned(size, align); }
void* operator new[](size_t size, std::align_val_t align) { return AllocateAligned(size, align); }
void* operator new(size_t size, const std::nothrow_t&) noexcept {
  try {
    return Allocate(size);
  } catch (...) {
    return nullptr;
  }
}
void* operator new[](size_t size, const std::nothrow_t& tag) noexcept { return operator new(size, tag); }
void* operator new(size_t size, std::align_val_t align, const std::nothrow_t&) noexcept {
  try {
    return AllocateAligned(size, align);
  } catch (...) {
    return nullptr;
  }
}
void* operator new[](size_t size, std::align_val_t align, const std::nothrow_t& tag) noexcept {
  return operator new(size, align, tag);
}
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }
void operator delete[](void* p, size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, size_t, std::align_val_t) noexcept { std::free(p); }

AllocationCount::AllocationCount() : _start(t_allocations) { ++t_counting; }
AllocationCount::~AllocationCount() { --t_counting; }
size_t AllocationCount::allocations() const { return t_allocations - _start; }
void AllocationCount::Note() { CountOne(); }
bool AllocationCount::Tracing() {
  static const bool on = std::getenv("SKYRUNG_ALLOC_TRACE") != nullptr;
  return on;
}
