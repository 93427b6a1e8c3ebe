#!/usr/bin/env bash
# Builds the web build's libraries (SDL2 and its add-ons, Box2D, FreeType, nlohmann-json, Nettle, libunibreak) to
# WebAssembly from Debian's own source packages, into a cache outside the clone keyed by their versions and
# this script, and prints the prefix they were installed to. Nothing here is committed; a second run with
# the same versions only prints the prefix.
#
# The sources come from `apt-get source` (scripts/debian-sources.sh).
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
# shellcheck source=env.sh
. "$here/env.sh"
# shellcheck source=../debian-sources.sh
. "$here/../debian-sources.sh"

# Each library's Debian -dev package names its source package and version, so the libraries built here are
# the same releases the desktop links.
dev_packages=(libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libsdl2-mixer-dev libbox2d-dev libfreetype-dev
              nlohmann-json3-dev nettle-dev libunibreak-dev)
sources=()
for p in "${dev_packages[@]}"; do
  s=$(debian_source_of "$p") || {
    echo "web deps: $p is not installed (run scripts/install-deps.sh)" >&2; exit 1; }
  sources+=("$s")
done
web_setup_emscripten
key=$( { printf '%s\n' "${sources[@]}"; em++ --version | head -n 1; cat "$0" "$here/../debian-sources.sh"; } | sha256sum | cut -c1-16)
prefix="$web_cache_root/deps-$key"
if [ -f "$prefix/.complete" ]; then
  echo "$prefix"
  exit 0
fi

jobs=$(nproc 2>/dev/null || echo 2)
work="$web_cache_root/work-$key"
rm -rf "$work" "$prefix"
mkdir -p "$work" "$prefix"
log="$work/build.log"
echo "web deps: building ${#sources[@]} libraries from Debian's sources into $prefix (log: $log)" >&2

debian_sources "$work" "$log" "${sources[@]}" || { echo "web deps: apt-get source failed; see $log" >&2; exit 1; }

src_dir() { find "$work" -maxdepth 1 -type d -name "$1-[0-9]*" | head -n 1; }

cmake_flags=(-DCMAKE_BUILD_TYPE=Release "-DCMAKE_C_FLAGS_RELEASE=-O3 -msimd128 -DNDEBUG" "-DCMAKE_CXX_FLAGS_RELEASE=-O3 -msimd128 -DNDEBUG"
             "-DCMAKE_INSTALL_PREFIX=$prefix" "-DCMAKE_PREFIX_PATH=$prefix" "-DCMAKE_FIND_ROOT_PATH=$prefix"
             -DBUILD_SHARED_LIBS=OFF -DCMAKE_POSITION_INDEPENDENT_CODE=OFF)
build_cmake() {  # NAME SOURCE_DIR [cmake options...]
  local name=$1 src=$2; shift 2
  echo "web deps: $name" >&2
  { emcmake cmake -S "$src" -B "$work/build-$name" "${cmake_flags[@]}" "$@" &&
    cmake --build "$work/build-$name" -j "$jobs" &&
    cmake --install "$work/build-$name"; } >>"$log" 2>&1 || {
    echo "web deps: building $name failed; the end of $log:" >&2; tail -n 30 "$log" >&2; exit 1; }
}

# SDL2 without threads: the page is not cross-origin isolated, so the browser gives it no shared memory.
build_cmake sdl2 "$(src_dir libsdl2)" -DSDL_THREADS=OFF -DSDL_PTHREADS=OFF -DSDL_SHARED=OFF -DSDL_STATIC=ON \
  -DSDL_TEST=OFF
build_cmake freetype "$(src_dir freetype)" -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
  -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
sdl_addon=(-DSDL2_DIR="$prefix/lib/cmake/SDL2")
build_cmake sdl2-image "$(src_dir libsdl2-image)" "${sdl_addon[@]}" -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_VENDORED=OFF \
  -DSDL2IMAGE_BACKEND_STB=ON -DSDL2IMAGE_DEPS_SHARED=OFF -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_BMP=OFF \
  -DSDL2IMAGE_GIF=OFF -DSDL2IMAGE_JPG=OFF -DSDL2IMAGE_JXL=OFF -DSDL2IMAGE_LBM=OFF -DSDL2IMAGE_PCX=OFF \
  -DSDL2IMAGE_PNG=ON -DSDL2IMAGE_PNM=OFF -DSDL2IMAGE_QOI=OFF -DSDL2IMAGE_SVG=OFF -DSDL2IMAGE_TGA=OFF \
  -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_WEBP=OFF -DSDL2IMAGE_XCF=OFF -DSDL2IMAGE_XPM=OFF -DSDL2IMAGE_XV=OFF
build_cmake sdl2-ttf "$(src_dir libsdl2-ttf)" "${sdl_addon[@]}" -DSDL2TTF_SAMPLES=OFF -DSDL2TTF_VENDORED=OFF \
  -DSDL2TTF_HARFBUZZ=OFF -DFREETYPE_INCLUDE_DIRS="$prefix/include/freetype2" \
  -DFREETYPE_LIBRARY="$prefix/lib/libfreetype.a"
build_cmake sdl2-mixer "$(src_dir libsdl2-mixer)" "${sdl_addon[@]}" "${sdl2_mixer_cmake_options[@]}"
build_cmake box2d "$(src_dir box2d)" -DBOX2D_BUILD_TESTBED=OFF -DBOX2D_BUILD_UNIT_TESTS=OFF -DBOX2D_BUILD_DOCS=OFF
build_cmake nlohmann-json "$(src_dir nlohmann-json3)" -DJSON_BuildTests=OFF -DJSON_Install=ON

echo "web deps: nettle" >&2
(cd "$(src_dir nettle)" &&
  emconfigure ./configure --host=wasm32-unknown-emscripten --prefix="$prefix" --disable-shared \
    --disable-assembler --disable-documentation --disable-openssl --disable-public-key --disable-fat \
    CC=emcc CFLAGS="-O2 -msimd128" &&
  emmake make -j "$jobs" libnettle.a &&
  emmake make install-headers install-static install-pkgconfig AUTOHEADER=true) >>"$log" 2>&1 || {
  echo "web deps: building nettle failed; the end of $log:" >&2; tail -n 30 "$log" >&2; exit 1; }

# libunibreak's configure predates emscripten's host name; its library is four C files, compiled as its
# Makefile.am lists them.
echo "web deps: libunibreak" >&2
(cd "$(src_dir libunibreak)/src" &&
  emcc -O2 -msimd128 -c linebreak.c linebreakdata.c linebreakdef.c wordbreak.c &&
  emar rcs "$prefix/lib/libunibreak.a" linebreak.o linebreakdata.o linebreakdef.o wordbreak.o &&
  install -m 644 linebreak.h linebreakdef.h wordbreak.h wordbreakdef.h "$prefix/include/") >>"$log" 2>&1 || {
  echo "web deps: building libunibreak failed; the end of $log:" >&2; tail -n 30 "$log" >&2; exit 1; }

rm -rf "$work"
printf '%s\n' "${sources[@]}" > "$prefix/.complete"
# Builds of other versions, and what stopped builds left, are of no more use.
find "$web_cache_root" -maxdepth 1 \( -name 'deps-*' -o -name 'work-*' \) ! -name "deps-$key" -exec rm -rf {} +
echo "$prefix"
