#!/usr/bin/env bash
# Builds the game and starts it. Extra arguments go to the game (for example --scene Game).
# When the time service the gift timer asks is the local one and nothing answers there, it is started on
# loopback for as long as the game runs.
set -euo pipefail
cd "$(dirname "$0")"

./scripts/install-deps.sh

jobs=$(nproc 2>/dev/null || echo 2)
# The same configuration as test.sh, so running one after the other rebuilds nothing.
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSKYRUNG_WERROR=ON >/dev/null
cmake --build build -j "$jobs" --target skyrung skyrung-timeservice

host="${SKYRUNG_TIME_SERVICE:-$(sed -n 's/.*"Host"[[:space:]]*:[[:space:]]*"\([^"]*\)".*/\1/p' resources/Settings/TimeService.json)}"
service_pid=""
if [[ "$host" =~ ^http://(127\.0\.0\.1|localhost):([0-9]+)/?$ ]]; then
  port="${BASH_REMATCH[2]}"
  if ! (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; then
    ./build/skyrung-timeservice --port "$port" >/dev/null &
    service_pid=$!
    trap '[ -n "$service_pid" ] && kill "$service_pid" 2>/dev/null || true' EXIT
  fi
fi

./build/skyrung "$@"
