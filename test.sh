#!/usr/bin/env bash
# Builds the game and runs every test. On a fresh machine it first installs what the build needs.
# Warnings in our own code fail the build. Each test binary then also runs whole in shuffled order, so a
# test that depends on another's leftovers fails here. A second build under AddressSanitizer (leak
# checking on) + UndefinedBehaviorSanitizer runs the tests again (skip it locally with
# SKYRUNG_SKIP_SANITIZE=1). A clang build runs them once more, and every fuzz target runs for a few seconds.
set -euo pipefail
cd "$(dirname "$0")"

./scripts/install-deps.sh

jobs=$(nproc 2>/dev/null || echo 2)

cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSKYRUNG_WERROR=ON >/dev/null
cmake --build build -j "$jobs"
(cd build && ctest --output-on-failure -j "$jobs" --timeout 300)
passed=("build: ctest")
# Twice in a row in one process: a test that keeps state between runs fails its repeat.
./scripts/run-shuffled.sh build 2
passed+=("shuffled twice")

# The same code with clang (the compiler of the fuzzer runtime and of the web toolchain), its tests run
# too, and the engine and the game compiled against libc++ 14 (the web toolchain's standard library).
# Skip locally with SKYRUNG_SKIP_CLANG=1.
if [ "${SKYRUNG_SKIP_CLANG:-0}" != "1" ]; then
  # Unoptimised and without debug information: this pass is about what compiles, and it is a quarter faster.
  cmake -S . -B build-clang -DCMAKE_CXX_COMPILER=clang++-14 -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O0 -g0" \
        -DSKYRUNG_WERROR=ON -DSKYRUNG_BENCH=OFF -DSKYRUNG_LIBCXX_CHECK=ON >/dev/null
  cmake --build build-clang -j "$jobs"
  (cd build-clang && ctest --output-on-failure -j "$jobs" --timeout 300)
  passed+=("clang + libc++ check")
fi

if [ "${SKYRUNG_SKIP_SANITIZE:-0}" != "1" ]; then
  cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS="-O1" -DSKYRUNG_SANITIZE=ON \
        -DSKYRUNG_WERROR=ON >/dev/null
  cmake --build build-sanitize -j "$jobs"
  # Leaks inside third-party libraries only are suppressed (scripts/lsan.supp); ours fail the test.
  (cd build-sanitize && ASAN_OPTIONS=detect_leaks=1 \
     LSAN_OPTIONS="suppressions=$(pwd)/../scripts/lsan.supp:print_suppressions=0" \
     UBSAN_OPTIONS=print_stacktrace=1 ctest --output-on-failure -j "$jobs" --timeout 600 -LE bench)
  passed+=("ASan + UBSan")
fi

# Every fuzz target briefly (SKYRUNG_FUZZ_SECONDS each, 3 by default; 0 skips), its past findings first.
# Longer on demand: fuzz/run.sh NAME SECONDS.
if [ "${SKYRUNG_FUZZ_SECONDS:-3}" != "0" ]; then
  echo "test.sh: building and running the fuzz targets (the build takes a few minutes)"
  SKYRUNG_FUZZ_JOBS="$jobs" ./fuzz/run.sh all "${SKYRUNG_FUZZ_SECONDS:-3}"
  passed+=("fuzz targets ${SKYRUNG_FUZZ_SECONDS:-3} s each")
fi

summary=$(printf '%s, ' "${passed[@]}")
echo "test.sh: all passed (${summary%, })"
