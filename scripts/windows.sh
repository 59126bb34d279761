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

"$root/scripts/windows-package.sh" "$build"

if [ "$run_tests" -eq 1 ]; then
    ctest --preset windows
fi
