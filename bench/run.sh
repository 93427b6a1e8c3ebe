#!/bin/sh
# Builds and runs every benchmark and prints one table of medians (repeated benchmarks) or single results.
#   bench/run.sh [BUILD_FOLDER]     (default: build-bench)
set -e
here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$here/build-bench}
cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=Release -DSKYRUNG_BENCH=ON >/dev/null
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
# The compiler's chatter would bury the table; a failed build shows its end.
if ! cmake --build "$build" -j 4 >"$out/build.log" 2>&1; then
  tail -n 30 "$out/build.log" >&2
  exit 1
fi
rm -f "$out/build.log"
for b in "$build"/bench_*; do
  [ -x "$b" ] || continue
  (cd "$here" && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$b" --benchmark_format=json >"$out/$(basename "$b").json" 2>/dev/null) ||
    echo "$(basename "$b") failed" >&2
done
python3 - "$out" <<'PY'
import json, os, sys
rows = []
for name in sorted(os.listdir(sys.argv[1])):
    try:
        data = json.load(open(os.path.join(sys.argv[1], name)))
    except ValueError:
        continue
    runs = data.get("benchmarks", [])
    repeated = {b["run_name"] for b in runs if b.get("aggregate_name") == "median"}
    for b in runs:
        if b.get("run_type") == "aggregate" and b.get("aggregate_name") != "median":
            continue
        if b.get("run_type") == "iteration" and b["run_name"] in repeated:
            continue
        extra = ", ".join("%s=%g" % (k, b[k]) for k in sorted(b) if k not in (
            "name", "run_name", "run_type", "repetitions", "repetition_index", "threads", "iterations",
            "real_time", "cpu_time", "time_unit", "aggregate_name", "aggregate_unit", "family_index",
            "per_family_instance_index", "error_occurred", "error_message"))
        median = "%.3f %s" % (b["real_time"], b["time_unit"])
        if b.get("error_occurred"):
            median, extra = "-", "not measured: " + b.get("error_message", "")
        row = (name[len("bench_"):-len(".json")], b["run_name"], median, extra)
        if row not in rows:  # a repeated benchmark that failed reports each repetition alike
            rows.append(row)
w = [max(len(r[i]) for r in rows + [("binary", "benchmark", "median", "")]) for i in range(3)]
print("%-*s  %-*s  %*s  %s" % (w[0], "binary", w[1], "benchmark", w[2], "median", "counters"))
for r in rows:
    print("%-*s  %-*s  %*s  %s" % (w[0], r[0], w[1], r[1], w[2], r[2], r[3]))
# The play frame's budget and how it holds up deep in the endless climb.
frame = {r[1].split("/")[0]: r[2] for r in rows if r[1].startswith("BM_AutoplayFrameFloors")}
low, high = frame.get("BM_AutoplayFrameFloors1To100", "-"), frame.get("BM_AutoplayFrameFloors900To1000", "-")
if low != "-":
    print("play frame, floors 1-100: %s (budget 25 us)" % low)
if low != "-" and high != "-":
    print("floors 900-1000 / floors 1-100: %.3f (budget 1.10)" % (float(high.split()[0]) / float(low.split()[0])))
PY
