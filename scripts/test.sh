#!/usr/bin/env bash
# Installs what is missing, builds, and runs the whole test suite twice: as built for
# users, then built with AddressSanitizer and UndefinedBehaviorSanitizer (Clang) together
# with half a minute of fuzzing the WAV header reader. Any sanitizer report fails it.
set -eu
cd "$(dirname "$0")/.."
scripts/deps.sh test
# Warnings fail the build in CI, in both builds; a user's newer compiler only warns.
werror=()
[ "${CI:-}" = true ] && werror=(-DSONGLOFT_WERROR=ON)
# lld links the many test programs several times faster than the default linker.
scripts/build.sh -DSONGLOFT_BUILD_TESTS=ON -DSONGLOFT_BUILD_BENCH=ON -DSONGLOFT_LINKER=lld "${werror[@]}"
(cd build && ctest --output-on-failure --timeout 600 -j2)

# Assertions on, light optimisation and line tables only: quicker to build, and enough
# for the sanitizers' reports to name files and lines.
SONGLOFT_BUILD_DIR=build-asan scripts/build.sh -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 \
    -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O1 -gline-tables-only" \
    -DSONGLOFT_SANITIZE=ON -DSONGLOFT_BUILD_BENCH=OFF -DSONGLOFT_LINKER=lld "${werror[@]}"
(cd build-asan && ctest --output-on-failure --timeout 600 -j2)

# Last, so a layout slip does not hide what the tests found.
scripts/check-format.sh
