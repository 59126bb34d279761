#!/usr/bin/env bash
# Builds the release twice, as differently as one machine allows, and compares every file:
#     scripts/check_reproducible.sh [--only PARTS] [--reuse] [--work DIR] [--keep] [--build-qt]
# PARTS as for scripts/release.sh ("source deb-amd64 deb-arm64 windows web"; source is always
# made).
#
# The first build: scripts/release.sh in this clone (or in this unpacked source tarball), umask
# 022, C.UTF-8, UTC, this machine's host name and user, in fresh build folders (with --reuse: the
# presets' own folders, build/ci, build/windows, build/arm64-deb and build/web, as CI leaves
# them).
# The second build: scripts/release.sh in the first build's source tarball, unpacked under
# another folder name and read through disorderfs (every folder listed in another order), with
# its build folders elsewhere, a year later (faketime), in the time zone Pacific/Kiritimati
# (UTC+14), in ru_RU.UTF-8, with umask 002, under another host name (a UTS namespace of its own)
# and as another user (nobody; as root only).
# Both use the same Qt for Windows, unless --build-qt: then the second build builds Qt for Windows
# too, from Debian's source, in a cache of its own inside its folder and with all the differences
# above, so that the zip and the installer are compared with every DLL in them built twice.
# Every file of the two dist/ folders must be the same byte for byte; for each one that is not,
# diffoscope says where. Exit status 1 on any difference. The work folder is removed unless
# --keep.
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
only="source deb-amd64 deb-arm64 windows web"
reuse=0
keep=0
build_qt=0
work=""
while [ $# -gt 0 ]; do
    case "$1" in
    --only) only="$2"; shift 2 ;;
    --reuse) reuse=1; shift ;;
    --work) work="$(realpath -m "$2")"; shift 2 ;;
    --keep) keep=1; shift ;;
    --build-qt) build_qt=1; shift ;;
    *) echo "usage: scripts/check_reproducible.sh [--only PARTS] [--reuse] [--work DIR] [--keep]" \
        "[--build-qt]" >&2
       exit 2 ;;
    esac
done
[[ " $only " == *" source "* ]] || only="source $only"

# In a clone, the second build is made from the commit's source tarball; in an unpacked source
# tarball (no git), from the tarball that this tree packs again.
if [ -e .git ] && [ -n "$(git status --porcelain --untracked-files=no)" ]; then
    echo "reproducible: the working tree differs from its commit: commit first (the second" \
        "build is made from the commit's source tarball)" >&2
    exit 2
fi

scripts/setup.sh
if [[ " $only " == *" windows "* ]]; then
    # The same Qt for Windows for both (built first when missing).
    RESCUERS_QT_WIN="$(readlink -f "$(nice -n 19 scripts/windows-qt.sh | tail -n 1)")"
    export RESCUERS_QT_WIN
fi
if [[ " $only " == *" deb-arm64 "* ]]; then
    # The same arm64 packages for both, unpacked once.
    export RESCUERS_ARM64_SYSROOT="${RESCUERS_ARM64_SYSROOT:-$root/build/arm64-sysroot}"
    scripts/arm64-deb.sh --sysroot-only >/dev/null
fi

if [ -z "$work" ]; then
    work="$(mktemp -d "${TMPDIR:-/tmp}/rescuers-reproducible.XXXXXX")"
fi
mkdir -p "$work"
mnt="$work/second/mnt"
cleanup() {
    if mountpoint -q "$mnt" 2>/dev/null; then
        fusermount -u "$mnt" 2>/dev/null || umount "$mnt" || true
    fi
    if [ "$keep" -eq 0 ]; then
        rm -rf "$work"
    else
        echo "reproducible: the builds are kept in $work"
    fi
}
trap cleanup EXIT
start=$(date +%s)

echo "== first build: this clone, umask 022, C.UTF-8, UTC"
first=(--dist "$work/first/dist" --only "$only" --no-setup)
if [ "$reuse" -eq 0 ]; then
    first+=(--build "$work/first/build")
fi
(umask 022 && env LC_ALL=C.UTF-8 LANG=C.UTF-8 TZ=UTC scripts/release.sh "${first[@]}") \
    >"$work/first.log" 2>&1 || { tail -n 50 "$work/first.log" >&2; exit 1; }
