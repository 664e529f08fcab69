#!/usr/bin/env bash
# Installs what is missing, builds the program (without tests or benchmarks), starts it.
set -eu
cd "$(dirname "$0")/.."
scripts/deps.sh build
scripts/build.sh -DSONGLOFT_BUILD_TESTS=OFF -DSONGLOFT_BUILD_BENCH=OFF
exec build/songloft "$@"
