#!/usr/bin/env bash
# Installs what is missing, builds, and runs the whole test suite twice: as built for
# users, then built with AddressSanitizer and UndefinedBehaviorSanitizer (Clang) together
# with half a minute of fuzzing each reader of outside input. Any sanitizer report fails it.
set -eu
cd "$(dirname "$0")/.."
scripts/deps.sh test
# Warnings fail the build in CI, in both builds; a user's newer compiler only warns.
werror=()
[ "${CI:-}" = true ] && werror=(-DSONGLOFT_WERROR=ON)
# lld links the many test programs several times faster than the default linker.
scripts/build.sh -DSONGLOFT_BUILD_TESTS=ON -DSONGLOFT_BUILD_BENCH=ON -DSONGLOFT_LINKER=lld "${werror[@]}"

# The first suite spends most of its time waiting on sound and X in real time, so it runs
# while the sanitizer build compiles, which yields the processor and the disk to it; its report
# follows the build's.
report=build/ctest-output.log
# Its PipeWire tests wait for the builds to end: beside two builds from a fresh clone the
# server has dropped whole cycles of a song, which no test of the player can tell apart.
(cd build && exec ctest --output-on-failure --timeout 600 -j2 -E pipewire) >"$report" 2>&1 &
suite=$!

# Assertions on, light optimisation and line tables only: quicker to build, and enough
# for the sanitizers' reports to name files and lines. The build runs only on a processor
# nothing else wants (SCHED_IDLE): at the lowest nice level it still took the slices a sound
# server needs to feed its sink in time.
built=0
SONGLOFT_BUILD_DIR=build-asan chrt --idle 0 nice -n 19 ionice -c 2 -n 7 scripts/build.sh -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 \
    -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O1 -gline-tables-only" \
    -DSONGLOFT_SANITIZE=ON -DSONGLOFT_BUILD_BENCH=OFF -DSONGLOFT_LINKER=lld "${werror[@]}" || built=$?
passed=0
wait $suite || passed=$?
cat "$report"
[ $passed -eq 0 ] && [ $built -eq 0 ] || exit 1
# The fuzzers keep the processors busy while the rest of the suite waits on sound and X in
# real time; they take only what nothing else wants, as the build did.
piped=0
(cd build && exec ctest --output-on-failure --timeout 600 -R pipewire) >build/ctest-pipewire.log 2>&1 &
piping=$!
cd build-asan
fuzzed=0
chrt --idle 0 ctest --output-on-failure --timeout 600 -j2 -L '^fuzz$' >fuzz-output.log 2>&1 &
fuzzing=$!
passed=0
ctest --output-on-failure --timeout 600 -j2 -LE '^fuzz$' || passed=$?
wait $fuzzing || fuzzed=$?
wait $piping || piped=$?
cat fuzz-output.log ../build/ctest-pipewire.log
[ $passed -eq 0 ] && [ $fuzzed -eq 0 ] && [ $piped -eq 0 ] || exit 1
cd ..

# Last, so a layout slip does not hide what the tests found.
scripts/check-format.sh
