#!/bin/sh
# Builds and runs every benchmark (Release, in its own build folder) and prints one table: each row's
# median, its unit, and its target with pass or fail where it has one.
#   bench/run.sh [BUILD_FOLDER]     (default: build-bench)
set -e
here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$here/build-bench}
cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=Release -DSKYRUNG_BENCH=ON >/dev/null
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
# Only the benchmarks and what they link, not the tests. The compiler's chatter would bury the table; a
# failed build shows its end.
targets=$(for src in "$here"/bench/*.cpp; do printf ' bench_%s' "$(basename "$src" .cpp)"; done)
# shellcheck disable=SC2086
if ! cmake --build "$build" -j "$(nproc 2>/dev/null || echo 2)" --target $targets >"$out/build.log" 2>&1; then
  tail -n 30 "$out/build.log" >&2
  exit 1
fi
rm -f "$out/build.log"
# The fonts are never committed; the rows that draw text need them placed.
"$here/scripts/place-fonts.sh" || echo "bench/run.sh: fonts missing, the rows that draw text draw none" >&2
for src in "$here"/bench/*.cpp; do
  b="$build/bench_$(basename "$src" .cpp)"
  (cd "$here" && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$b" --benchmark_format=json >"$out/$(basename "$b").json" 2>/dev/null) ||
    echo "$(basename "$b") failed" >&2
done
python3 - "$out" <<'PY'
import json, os, sys

# The rows the studio reads first, in this order: benchmark, what it measures, and its target (a most in
# the row's unit) where it has one. Every other benchmark follows under its own name.
NAMED = [
    ("BM_AutoplayFrameFloors1To100", "play frame, bot run of 100 floors (logic + physics)", 25),
    ("BM_EndlessFrameFloors1To100", "endless climb frame, floors 1-100 (harmless)", None),
    ("BM_EndlessFrameFloors900To1000", "endless climb frame, floors 900-1000 (harmless)", None),
    ("BM_GameEngineFrame", "whole engine frame of Game, drawn", None),
    ("BM_PlayFrameDrawn", "software-drawn frame of play, 720x1280", 4),
    ("BM_ThemeCastleFrame", "software-drawn Theme/Castle, 720x1280", None),
    ("BM_SceneBuildGame", "scene build of Game", None),
    ("BM_LabelChangingEveryFrame", "label changing every frame", None),
    ("BM_LevelGeneration100Floors", "level generation, 100 floors", None),
    ("BM_StartToReadyScreen", "start to the ready screen", None),
]
# Times the benchmarks measure per frame themselves, preferred over the mean of their iterations.
PER_FRAME = {"median_ms": "ms", "median_us": "us"}
HIDDEN = {"name", "run_name", "run_type", "repetitions", "repetition_index", "threads", "iterations", "real_time",
          "cpu_time", "time_unit", "aggregate_name", "aggregate_unit", "family_index", "per_family_instance_index",
          "error_occurred", "error_message", "label"} | set(PER_FRAME)

results = {}
for name in sorted(os.listdir(sys.argv[1])):
    try:
        data = json.load(open(os.path.join(sys.argv[1], name)))
    except ValueError:
        continue
    runs = data.get("benchmarks", [])
    repeated = {b["run_name"] for b in runs if b.get("aggregate_name") == "median"}
    for b in runs:
        run = b["run_name"]
        if run in repeated and b.get("aggregate_name") != "median" and not b.get("error_occurred"):
            continue
        if run in results and not results[run].get("error_occurred"):
            continue
        b["binary"] = name[len("bench_"):-len(".json")]
        results[run] = b
# A benchmark's run name carries its options ("/iterations:1/repeats:3/manual_time"); rows go by its name.
results = {run.split("/")[0]: b for run, b in results.items()}


def measure(b):
    if b is None:
        return None, "", "not run"
    if b.get("error_occurred"):
        return None, "", "not measured: " + b.get("error_message", "")
    for counter, unit in PER_FRAME.items():
        if counter in b:
            return b[counter], unit, ""
    return b["real_time"], b["time_unit"], ""


def notes(b):
    return ", ".join("%s=%g" % (k, b[k]) for k in sorted(b) if k not in HIDDEN and k != "binary"
                     and isinstance(b[k], (int, float)))


rows = []
for run, title, target in NAMED:
    b = results.pop(run, None)
    value, unit, why = measure(b)
    rows.append((title, value, unit, target, why or (notes(b) if b else "")))
# How the endless climb holds up deep in the tower: the high floors' frame against the low floors'.
low, high = rows[1][1], rows[2][1]
ratio = high / low if low and high is not None else None
rows.insert(3, ("endless climb, floors 900-1000 / floors 1-100", ratio, "x", 1.10,
                "" if ratio is not None else "not measured"))
for run in sorted(results, key=lambda r: (results[r]["binary"], r)):
    value, unit, why = measure(results[run])
    rows.append(("%s/%s" % (results[run]["binary"], run), value, unit, None, why or notes(results[run])))

table = [("benchmark", "median", "unit", "target", "", "notes")]
for title, value, unit, target, extra in rows:
    shown = "-" if value is None else ("%.3f" % value)
    verdict = "" if target is None else ("-" if value is None else ("pass" if value <= target else "FAIL"))
    table.append((title, shown, unit, "" if target is None else "<= %g" % target, verdict, extra))
w = [max(len(r[i]) for r in table) for i in range(5)]
for r in table:
    print("%-*s  %*s  %-*s  %-*s  %-*s  %s" % (w[0], r[0], w[1], r[1], w[2], r[2], w[3], r[3], w[4], r[4], r[5]))
PY
if command -v Xvfb >/dev/null 2>&1; then "$here/bench/window_cost.sh" "$build"; fi
