#pragma once
// Which allocator the allocation counts see. With glibc the test binary interposes malloc and its kin,
// so every library's allocations are counted; under AddressSanitizer the sanitizer owns malloc, and its
// allocation hooks count instead. Elsewhere (the browser build) only operator new is counted.
#include <cstdlib>

#if defined(__SANITIZE_ADDRESS__)
#define SKYRUNG_SANITIZER_OWNS_MALLOC 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SKYRUNG_SANITIZER_OWNS_MALLOC 1
#endif
#endif

#if defined(SKYRUNG_SANITIZER_OWNS_MALLOC)
#define SKYRUNG_COUNTS_MALLOC 1
#elif defined(__GLIBC__) && !defined(__EMSCRIPTEN__)
#define SKYRUNG_INTERPOSES_MALLOC 1
#define SKYRUNG_COUNTS_MALLOC 1
#endif
