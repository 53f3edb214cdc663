#!/usr/bin/env bash
# Installs with apt-get whatever building, testing and running Korvalinx needs
# on Debian 12. Prints nothing when everything is already there; otherwise
# apt-get's own lines show how far it has come (on a fresh machine about 470
# packages, a few minutes).
set -euo pipefail

packages=(
  cmake ninja-build g++ clang libclang-rt-14-dev clang-format clang-tidy
  qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins libgl-dev
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  libcap-dev libcap2-bin
  libzip-dev pkg-config
  fonts-liberation fonts-dejavu-core
  xvfb xauth x11-utils imagemagick xdotool
  mingw-w64
  sigrok-cli
  qemu-system-x86 busybox-static
  xdg-utils
  desktop-file-utils appstream lintian dpkg-dev file python3
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed"; then
    missing+=("$p")
  fi
done

[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -ne 0 ]; then
  echo "Missing packages: ${missing[*]}" >&2
  echo "Run this script as root (or install them with sudo apt-get install)." >&2
  exit 1
fi

echo "Installing with apt-get: ${missing[*]}"
echo "(with what they need, about 470 packages and a few minutes on a fresh machine)"
export DEBIAN_FRONTEND=noninteractive
apt-get update
apt-get install -y --no-install-recommends "${missing[@]}"
echo "Installed."
