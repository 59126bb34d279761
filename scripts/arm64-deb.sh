#!/usr/bin/env bash
# The whole program for arm64: a .deb cross-built against Debian's arm64 packages, then run
# under qemu-aarch64 on a private Xvfb, where the quick-save end-to-end test checks the example
# report byte for byte. Not part of CI (it downloads about 90 MB of arm64 packages).
#
# The arm64 packages are unpacked into build/arm64-sysroot, never installed: installing them
# beside the machine's own would need every shared library of both architectures at the very
# same version, and so an upgrade of the machine's own packages. `dpkg --add-architecture
# arm64` and `apt-get update` are needed once, for apt to download them.
#   scripts/arm64-deb.sh
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
sysroot="$root/build/arm64-sysroot"
build="$root/build/arm64-deb"
export RESCUERS_ARM64_SYSROOT="$sysroot"

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
if ! dpkg --print-foreign-architectures | grep -qx arm64; then
    $SUDO dpkg --add-architecture arm64
    $SUDO apt-get update -qq
fi

echo "== arm64 packages, unpacked into $sysroot"
if [ ! -e "$sysroot/.complete" ]; then
    rm -rf "$sysroot" "$build-debs"
    mkdir -p "$sysroot" "$build-debs"
    # What apt would install, with the arm64 packages only (the tools stay the machine's own).
    apt-get -s install --no-install-recommends qt6-base-dev:arm64 libqt6svg6-dev:arm64 \
        libgl-dev:arm64 libfontconfig-dev:arm64 libxcb1-dev:arm64 qt6-qpa-plugins:arm64 \
        libstdc++-12-dev:arm64 libc6-dev:arm64 |
        awk '/^Inst /{print $2}' | grep ':arm64$' >"$build-debs/list.txt"
    chmod 777 "$build-debs" # apt downloads as its own user
    (cd "$build-debs" && xargs -a list.txt apt-get download -qq)
    for deb in "$build-debs"/*.deb; do
        dpkg-deb -x "$deb" "$sysroot"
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

echo "== cross-building and packaging"
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchains/aarch64-linux-gnu-sysroot.cmake" \
    -DRESCUERS_BUILD_TESTS=OFF -DRESCUERS_BUILD_BENCH=OFF >/dev/null
cmake --build "$build"
(cd "$build" && cpack -G DEB >/dev/null)
deb=$(ls "$build"/rescuers_*_arm64.deb)
echo "made $deb"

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
