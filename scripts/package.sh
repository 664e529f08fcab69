#!/usr/bin/env bash
# Installs what is missing and builds the Debian package of the program (without tests or
# benchmarks) from a clean build folder of its own: build-package/, or
# $SONGLOFT_PACKAGE_DIR. Its last line of output is the package's path.
set -eu
cd "$(dirname "$0")/.."
scripts/deps.sh package
dir=${SONGLOFT_PACKAGE_DIR:-build-package}
rm -rf "$dir"

# Debian's hardening flags, as its own packages are built with; without debugging
# information, which stripping would throw away.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
flags() { dpkg-buildflags --get "$1" | sed -E 's/(^| )-g( |$)/\1/'; }
cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
    -DSONGLOFT_PACKAGE=ON -DSONGLOFT_BUILD_TESTS=OFF -DSONGLOFT_BUILD_BENCH=OFF \
    -DCMAKE_CXX_FLAGS="$(flags CPPFLAGS) $(flags CXXFLAGS)" \
    -DCMAKE_EXE_LINKER_FLAGS="$(flags LDFLAGS)" -DCMAKE_MODULE_LINKER_FLAGS="$(flags LDFLAGS)"
cmake --build "$dir"
(cd "$dir" && cpack)

realpath "$dir"/songloft_*.deb
