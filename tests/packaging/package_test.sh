#!/usr/bin/env bash
# install BUILD EXPECTED: `cmake --install` into a temporary root lays out exactly the expected
#   files, in folders of mode 0755 even at a umask that lets the group write.
# deb BUILD EXPECTED: the two packages, kvr5507ctl and kvr5507 (the window), each carry exactly
#   the files EXPECTED gives them, in the same form whatever the umask they were built at;
#   kvr5507ctl depends on nothing of Qt, X or the window's pictures, and the window's package
#   depends on it; every file is dated by the last commit; lintian shows no error or warning;
#   dpkg installs both into a temporary root with 0755 folders and removes each leaving exactly
#   the other.
set -euo pipefail
export LC_ALL=C
mode=$1 build=$2 expected=$3
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT

files_under() { (cd "$1" && find . -type f -o -type l) | sed 's|^\.||' | sort; }

# EXPECTED lists "PACKAGE PATH" a line: the paths of the packages named, or of all.
expected_files() {
    awk -v want=" $* " 'want == "  " || index(want, " " $1 " ") { print $2 }' "$expected" | sort
}

check_list() {
    local want=$1 found=$2 what=$3
    if ! diff -u <(echo "$want") <(echo "$found"); then
        echo "FAIL: $what differ from $expected (- expected, + found)"
        exit 1
    fi
}

check_folders() {
    local open
    open=$(cd "$1" && find . -mindepth 1 -type d ! -perm 0755 -printf '%m %p\n')
    [ -z "$open" ] || { echo "FAIL: $2 has folders other than 0755:"; echo "$open"; exit 1; }
}

