#!/usr/bin/env bash
# Puts the page together beside the build's skyrung.js/.wasm/.data: the page's own files, the icons, the
# service worker's list of files with a version that changes with any of them, and a gzip copy of each
# file for servers that send precompressed files (skyrung-timeservice --web does).
# usage: finish-page.sh SOURCE_ROOT WEB_DIR
set -euo pipefail
root="$1"
out="$2"
mkdir -p "$out/icons"
cp "$root"/web/index.html "$root"/web/page.js "$root"/web/sw.js "$root"/web/manifest.webmanifest "$out/"
for size in 64 192 512; do cp "$root/packaging/icons/skyrung-$size.png" "$out/icons/"; done

files=(index.html page.js skyrung.js skyrung.wasm skyrung.data manifest.webmanifest
       icons/skyrung-64.png icons/skyrung-192.png icons/skyrung-512.png)
version=$(cd "$out" && cat "${files[@]}" sw.js | sha256sum | cut -c1-16)
{
  echo "// Written by the build: the files the service worker keeps, and their version."
  echo "var BUILD_VERSION = \"$version\";"
  printf 'var BUILD_FILES = ["./"'
  for f in "${files[@]}"; do printf ', "%s"' "$f"; done
  echo "];"
} > "$out/sw-files.js"

for f in "${files[@]}" sw.js sw-files.js; do
  case "$f" in *.png) continue ;; esac
  gzip -9 -n -c "$out/$f" > "$out/$f.gz.tmp" && mv "$out/$f.gz.tmp" "$out/$f.gz"
done
