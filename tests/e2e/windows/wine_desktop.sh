# Shared by the tests of the packaged Windows program under Wine (test_wine_program.sh,
# test_wine_fp_state.sh), on top of tests/e2e/lib.sh (logging, failing, the exit trap's
# clean-up, bounded waits, the X server): one Wine virtual desktop of 1024 x 768 at 100 % on a
# private Xvfb without a window manager, where Wine moves windows itself as Windows does, under
# the Russian regional settings the locale gives; the zip's program unpacked; the desktop's X
# window found and the program's window focused in it. Everything started is stopped by the
# exit trap, the Wine server among it; a failure leaves its screenshot in the build folder the
# zip was made in.
#
# A script sources it with the folder of the zip and wine_probe.exe:
#     source "$root/tests/e2e/windows/wine_desktop.sh" DIST WINE_PROBE
# then calls wine_desktop_start, unpack_program, starts its program (E2E_APP_PID), calls
# focus_window, and ends with wine_desktop_pass.

dist=$(realpath "$1")
probe=$(realpath "$2")
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../../.." && pwd)"
wine_run="$root/scripts/wine-run.sh"
# lib.sh is given the name of the program file the zip holds, from which the application title
# comes (the program itself is unpacked by unpack_program), and the build folder.
source "$root/tests/e2e/lib.sh" "$dist/rescuers.exe" "$dist/.."

# A Wine prefix of the tests of the packaged program: the virtual desktop and the regional
# settings set here must not reach the other tests' programs.
export RESCUERS_WINEPREFIX="${RESCUERS_WINE_DESKTOP_PREFIX:-${XDG_CACHE_HOME:-$HOME/.cache}/rescuers/wine-desktop}"
# One test at a time in the prefix, also from other clones of the same user: a second run would
# change the first one's regional settings and dots per inch, and install into its profile.
mkdir -p "$(dirname "$RESCUERS_WINEPREFIX")"
exec {wine_desktop_lock}>"$RESCUERS_WINEPREFIX.test.lock"
flock -w 300 "$wine_desktop_lock" ||
    e2e_fail "another run of the Wine tests held $RESCUERS_WINEPREFIX for 300 s"
# The exit trap ends every Wine process of the prefix.
e2e_on_exit() { WINEPREFIX="$RESCUERS_WINEPREFIX" /usr/lib/wine/wineserver -k 2>/dev/null; }

# wine_desktop_pass: the test passed.
wine_desktop_pass() {
    E2E_OK=1
    e2e_log "PASS"
}

# Every Wine process of the test runs in the same locale: Wine writes the regional settings
# anew when a process starts in another one.
wine() { LC_ALL=ru_RU.UTF-8 "$wine_run" "$@" 2>>"$E2E_TMP/wine.log"; }
probe() { wine "$probe" "$@" | tr -d '\r'; }
windows_path() { local p="${1//\//\\}"; printf 'Z:%s' "$p"; }
key() { xdotool key --clearmodifiers "$@" || e2e_fail "the keys $* could not be sent"; }

# set_dpi N: the desktop's dots per inch, read when Wine starts (96 is 100 %).
set_dpi() {
    wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$1" /f >/dev/null &&
        wine reg add 'HKLM\System\CurrentControlSet\Hardware Profiles\Current\Software\Fonts' \
            /v LogPixels /t REG_DWORD /d "$1" /f >/dev/null
}

# wine_desktop_start: the X server, and the prefix set for the desktop at 100 % with the
# regional settings of the locale; the profile folder emptied of reports. Sets
# profile_unix and profile_windows.
wine_desktop_start() {
    e2e_start_xvfb 1024 768

    # The first of these makes the prefix when there is none yet.
    wine reg add 'HKCU\Software\Wine\Explorer' /v Desktop /d Default /f >/dev/null ||
        e2e_fail "the Wine desktop could not be chosen (wine.log: $(tail -n3 "$E2E_TMP/wine.log"))"
    wine reg add 'HKCU\Software\Wine\Explorer\Desktops' /v Default /d 1024x768 /f >/dev/null ||
        e2e_fail "the Wine desktop's size could not be set"
    wine reg add 'HKCU\Control Panel\Desktop' /v DragFullWindows /d 1 /f >/dev/null ||
        e2e_fail "dragging with the full window could not be set"
    # The desktop at 100 % (an earlier run may have stopped at 200 %).
    set_dpi 96 || e2e_fail "the desktop's dots per inch could not be set to 96"
    # The regional settings start from the locale again (a change of an earlier run is dropped).
    wine reg delete 'HKCU\Control Panel\International' /f >/dev/null 2>&1 || true
    # The program starts only once every Wine process of the set-up has ended: a desktop that
    # one of them opened before the settings above were complete (in a new prefix none are
    # there yet) would otherwise be the one the program's window lands in.
    WINEPREFIX="$RESCUERS_WINEPREFIX" /usr/lib/wine/wineserver -w ||
        e2e_fail "the Wine processes of the set-up did not end"
    profile_unix="$RESCUERS_WINEPREFIX/drive_c/users/${USER:-$(id -un)}"
    profile_windows="C:\\users\\${USER:-$(id -un)}"
    mkdir -p "$profile_unix"
    rm -f "$profile_unix"/*.txt
}

# unpack_program: the zip unpacked into the test's folder; sets program (its rescuers.exe).
unpack_program() {
    local zip
    zip=$(ls "$dist"/rescuers-*-win64.zip) || e2e_fail "no zip package in $dist"
    unzip -q "$zip" -d "$E2E_TMP/app" || e2e_fail "$zip could not be unpacked"
    program=$(ls "$E2E_TMP"/app/rescuers-*-win64/rescuers.exe) || e2e_fail "the zip holds no rescuers.exe"
}

# The desktop's X window, shown, 1024 x 768: the one the program's window stands in.
find_desktop() {
    desktop=$(xdotool search --onlyvisible --name ' - Wine desktop$' | head -n1) &&
        [ -n "$desktop" ] && desktop_info=$(xwininfo -id "$desktop") &&
        grep -q 'Width: 1024$' <<<"$desktop_info" && grep -q 'Height: 768$' <<<"$desktop_info"
}

# focus_window X Y W: the program's window (at X,Y on the Wine desktop, W wide) clicked on
# its caption bar and the desktop given the keyboard. Sets desktop and its place dx, dy.
focus_window() {
    desktop=""
    desktop_info=""
    e2e_poll 30 find_desktop ||
        e2e_fail "no shown 1024x768 Wine desktop window on $DISPLAY (${desktop:-none}: $desktop_info)"
    dx=$(awk '/Absolute upper-left X/{print $NF}' <<<"$desktop_info")
    dy=$(awk '/Absolute upper-left Y/{print $NF}' <<<"$desktop_info")
    if [ -z "$dx" ] || [ -z "$dy" ]; then e2e_fail "the Wine desktop's place is unknown: $desktop_info"; fi
    xdotool mousemove $((dx + $1 + $3 / 2)) $((dy + $2 + 8)) click 1 ||
        e2e_fail "the click on the window's caption bar could not be made"
    xdotool windowfocus --sync "$desktop" || e2e_fail "the Wine desktop did not take the keyboard focus"
}
