#!/usr/bin/env bash
# The whole program for arm64: a .deb cross-built against Debian's arm64 packages, then run
# under qemu-aarch64 on a private Xvfb, where the quick-save end-to-end test checks the example
# report byte for byte. Not part of CI (it downloads about 90 MB of arm64 packages).
#
# The arm64 packages are unpacked into build/arm64-sysroot, never installed: installing them
# beside the machine's own would need every shared library of both architectures at the very
# same version, and so an upgrade of the machine's own packages. `dpkg --add-architecture
# arm64` and `apt-get update` are needed once, for apt to download them.
#   scripts/arm64-deb.sh [--build DIR] [--no-test] [--jobs N] [--sysroot-only]
# The package is DIR/release-deb/rescuers_<version>_arm64.deb (DIR: build/arm64-deb). The
# unpacked packages stay in RESCUERS_ARM64_SYSROOT (build/arm64-sysroot), also for other
# clones.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
build="$root/build/arm64-deb"
run_test=1
jobs=2
sysroot_only=0
while [ $# -gt 0 ]; do
    case "$1" in
    --build) build="$(realpath -m "$2")"; shift 2 ;;
    --no-test) run_test=0; shift ;;
    --jobs) jobs="$2"; shift 2 ;;
    --sysroot-only) sysroot_only=1; shift ;;
    *) echo "usage: scripts/arm64-deb.sh [--build DIR] [--no-test] [--jobs N] [--sysroot-only]" >&2
       exit 2 ;;
    esac
done
sysroot="${RESCUERS_ARM64_SYSROOT:-$root/build/arm64-sysroot}"
export RESCUERS_ARM64_SYSROOT="$sysroot"

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
if ! dpkg --print-foreign-architectures | grep -qx arm64; then
    $SUDO dpkg --add-architecture arm64
    $SUDO apt-get update -qq
fi

echo "== arm64 packages, unpacked into $sysroot"
if [ ! -e "$sysroot/.complete" ] || [ ! -f "$sysroot/var/lib/dpkg/status" ]; then
    debs="$sysroot.debs"
    rm -rf "$sysroot" "$debs"
    mkdir -p "$sysroot" "$debs"
    # What apt would install, with the arm64 packages only (the tools stay the machine's own).
    apt-get -s install --no-install-recommends qt6-base-dev:arm64 libqt6svg6-dev:arm64 \
        libgl-dev:arm64 libfontconfig-dev:arm64 libxcb1-dev:arm64 qt6-qpa-plugins:arm64 \
        libstdc++-12-dev:arm64 libc6-dev:arm64 |
        awk '/^Inst /{print $2}' | grep ':arm64$' >"$debs/list.txt"
    chmod 777 "$debs" # apt downloads as its own user
    (cd "$debs" && xargs -a list.txt apt-get download -qq)
    # Each package unpacked, and recorded in a dpkg database of the folder's own (what it holds,
    # its symbols and shlibs files), where dpkg-shlibdeps finds which package holds each library
    # the program links and from which version on.
    admin="$sysroot/var/lib/dpkg"
    mkdir -p "$admin/info" "$admin/updates"
    echo 1 >"$admin/info/format" # the multi-arch layout: info/<package>:<arch>.*
    : >"$admin/status"
    for deb in "$debs"/*.deb; do
        dpkg-deb -x "$deb" "$sysroot"
        package="$(dpkg-deb -f "$deb" Package):arm64"
        dpkg-deb -e "$deb" "$debs/control"
        for file in symbols shlibs; do
            if [ -f "$debs/control/$file" ]; then
                cp "$debs/control/$file" "$admin/info/$package.$file"
            fi
        done
        rm -rf "$debs/control"
        # The paths as dpkg-shlibdeps sees them: inside this folder.
        dpkg-deb -c "$deb" | awk '{print $6}' | sed "s|^\\./|$sysroot/|; s|/$||" \
            >"$admin/info/$package.list"
        { dpkg-deb -f "$deb" Package Version Architecture Multi-Arch Source Maintainer 2>/dev/null
          echo "Status: install ok installed"
          echo "Description: unpacked for cross-building"; echo; } >>"$admin/status"
    done
    # Qt's build tools run on the build machine: its own, where the arm64 configuration looks.
    for dir in bin libexec; do
        mkdir -p "$sysroot/usr/lib/qt6/$dir"
        for tool in /usr/lib/qt6/$dir/*; do
            target="$sysroot/usr/lib/qt6/$dir/$(basename "$tool")"
            [ -e "$target" ] || [ -L "$target" ] || ln -s "$tool" "$target"
        done
    done
    touch "$sysroot/.complete"
fi

if [ "$sysroot_only" -eq 1 ]; then
    exit 0
fi

echo "== cross-building and packaging"
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DRESCUERS_WERROR=ON \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchains/aarch64-linux-gnu-sysroot.cmake" \
    -DRESCUERS_BUILD_TESTS=OFF -DRESCUERS_BUILD_BENCH=OFF >/dev/null
nice -n 10 cmake --build "$build" -j "$jobs"
rm -rf "$build/release-deb"
# dpkg-shlibdeps reads the arm64 packages' database in the folder; the package's ar header keeps
# the modes of cpack's own files, made under the umask.
(umask 022 && DPKG_ADMINDIR="$sysroot/var/lib/dpkg" \
    cpack -G DEB --config "$build/CPackConfig.cmake" -B "$build/release-deb" \
    >"$build/release-deb.log" 2>&1) || { cat "$build/release-deb.log" >&2; exit 1; }
deb=$(ls "$build"/release-deb/rescuers_*_arm64.deb)
echo "made $deb"
if [ "$run_test" -eq 0 ]; then
    exit 0
fi
echo "== the packaged program under qemu-aarch64 writes the example report"
run="$build/unpacked"
rm -rf "$run"
mkdir -p "$run/bin"
dpkg-deb -x "$deb" "$run"
# The program keeps its own file name, so that its title stays "Rescuers".
cat >"$run/bin/rescuers" <<WRAPPER
#!/bin/sh
export QT_PLUGIN_PATH="$sysroot/usr/lib/aarch64-linux-gnu/qt6/plugins"
exec qemu-aarch64 -L "$sysroot" "$run/usr/bin/rescuers" "\$@"
WRAPPER
chmod +x "$run/bin/rescuers"
# The test finds the window's controls on the accessibility bus of its own D-Bus session.
tests/e2e/test_quicksave.sh "$run/bin/rescuers" "$build/e2e"
