#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing Vornidax
# need, when any is missing. Sourced by ./run and ./test.
set -euo pipefail

VORNIDAX_PACKAGES=(
  cmake ninja-build g++ pkg-config
  libwxgtk3.2-dev libglew-dev libgl-dev libglu1-mesa-dev libegl-dev libgl1-mesa-dri libegl-mesa0
  libpng-dev libgtest-dev libgmock-dev libbenchmark-dev
  libx11-dev xvfb xauth xdotool x11-utils
  libavcodec-dev libavformat-dev libavfilter-dev libswscale-dev libavutil-dev nlohmann-json3-dev libwebp-dev
  libcli11-dev
  desktop-file-utils appstream shared-mime-info libglib2.0-bin man-db dpkg-dev file lintian
)

missing=()
for p in "${VORNIDAX_PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
if ((${#missing[@]})); then
  echo "Installing missing packages: ${missing[*]}" >&2
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >&2
fi
