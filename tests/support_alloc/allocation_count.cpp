#include "support_alloc/allocation_count.h"

#if __has_include(<execinfo.h>)
#include <execinfo.h>
#define SKYRUNG_HAS_BACKTRACE 1
#endif
#include <unistd.h>

#include <cerrno>

#include <cstdio>
#include <cstdlib>
#include <new>

#include "support_alloc/malloc_counting.h"

#if defined(SKYRUNG_SANITIZER_OWNS_MALLOC)
// The sanitizer runtime's own interface; GCC installs no header for it.
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*malloc_hook)(const volatile void*, size_t),
                                                          void (*free_hook)(const volatile void*));
#endif

// GCC cannot tell that these replacements pair malloc with free themselves.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace {
thread_local size_t t_allocations = 0;
thread_local size_t t_newAllocations = 0;
// Set while operator new takes its memory from malloc, so that malloc knows whose allocation it counts.
thread_local bool t_inNew = false;
// A depth rather than a flag, so scopes can nest and counting stops only when the outermost one
// closes.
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
  // What tracing itself allocates is not the code's.
  if (!t_counting || t_inTrace) return;
  ++t_allocations;
  t_newAllocations += t_inNew;
  Trace();
}

// Where the C allocator itself is counted, operator new is counted through it, once.
template <class Take>
void* TakeForNew(Take take) {
#if defined(SKYRUNG_COUNTS_MALLOC)
  t_inNew = true;
  void* p = take();
  t_inNew = false;
  return p;
#else
  t_inNew = true;
  CountOne();
  t_inNew = false;
  return take();
#endif
}

void* Allocate(size_t size) {
  if (void* p = TakeForNew([size] { return std::malloc(size ? size : 1); })) return p;
  throw std::bad_alloc();
}

void* AllocateAligned(size_t size, std::align_val_t align) {
  size_t a = static_cast<size_t>(align);
  size_t rounded = (size + a - 1) / a * a;
  if (void* p = TakeForNew([a, rounded] { return std::aligned_alloc(a, rounded ? rounded : a); })) return p;
  throw std::bad_alloc();
}
}  // namespace

#if defined(SKYRUNG_INTERPOSES_MALLOC)
// Every C allocation in the process comes here first, FreeType's, SDL's and the C++ library's alike, and
// goes on to the C library's own allocator; the C library exports it for replacements like this one.
extern "C" {
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* p, size_t size);
void __libc_free(void* p);
void* __libc_memalign(size_t alignment, size_t size);
void* __libc_valloc(size_t size);
void* __libc_pvalloc(size_t size);

void* malloc(size_t size) noexcept {
  CountOne();
  return __libc_malloc(size);
}
void* calloc(size_t count, size_t size) noexcept {
  CountOne();
  return __libc_calloc(count, size);
}
void* realloc(void* p, size_t size) noexcept {
  CountOne();
  return __libc_realloc(p, size);
}
void free(void* p) noexcept { __libc_free(p); }
void* memalign(size_t alignment, size_t size) noexcept {
  CountOne();
  return __libc_memalign(alignment, size);
}
void* aligned_alloc(size_t alignment, size_t size) noexcept {
  CountOne();
  return __libc_memalign(alignment, size);
}
int posix_memalign(void** out, size_t alignment, size_t size) noexcept {
  CountOne();
  if (alignment < sizeof(void*) || (alignment & (alignment - 1)) != 0) return EINVAL;
  void* p = __libc_memalign(alignment, size);
  if (!p) return ENOMEM;
  *out = p;
  return 0;
}
void* valloc(size_t size) noexcept {
  CountOne();
  return __libc_valloc(size);
}
void* pvalloc(size_t size) noexcept {
  CountOne();
  return __libc_pvalloc(size);
}
}
#elif defined(SKYRUNG_SANITIZER_OWNS_MALLOC)
// The sanitizer's allocator serves every allocation and must keep doing so; it tells its hooks of each.
namespace {
void SanitizerMallocHook(const volatile void*, size_t) { CountOne(); }
void SanitizerFreeHook(const volatile void*) {}
const bool g_hooked = __sanitizer_install_malloc_and_free_hooks(SanitizerMallocHook, SanitizerFreeHook) != 0;
}  // namespace
#endif

void* operator new(size_t size) { return Allocate(size); }
void* operator new[](size_t size) { return Allocate(size); }
void* operator new(size_t size, std::align_val_t align) { return AllocateAligned(size, align); }
void* operator new[](size_t size, std::align_val_t align) { return AllocateAligned(size, align); }
void* operator new(size_t size, const std::nothrow_t&) noexcept {
  try {
    return Allocate(size);
  } catch (...) {
    // The nothrow forms report failure as null, and an exception leaving a noexcept function would
    // end the program.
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

AllocationCount::AllocationCount() : _start(t_allocations), _newStart(t_newAllocations) { ++t_counting; }
AllocationCount::~AllocationCount() { --t_counting; }
size_t AllocationCount::allocations() const { return t_allocations - _start; }
size_t AllocationCount::newAllocations() const { return t_newAllocations - _newStart; }
bool AllocationCount::Tracing() {
  static const bool on = std::getenv("SKYRUNG_ALLOC_TRACE") != nullptr;
  return on;
}
