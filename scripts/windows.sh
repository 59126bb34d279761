#!/usr/bin/env bash
# Builds the Windows program and packs it, in one command:
#     scripts/windows.sh
# gives build/windows/dist/rescuers-<version>-win64.zip (the portable folder: the program with
# every DLL it needs beside it) and build/windows/dist/rescuers-<version>-setup.exe (the
# installer). Qt for Windows comes from scripts/windows-qt.sh (built once into its cache; the
# first time takes half an hour or more). With --test, the tests run under Wine afterwards.
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
run_tests=0
if [ "${1:-}" = "--test" ]; then run_tests=1; fi

"$root/scripts/setup.sh"
qt="$(nice -n 19 "$root/scripts/windows-qt.sh" | tail -n 1)"
export RESCUERS_QT_WIN="$qt"

build="$root/build/windows"
cmake --preset windows -DRESCUERS_QT_WIN="$qt" >/dev/null
cmake --build --preset windows

version="$(sed -n 's/^project(rescuers VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)"
dist="$build/dist"
name="rescuers-$version-win64"
stage="$dist/$name"
rm -rf "$dist"
mkdir -p "$dist"
cmake --install "$build" --prefix "$stage" >/dev/null
find "$stage" \( -name '*.exe' -o -name '*.dll' \) -exec x86_64-w64-mingw32-strip --strip-unneeded {} +

# The portable zip: the folder as it is, with stable time stamps and order.
find "$stage" -exec touch -h -d "@${SOURCE_DATE_EPOCH:-$(git log -1 --format=%ct)}" {} +
(cd "$dist" && find "$name" -print | LC_ALL=C sort | zip -q -X -@ "$name.zip")

# The installer installs exactly the files of the folder and its uninstaller removes them.
files="$dist/files.nsh"
{
    echo '!macro InstallFiles'
    (cd "$stage" && find . -type d | LC_ALL=C sort) | while read -r dir; do
        rel="${dir#./}"; [ "$dir" = "." ] && rel=""
        echo "    SetOutPath \"\$INSTDIR${rel:+\\${rel//\//\\}}\""
        find "$stage/$rel" -maxdepth 1 -type f | LC_ALL=C sort | while read -r f; do
            echo "    File \"$f\""
        done
    done
    echo '    SetOutPath "$INSTDIR"'
    echo '!macroend'
    echo '!macro UninstallFiles'
    (cd "$stage" && find . -type f | LC_ALL=C sort) | while read -r f; do
        rel="${f#./}"
        echo "    Delete \"\$INSTDIR\\${rel//\//\\}\""
    done
    (cd "$stage" && find . -mindepth 1 -type d | LC_ALL=C sort -r) | while read -r dir; do
        rel="${dir#./}"
        echo "    RMDir \"\$INSTDIR\\${rel//\//\\}\""
    done
    echo '!macroend'
} >"$files"
size_kb="$(du -sk "$stage" | cut -f1)"
makensis -V2 -DVERSION="$version" -DSTAGE="$stage" -DFILES="$files" -DSIZE_KB="$size_kb" \
    -DICON="$build/ui/pictures/rescuers.ico" -DOUTFILE="$dist/rescuers-$version-setup.exe" \
    "$root/packaging/windows/rescuers.nsi"

echo "windows: $dist/$name.zip"
echo "windows: $dist/rescuers-$version-setup.exe"

if [ "$run_tests" -eq 1 ]; then
    ctest --preset windows
fi
