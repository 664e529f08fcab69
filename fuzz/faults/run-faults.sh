#!/usr/bin/env bash
# Proves the fuzzers' properties on faults put in on purpose: each patch here,
# fuzz/faults/<fuzzer>/<nn>-<fault>.patch, is applied to the reader in turn, that fuzzer is
# built in the sanitizer build (build-asan, or $SONGLOFT_BUILD_DIR) and run from its seeds
# alone for at most $FAULT_SECONDS (120) seconds, and the patch is taken out again. Prints
# one row a fault: found or not, the seconds and inputs it took, and what found it.
# Arguments, when given, pick the fuzzers or the patches to run (a name or a path).
# Not part of the test command: it takes up to two minutes a fault, one at a time.
#   fuzz/faults/run-faults.sh                 every fault
#   fuzz/faults/run-faults.sh urilist         the URI list's faults
set -eu
cd "$(dirname "$0")/../.."
build=${SONGLOFT_BUILD_DIR:-build-asan}
seconds=${FAULT_SECONDS:-120}
[ -f "$build/build.ninja" ] || { echo "no sanitizer build in $build (see scripts/test.sh)" >&2; exit 2; }

patches=()
for pick in "${@:-fuzz/faults}"; do
    [ -d "fuzz/faults/$pick" ] && pick=fuzz/faults/$pick
    if [ -d "$pick" ]; then
        while IFS= read -r patch; do patches+=("$patch"); done < <(find "$pick" -name '*.patch' | sort)
    else
        patches+=("$pick")
    fi
done
# Every patch must apply to the tree as it is, before any is put in.
for patch in "${patches[@]}"; do
    git apply --check "$patch" || { echo "$patch does not apply" >&2; exit 2; }
done

scratch=$(mktemp -d)
applied=
restore() {
    if [ -n "$applied" ]; then
        git apply -R "$applied"
        applied=
    fi
}
# Whatever ends the run, Ctrl-C included, the tree is left as it was.
trap 'restore; rm -rf "$scratch"' EXIT
trap 'exit 130' INT TERM HUP

# The seeds and the sanitizers' settings the test command gives the fuzzers.
cmake --build "$build" --target make_seeds >/dev/null
"$build/fuzz/make_seeds" "$scratch/seeds"
environment() {
    (cd "$build" && ctest -R "^fuzz\\.$1\$" --show-only=json-v1) | python3 -c '
import json, sys
for test in json.load(sys.stdin)["tests"]:
    for prop in test.get("properties", []):
        if prop["name"] == "ENVIRONMENT":
            print("\n".join(prop["value"]))'
}

row() { printf '%-16s %-48s %-6s %8s %12s  %s\n' "$@"; }
row fuzzer fault found seconds inputs "found by"
missed=0
for patch in "${patches[@]}"; do
    fuzzer=$(basename "$(dirname "$patch")")
    fault=$(basename "$patch" .patch)
    git apply "$patch"
    applied=$patch
    log=$scratch/$fuzzer-$fault.log
    if ! cmake --build "$build" --target "fuzz_$fuzzer" >"$log" 2>&1; then
        row "$fuzzer" "$fault" build - - "does not build: $log"
        restore
        missed=1
        continue
    fi
    rm -rf "$scratch/corpus" && mkdir "$scratch/corpus"
    mapfile -t env < <(environment "$fuzzer")
    start=$(date +%s.%N)
    status=0
    env "${env[@]}" "$build/fuzz/fuzz_$fuzzer" -max_total_time="$seconds" -timeout=10 -print_final_stats=1 \
        -artifact_prefix="$scratch/$fuzzer-$fault-" "$scratch/corpus" "$scratch/seeds/$fuzzer" >"$log" 2>&1 || status=$?
    end=$(date +%s.%N)
    restore
    inputs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
    by=$(grep -m1 -oE 'property failed: .*|ERROR: [A-Za-z]+Sanitizer: [a-z-]+|runtime error: .*|ERROR: libFuzzer: [a-z -]+' "$log" || true)
    took=$(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.1f", b - a }')
    if [ $status -ne 0 ]; then
        row "$fuzzer" "$fault" yes "$took" "${inputs:--}" "$by"
    else
        row "$fuzzer" "$fault" NO "$took" "${inputs:--}" ""
        missed=1
    fi
done
# The fuzzers built as the tree stands again.
cmake --build "$build" --target $(printf 'fuzz_%s ' $(for p in "${patches[@]}"; do basename "$(dirname "$p")"; done | sort -u)) >/dev/null
exit $missed
