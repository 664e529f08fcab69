#!/usr/bin/env bash
# Holds one layer to what it may use, however a unit of it is written:
#   check_layer.sh <build dir> <link probe> <library> <forbidden folder>...
# 1. The link probe, a program made of every unit of the library and only the libraries the
#    layer may link, must link: a call into anything else is an undefined reference.
# 2. No unit of the library may have read a header from a forbidden folder: the headers are
#    those the compiler itself read, as ninja recorded them, followed through links to where
#    they really are, so neither a relative path, an absolute one nor a link gets past.
set -eu
build=$1 probe=$2 library=$3
shift 3

if ! out=$(cmake --build "$build" --target "$probe" 2>&1); then
    printf '%s\n' "$out"
    echo "FAIL: $library uses what its layer may not link"
    exit 1
fi

cd "$build"
pairs=$(ninja -t deps | awk -v dir="CMakeFiles/$library.dir/" '
    /^[^ \t]/ { object = (index($0, dir) > 0) ? substr($1, 1, length($1) - 1) : ""; next }
    object != "" && NF { print object "\t" $1 }')
if [ -z "$pairs" ]; then
    echo "FAIL: ninja recorded no headers for $library"
    exit 1
fi
headers=$(printf '%s\n' "$pairs" | cut -f2 | xargs -d '\n' realpath -m --)
forbidden=()
for folder in "$@"; do
    forbidden+=("$(realpath -m -- "$folder")/")
done
found=$(paste <(printf '%s\n' "$pairs" | cut -f1) <(printf '%s\n' "$headers") | awk -F '\t' '
    BEGIN { for (i = 1; i < ARGC; ++i) forbidden[i] = ARGV[i]; n = ARGC; ARGC = 1 }
    { for (i = 1; i < n; ++i) if (index($2, forbidden[i]) == 1) { print $1 " reads " $2; break } }' "${forbidden[@]}")
if [ -n "$found" ]; then
    printf '%s\n' "$found"
    echo "FAIL: $library reads headers its layer may not use"
    exit 1
fi
echo "$library keeps to its layer ($(printf '%s\n' "$pairs" | cut -f1 | sort -u | wc -l) units)"
