#!/usr/bin/env bash
# Builds the game and runs every test. On a fresh machine it first installs what the build needs.
# A second build under AddressSanitizer + UndefinedBehaviorSanitizer runs the tests again
# (skip it locally with SKYRUNG_SKIP_SANITIZE=1).
set -euo pipefail
cd "$(dirname "$0")"

./scripts/install-deps.sh

jobs=$(nproc 2>/dev/null || echo 2)

cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$jobs"
(cd build && ctest --output-on-failure -j "$jobs" --timeout 300)

if [ "${SKYRUNG_SKIP_SANITIZE:-0}" != "1" ]; then
  cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS="-O1" -DSKYRUNG_SANITIZE=ON >/dev/null
  cmake --build build-sanitize -j "$jobs"
  (cd build-sanitize && ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 \
     ctest --output-on-failure -j "$jobs" --timeout 600 -LE bench)
fi
