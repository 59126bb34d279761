#!/usr/bin/env bash
# Builds Qt for Windows x86-64 (mingw-w64, win32-g++) from Debian's own qt6-base source
# package, once, into a cache folder outside the clone:
#     ${RESCUERS_QT_WIN_CACHE:-/var/cache/rescuers-qt-win}/<Qt version>-<hash of the options>
# and points `current` there. A build that already exists is reused. Only what the program
# needs is built: Core, Gui, Widgets, Test, the windows platform plugin, PNG and ICO images.
# Prints the install folder on its last line. Run it with `nice -n 19`: it takes half an hour
# or more on two cores.
#     scripts/windows-qt.sh --source-only
# only fetches the source into the cache (adding Debian's deb-src entries where missing) and
# prints its folder, so that a user who may not change apt's sources can build from it later.
set -euo pipefail
source_only=0
case "${1:-}" in
"") ;;
--source-only) source_only=1 ;;
*) echo "usage: scripts/windows-qt.sh [--source-only]" >&2; exit 2 ;;
esac

root="$(cd "$(dirname "$0")/.." && pwd)"
cache="${RESCUERS_QT_WIN_CACHE:-/var/cache/rescuers-qt-win}"
toolchain="$root/cmake/toolchains/x86_64-w64-mingw32.cmake"
jobs="${RESCUERS_QT_WIN_JOBS:-$(nproc)}"

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

# Qt's configure options. Some are forced by Debian's source of Qt 6.4: the Wintab headers
# are dropped (no tablet events), qwindows.dll links only with Direct2D (the DirectWrite font
# database comes with it) and a Debian patch builds androiddeployqt even when cross-building.
options=(
    -DCMAKE_BUILD_TYPE=Release
    -DBUILD_SHARED_LIBS=ON
    -DQT_BUILD_EXAMPLES=OFF
    -DQT_BUILD_TESTS=OFF
    -DQT_BUILD_BENCHMARKS=OFF
    -DFEATURE_sql=OFF
    -DFEATURE_network=OFF
    -DFEATURE_dbus=OFF
    -DFEATURE_opengl=OFF
    -DFEATURE_vulkan=OFF
    -DFEATURE_printsupport=OFF
    -DFEATURE_concurrent=OFF
    -DFEATURE_xml=OFF
    -DFEATURE_icu=OFF
    -DFEATURE_zstd=OFF
    -DFEATURE_gif=OFF
    -DFEATURE_jpeg=OFF
    -DFEATURE_png=ON
    -DFEATURE_ico=ON
    -DFEATURE_system_zlib=OFF
    -DFEATURE_system_pcre2=OFF
    -DFEATURE_system_harfbuzz=OFF
    -DFEATURE_system_png=OFF
    -DFEATURE_system_jpeg=OFF
    -DFEATURE_system_freetype=OFF
    -DFEATURE_system_doubleconversion=OFF
    -DFEATURE_system_textmarkdownreader=OFF
    -DFEATURE_tabletevent=OFF
    -DFEATURE_direct2d=ON
    -DFEATURE_androiddeployqt=OFF
    -DFEATURE_qmake=OFF
    # The MIME database goes into Qt6Core.dll gzipped: CMake's own gzip writes the clock into
    # the gzip header, Qt's Perl script (generate.pl, used with this option) writes none. The
    # script minifies the database with xmlstarlet where it is installed: setup.sh installs it,
    # so that the bytes do not hang on whether this machine has it.
    -DQT_AVOID_CMAKE_ARCHIVING_API=ON
)

# One mend of the source: with OpenGL off, qwindowswindow.cpp still asks the dynamic OpenGL
# loader (on by default on Windows) whether it is a software one, and does not compile.
patch_source() {
    sed -i '/^static inline bool isSoftwareGl()/,/^}/ s/^#if QT_CONFIG(dynamicgl)$/#if QT_CONFIG(dynamicgl) \&\& QT_CONFIG(opengl)/' \
        "$1/src/plugins/platforms/windows/qwindowswindow.cpp"
}
patches="isSoftwareGl without OpenGL"

