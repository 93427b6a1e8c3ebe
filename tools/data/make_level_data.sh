#!/usr/bin/env bash
# Enciphers the level data source tools/data/LevelData.json into the shipped resource
# resources/LevelData.txt with the data tool (default key), the way the play scene deciphers it.
#   tools/data/make_level_data.sh [path/to/skyrung-data]     (default: build/skyrung-data)
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
tool="${1:-$root/build/skyrung-data}"

if [ ! -x "$tool" ]; then
  echo "make_level_data: no data tool at $tool (cmake --build build --target skyrung-data)" >&2
  exit 1
fi

# The tool reads and writes UTF-16 little-endian with a byte-order mark; the source is kept in UTF-8.
plain="$(mktemp)"
trap 'rm -f "$plain"' EXIT
printf '\xff\xfe' > "$plain"
iconv -f UTF-8 -t UTF-16LE "$here/LevelData.json" >> "$plain"

# The key is this checkout's setting, whatever resource folder the tool was built with.
SKYRUNG_RESOURCES="$root/resources" "$tool" encipher "$plain" "$root/resources/LevelData.txt"
