#!/usr/bin/env bash
# Puts the page's resource folder together from the game's: the same files, but the fonts cut to the
# characters the game draws (subset_fonts.py), so the download stays small.
# usage: stage-resources.sh RESOURCES_IN STAGED_OUT
set -euo pipefail
in="$(cd "$1" && pwd)"
out="$2"
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"

rm -rf "$out.tmp"
mkdir -p "$out.tmp"
cp -a "$in/." "$out.tmp/"
rm -rf "$out.tmp/Fonts"
/usr/bin/python3 "$here/subset_fonts.py" "$root" "$in" "$out.tmp/Fonts" >/dev/null
find "$out.tmp" -name 'README.md' -delete
rm -rf "$out"
mv "$out.tmp" "$out"
touch "$out/.staged"
