#!/usr/bin/env bash
# Installs the Debian packages the build, the game and the tests need.
# Idempotent: when everything is present it prints nothing.
set -euo pipefail

packages=(
  build-essential cmake pkg-config dpkg-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libsdl2-mixer-dev
  libbox2d-dev nlohmann-json3-dev nettle-dev libcurl4-openssl-dev
  libcpp-httplib-dev libbrotli-dev libunibreak-dev libstb-dev openssl
  fonts-nanum fonts-ipafont-gothic fonts-dejavu-core
  python3 vorbis-tools
  clang-14 libc++-14-dev libc++abi-14-dev libclang-rt-14-dev
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -ne 0 ]; then
  echo "Installing: ${missing[*]}"
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
  export DEBIAN_FRONTEND=noninteractive
  # On a fresh machine a background apt (unattended upgrades) often holds the dpkg lock: wait for it
  # rather than fail at once.
  lock=(-o DPkg::Lock::Timeout=300)
  $SUDO apt-get "${lock[@]}" update -qq
  $SUDO apt-get "${lock[@]}" install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

# The game's fonts come from the font packages above; they are copied, never committed.
"$(dirname "$0")/place-fonts.sh"
