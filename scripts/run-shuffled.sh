#!/usr/bin/env bash
# Runs every test binary of a build whole, in shuffled order, so a test that leans on what an earlier one
# left behind shows up (ctest runs each test in a process of its own and never would).
#   scripts/run-shuffled.sh BUILD_DIR [REPEAT]
# A failure names the binary and the command that replays its order.
set -uo pipefail
cd "$(dirname "$0")/.."

build=${1:?usage: scripts/run-shuffled.sh BUILD_DIR [REPEAT]}
repeat=${2:-1}
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy

failed=()
for binary in "$build"/test_*; do
  [ -x "$binary" ] || continue
  log=$(mktemp)
  seed=$((RANDOM % 99999 + 1))
  args=(--gtest_shuffle --gtest_random_seed="$seed" --gtest_repeat="$repeat")
  if ! "$binary" "${args[@]}" --gtest_brief=1 >"$log" 2>&1; then
    echo "FAILED: $binary ${args[*]}"
    grep -E '^\[  FAILED  \]|Failure$|ERROR: |Sanitizer' "$log" | sort -u | head -20
    failed+=("$(basename "$binary")")
  fi
  rm -f "$log"
done

if [ ${#failed[@]} -ne 0 ]; then
  echo "shuffled runs failed in: ${failed[*]}"
  exit 1
fi
echo "shuffled runs passed ($repeat x every binary in $build)"
