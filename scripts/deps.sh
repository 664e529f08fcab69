#!/usr/bin/env bash
# Installs the Debian 12 packages that are missing.
#   deps.sh build    - what building and running the program needs
#   deps.sh package  - that, and what making its Debian package needs
#   deps.sh test     - all that, and what the tests and benchmarks need
set -eu

# The program: compiler, build tools, Qt (qt6-base-dev brings the OpenGL headers that Qt
# Gui's CMake package asks for), the PulseAudio client library the sound output is built
# on, the xcb platform plugin and the X client library (where a window really is), a font
# with the Japanese glyphs and Qt's own translations.
build_pkgs=(cmake ninja-build g++ qt6-base-dev qt6-base-dev-tools libpulse-dev
    qt6-qpa-plugins libxcb1-dev pkg-config fonts-noto-cjk qt6-translations-l10n)

# The Debian package: CPack finds the binaries with file and their dependencies with
# dpkg-shlibdeps.
package_pkgs=(dpkg-dev file)

# Tests and benchmarks: X and sound servers of their own (the PulseAudio daemon, and
# PipeWire with its session manager and pulse server), an X window manager that frames
# windows, a Wayland desktop with Xwayland and Qt's Wayland plugin (a user's Wayland
# session), the accessibility bus, the Japanese locale's sources and C library messages,
# the X client of the end-to-end tests, the sanitizer and fuzzer toolchain, the linker both
# builds use (lld-14 for clang-14, lld for the name g++ looks for), the format check, the
# package's checkers, cdrdao, which judges the TOC files the program writes, and a file
# system in user space for a disk whose reads are slow.
test_pkgs=(libbenchmark-dev xvfb xauth x11-utils xdotool pulseaudio pulseaudio-utils
    pipewire pipewire-pulse wireplumber dbus at-spi2-core libglib2.0-bin clang-14 libclang-rt-14-dev
    lld-14 lld clang-format-14 imagemagick
    desktop-file-utils libxcb1-dev pkg-config util-linux locales libc-l10n openbox weston xwayland
    qt6-wayland lintian appstream man-db cdrdao fuse3 libfuse3-dev)

wanted=("${build_pkgs[@]}")
case "${1:-build}" in
build) ;;
package) wanted+=("${package_pkgs[@]}") ;;
test) wanted+=("${package_pkgs[@]}" "${test_pkgs[@]}") ;;
*) echo "usage: $0 build|package|test" >&2; exit 2 ;;
esac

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
