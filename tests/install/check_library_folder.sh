#!/usr/bin/env bash
# Starts a program from a folder that holds a library named as one the program loads (a
# decoy, which marks its loading) and checks that the loader takes the system's library.
#   check_library_folder.sh <program> <folder with the decoy> <soname>
set -eu
program=$(realpath "$1")
decoys=$(realpath "$2")
soname=$3
fail() {
    echo "library folder check: $*" >&2
    [ ! -s "${work:-}/output" ] || sed 's/^/  program: /' "$work/output" >&2
    exit 1
}
[ -f "$decoys/$soname" ] || fail "no decoy $soname in $decoys"
LC_ALL=C readelf --dynamic "$program" | grep -qF "Shared library: [$soname]" ||
    fail "$program does not load $soname itself: the decoy tests nothing"

work=$(mktemp -d)
pid=""
cleanup() {
    [ -z "$pid" ] || { kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; }
    rm -rf "$work"
}
trap cleanup EXIT
mkdir -m 700 "$work/home" "$work/home/run"
(cd "$decoys" && exec env HOME="$work/home" XDG_RUNTIME_DIR="$work/home/run" QT_QPA_PLATFORM=offscreen \
    SONGLOFT_DECOY_MARK="$work/loaded" "$program" >"$work/output" 2>&1) &
pid=$!

# The loader maps the libraries before main runs: once the one named is mapped (under
# its soname, or the system's file of that soname with its full version), the folder it
# came from is known.
mapped() {
    awk -v name="$soname" '{ n = split($6, part, "/"); file = part[n] }
        file == name || substr(file, 1, length(name) + 1) == name "." { print $6; exit }' "/proc/$pid/maps"
}
loaded=""
for _ in $(seq 400); do
    loaded=$(mapped 2>/dev/null) || true
    [ -z "$loaded" ] || break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.05
done
[ ! -e "$work/loaded" ] || fail "the decoy $decoys/$soname ran inside the program"
if [ -z "$loaded" ]; then
    kill -0 "$pid" 2>/dev/null || fail "the program ended before it loaded $soname"
    fail "the program did not load $soname"
fi
case $(realpath "$loaded") in
"$decoys"/*) fail "the program loaded $loaded from the folder it was started from" ;;
esac
kill -0 "$pid" 2>/dev/null || fail "the program ended at start"
echo "started from $decoys, the program loaded $soname from $loaded"
