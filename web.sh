#!/usr/bin/env bash
# Builds the game for phone browsers (WebAssembly) and serves it on loopback:
#   ./web.sh [--port N]     builds, then serves the page and the time service at http://127.0.0.1:N/
#   ./web.sh --check        builds, runs the engine's tests under Node and the browser test in Chromium
# On a fresh machine it first installs what it needs (scripts/install-deps.sh, scripts/web/install-deps.sh)
# and builds the libraries from Debian's sources into a cache outside the clone (scripts/web/build-deps.sh).
set -euo pipefail
cd "$(dirname "$0")"

check=0
port=8731
while [ $# -gt 0 ]; do
  case "$1" in
    --check) check=1 ;;
    --port) port="${2:?--port wants a number}"; shift ;;
    -h|--help) sed -n '2,6p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "web.sh: unknown option $1 (see ./web.sh --help)" >&2; exit 2 ;;
  esac
  shift
done

./scripts/install-deps.sh
./scripts/web/install-deps.sh
. scripts/web/env.sh
web_setup_emscripten
jobs=$(nproc 2>/dev/null || echo 2)
deps=$(./scripts/web/build-deps.sh)

emcmake cmake -S . -B build-web -DCMAKE_BUILD_TYPE=Release -DSKYRUNG_WERROR=ON -DSKYRUNG_BENCH=OFF \
  -DSKYRUNG_WEB_DEPS="$deps" >/dev/null
cmake --build build-web -j "$jobs"

# The server is the desktop's time service; build/ is the desktop's own build folder, configured as the
# test command does when it is not there yet.
if [ ! -f build/CMakeCache.txt ]; then
  cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSKYRUNG_WERROR=ON >/dev/null
fi
cmake --build build -j "$jobs" --target skyrung-timeservice skyrung

if [ "$check" = 0 ]; then
  echo "Skyrung for the web: http://127.0.0.1:$port/ (Ctrl-C stops)"
  exec ./build/skyrung-timeservice --port "$port" --web build-web/web
fi

# The engine's own tests, under Node.
(cd build-web && ctest --output-on-failure -j "$jobs" --timeout 300)

out=build-web/check
rm -rf "$out"
mkdir -p "$out"
# The desktop's offscreen picture of the ready screen, for the browser's to be compared with.
./build/skyrung --scene Game --frames 120 --screenshot "$out/desktop-ready.png" >/dev/null
# The native cost of a drawn frame of play, where the benchmark is built.
native=""
if [ -x build/bench_frame_bench ]; then
  # The benchmark's JSON may carry NaN counters, which JSON itself has no word for.
  native=$(./build/bench_frame_bench --benchmark_filter='BM_PlayFrameDrawn' --benchmark_format=json 2>/dev/null |
           sed 's/: *-\{0,1\}nan/: null/I' |
           node -e "let s='';process.stdin.on('data',d=>s+=d).on('end',()=>{const b=JSON.parse(s).benchmarks.filter(x=>x.run_type==='iteration');const t=b.map(x=>x.real_time).sort((a,c)=>a-c);console.log(t.length?t[t.length>>1]:'')})" || true)
fi

# A port of its own for the check, so a server the player left running is no matter.
check_port=$(node -e "const s=require('net').createServer().listen(0,'127.0.0.1',()=>{console.log(s.address().port);s.close()})")
./build/skyrung-timeservice --port "$check_port" --web build-web/web > "$out/server.log" 2>&1 &
server=$!
trap 'kill "$server" 2>/dev/null || true' EXIT
for _ in $(seq 1 100); do
  (exec 3<>"/dev/tcp/127.0.0.1/$check_port") 2>/dev/null && break
  sleep 0.1
done
(cd web/check && node check.mjs "http://127.0.0.1:$check_port/" "../../$out" "../../$out/desktop-ready.png" $native)
