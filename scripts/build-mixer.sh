#!/usr/bin/env bash
# Builds SDL2_mixer for the desktop from Debian's own source package, the release libsdl2-mixer-dev
# installed, with WAV and OGG only (scripts/debian-sources.sh), into a cache outside the clone keyed by
# that release, the compiler and this script, and prints the prefix it was installed to. Debian's own
# build links fluidsynth, glib, jack, pulse, sndfile, FLAC, opus and more, two and a half megabytes of
# libraries in every window for formats the game never plays. A second run only prints the prefix.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
# shellcheck source=debian-sources.sh
. "$here/debian-sources.sh"

source=$(debian_source_of libsdl2-mixer-dev) || {
  echo "mixer: libsdl2-mixer-dev is not installed (run scripts/install-deps.sh)" >&2; exit 1; }
cache_root="${SKYRUNG_NATIVE_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/skyrung-native}"
key=$( { echo "$source"; cc --version | head -n 1; cat "$0" "$here/debian-sources.sh"; } | sha256sum | cut -c1-16)
prefix="$cache_root/mixer-$key"
if [ -f "$prefix/.complete" ]; then
  echo "$prefix"
  exit 0
fi

work="$cache_root/work-$key"
rm -rf "$work" "$prefix"
mkdir -p "$work" "$prefix"
log="$work/build.log"
echo "mixer: building $source from Debian's source into $prefix (log: $log)" >&2
debian_sources "$work" "$log" "$source" || { echo "mixer: apt-get source failed; see $log" >&2; exit 1; }
src=$(find "$work" -maxdepth 1 -type d -name "libsdl2-mixer-[0-9]*" | head -n 1)
# Position-independent, so the game's sanitizer and fuzzing builds link it as they link everything.
{ cmake -S "$src" -B "$work/build" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DBUILD_SHARED_LIBS=OFF -DCMAKE_POSITION_INDEPENDENT_CODE=ON "${sdl2_mixer_cmake_options[@]}" &&
  cmake --build "$work/build" -j "$(nproc 2>/dev/null || echo 2)" &&
  cmake --install "$work/build"; } >>"$log" 2>&1 || {
  echo "mixer: building SDL2_mixer failed; the end of $log:" >&2; tail -n 30 "$log" >&2; exit 1; }

rm -rf "$work"
echo "$source" > "$prefix/.complete"
# Builds of other releases, and what stopped builds left, are of no more use.
find "$cache_root" -maxdepth 1 \( -name 'mixer-*' -o -name 'work-*' \) ! -name "mixer-$key" -exec rm -rf {} +
echo "$prefix"
