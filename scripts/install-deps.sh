#!/usr/bin/env bash
# Installs the distribution packages that the build and the tests need (gammu: a serial
# client that the simulated card's tests drive against rv40sim; wxWidgets for the user
# interface, and Xvfb with a font for its tests, which draw into a virtual display).
# Uses sudo when not root; does nothing when everything is already installed.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  libgtest-dev libgmock-dev
  libsqlite3-dev
  gammu
  desktop-file-utils libglib2.0-bin
  libwxgtk3.2-dev libx11-dev xvfb xauth fonts-dejavu-core
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
