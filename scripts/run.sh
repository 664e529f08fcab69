#!/usr/bin/env bash
# Installs what is missing, builds, and starts the program.
set -eu
cd "$(dirname "$0")/.."
scripts/deps.sh build
scripts/build.sh
exec build/songloft
