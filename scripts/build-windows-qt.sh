#!/usr/bin/env bash
# Builds the part of Qt the window needs (Core, Gui, Widgets, the Windows platform plugin, the
# image format plugins) for 64-bit Windows with mingw-w64, statically, from Debian's own
# qt6-base source package, with Debian's Qt tools of the same version as the host tools.
# The result lands in a cache folder outside the checkout, named by the Qt version and a hash of
# the configure options, and later runs reuse it:
#   ${KVR_CACHE:-~/.cache/kvr5507}/qt-VERSION-mingw-static-HASH/prefix
# An interrupted build (a time limit, a reboot) resumes where it stopped. The log and the time
# the build took are kept beside the prefix (build.log, build-time.txt).
#   --print-prefix   print the prefix folder and exit: 0 when it is complete, 1 when not
# Needs the packages and the deb-src entry that scripts/build-windows.sh sets up.
set -euo pipefail
cd "$(dirname "$0")/.."

version=$(dpkg-query -W -f='${Version}' qt6-base-dev 2>/dev/null) || {
    echo "qt6-base-dev is not installed: its tools build Qt for Windows" >&2; exit 1; }
upstream=${version%%+*}
upstream=${upstream%%-*}

triplet=x86_64-w64-mingw32
host_cmake_dir=/usr/lib/x86_64-linux-gnu/cmake
options=(
    -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=OFF
    -DCMAKE_SYSTEM_NAME=Windows -DCMAKE_SYSTEM_PROCESSOR=x86_64
    -DCMAKE_C_COMPILER=$triplet-gcc-posix -DCMAKE_CXX_COMPILER=$triplet-g++-posix
    -DCMAKE_RC_COMPILER=$triplet-windres
    -DCMAKE_FIND_ROOT_PATH=/usr/$triplet -DCMAKE_FIND_ROOT_PATH_MODE_PROGRAM=NEVER
    -DCMAKE_FIND_ROOT_PATH_MODE_LIBRARY=ONLY -DCMAKE_FIND_ROOT_PATH_MODE_INCLUDE=ONLY
    -DCMAKE_FIND_ROOT_PATH_MODE_PACKAGE=ONLY
    -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=$host_cmake_dir
    -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DQT_BUILD_BENCHMARKS=OFF
    -DQT_BUILD_TOOLS_WHEN_CROSSCOMPILING=OFF
    # Only what the window uses.
    # (OpenGL off as an input, so that the Windows plugin leaves out its dynamic OpenGL too.)
    -DFEATURE_sql=OFF -DFEATURE_network=OFF -DINPUT_opengl=no -DFEATURE_opengl=OFF
    -DFEATURE_dbus=OFF
    -DFEATURE_vulkan=OFF -DFEATURE_testlib=OFF -DFEATURE_printsupport=OFF
    -DFEATURE_concurrent=OFF -DFEATURE_xml=OFF -DFEATURE_icu=OFF -DFEATURE_zstd=OFF
    -DFEATURE_jpeg=OFF -DFEATURE_direct2d=OFF -DFEATURE_freetype=OFF -DFEATURE_fontconfig=OFF
    -DFEATURE_pkg_config=OFF -DFEATURE_glib=OFF
    # Debian's source leaves out the tablet header the Windows plugin's tablet support needs.
    -DFEATURE_tabletevent=OFF
    # Qt's own copies of the libraries it needs, nothing from the build machine.
    -DFEATURE_system_zlib=OFF -DFEATURE_system_png=OFF -DFEATURE_system_harfbuzz=OFF
    -DFEATURE_system_pcre2=OFF -DFEATURE_system_doubleconversion=OFF
)
hash=$( (echo "$version"; printf '%s\n' "${options[@]}") | sha256sum | cut -c1-12)
cache=${KVR_CACHE:-$HOME/.cache/kvr5507}
dir=$cache/qt-$upstream-mingw-static-$hash
prefix=$dir/prefix

if [ "${1:-}" = --print-prefix ]; then
    echo "$prefix"
    [ -f "$dir/complete" ]
    exit
fi
[ -f "$dir/complete" ] && { echo "$prefix"; exit 0; }

mkdir -p "$dir"
log=$dir/build.log
src=$dir/qt6-base
if [ ! -f "$src/CMakeLists.txt" ]; then
    # Unpacked aside and moved in whole, so that a run cut short leaves no half source.
    rm -rf "$dir/download" "$src" "$src.part"
    mkdir -p "$dir/download"
    (cd "$dir/download" && apt-get source -qq --download-only "qt6-base=$version" >>"$log" 2>&1)
    dpkg-source -x --no-check "$dir"/download/qt6-base_*.dsc "$src.part" >>"$log" 2>&1
    mv "$src.part" "$src"
    rm -rf "$dir/download"
fi

echo "Building Qt $upstream for Windows in $dir (log: $log)" >&2
start=$(date +%s)
if [ ! -f "$dir/build/build.ninja" ]; then
    cmake -S "$src" -B "$dir/build" -G Ninja -DCMAKE_INSTALL_PREFIX="$prefix" "${options[@]}" \
        >>"$log" 2>&1
fi
nice -n 10 cmake --build "$dir/build" -j"${KVR_QT_JOBS:-2}" >>"$log" 2>&1
cmake --install "$dir/build" >>"$log" 2>&1
end=$(date +%s)
# The time of this run; a resumed build adds its runs up.
echo "$((end - start)) seconds, load $(cut -d' ' -f1-3 /proc/loadavg), $(nproc) cores" \
    >>"$dir/build-time.txt"
touch "$dir/complete"
echo "$prefix"
