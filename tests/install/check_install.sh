#!/usr/bin/env bash
# Checks that a desktop and a software centre would find the program: the binary, a valid
# desktop entry that starts it, the icon it names, valid metadata naming that entry, and
# the manual page. Names each file it checked on its output, one a line.
#   check_install.sh <build folder> <app id>       installs the build into a scratch prefix
#   check_install.sh --prefix <prefix> <app id>    what is installed there (the package's /usr)
set -eu
if [ "$1" = --prefix ]; then
    prefix=$2
    id=$3
else
    prefix=$(mktemp -d)
    trap 'rm -rf "$prefix"' EXIT
    cmake --install "$1" --prefix "$prefix" >/dev/null
    id=$2
fi

fail() { echo "install check: $*" >&2; exit 1; }
checked() { for file in "$@"; do echo "$file"; done; }
[ -x "$prefix/bin/songloft" ] || fail "bin/songloft missing"
[ -f "$prefix/bin/songloft.HLP" ] || fail "the help file is not beside the program"
checked "$prefix/bin/songloft" "$prefix/bin/songloft.HLP"
"$(dirname "$0")/check_runpath.sh" "$prefix/bin/songloft" >&2 || fail "the program looks for libraries outside the system's folders"
entry=$prefix/share/applications/$id.desktop
[ -f "$entry" ] || fail "desktop entry $id.desktop missing"
desktop-file-validate "$entry" || fail "desktop entry invalid"
grep -qx 'Name=Songloft T9/K' "$entry" || fail "desktop entry shows another name"
grep -qx 'Exec=songloft' "$entry" || fail "desktop entry does not start songloft"
grep -qx 'Icon=songloft' "$entry" || fail "desktop entry names another icon"
checked "$entry"
for size in 16 32 48 128 256; do
    icon=$prefix/share/icons/hicolor/${size}x${size}/apps/songloft.png
    [ -f "$icon" ] || fail "icon ${size}x${size} missing"
    [ "$(identify -format '%wx%h' "$icon")" = "${size}x${size}" ] || fail "icon $icon is not ${size}x${size}"
    checked "$icon"
done

metainfo=$prefix/share/metainfo/$id.metainfo.xml
[ -f "$metainfo" ] || fail "software centre metadata $id.metainfo.xml missing"
appstreamcli validate --no-net --pedantic "$metainfo" >&2 || fail "software centre metadata invalid"
grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo" ||
    fail "the metadata does not name the desktop entry"
checked "$metainfo"

manual=$prefix/share/man/man1/songloft.1.gz
[ -f "$manual" ] || fail "manual page songloft(1) missing"
warnings=$(LC_ALL=C.UTF-8 man --warnings -E UTF-8 -l -Tutf8 -Z "$manual" 2>&1 >/dev/null)
[ -z "$warnings" ] || fail "manual page: $warnings"
checked "$manual"

# The usage pie is painted by the program itself and the sound goes straight to the sound
# server: no chart library, no Qt OpenGL with it, no Qt Multimedia.
if ldd "$prefix/bin/songloft" | grep -E 'libQt6(Charts|OpenGL|Multimedia)'; then
    fail "the program links a library it no longer needs"
fi
echo "installed layout is complete" >&2
