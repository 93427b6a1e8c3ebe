# Sourced by the web build's scripts: Debian's emscripten as this project uses it.
# Its Node needs the Debian-packaged modules (acorn) and the older fetch-less loader for Node runs; the
# compiler's cache lock and config live in a private folder, so nothing of the system's is written.
web_cache_root="${SKYRUNG_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/skyrung-web}"
export NODE_PATH=/usr/share/nodejs
export EM_CONFIG="$web_cache_root/emscripten/config"
export EM_CACHE="$web_cache_root/emscripten/cache"

web_setup_emscripten() {
  mkdir -p "$EM_CACHE"
  # The system libraries come prebuilt with the package; the private cache points at them.
  if [ ! -e "$EM_CACHE/sysroot" ]; then
    ln -s /usr/share/emscripten/cache/sysroot "$EM_CACHE/sysroot"
    cp /usr/share/emscripten/cache/sysroot_install.stamp "$EM_CACHE/" 2>/dev/null || true
  fi
  if [ ! -f "$EM_CONFIG" ]; then
    sed -e "/^FROZEN_CACHE/d" /usr/share/emscripten/.emscripten > "$EM_CONFIG.tmp"
    {
      echo
      echo "CACHE = '$EM_CACHE'"
      echo "FROZEN_CACHE = True"
    } >> "$EM_CONFIG.tmp"
    mv "$EM_CONFIG.tmp" "$EM_CONFIG"
  fi
}
