#!/bin/sh
# What a real window costs, under Xvfb: the bot playing "Game" in a window for 20 s (CPU of one core, peak
# resident memory), the ready screen left idle in a window for as long (CPU, held to at most play's), and
# the time from exec to the first present of the ready screen (21 fresh processes: median, mean and the
# slowest); with the audio SDL finds and again with SDL's dummy device, which opens and mixes where there
# is no sound. Each figure is held to its target with pass or FAIL (the start by its slowest, since every
# launch is one a player waits for).
#   bench/window_cost.sh [BUILD_FOLDER]     (default: build; the folder's skyrung is measured)
#   WINDOW_COST_STARTS=N sets the number of fresh starts (21 unless set).
#   WINDOW_COST_COMPARE="COMMAND ARGS" also measures another game's window beside the bot's, both on SDL's
#   software path (SDL_RENDER_DRIVER=software SDL_FRAMEBUFFER_ACCELERATION=0) over the same 20 s, and
#   holds the bot's CPU to at most 0.6 of it. WINDOW_COST_COMPARE_AFTER=S leaves the other game S seconds
#   first (2 unless set), for one that starts its own demo play after a while at its menu.
# Without Xvfb it says so and exits 0.
set -e
here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$here/build}
game=$build/skyrung
seconds=20
# Enough starts that the slowest one says what an unlucky launch costs, not only a typical one.
starts=${WINDOW_COST_STARTS:-21}
# Targets: CPU of a core in play, peak resident memory, exec to the first present of the slowest start.
cpu_target=17
compare_ratio=0.6
rss_target=40
start_target=100
if ! command -v Xvfb >/dev/null 2>&1; then
  echo "window cost: Xvfb is not installed, no window to measure"
  exit 0
fi
for tool in python3 /usr/bin/time; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "window cost: $tool is missing, nothing measured"
    exit 0
  fi
done
# A benchmark build folder holds only what the benchmarks link; the game is made here if need be.
if [ -f "$build/CMakeCache.txt" ]; then
  cmake --build "$build" --target skyrung >/dev/null 2>&1 || { echo "window cost: cannot build $game" >&2; exit 1; }
fi
[ -x "$game" ] || { echo "window cost: no $game (build it first)" >&2; exit 1; }

out=$(mktemp -d)
xvfb=
game_pid=
other_pid=
cleanup() {
  if [ -n "$game_pid" ]; then kill "$game_pid" 2>/dev/null || true; fi
  if [ -n "$other_pid" ]; then kill "$other_pid" 2>/dev/null || true; fi
  if [ -n "$xvfb" ]; then kill "$xvfb" 2>/dev/null || true; fi
  rm -rf "$out"
}
trap cleanup EXIT
trap 'exit 1' INT TERM

# A display of our own, so a desktop or another measurement never shares the X server.
display=99
while [ -e "/tmp/.X11-unix/X$display" ] || [ -e "/tmp/.X$display-lock" ]; do display=$((display + 1)); done
Xvfb ":$display" -screen 0 1280x1400x24 -nolisten tcp >"$out/xvfb.log" 2>&1 &
xvfb=$!
tries=0
until [ -e "/tmp/.X11-unix/X$display" ]; do
  tries=$((tries + 1))
  if [ $tries -gt 100 ] || ! kill -0 "$xvfb" 2>/dev/null; then
    echo "window cost: Xvfb did not start" >&2
    cat "$out/xvfb.log" >&2
    exit 1
  fi
  sleep 0.05
done
export DISPLAY=":$display"

# A seed whose run lasts well past the measured stretch, found without a window: the same seed plays the
# same run in one.
seed=$("$game" --autoplay --mode 100f --runs 40 --seed 1 | python3 -c '
import json, sys
for line in sys.stdin:
    r = json.loads(line)
    if "seed" in r and r["seconds"] >= '"$seconds"' + 10:
        print(r["seed"])
        break
')
[ -n "$seed" ] || { echo "window cost: no run of 40 lasts $((seconds + 10)) s" >&2; exit 1; }

cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }
# The share of a core process $1 takes over the next $seconds.
cpu_over() {
  before=$(cpu_ticks "$1")
  sleep "$seconds"
  after=$(cpu_ticks "$1")
  awk -v d=$((after - before)) -v hz="$(getconf CLK_TCK)" -v s="$seconds" 'BEGIN { printf "%.1f", 100 * d / hz / s }'
}

