#!/usr/bin/env bash
# fuzz/run.sh NAME SECONDS: builds fuzz target NAME (fuzz/NAME.cpp) with clang, libFuzzer, AddressSanitizer
# and UndefinedBehaviorSanitizer, then fuzzes it for SECONDS on its corpus: seeds from the shipped resources
# and test fixtures, the inputs that once found faults (fuzz/regressions/NAME/, always run first), and what
# earlier runs found (build-fuzz/corpus/NAME/). Exits non-zero on any finding; the input that found it is
# saved as build-fuzz/findings/NAME-crash-*: add it to fuzz/regressions/NAME/ once the fault is fixed.
# fuzz/run.sh all SECONDS runs every target in turn.
set -euo pipefail
cd "$(dirname "$0")/.."

if [ $# -ne 2 ]; then
  echo "usage: fuzz/run.sh NAME|all SECONDS" >&2
  exit 2
fi
name=$1
seconds=$2
build=build-fuzz
compiler=${SKYRUNG_FUZZ_CXX:-clang++-14}

if [ "$name" = all ]; then
  for src in fuzz/*.cpp; do
    "$0" "$(basename "$src" .cpp)" "$seconds"
  done
  exit 0
fi
if [ ! -f "fuzz/$name.cpp" ]; then
  echo "fuzz/run.sh: no target fuzz/$name.cpp" >&2
  exit 2
fi

if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S . -B "$build" -DCMAKE_CXX_COMPILER="$compiler" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DSKYRUNG_FUZZ=ON -DSKYRUNG_SANITIZE=ON -DSKYRUNG_BENCH=OFF >/dev/null
fi
cmake --build "$build" -j "${SKYRUNG_FUZZ_JOBS:-4}" --target "fuzz_$name" skyrung-data >/dev/null

seeds="$build/seeds/$name"
corpus="$build/corpus/$name"
findings="$build/findings"
rm -rf "$seeds"
mkdir -p "$seeds" "$corpus" "$findings"
regressions="fuzz/regressions/$name"

# Seeds: files as they ship, some with a leading byte that picks the target's mode.
add() { [ -f "$1" ] && cp "$1" "$seeds/$(echo "$1" | tr '/' '_')${2:+-$2}"; return 0; }
prefixed() { local byte=$1 file=$2; [ -f "$file" ] && { printf "\\x$byte"; cat "$file"; } > "$seeds/$byte-$(echo "$file" | tr '/' '_')"; return 0; }
fixtures=tests/datatable/fixtures/GameInfoTable
case "$name" in
  lenient_json)
    for f in resources/Settings/*.json resources/Materials/*.json $fixtures/*.txt; do add "$f"; done
    "$build/skyrung-data" decipher resources/LevelData.txt "$seeds/LevelData.txt" 2>/dev/null || true ;;
  table_loader)
    for f in $fixtures/Stage.txt $fixtures/Map.txt $fixtures/BM.txt; do add "$f"; done ;;
  table_settings)
    add $fixtures/table_setting.txt
    "$build/skyrung-data" decipher resources/GameInfoTable/table_setting.txt "$seeds/shipped_table_setting.txt" 2>/dev/null ||
      add resources/GameInfoTable/table_setting.txt ;;
  string_table)
    while IFS= read -r f; do add "$f"; done < <(find resources/Strings tests/look/fixtures/Strings -type f -name '*.txt' | head -40) ;;
  level_data)
    "$build/skyrung-data" decipher resources/LevelData.txt "$seeds/LevelData.txt" ;;
  sprite_sidecar)
    while IFS= read -r f; do add "$f"; done < <(find resources/Sprites -name '*.json' | head -60) ;;
  data_tool)
    for f in $fixtures/Stage.txt; do prefixed 00 "$f"; prefixed 01 "$f"; done ;;
  *) ;;
esac

# Regressions first, alone, so a finding among them is reported as such.
if [ -d "$regressions" ] && [ -n "$(ls -A "$regressions")" ]; then
  "$build/fuzz_$name" -close_fd_mask=3 -runs=0 "$regressions" 2>"$findings/$name.log" || {
    tail -n 40 "$findings/$name.log" >&2
    echo "fuzz/run.sh: $name fails on a regression case in $regressions" >&2
    exit 1
  }
fi
extra=()
[ -d "$regressions" ] && extra+=("$regressions")
status=0
"$build/fuzz_$name" -close_fd_mask=3 -max_total_time="$seconds" -timeout=20 -rss_limit_mb=4096 -max_len=65536 \
  -artifact_prefix="$findings/$name-" -print_final_stats=1 "$corpus" "$seeds" "${extra[@]}" \
  2>"$findings/$name.log" || status=$?
if [ $status -ne 0 ]; then
  tail -n 60 "$findings/$name.log" >&2
  echo "fuzz/run.sh: $name found a fault (input saved under $findings/)" >&2
  exit 1
fi
runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$findings/$name.log" | grep -o '[0-9]*$' || echo "?")
echo "fuzz $name: $runs inputs in ${seconds}s, no finding"