first_time=$(($(date +%s) - start))
tarball="$(ls "$work"/first/dist/rescuers-*.tar.gz)"
name="$(basename "$tarball" .tar.gz)"

echo "== second build: the source tarball elsewhere, through disorderfs, a year later," \
    "Pacific/Kiritimati, ru_RU.UTF-8, umask 002, another host name and user"
lower="$work/second/lower"
mkdir -p "$lower/elsewhere" "$mnt" "$work/second/home"
chmod 755 "$work"
tar -xzf "$tarball" -C "$lower/elsewhere"
qt_env=()
if [ "$build_qt" -eq 1 ] && [[ " $only " == *" windows "* ]]; then
    # Qt's source is fetched here, by this user, who may add apt's deb-src entries; the second
    # build builds it as its own user, through disorderfs.
    RESCUERS_QT_WIN_CACHE="$lower/qt" scripts/windows-qt.sh --source-only >"$work/qt-source.log" \
        2>&1 || { tail -n 50 "$work/qt-source.log" >&2; exit 1; }
    qt_env=(-u RESCUERS_QT_WIN RESCUERS_QT_WIN_CACHE="$mnt/qt")
fi
disorderfs --shuffle-dirents=yes --multi-user=yes -o allow_other "$lower" "$mnt" >/dev/null
src="$mnt/elsewhere/$name"
as_user=()
if [ "$(id -u)" -eq 0 ]; then
    chown -R nobody:nogroup "$lower" "$work/second/home"
    as_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
    user=nobody
else
    echo "reproducible: not root: the second build runs as the same user" >&2
    user="$(id -un)"
fi
second=(--dist "$mnt/out/dist" --build "$mnt/builds" --only "$only" --no-setup)
# unshare: a host name of its own (as root only).
host=()
if [ "$(id -u)" -eq 0 ]; then
    host=(unshare --uts sh -c 'hostname reproducible-check-2 && exec "$@"' sh)
fi
# faketime moves the clock, not the files' times that the file system gives (NO_FAKE_STAT), as
# a build on another day would see them.
second_start=$(date +%s)
"${host[@]}" "${as_user[@]}" env -u SOURCE_DATE_EPOCH -u LANGUAGE "${qt_env[@]}" \
    HOME="$work/second/home" USER="$user" LOGNAME="$user" LC_ALL=ru_RU.UTF-8 LANG=ru_RU.UTF-8 \
    TZ=Pacific/Kiritimati NO_FAKE_STAT=1 faketime -f '+373d' sh -c 'umask 002 && exec "$@"' sh \
    "$src/scripts/release.sh" "${second[@]}" >"$work/second.log" 2>&1 ||
    { tail -n 50 "$work/second.log" >&2; exit 1; }
second_time=$(($(date +%s) - second_start))

echo "== comparing (first build ${first_time} s, second ${second_time} s)"
one="$work/first/dist"
two="$mnt/out/dist"
status=0
listing_one="$(cd "$one" && find . -type f | LC_ALL=C sort)"
listing_two="$(cd "$two" && find . -type f | LC_ALL=C sort)"
if [ "$listing_one" != "$listing_two" ]; then
    echo "reproducible: DIFFERENT: the two releases hold other files:" >&2
    diff <(echo "$listing_one") <(echo "$listing_two") >&2 || true
    status=1
fi
while read -r file; do
    [ -f "$two/$file" ] || continue
    if cmp -s "$one/$file" "$two/$file"; then
        echo "same       ${file#./} ($(sha256sum <"$one/$file" | cut -c1-16)…)"
    else
        echo "DIFFERENT  ${file#./}"
        status=1
        report="$work/diffoscope-$(basename "$file").txt"
        timeout 900 diffoscope --no-progress --text "$report" "$one/$file" "$two/$file" \
            >/dev/null 2>&1 || true
        head -c 200000 "$report"
        echo
    fi
done <<<"$listing_one"

if [ "$status" -eq 0 ]; then
    echo "reproducible: every file is the same in both builds ($(echo "$listing_one" | wc -l)" \
        "files; $(($(date +%s) - start)) s)"
else
    keep=1
    echo "reproducible: FAIL: the builds differ (diffoscope's reports above and in $work)" >&2
fi
exit "$status"