# A player's save past the first-run lesson, so "Game" opens on its ready screen; each idle window gets a
# fresh copy of it.
mkdir "$out/played"
SKYRUNG_DATA_DIR="$out/played" "$game" --scene Game --headless --seconds 14 --report /dev/null --input \
  "0.5 tap; 1.5 tap; 3.0 press; 4.5 release; 6.5 tap; 8.0 right; 9.0 left; 10.0 left; 11.0 down; 12.0 tap" \
  >/dev/null 2>&1 || { echo "window cost: cannot play the lesson through for the ready screen" >&2; exit 1; }

# (a) and (b) with the audio SDL finds (or $SDL_AUDIODRIVER), printed under LABEL.
measure() {
  label=$1
  /usr/bin/time -v -o "$out/time.txt" "$game" --autoplay --window --mode 100f --seed "$seed" >"$out/play.txt" \
    2>"$out/play.err" &
  time_pid=$!
  # The game is the child of time; /proc lists it once it has been started.
  tries=0
  until game_pid=$(cut -d' ' -f1 "/proc/$time_pid/task/$time_pid/children" 2>/dev/null) && [ -n "$game_pid" ]; do
    tries=$((tries + 1))
    [ $tries -le 500 ] || { echo "window cost: the game did not start" >&2; exit 1; }
    sleep 0.01
  done
  # Start-up is measured apart: the play begins after it.
  sleep 2
  cpu=$(cpu_over "$game_pid")
  # SDL turns SIGTERM into a quit, which ends the runs as closing the window does.
  kill -TERM "$game_pid"
  wait "$time_pid" || true
  game_pid=
  if ! grep -q '"summary"' "$out/play.txt"; then
    echo "window cost: the window run did not end cleanly" >&2
    cat "$out/play.err" >&2
    exit 1
  fi
  rss=$(awk -F': ' '/Maximum resident set size/ { printf "%.1f", $2 / 1024 }' "$out/time.txt")

  # The ready screen nobody touches: its line blinks, the rest of it keeps still.
  rm -rf "$out/idle" && cp -r "$out/played" "$out/idle"
  SKYRUNG_DATA_DIR="$out/idle" "$game" --scene Game >/dev/null 2>"$out/idle.err" &
  game_pid=$!
  sleep 2
  kill -0 "$game_pid" 2>/dev/null || { echo "window cost: the ready screen's window did not open" >&2; cat "$out/idle.err" >&2; exit 1; }
  idle=$(cpu_over "$game_pid")
  kill -TERM "$game_pid"
  wait "$game_pid" || true
  game_pid=

  # The launcher reads CLOCK_MONOTONIC just before it becomes the game; the game writes the same clock at
  # its first present, which in the bot's window is the ready screen.
  : >"$out/starts.txt"
  i=0
  while [ $i -lt $starts ]; do
    SKYRUNG_FIRST_PRESENT=1 python3 -c '
import os, sys, time
sys.stderr.write("exec: %.6f\n" % time.clock_gettime(time.CLOCK_MONOTONIC))
sys.stderr.flush()
os.execv(sys.argv[1], sys.argv[1:])
' "$game" --autoplay --window --mode 100f --seed "$seed" >/dev/null 2>"$out/start.err" &
    game_pid=$!
    tries=0
    until grep -q '^first present:' "$out/start.err"; do
      tries=$((tries + 1))
      if [ $tries -gt 1000 ] || ! kill -0 "$game_pid" 2>/dev/null; then
        echo "window cost: no first present" >&2
        cat "$out/start.err" >&2
        exit 1
      fi
      sleep 0.01
    done
    kill -TERM "$game_pid"
    wait "$game_pid" || true
    game_pid=
    awk '/^exec:/ { e = $2 } /^first present:/ { p = $3 } END { printf "%.1f\n", (p - e) * 1000 }' \
      "$out/start.err" >>"$out/starts.txt"
    i=$((i + 1))
  done
  start=$(sort -n "$out/starts.txt" | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }')
  mean=$(awk '{ t += $1 } END { printf "%.1f", t / NR }' "$out/starts.txt")
  slowest=$(sort -n "$out/starts.txt" | tail -n 1)
  cpu_verdict=$(verdict "$cpu" "$cpu_target")
  idle_verdict=$(verdict "$idle" "$cpu")
  rss_verdict=$(verdict "$rss" "$rss_target")
  start_verdict=$(verdict "$slowest" "$start_target")
  printf '  %-22s %5s %% of a core %-4s  %5s MB peak %-4s  %5s ms median, %5s mean, %5s slowest to the first present %s\n' \
    "$label" "$cpu" "$cpu_verdict" "$rss" "$rss_verdict" "$start" "$mean" "$slowest" "$start_verdict"
  printf '  %-22s %5s %% of a core idle on the ready screen %s\n' "" "$idle" "$idle_verdict"
}

