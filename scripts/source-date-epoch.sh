#!/usr/bin/env bash
# Prints the time every time stamp of a release is set to: SOURCE_DATE_EPOCH when it is set,
# else the commit's time, from git in a clone or from RELEASE in an unpacked source tarball.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
if [ -n "${SOURCE_DATE_EPOCH:-}" ]; then
    echo "$SOURCE_DATE_EPOCH"
elif [ -e "$root/.git" ]; then
    git -C "$root" log -1 --format=%ct
elif [ -f "$root/RELEASE" ]; then
    sed -n 's/^source_date_epoch=//p' "$root/RELEASE"
else
    echo "source-date-epoch: neither a git clone nor an unpacked source tarball (no RELEASE)" >&2
    exit 1
fi
