#!/usr/bin/env bash
# Formats every C++ file of the repository with the project's .clang-format:
#     scripts/format.sh            formats them in place
#     scripts/format.sh --check    changes nothing, names each file that is not formatted and
#                                  fails (what CI runs)
# The files: git's tracked ones in a clone; in a tree without git (an unpacked source tarball,
# which holds the tracked files only), the tree's own, without what builds leave at its top.
set -euo pipefail
cd "$(dirname "$0")/.."
check=0
case "${1:-}" in
"") ;;
--check) check=1 ;;
*) echo "usage: scripts/format.sh [--check]" >&2; exit 2 ;;
esac
files=()
if [ -e .git ]; then
    mapfile -d '' files < <(git ls-files -z '*.cpp' '*.h')
else
    mapfile -d '' files < <(find . \( -path ./build -o -path ./dist -o -path ./.cache \) -prune \
        -o -type f \( -name '*.cpp' -o -name '*.h' \) -printf '%P\0' | LC_ALL=C sort -z)
fi
if [ "${#files[@]}" -eq 0 ]; then
    echo "format: no C++ file found" >&2
    exit 1
fi
if [ "$check" -eq 1 ]; then
    if ! clang-format --dry-run --Werror "${files[@]}"; then
        echo "code is not formatted: run scripts/format.sh" >&2
        exit 1
    fi
else
    clang-format -i "${files[@]}"
fi
