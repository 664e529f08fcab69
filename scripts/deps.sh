#!/usr/bin/env bash
# Installs the Debian 12 packages that are missing. Usage: deps.sh build|test
set -eu
build_pkgs=(cmake ninja-build g++ qt6-base-dev qt6-base-dev-tools qt6-charts-dev
    qt6-multimedia-dev libgl-dev qt6-qpa-plugins fonts-noto-cjk
    libgtest-dev libbenchmark-dev)
test_pkgs=(xvfb xauth x11-utils xdotool pulseaudio pulseaudio-utils clang-14
    libclang-rt-14-dev imagemagick desktop-file-utils
    libxcb1-dev pkg-config)

wanted=("${build_pkgs[@]}")
[ "${1:-build}" = test ] && wanted+=("${test_pkgs[@]}")

missing=()
for p in "${wanted[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=""
[ "$(id -u)" -ne 0 ] && sudo=sudo
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
