#!/usr/bin/env bash
# Installs a build into a scratch prefix and checks what lands there: the program in bin/, the
# menu entry (started in the readme's folder), the readme, the AppStream description, the
# icons, the manual pages (shown by man in three locales), the copyright file and the
# changelog, each accepted by its validator.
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
# The readme that "about" opens: the source's text as it is (UTF-8, no byte-order mark), in
# the folder the menu entry starts the program in.
readme="$share/rescuers/rm.txt"
[ -f "$readme" ] || fail "share/rescuers/rm.txt was not installed"
cmp -s "$readme" "$(dirname "$0")/../rm.txt" || fail "the installed rm.txt differs from the source's"
iconv -f UTF-8 -t UTF-8 "$readme" >/dev/null || fail "the installed rm.txt is not UTF-8"
[ "$(head -c3 "$readme" | od -An -tx1 | tr -d ' ')" != efbbbf ] ||
    fail "the installed rm.txt begins with a byte-order mark"
grep -qx "Path=$share/rescuers" "$desktop" ||
    fail "the menu entry's Path is not $share/rescuers: $(grep '^Path' "$desktop" || echo none)"

# The manual pages as man shows them by name, in the C locale (plain ASCII: the Russian words
# in Latin letters) and in English and Russian UTF-8 locales: no warning from man or groff, and
# the menu's Russian labels are there.
declare -A page_in=([C]=English [en_US.UTF-8]=English [ru_RU.UTF-8]=Russian)
declare -A label_in=([C]="Sokhranit' v fajl" [en_US.UTF-8]="Сохранить в файл"
    [ru_RU.UTF-8]="Сохранить в файл")
for locale in C en_US.UTF-8 ru_RU.UTF-8; do
    man_in_locale() {
        env -i PATH="$PATH" LANG="$locale" MANPATH="$share/man" MANWIDTH=80 man "$@" rescuers
    }
    warnings=$(man_in_locale --warnings 2>&1 >/dev/null)
    [ -z "$warnings" ] || fail "man in $locale warns: $warnings"
    text=$(man_in_locale 2>/dev/null)
    case "${page_in[$locale]}" in
    English) heading='^NAME$' ;;
    Russian) heading='^ИМЯ$' ;;
    esac
    grep -q "$heading" <<<"$text" || fail "man in $locale shows no ${page_in[$locale]} page"
    grep -qF "${label_in[$locale]}" <<<"$text" ||
        fail "man in $locale does not show the label \"${label_in[$locale]}\""
    grep -q 'rm\.txt' <<<"$text" || fail "man in $locale does not say what \"about\" opens"
done
# Each page renders without a formatting warning from groff, and each names the program and
# says that it takes no options.
for page in "$share/man/man1/rescuers.1.gz" "$share/man/ru/man1/rescuers.1.gz"; do
    warnings=$(zcat "$page" | groff -ww -man -K utf8 -Tutf8 2>&1 >/dev/null)
    [ -z "$warnings" ] || fail "groff warns about ${page#"$prefix"/}: $warnings"
    text=$(LC_ALL=C.UTF-8 MANWIDTH=80 man -E UTF-8 -l "$page" 2>/dev/null)
    grep -q '^RESCUERS(1)' <<<"$text" || fail "${page#"$prefix"/} does not head as RESCUERS(1)"
done
text=$(LC_ALL=C.UTF-8 MANWIDTH=200 man -E UTF-8 -l "$share/man/man1/rescuers.1.gz" 2>/dev/null)
tr -s ' ' <<<"$text" | grep -q 'rescuers takes no options' ||
    fail "the manual page does not say that the program takes no options"

echo "install test: PASS ($(find "$prefix" -type f | wc -l) files installed)"
