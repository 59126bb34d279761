#!/usr/bin/env bash
# Builds the Debian package with CPack, checks its control fields, has lintian check it (any
# error or warning fails), unpacks it into a scratch root (dpkg -x, no system change) and starts
# the unpacked program on Xvfb with openbox: its window must appear with its caption.
# Usage: test_deb.sh BUILD_FOLDER WORK_FOLDER
set -euo pipefail
build=$(realpath "$1")
work="$2/deb-test"
rm -rf "$work"
mkdir -p "$work"

fail() {
    echo "package test: FAIL: $*" >&2
    exit 1
}

# CPack installs through the build folder's install rules: the manifest is put back after it.
source "$(dirname "$0")/manifest.sh"
keep_manifest "$build" "$work"
cpack_status=0
cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1 ||
    cpack_status=$?
restore_manifest
[ "$cpack_status" -eq 0 ] || { cat "$work/cpack.log" >&2; fail "cpack failed"; }
debs=("$work"/out/rescuers_*.deb)
[ "${#debs[@]}" -eq 1 ] && [ -f "${debs[0]}" ] || fail "cpack made no single rescuers_*.deb"
deb=${debs[0]}
echo "package test: built $(basename "$deb"), $(stat -c %s "$deb") bytes"

field() {
    dpkg-deb -f "$deb" "$1"
}
[ "$(field Package)" = "rescuers" ] || fail "the package is called '$(field Package)'"
depends=$(field Depends)
for runtime in libqt6widgets6 libqt6gui6 libqt6core6 qt6-qpa-plugins qt6-translations-l10n \
    libfontconfig1; do
    [[ ",$depends," =~ [,\ ]$runtime[\ ,\(] ]] || fail "Depends lacks $runtime: $depends"
done
# The libraries' dependencies are computed (dpkg-shlibdeps): each with its lowest version.
for library in libqt6widgets6 libqt6gui6 libqt6core6 libc6 libstdc++6; do
    [[ ", $depends" == *", $library (>= "[0-9]* ]] ||
        fail "Depends has no lowest version of $library: $depends"
done
# The pictures are drawn at build time: the program needs no SVG module.
[[ "$depends" != *svg* ]] || fail "Depends names an SVG package: $depends"
[[ "$depends" != *-dev* ]] || fail "Depends names a -dev package: $depends"

# Debian's own checker: nothing at the error or warning level. Its whole answer (with the
# informational tags) is kept in the log.
lintian --info --display-info --tag-display-limit 0 "$deb" >"$work/lintian.log" 2>&1 || true
if grep -E '^[EW]: ' "$work/lintian.log" >&2; then
    fail "lintian reports errors or warnings (all of it: $work/lintian.log)"
fi
echo "package test: lintian: no error, no warning ($(grep -c '' "$work/lintian.log") lines" \
    "of information)"

root="$work/root"
dpkg -x "$deb" "$root"
for file in usr/bin/rescuers usr/share/applications/rescuers.desktop \
    usr/share/metainfo/io.github.rescuers.metainfo.xml \
    usr/share/icons/hicolor/scalable/apps/rescuers.svg \
    usr/share/icons/hicolor/48x48/apps/rescuers.png \
    usr/share/icons/hicolor/256x256/apps/rescuers.png \
    usr/share/doc/rescuers/copyright usr/share/doc/rescuers/changelog.gz \
    usr/share/man/man1/rescuers.1.gz usr/share/man/ru/man1/rescuers.1.gz; do
    [ -f "$root/$file" ] || fail "the package lacks /$file"
done
grep -q '^License: Expat$' "$root/usr/share/doc/rescuers/copyright" ||
    fail "the copyright file names no licence"

# The unpacked program, started as the menu entry would start it.
source "$(dirname "$0")/../tests/e2e/lib.sh" "$root/usr/bin/rescuers" "$work"
e2e_start_x
e2e_start_rescuers ru_RU.UTF-8
e2e_pass