case $mode in
install)
    (umask 0002 && DESTDIR="$root/dest" cmake --install "$build" --prefix /usr >/dev/null)
    found=$(files_under "$root/dest")
    echo "$found"
    check_list "$(expected_files)" "$found" "the installed files"
    check_folders "$root/dest" "the install"
    # Each hicolor icon is a picture of its folder's size (drawn there, not a scaled copy).
    for icon in "$root"/dest/usr/share/icons/hicolor/*/apps/*.png; do
        size=$(basename "$(dirname "$(dirname "$icon")")")
        read -r w0 w1 w2 w3 h0 h1 h2 h3 < <(od -An -tu1 -j16 -N8 "$icon")
        got="$(( (w0 << 24) | (w1 << 16) | (w2 << 8) | w3 ))x$(( (h0 << 24) | (h1 << 16) | (h2 << 8) | h3 ))"
        [ "$got" = "$size" ] || { echo "FAIL: the $size icon is $got"; exit 1; }
    done
    ;;
deb)
    # Built at the usual umask and at one that lets the group write: the same files, modes and
    # control fields (lintian below looks at the second).
    for umask in 0022 0002; do
        (umask $umask && cpack --config "$build/CPackConfig.cmake" -B "$root/out$umask" >/dev/null)
    done
    describe() { dpkg-deb -f "$1" && dpkg-deb -c "$1"; }
    for package in kvr5507ctl kvr5507; do
        if ! diff -u <(describe "$root"/out0022/"${package}"_*.deb) \
                     <(describe "$root"/out0002/"${package}"_*.deb); then
            echo "FAIL: $package differs when built at umask 0002 (+) instead of 0022 (-)"
            exit 1
        fi
    done
    ctl=$(ls "$root"/out0002/kvr5507ctl_*.deb)
    gui=$(ls "$root"/out0002/kvr5507_*.deb)

    # The command line needs the mouse's and the file's libraries, never the window's.
    ctl_depends=$(dpkg-deb -f "$ctl" Depends)
    echo "kvr5507ctl Depends: $ctl_depends"
    for lib in libhidapi-hidraw0 libtomlplusplus3 libc6; do
        grep -q "$lib" <<<"$ctl_depends" || { echo "FAIL: kvr5507ctl does not depend on $lib"; exit 1; }
    done
    window_only=$(grep -oiE '[^ ,]*(qt|x11|png|gif|font|glib|libxi|evdev)[^ ,]*' <<<"$ctl_depends" || true)
    [ -z "$window_only" ] || { echo "FAIL: kvr5507ctl depends on the window's $window_only"; exit 1; }
    [ -z "$(dpkg-deb -f "$ctl" Recommends)" ] || { echo "FAIL: kvr5507ctl recommends something"; exit 1; }
    # The window: this very kvr5507ctl (the udev rule is in it), its own libraries and the caption
    # font; the libraries it opens only when first needed are recommended.
    gui_depends=$(dpkg-deb -f "$gui" Depends)
    gui_recommends=$(dpkg-deb -f "$gui" Recommends)
    echo "kvr5507 Depends: $gui_depends"
    echo "kvr5507 Recommends: $gui_recommends"
    version=$(dpkg-deb -f "$ctl" Version)
    for lib in "kvr5507ctl (= $version)" libqt6widgets6 libqt6gui6 libpng16-16 libgif7 \
               fonts-yanone-kaffeesatz; do
        grep -qF "$lib" <<<"$gui_depends" || { echo "FAIL: kvr5507 does not depend on $lib"; exit 1; }
    done
    for lib in libglib2.0-0 libxi6 libevdev2 qt6-translations-l10n fonts-dejavu-extra; do
        grep -q "$lib" <<<"$gui_recommends" || { echo "FAIL: kvr5507 does not recommend $lib"; exit 1; }
        ! grep -q "$lib" <<<"$gui_depends" || { echo "FAIL: kvr5507 depends on $lib"; exit 1; }
    done
    # The programs need the libraries, never their development packages.
    if grep -q -- "-dev" <<<"$ctl_depends $gui_depends $gui_recommends"; then
        echo "FAIL: depends on a development package"
        exit 1
    fi

    source=$(cd "$(dirname "$0")" && git rev-parse --show-toplevel 2>/dev/null || true)
    for deb in "$ctl" "$gui"; do
        # No maintainer scripts: nothing is made at install that removal would leave behind.
        scripts=$(dpkg-deb --ctrl-tarfile "$deb" | tar -t | grep -vE '^\./(control|md5sums)?$' || true)
        [ -z "$scripts" ] || { echo "FAIL: unexpected control files in $deb: $scripts"; exit 1; }
        # Files dated by the last commit: two builds of one commit give the same package.
        if [ -n "$source" ]; then
            commit_time=$(git -C "$source" log -1 --format=%ct)
            dated=$(dpkg-deb --fsys-tarfile "$deb" | tar -tv --full-time --utc |
                    awk '{print $4 " " $5}' | sort -u)
            want=$(date -u -d "@$commit_time" '+%Y-%m-%d %H:%M:%S')
            [ "$dated" = "$want" ] ||
                { echo "FAIL: $deb has files dated $dated, not by the last commit ($want)"; exit 1; }
        fi
    done

    # Debian's own checks: no error, no warning.
    if command -v lintian >/dev/null; then
        tags=$(lintian --allow-root --tag-display-limit 0 "$ctl" "$gui" 2>&1 || true)
        echo "$tags"
        if grep -E '^[EW]: ' <<<"$tags"; then echo "FAIL: lintian errors or warnings"; exit 1; fi
    else
        echo "lintian is not installed: ./scripts/install-deps.sh --tests installs it"
        exit 1
    fi

    # A private dpkg database in the temporary root: install the command line, then the window,
    # then remove them one by one.
    admin="$root/admin"
    mkdir -p "$admin/info" "$admin/updates" "$root/inst"
    touch "$admin/status" "$admin/available"
    dpkg_here=(dpkg --admindir="$admin" --instdir="$root/inst" --force-not-root
               --force-depends --force-script-chrootless --no-triggers --log=/dev/null)
    "${dpkg_here[@]}" -i "$ctl" >/dev/null
    check_list "$(expected_files kvr5507ctl)" "$(files_under "$root/inst")" "kvr5507ctl's files"
    "${dpkg_here[@]}" -i "$gui" >/dev/null
    found=$(files_under "$root/inst")
    echo "$found"
    check_list "$(expected_files)" "$found" "the files of both packages"
    check_folders "$root/inst" "the installed packages"
    "${dpkg_here[@]}" -P kvr5507 >/dev/null
    check_list "$(expected_files kvr5507ctl)" "$(files_under "$root/inst")" \
        "the files left by removing kvr5507"
    "${dpkg_here[@]}" -P kvr5507ctl >/dev/null
    left=$(files_under "$root/inst")
    [ -z "$left" ] || { echo "FAIL: removal left files behind:"; echo "$left"; exit 1; }
    dirs=$(cd "$root/inst" && find . -mindepth 1 -type d)
    [ -z "$dirs" ] || { echo "FAIL: removal left folders behind:"; echo "$dirs"; exit 1; }
    echo "installed and removed cleanly"
    ;;
*)
    echo "usage: $0 install|deb BUILD EXPECTED" >&2
    exit 2
    ;;
esac
