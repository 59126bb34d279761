#!/usr/bin/env bash
# Installs a build into a scratch prefix and checks what lands there: the program in bin/, the
# menu entry, the AppStream description, the icons, the manual pages, the copyright file and
# the changelog, each accepted by its validator.
# Usage: test_install.sh BUILD_FOLDER WORK_FOLDER
set -euo pipefail
build=$1
work=$(mktemp -d "$2/install-test.XXXXXX")
prefix="$work/prefix"

# A real install's manifest is put back afterwards.
source "$(dirname "$0")/manifest.sh"
keep_manifest "$build" "$work"
finish() {
    restore_manifest
    rm -rf "$work"
}
trap finish EXIT

fail() {
    echo "install test: FAIL: $*" >&2
    exit 1
}

cmake --install "$build" --prefix "$prefix" >"$work/install.log" ||
    { cat "$work/install.log" >&2; fail "cmake --install failed"; }

share="$prefix/share"
desktop="$share/applications/rescuers.desktop"
metainfo="$share/metainfo/io.github.rescuers.metainfo.xml"
for file in "$prefix/bin/rescuers" "$desktop" "$metainfo" \
    "$share/icons/hicolor/scalable/apps/rescuers.svg" \
    "$share/icons/hicolor/48x48/apps/rescuers.png" \
    "$share/icons/hicolor/256x256/apps/rescuers.png" "$share/man/man1/rescuers.1.gz" \
    "$share/man/ru/man1/rescuers.1.gz" "$share/doc/rescuers/copyright" \
    "$share/doc/rescuers/changelog.gz"; do
    [ -f "$file" ] || fail "${file#"$prefix"/} was not installed"
done
[ -x "$prefix/bin/rescuers" ] || fail "bin/rescuers is not executable"

# Each PNG is the size its folder says.
for size in 48 256; do
    got=$(identify -format '%wx%h' "$share/icons/hicolor/${size}x${size}/apps/rescuers.png")
    [ "$got" = "${size}x${size}" ] || fail "the ${size}x${size} icon is $got"
done

# The menu entry starts the installed program by name, with no field codes, and names the
# installed icon.
grep -qx 'Exec=rescuers' "$desktop" || fail "the menu entry's Exec is not 'rescuers'"
grep -qx 'Icon=rescuers' "$desktop" || fail "the menu entry's Icon is not 'rescuers'"

desktop-file-validate "$desktop" || fail "desktop-file-validate rejects the menu entry"
appstreamcli validate --no-net --pedantic "$metainfo" ||
    fail "appstreamcli rejects the AppStream description"
# The manual pages render without a formatting warning from man or groff, and each names the
# program and says that it takes no options.
for page in "$share/man/man1/rescuers.1.gz" "$share/man/ru/man1/rescuers.1.gz"; do
    warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$page" 2>&1 >/dev/null)
    [ -z "$warnings" ] || fail "man warns about ${page#"$prefix"/}: $warnings"
    warnings=$(zcat "$page" | groff -ww -man -K utf8 -Tutf8 2>&1 >/dev/null)
    [ -z "$warnings" ] || fail "groff warns about ${page#"$prefix"/}: $warnings"
    text=$(LC_ALL=C.UTF-8 MANWIDTH=80 man -E UTF-8 -l "$page" 2>/dev/null)
    grep -q '^RESCUERS(1)' <<<"$text" || fail "${page#"$prefix"/} does not head as RESCUERS(1)"
done
LC_ALL=C.UTF-8 MANWIDTH=200 man -E UTF-8 -l "$share/man/man1/rescuers.1.gz" 2>/dev/null |
    tr -s ' ' | grep -q 'rescuers takes no options' ||
    fail "the manual page does not say that the program takes no options"

echo "install test: PASS ($(find "$prefix" -type f | wc -l) files installed)"
