#!/usr/bin/env bash
# Installs the Debian packages the build, the game and the tests need; with
# --fuzz also clang's fuzzing runtime for the `fuzz` preset; with --dev the
# designers' picture tools (python3-pil for tools/contact-sheet.py).
# Idempotent and non-interactive: does nothing when everything is present.
set -euo pipefail
packages=(
  build-essential cmake ninja-build pkg-config git python3
  libsdl2-dev libepoxy-dev libbullet-dev librecast-dev libopenal-dev
  nlohmann-json3-dev libstb-dev fonts-dejavu-core
  libgl1-mesa-dri libegl1 libegl-mesa0 libegl-dev libgles-dev xvfb xauth
  libgtest-dev libgmock-dev libbenchmark-dev
)
if [ "${1:-}" = "--fuzz" ]; then
  packages+=(clang libfuzzer-14-dev libclang-rt-14-dev)
fi
if [ "${1:-}" = "--dev" ]; then
  packages+=(python3-pil)
fi
missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi
echo "Installing: ${missing[*]}"
sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
