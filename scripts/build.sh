#!/usr/bin/env bash
# Configures and builds into build/ (or $SONGLOFT_BUILD_DIR). Extra arguments go to
# CMake's configure step; without any, an existing configuration is reused as it is.
set -eu
cd "$(dirname "$0")/.."
dir=${SONGLOFT_BUILD_DIR:-build}
if [ ! -f "$dir/build.ninja" ] || [ $# -gt 0 ]; then
    cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@"
fi
cmake --build "$dir"
