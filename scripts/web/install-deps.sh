#!/usr/bin/env bash
# Installs what the web build needs beyond the desktop's packages: Debian's emscripten, Chromium for the
# browser test, fontTools for the page's fonts, dpkg-dev for `apt-get source`, and the browser test's npm
# package. Idempotent and quiet when everything is there.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"

packages=(emscripten chromium python3-fonttools dpkg-dev nodejs npm)
missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
# Node and npm may come from elsewhere than Debian; then they are there already.
if command -v node >/dev/null && command -v npm >/dev/null; then
  missing=("${missing[@]/nodejs}")
  missing=("${missing[@]/npm}")
fi
read -r -a missing <<< "${missing[*]}"
if [ ${#missing[@]} -ne 0 ]; then
  echo "Installing: ${missing[*]}"
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get -o DPkg::Lock::Timeout=300 update -qq
  $SUDO apt-get -o DPkg::Lock::Timeout=300 install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

check="$root/web/check"
want=$(node -p "require('$check/package.json').dependencies['playwright-core']")
have=$(node -p "try { require('$check/node_modules/playwright-core/package.json').version } catch (e) { '' }")
if [ "$want" != "$have" ]; then
  (cd "$check" && npm install --no-audit --no-fund --no-package-lock --loglevel=error >/dev/null)
fi
