#!/usr/bin/env bash
# Builds the Debian package with CPack, checks its control fields, has lintian check it (any
# error or warning fails), unpacks it into a scratch root (dpkg -x, no system change) and starts
# the unpacked program on Xvfb with openbox, in the folder its menu entry's Path names: its
# window must appear with its caption, and "about" must have the desktop open the package's
# rm.txt there (in a text viewer, whose window is kept as a screenshot).
# Usage: test_deb.sh BUILD_FOLDER WORK_FOLDER
set -euo pipefail
build=$(realpath "$1")
work="$(realpath "$2")/deb-test"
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
[ "$(field Recommends)" = "xdg-utils" ] ||
    fail "the package does not recommend xdg-utils (for \"about\"): '$(field Recommends)'"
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
    usr/share/man/man1/rescuers.1.gz usr/share/man/ru/man1/rescuers.1.gz \
    usr/share/rescuers/rm.txt; do
    [ -f "$root/$file" ] || fail "the package lacks /$file"
done
grep -q '^License: Expat$' "$root/usr/share/doc/rescuers/copyright" ||
    fail "the copyright file names no licence"
# The menu entry starts the program in the readme's folder.
folder=$(sed -n 's/^Path=//p' "$root/usr/share/applications/rescuers.desktop")
[ "$folder" = /usr/share/rescuers ] || fail "the menu entry's Path is '$folder', not /usr/share/rescuers"

# The unpacked program, started as the menu entry would start it: in the folder its Path names
# (inside the unpacked root).
source "$(dirname "$0")/../tests/e2e/lib.sh" "$root/usr/bin/rescuers" "$work"
E2E_START_FOLDER="$root$folder"

# "about" asks the desktop to open rm.txt: Qt runs xdg-open, which starts the default
# application for text/plain, here text_viewer.py, made the default in the fresh home folder.
viewer_log="$E2E_TMP/viewer.log"
mkdir -p "$E2E_HOME/.local/share/applications" "$E2E_HOME/.config"
cat >"$E2E_HOME/.local/share/applications/rescuers-test-viewer.desktop" <<ENTRY
[Desktop Entry]
Type=Application
Name=Text viewer of the package test
Exec=/usr/bin/python3 $(realpath "$(dirname "$0")/text_viewer.py") $viewer_log %f
MimeType=text/plain;
NoDisplay=true
ENTRY
printf '[Default Applications]\ntext/plain=rescuers-test-viewer.desktop\n' \
    >"$E2E_HOME/.config/mimeapps.list"

e2e_start_x
e2e_start_rescuers ru_RU.UTF-8
e2e_key alt+a
e2e_wait 30 "the text viewer to be asked for a file" test -s "$viewer_log"
opened=$(head -n1 "$viewer_log")
[ "$opened" = "$root$folder/rm.txt" ] || fail "\"about\" had the desktop open '$opened', not $root$folder/rm.txt"
e2e_wait 30 "the text viewer's window" xdotool search --onlyvisible --name '^rm\.txt$'
viewer=$(xdotool search --onlyvisible --name '^rm\.txt$' | head -n1)
# The screen with the viewer's window (under the program's, which stays on top), kept in the
# build folder to look at.
import -window root "$work/about_readme.png" || fail "the screen could not be shot"
e2e_log "\"about\" had the desktop open $opened (the screen: $work/about_readme.png)"
# The viewer closed (it runs on its own, as a desktop's would), the program active again.
xdotool windowkill "$viewer" || fail "the text viewer's window could not be closed"
xdotool windowactivate "$E2E_WINDOW" || fail "the program's window could not be activated"
e2e_wait 10 "the program's window to be active again" e2e_is_active "$E2E_WINDOW"
e2e_pass
