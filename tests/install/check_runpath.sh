#!/usr/bin/env bash
# Fails when a program's dynamic section names a folder for its libraries that is not an
# absolute one: an empty entry (the folder the program is started from), a relative one
# (resolved against that folder too) or one relative to the program itself ($ORIGIN and
# the loader's other tokens). Every library the program links comes from the system.
#   check_runpath.sh <program>...
set -eu
fail() { echo "runpath check: $*" >&2; exit 1; }

for program in "$@"; do
    [ -f "$program" ] || fail "$program missing"
    section=$(LC_ALL=C readelf --dynamic --wide "$program") || fail "cannot read the dynamic section of $program"
    grep -q 'Shared library:' <<<"$section" || fail "$program has no dynamic section with libraries"
    # readelf shows each as: 0x... (RUNPATH)  Library runpath: [first:second]
    while IFS= read -r list; do
        rest=$list
        while :; do
            entry=${rest%%:*}
            case $entry in
            '') fail "$program: RPATH/RUNPATH [$list] has an empty entry: the folder it is started from" ;;
            *'$'*) fail "$program: RPATH/RUNPATH [$list] has $entry, a folder relative to the program" ;;
            /*) ;;
            *) fail "$program: RPATH/RUNPATH [$list] has the relative $entry" ;;
            esac
            [ "$rest" != "${rest#*:}" ] || break
            rest=${rest#*:}
        done
    done < <(sed -n 's/.*(R\(UN\)\{0,1\}PATH).*\[\(.*\)\]$/\2/p' <<<"$section")
    echo "$program: libraries from the system's folders only"
done
