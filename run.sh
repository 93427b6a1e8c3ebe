#!/usr/bin/env bash
# Builds the game and starts it. Extra arguments go to the game (for example --scene Game).
set -euo pipefail
cd "$(dirname "$0")"

./scripts/install-deps.sh

jobs=$(nproc 2>/dev/null || echo 2)
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$jobs" --target skyrung
exec ./build/skyrung "$@"
