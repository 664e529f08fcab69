#!/usr/bin/env bash
# The Debian package as a user gets it.
#   check_package.sh build <package folder> <version> <app id>
#       scripts/package.sh makes it; lintian and appstreamcli accept it.
#   check_package.sh install <package folder> <app id> <X fixture folder> <artifacts folder>
#       apt-get installs it with what it depends on; the installed program maps its window
#       on the test's X server; dpkg lists every file the install check expects; apt-get
#       purge leaves none of its files, and the packages it brought go with it.
#       Needs root (CI runs on a throwaway machine): skipped otherwise.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
source_dir=$(cd "$here/../.." && pwd)
fail() { echo "package check: $*" >&2; exit 1; }
skip() { echo "package check skipped: $*" >&2; exit 77; }

# At the lowest priority for the processor and the disk: the other tests wait on sound and
# X in real time, and a song that the server asks for late is heard with a hole.
background() { nice -n 19 ionice -c 2 -n 7 "$@"; }

build_package() {
    local dir=$1 version=$2 id=$3
    local deb
    deb=$(SONGLOFT_PACKAGE_DIR=$dir background "$source_dir/scripts/package.sh" | tail -n 1)
    [ -f "$deb" ] || fail "scripts/package.sh did not name a package: $deb"
    [ "$(dpkg-deb -f "$deb" Version)" = "$version-1" ] || fail "the package is not version $version-1"
    dpkg-deb -f "$deb" Depends | grep -q 'libc6' || fail "no dependencies computed from the binaries"

    background lintian --fail-on error,warning --display-info "$deb" || fail "lintian found errors or warnings"
    tree=$(mktemp -d)
    trap 'rm -rf "$tree"' EXIT
    dpkg-deb -x "$deb" "$tree"
    background appstreamcli validate --no-net "$tree/usr/share/metainfo/$id.metainfo.xml" || fail "appstreamcli rejects the metadata"
    "$here/../install/check_runpath.sh" "$tree/usr/bin/songloft" || fail "the packaged program looks for libraries outside the system's folders"
    echo "package $deb passes lintian and appstreamcli"
}

# The program as installed, started as a desktop starts it, until its main window maps.
run_installed() {
    local display=$1 artifacts=$2 home
    # A home of its own, so the run leaves nothing in the machine's.
    home=$(mktemp -d)
    mkdir -m 700 "$home/run"
    HOME=$home XDG_RUNTIME_DIR=$home/run LC_ALL=C.UTF-8 QT_QPA_PLATFORM=xcb DISPLAY=$display /usr/bin/songloft &
    local pid=$! mapped=""
    for _ in $(seq 300); do
        # Qt's helper windows share the title; only the main window is ever mapped.
        mapped=$(DISPLAY=$display xdotool search --onlyvisible --name '^Songloft T9/K$' 2>/dev/null) || true
        [ -z "$mapped" ] || break
        kill -0 $pid 2>/dev/null || break
        sleep 0.1
    done
    if [ -n "$mapped" ] && mkdir -p "$artifacts"; then
        sleep 0.3 # let it paint
        DISPLAY=$display import -window root "$artifacts/package-program.png" || true
    fi
    kill $pid 2>/dev/null || true
    wait $pid 2>/dev/null || true
    rm -rf "$home"
    [ -n "$mapped" ] || fail "the installed program did not map its main window"
    echo "the installed program mapped its main window"
}

install_package() {
    local dir=$1 id=$2 fixture=$3 artifacts=$4
    [ "$(id -u)" -eq 0 ] || skip "installing a package needs root (run the tests as root on a throwaway machine)"
    absent || skip "songloft is already installed on this machine; this check leaves it alone"
    local debs=("$dir"/songloft_*.deb)
    [ -f "${debs[0]}" ] || fail "no package in $dir (the package.build test makes it)"
    # apt-get takes a file for a package name only when it reads as a path.
    local deb
    deb=$(realpath "${debs[0]}")
    [ -s "$fixture/xvfb/display" ] || fail "no X server started in $fixture"

    local before files
    before=$(mktemp)
    files=$(mktemp)
    dpkg-query -W -f='${db:Status-Status} ${Package}\n' | awk '$1 == "installed" { print $2 }' | sort >"$before"
    # Whatever happens, the machine is left with the packages it had.
    trap "restore $before $files" EXIT

    apt install -y "$deb"
    run_installed ":$(cat "$fixture/xvfb/display")" "$artifacts"

    local expected file
    expected=$("$here/../install/check_install.sh" --prefix /usr "$id") || fail "the installed layout is incomplete"
    dpkg -L songloft | sort >"$files"
    for file in $expected /usr/share/doc/songloft/copyright /usr/share/doc/songloft/changelog.Debian.gz; do
        grep -qxF "$file" "$files" || fail "dpkg -L songloft does not list $file"
    done

    apt purge -y songloft
    absent || fail "songloft is still known to dpkg after the purge"
    while IFS= read -r file; do
        [ -e "$file" ] || continue
        if [ -d "$file" ] && [ ! -L "$file" ]; then
            # A folder stays only while another package still owns it.
            dpkg -S "$file" >/dev/null 2>&1 || fail "purge left the folder $file"
        else
            fail "purge left $file"
        fi
    done <"$files"
    echo "apt-get purge removed every file of the package"
}

# Whether dpkg has no trace of the package: never installed, or purged.
absent() {
    local state
    state=$(dpkg-query -W -f='${db:Status-Status}' songloft 2>/dev/null) || true
    [ -z "$state" ] || [ "$state" = not-installed ]
}

# apt-get, waiting for a lock another apt holds rather than failing.
apt() {
    DEBIAN_FRONTEND=noninteractive background apt-get -q -o DPkg::Lock::Timeout=600 "$@"
}

# Purges the package if it is still there, and any package it brought.
restore() {
    local before=$1 files=$2 after added
    if ! absent; then
        apt purge -y songloft >/dev/null || echo "could not purge songloft" >&2
    fi
    after=$(mktemp)
    dpkg-query -W -f='${db:Status-Status} ${Package}\n' | awk '$1 == "installed" { print $2 }' | sort >"$after"
    added=$(comm -13 "$before" "$after")
    if [ -n "$added" ]; then
        # shellcheck disable=SC2086 # one package name a word
        apt purge -y $added >/dev/null || echo "could not purge $added" >&2
    fi
    rm -f "$before" "$after" "$files"
}

action=$1
shift
case $action in
build) build_package "$@" ;;
install) install_package "$@" ;;
*) fail "usage: $0 build|install ..." ;;
esac