# A deb-src entry beside each Debian deb entry, in whichever format the sources are written.
add_deb_src() {
    local changed=0 f
    for f in /etc/apt/sources.list.d/*.sources; do
        [ -f "$f" ] || continue
        if grep -Eq '^Types:[[:space:]]*deb[[:space:]]*$' "$f" && grep -q 'debian' "$f"; then
            $SUDO sed -i -E 's/^Types:[[:space:]]*deb[[:space:]]*$/Types: deb deb-src/' "$f"
            changed=1
        fi
    done
    for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
        [ -f "$f" ] || continue
        while IFS= read -r line; do
            local src="deb-src${line#deb}"
            if ! grep -qxF "$src" "$f"; then
                echo "$src" | $SUDO tee -a "$f" >/dev/null
                changed=1
            fi
        done < <(grep -E '^deb[[:space:]]+[^[:space:]]*debian' "$f" || true)
    done
    if [ "$changed" -eq 1 ] || ! apt-cache showsrc qt6-base >/dev/null 2>&1 \
        || [ -z "$(apt-cache showsrc qt6-base 2>/dev/null)" ]; then
        $SUDO apt-get update -qq
    fi
}

# The version of qt6-base the host has: the cross build uses the host's moc, rcc and uic,
# which must be the same version.
host_version="$(dpkg-query -W -f='${Version}' qt6-base-dev)"
qt_version="${host_version%%+*}"
qt_version="${qt_version%%-*}"

# No clock and no folder of this machine in the DLLs, so that two builds of the same source give
# the same bytes: the linker leaves the time out of each DLL's header and export directory, and
# the compiler writes Qt's source and build folders under names of their own (Qt's warnings name
# their source file). Printed as configure options: reproducible_flags SOURCE BUILD.
reproducible_flags() {
    local maps="-ffile-prefix-map=$1=qtbase -ffile-prefix-map=$2=qtbase-build" kind
    printf '%s\n' "-DCMAKE_C_FLAGS=$maps" "-DCMAKE_CXX_FLAGS=$maps"
    for kind in SHARED MODULE EXE; do
        echo "-DCMAKE_${kind}_LINKER_FLAGS=-Wl,--no-insert-timestamp"
    done
}

# The key: Qt's Debian version, the compiler's version, the options, the flags (with their
# folders named, not spelt out: they differ from cache to cache), the time stamps and the mends.
compiler_version="$(x86_64-w64-mingw32-g++-posix -dumpfullversion)"
hash="$(printf '%s\n' "$host_version" "$compiler_version" "${options[@]}" \
    "$(reproducible_flags '<source>' '<build>')" "SOURCE_DATE_EPOCH=<changelog>" "$patches" |
    sha256sum | cut -c1-12)"
prefix="$cache/$qt_version-$hash"

if [ "$source_only" -eq 0 ] && [ -f "$prefix/.complete" ]; then
    echo "windows-qt: reusing $prefix" >&2
    ln -sfn "$prefix" "$cache/current"
    echo "$prefix"
    exit 0
fi

if ! mkdir -p "$cache" 2>/dev/null || [ ! -w "$cache" ]; then
    $SUDO mkdir -p "$cache"
    $SUDO chown "$(id -u):$(id -g)" "$cache"
fi
src="$cache/src-$host_version"
build="$cache/build-$qt_version" # one tree: reconfigured when the options change

if [ ! -d "$src" ]; then
    add_deb_src
    rm -rf "$cache/get"
    mkdir -p "$cache/get"
    (cd "$cache/get" && apt-get source -qq "qt6-base=$host_version")
    mv "$(find "$cache/get" -mindepth 1 -maxdepth 1 -type d -name 'qt6-base-*' | head -n 1)" "$src"
    rm -rf "$cache/get"
fi
patch_source "$src"
if [ "$source_only" -eq 1 ]; then
    echo "$src"
    exit 0
fi

mapfile -t flags < <(reproducible_flags "$src" "$build")
# Every time stamp the build writes is the source package's own time, its changelog's last entry,
# as Debian builds it: not the clock, nor the SOURCE_DATE_EPOCH of a release that asks for Qt
# (rcc writes it into each entry of the resources it compiles into the DLLs).
SOURCE_DATE_EPOCH="$(dpkg-parsechangelog -l "$src/debian/changelog" -STimestamp)"
export SOURCE_DATE_EPOCH

# An interrupted build goes on where it stopped.
start=$(date +%s)
rm -rf "$prefix"
cmake -G Ninja -S "$src" -B "$build" \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DRESCUERS_QT_WIN="$prefix" \
    -DQT_HOST_PATH=/usr \
    -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
    -DCMAKE_INSTALL_PREFIX="$prefix" \
    "${options[@]}" \
    "${flags[@]}"
cmake --build "$build" --parallel "$jobs"
cmake --install "$build"
touch "$prefix/.complete"
ln -sfn "$prefix" "$cache/current"
rm -rf "$build" "$src"
echo "windows-qt: built $prefix in $(($(date +%s) - start)) s" >&2
echo "$prefix"