# pass when VALUE is at most TARGET.
verdict() { awk -v v="$1" -v t="$2" 'BEGIN { print (v + 0 <= t + 0) ? "pass" : "FAIL" }'; }

echo "window cost of the bot's window under Xvfb ($game, seed $seed): CPU over $seconds s of play, peak"
echo "resident memory, exec to the first present of the ready screen ($starts fresh processes)"
echo "  targets:               at most $cpu_target %, $rss_target MB peak, $start_target ms to the first present of the slowest start;"
echo "                         the idle ready screen at most play's CPU"
measure "audio ${SDL_AUDIODRIVER:-as SDL finds it}:"
# A machine without sound fails to open a device and mixes nothing; the dummy device opens and mixes.
if [ "${SDL_AUDIODRIVER:-}" != dummy ]; then
  export SDL_AUDIODRIVER=dummy
  measure "audio dummy:"
fi

# Another game's window on the same software path, measured over the same stretch as the bot's play.
if [ -n "${WINDOW_COST_COMPARE:-}" ]; then
  export SDL_RENDER_DRIVER=software SDL_FRAMEBUFFER_ACCELERATION=0
  mkdir -p "$out/other-home"
  # A home of its own, so it starts as on a fresh machine and leaves nothing behind.
  HOME="$out/other-home" sh -c "exec $WINDOW_COST_COMPARE" >"$out/other.txt" 2>&1 &
  other_pid=$!
  sleep "${WINDOW_COST_COMPARE_AFTER:-2}"
  kill -0 "$other_pid" 2>/dev/null || { echo "window cost: the other game did not start" >&2; cat "$out/other.txt" >&2; exit 1; }
  # One after the other: a game that loses the focus to another window may stop to wait for it.
  other=$(cpu_over "$other_pid")
  kill -TERM "$other_pid" 2>/dev/null || true
  wait "$other_pid" 2>/dev/null || true
  other_pid=
  "$game" --autoplay --window --mode 100f --seed "$seed" >/dev/null 2>"$out/play.err" &
  game_pid=$!
  sleep 2
  ours=$(cpu_over "$game_pid")
  kill -TERM "$game_pid" 2>/dev/null || true
  wait "$game_pid" 2>/dev/null || true
  game_pid=
  ratio=$(awk -v a="$ours" -v b="$other" 'BEGIN { printf "%.2f", (b > 0 ? a / b : 99) }')
  printf '  beside %s on the software path: %s %% against %s %% of a core, %s of it (at most %s) %s\n' \
    "${WINDOW_COST_COMPARE%% *}" "$ours" "$other" "$ratio" "$compare_ratio" "$(verdict "$ratio" "$compare_ratio")"
fi
