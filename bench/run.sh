#!/bin/sh
# Builds and runs every benchmark (Release, in its own build folder) and prints one table: each row's
# median, mean and p99, its unit, and its targets with pass or fail where it has them.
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

# The rows the studio reads first, in this order: benchmark, what it measures, and its targets (a most in
# the row's unit, on the median, mean or p99) where it has them. Every other benchmark follows under its
# own name.
NAMED = [
    ("BM_AutoplayFrameFloors1To100", "play frame, bot run of 100 floors (logic + physics)", {"mean": 25, "p99": 100}),
    ("BM_EndlessFrameFloors1To100", "endless climb frame, floors 1-100 (harmless)", {}),
    ("BM_EndlessFrameFloors900To1000", "endless climb frame, floors 900-1000 (harmless)", {}),
    ("BM_GameEngineFrame", "whole engine frame of Game idle on its ready screen, drawn 720x1280", {}),
    ("BM_PlayFrameDrawn", "whole engine frame of Game in play (bot's harmless climb), drawn 720x1280", {"p99": 4}),
    ("BM_ThemeCastleFrame", "software-drawn Theme/Castle, 720x1280", {}),
    ("BM_SceneBuildGame", "scene build of Game", {}),
    ("BM_LabelChangingEveryFrame", "label changing every frame", {}),
    ("BM_LevelGeneration100Floors", "level generation, 100 floors", {}),
    ("BM_StartToReadyScreen", "start to the ready screen, warm (a process that started once)", {}),
    ("BM_StartToReadyScreenCold", "start to the ready screen, cold (a fresh process, no window)", {}),
]
STATS = ("median", "mean", "p99")
# Counters of the times a benchmark takes itself (bench/frame_stats.h), in the unit of their names.
UNITS = ("ms", "us")
HIDDEN = {"name", "run_name", "run_type", "repetitions", "repetition_index", "threads", "iterations", "real_time",
          "cpu_time", "time_unit", "aggregate_name", "aggregate_unit", "family_index", "per_family_instance_index",
          "error_occurred", "error_message", "label"} | {"%s_%s" % (s, u) for s in STATS for u in UNITS}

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
# A benchmark's run name carries its options ("/iterations:1/repeats:3/manual_time"); rows go by its name
# and its arguments ("BM_FloorBodyOffAndOn/960").
results = {"/".join(p for p in run.split("/") if ":" not in p and p != "manual_time"): b for run, b in results.items()}


# Median, mean and p99 of the row's own frames (the median over repetitions of each), or for a benchmark
# that times no frame of its own only the mean of its iterations.
def measure(b):
    if b is None:
        return {}, "", "not run"
    if b.get("error_occurred"):
        return {}, "", "not measured: " + b.get("error_message", "")
    for unit in UNITS:
        if "median_" + unit in b:
            return {s: b.get("%s_%s" % (s, unit)) for s in STATS}, unit, ""
    return {"mean": b["real_time"]}, b["time_unit"], "mean of iterations, no time of its own per iteration"


def notes(b):
    return ", ".join("%s=%g" % (k, b[k]) for k in sorted(b) if k not in HIDDEN and k != "binary"
                     and isinstance(b[k], (int, float)))


def joined(*parts):
    return ", ".join(p for p in parts if p)


rows = []
for run, title, targets in NAMED:
    b = results.pop(run, None)
    values, unit, why = measure(b)
    rows.append((title, values, unit, targets, why if not values else joined(why, notes(b))))
# How the endless climb holds up deep in the tower: the high floors' frame against the low floors', by mean.
low, high = rows[1][1].get("mean"), rows[2][1].get("mean")
ratio = high / low if low and high is not None else None
rows.insert(3, ("endless climb, floors 900-1000 / floors 1-100, by mean", {"mean": ratio} if ratio else {}, "x",
                {"mean": 1.10}, "" if ratio is not None else "not measured"))
for run in sorted(results, key=lambda r: (results[r]["binary"], r)):
    values, unit, why = measure(results[run])
    rows.append(("%s/%s" % (results[run]["binary"], run), values, unit, {},
                 why if not values else joined(why, notes(results[run]))))


def shown(v):
    return "-" if v is None else "%.3f" % v


table = [("benchmark", "median", "mean", "p99", "unit", "target", "", "notes")]
for title, values, unit, targets, extra in rows:
    verdicts = []
    for stat, most in targets.items():
        v = values.get(stat)
        verdicts.append("-" if v is None else ("pass" if v <= most else "FAIL"))
    verdict = "" if not verdicts else ("FAIL" if "FAIL" in verdicts else ("-" if "-" in verdicts else "pass"))
    target = ", ".join("%s <= %g" % (stat, most) for stat, most in targets.items())
    table.append((title, shown(values.get("median")), shown(values.get("mean")), shown(values.get("p99")), unit,
                  target, verdict, extra))
w = [max(len(r[i]) for r in table) for i in range(7)]
for r in table:
    print("%-*s  %*s  %*s  %*s  %-*s  %-*s  %-*s  %s" % (w[0], r[0], w[1], r[1], w[2], r[2], w[3], r[3], w[4], r[4],
                                                       w[5], r[5], w[6], r[6], r[7]))
PY
if command -v Xvfb >/dev/null 2>&1; then "$here/bench/window_cost.sh" "$build"; fi
