#!/usr/bin/env bash
# Installs what is missing, builds, and runs the whole test suite.
set -eu
cd "$(dirname "$0")/.."
scripts/deps.sh test
extra=()
[ "${CI:-}" = true ] && extra+=(-DSONGLOFT_WERROR=ON)
scripts/build.sh "${extra[@]}"
cd build
ctest --output-on-failure --timeout 600 -j2
