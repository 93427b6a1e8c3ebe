#!/usr/bin/env bash
# Copies the system fonts the game draws its texts with into resources/Fonts under the resource names
# the string tables expect. The fonts stay out of git (their own licences, and several MB each), so
# every checkout places them from the Debian font packages. Idempotent and quiet: an up-to-date copy
# is left alone.
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
dest="$root/resources/Fonts"
fonts=/usr/share/fonts

# resource name | candidates, best first (a bold face reads better at arcade sizes; NanumGothic also covers
# accented Latin; IPA PGothic sets Latin words in proportional widths, where IPAGothic gives every letter
# the same cell). Licences: Nanum fonts SIL OFL 1.1, IPA fonts the IPA Font License 1.0, DejaVu the
# Bitstream Vera licence; each package's copyright file under /usr/share/doc has the text.
placements=(
  "BMHANNA_11yrs_ttf|truetype/nanum/NanumGothicBold.ttf truetype/nanum/NanumGothic.ttf"
  "cinecaption226|opentype/ipafont-gothic/ipagp.ttf opentype/ipafont-gothic/ipag.ttf truetype/fonts-japanese-gothic.ttf"
  "Russian|truetype/dejavu/DejaVuSans-Bold.ttf truetype/dejavu/DejaVuSans.ttf"
)

mkdir -p "$dest"
status=0
for entry in "${placements[@]}"; do
  name="${entry%%|*}"
  source=""
  for candidate in ${entry#*|}; do
    if [ -f "$fonts/$candidate" ]; then source="$fonts/$candidate"; break; fi
  done
  if [ -z "$source" ]; then
    echo "place-fonts: no font found for Fonts/$name (tried: ${entry#*|})" >&2
    status=1
    continue
  fi
  target="$dest/$name.ttf"
  if ! cmp -s "$source" "$target"; then
    cp "$source" "$target.tmp"
    mv "$target.tmp" "$target"
  fi
done
exit $status
