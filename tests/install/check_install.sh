#!/usr/bin/env bash
# Installs the build into a scratch prefix and checks that a desktop would find the
# program: the binary, a valid desktop entry that starts it, and the icon it names.
set -eu
build=$1
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT

cmake --install "$build" --prefix "$prefix" >/dev/null

fail() { echo "install check: $*" >&2; exit 1; }
[ -x "$prefix/bin/songloft" ] || fail "bin/songloft missing"
[ -f "$prefix/bin/songloft.HLP" ] || fail "the help file is not beside the program"
entry=$prefix/share/applications/songloft.desktop
[ -f "$entry" ] || fail "desktop entry missing"
desktop-file-validate "$entry" || fail "desktop entry invalid"
grep -qx 'Name=Songloft T9/K' "$entry" || fail "desktop entry shows another name"
grep -qx 'Exec=songloft' "$entry" || fail "desktop entry does not start songloft"
grep -qx 'Icon=songloft' "$entry" || fail "desktop entry names another icon"
for size in 16 32 48 128 256; do
    icon=$prefix/share/icons/hicolor/${size}x${size}/apps/songloft.png
    [ -f "$icon" ] || fail "icon ${size}x${size} missing"
    [ "$(identify -format '%wx%h' "$icon")" = "${size}x${size}" ] || fail "icon $icon is not ${size}x${size}"
done
echo "installed layout is complete"
