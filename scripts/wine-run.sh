#!/usr/bin/env bash
# Runs a Windows program of the cross build under the 64-bit Wine, the way CTest and the tests
# call it: wine-run.sh program.exe [arguments...]. Its DLLs are found on WINEPATH: the
# compiler's runtime, Qt for Windows (RESCUERS_QT_WIN, else the cache's `current`), and any
# folders already on WINEPATH. The Wine prefix is private (RESCUERS_WINEPREFIX, else
# ~/.cache/rescuers/wine) and is made on first use, once, without Mono or Gecko. With
# RESCUERS_WINE_BARE=1 nothing is added to WINEPATH: a packaged program must find every DLL
# beside itself.
# Wine passes no environment variable that begins with QT_ to the program: give Qt its options
# as arguments (-platform offscreen).
set -euo pipefail

prefix="${RESCUERS_WINEPREFIX:-${XDG_CACHE_HOME:-$HOME/.cache}/rescuers/wine}"
qt="${RESCUERS_QT_WIN:-/var/cache/rescuers-qt-win/current}"
wine=/usr/lib/wine/wine64

export WINEPREFIX="$prefix"
export WINEDEBUG="${WINEDEBUG:--all}"
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}"

windows_path() { local p="${1//\//\\}"; printf 'Z:%s' "$p"; }
runtime="$(dirname "$(x86_64-w64-mingw32-g++-posix -print-file-name=libstdc++-6.dll)")"
path="$(windows_path "$runtime");$(windows_path /usr/x86_64-w64-mingw32/lib)"
if [ -d "$qt/bin" ]; then path="$path;$(windows_path "$(readlink -f "$qt")/bin")"; fi
if [ "${RESCUERS_WINE_BARE:-0}" != 1 ]; then
    export WINEPATH="${WINEPATH:+$WINEPATH;}$path"
fi

if [ ! -f "$prefix/.rescuers-ready" ]; then
    mkdir -p "$(dirname "$prefix")"
    exec 9>"$prefix.lock"
    flock 9
    if [ ! -f "$prefix/.rescuers-ready" ]; then
        rm -rf "$prefix"
        DISPLAY= "$wine" wineboot -i >/dev/null 2>&1
        /usr/lib/wine/wineserver -w
        touch "$prefix/.rescuers-ready"
    fi
    exec 9>&-
fi

exec "$wine" "$@"
