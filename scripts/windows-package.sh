#!/usr/bin/env bash
# Packs a built Windows program (the `windows` preset's build folder, default build/windows):
#     scripts/windows-package.sh [BUILD]
# into BUILD/dist: rescuers-<version>-win64/ (the portable folder), its zip, and
# rescuers-<version>-setup.exe (the installer, made with NSIS). Prints the two files.
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
build="$(realpath "${1:-$root/build/windows}")"
cd "$root"

version="$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")"
# Every time stamp is the commit's: the files' in the zip and the installer, and the one that
# strip writes into each program's and DLL's header.
SOURCE_DATE_EPOCH="$("$root/scripts/source-date-epoch.sh")"
export SOURCE_DATE_EPOCH
dist="$build/dist"
name="rescuers-$version-win64"
stage="$dist/$name"
rm -rf "$dist"
mkdir -p "$dist"
cmake --install "$build" --prefix "$stage" >/dev/null
find "$stage" \( -name '*.exe' -o -name '*.dll' \) -exec x86_64-w64-mingw32-strip --strip-unneeded {} +
# Authenticode-signed when the settings name a certificate (scripts/sign-code.sh): the program
# before it is packed, the uninstaller as NSIS makes it, and the installer.
sign=()
if [ -n "${RESCUERS_SIGN_CODE_CERT:-}${RESCUERS_SIGN_CODE_ATTACH:-}" ]; then
    sign=(-DSIGN="$root/scripts/sign-code.sh")
    "$root/scripts/sign-code.sh" rescuers.exe "$stage/rescuers.exe"
fi

# One mode for folders and one for files, whatever the umask, and the commit's time.
find "$stage" -type d -exec chmod 755 {} +
find "$stage" -type f -exec chmod 644 {} +
find "$stage" -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} +

# The portable zip: its members in one order, without the extra fields of owners and Unix time
# stamps (-X); zip writes each member's time as a local time, so in UTC for all.
(cd "$dist" && find "$name" -print | LC_ALL=C sort | TZ=UTC zip -q -X -@ "$name.zip")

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
# The size "Apps & features" shows: the files' bytes (not the blocks of this file system).
size_kb="$(find "$stage" -type f -printf '%s\n' | awk '{s += $1} END {printf "%d", (s + 1023) / 1024}')"
# The script holds Russian names: it is read as UTF-8 whatever the locale.
makensis -V2 -INPUTCHARSET UTF8 -DVERSION="$version" -DSTAGE="$stage" -DFILES="$files" \
    -DSIZE_KB="$size_kb" \
    -DICON="$build/ui/pictures/rescuers.ico" -DOUTFILE="$dist/rescuers-$version-setup.exe" \
    "${sign[@]}" "$root/packaging/windows/rescuers.nsi"
if [ -n "${RESCUERS_SIGN_CODE_CERT:-}" ]; then
    "$root/scripts/sign-code.sh" "rescuers-$version-setup.exe" "$dist/rescuers-$version-setup.exe"
fi

echo "$dist/$name.zip"
echo "$dist/rescuers-$version-setup.exe"

