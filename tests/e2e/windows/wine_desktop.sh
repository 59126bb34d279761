# Shared by the tests of the packaged Windows program under Wine (test_wine_program.sh,
# test_wine_fp_state.sh): a private Xvfb with one Wine virtual desktop of 1024 x 768 at 100 %,
# where Wine moves windows itself as Windows does, under the Russian regional settings the
# locale gives; the zip's program unpacked; bounded waits; the desktop's X window found and the
# program's window focused in it. Everything started is stopped by the exit trap.
#
# A script sets `name` and sources it with the folder of the zip and wine_probe.exe:
#     source "$root/tests/e2e/windows/wine_desktop.sh" DIST WINE_PROBE
# then calls wine_desktop_start, unpack_program, starts its program and calls focus_window.

dist=$(realpath "$1")
probe=$(realpath "$2")
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../../.." && pwd)"
wine_run="$root/scripts/wine-run.sh"
# The window's own texts (e2e_text KEY), as the end-to-end scripts on Linux read them.
source "$root/tests/e2e/texts.sh"
caption=$(e2e_text Caption)
title="rescuers"

# A Wine prefix of the tests of the packaged program: the virtual desktop and the regional
# settings set here must not reach the other tests' programs.
export RESCUERS_WINEPREFIX="${RESCUERS_WINE_DESKTOP_PREFIX:-${XDG_CACHE_HOME:-$HOME/.cache}/rescuers/wine-desktop}"
tmp=$(mktemp -d "${TMPDIR:-/tmp}/rescuers-$name.XXXXXX")
xvfb_pid=""
app_pid=""

log() { echo "[$name] $*"; }
fail() {
    echo "[$name] FAIL: $*" >&2
    if [ -n "${DISPLAY:-}" ]; then
        import -window root "$tmp/failure.png" 2>/dev/null &&
            cp "$tmp/failure.png" "${TMPDIR:-/tmp}/${name}_failure.png" &&
            echo "[$name] screen at failure: ${TMPDIR:-/tmp}/${name}_failure.png" >&2
    fi
    [ -s "$tmp/rescuers.log" ] && sed 's/^/    /' "$tmp/rescuers.log" >&2
    exit 1
}
cleanup() {
    local status=$?
    if [ -n "$app_pid" ] && kill -0 "$app_pid" 2>/dev/null; then kill "$app_pid" 2>/dev/null || true; fi
    WINEPREFIX="$RESCUERS_WINEPREFIX" /usr/lib/wine/wineserver -k 2>/dev/null || true
    if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; fi
    rm -rf "$tmp"
    exit "$status"
}
trap cleanup EXIT

# poll SECONDS COMMAND...: runs COMMAND every 50 ms until it succeeds or SECONDS pass.
poll() {
    local deadline=$((${EPOCHREALTIME/./} + $1 * 1000000))
    shift
    until "$@" >/dev/null 2>&1; do
        [ "${EPOCHREALTIME/./}" -gt "$deadline" ] && return 1
        sleep 0.05
    done
}
# Every Wine process of the test runs in the same locale: Wine writes the regional settings
# anew when a process starts in another one.
wine() { LC_ALL=ru_RU.UTF-8 "$wine_run" "$@" 2>>"$tmp/wine.log"; }
probe() { wine "$probe" "$@" | tr -d '\r'; }
windows_path() { local p="${1//\//\\}"; printf 'Z:%s' "$p"; }
key() { xdotool key --clearmodifiers "$@" || fail "the keys $* could not be sent"; }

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
    Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$tmp/display" \
        >"$tmp/xvfb.log" 2>&1 &
    xvfb_pid=$!
    poll 15 grep -q '^[0-9]' "$tmp/display" || fail "Xvfb chose no display"
    export DISPLAY=":$(head -n1 "$tmp/display")"
    poll 15 xdpyinfo || fail "Xvfb does not answer on $DISPLAY"

    # The first of these makes the prefix when there is none yet.
    wine reg add 'HKCU\Software\Wine\Explorer' /v Desktop /d Default /f >/dev/null ||
        fail "the Wine desktop could not be chosen (wine.log: $(tail -n3 "$tmp/wine.log"))"
    wine reg add 'HKCU\Software\Wine\Explorer\Desktops' /v Default /d 1024x768 /f >/dev/null ||
        fail "the Wine desktop's size could not be set"
    wine reg add 'HKCU\Control Panel\Desktop' /v DragFullWindows /d 1 /f >/dev/null ||
        fail "dragging with the full window could not be set"
    # The desktop at 100 % (an earlier run may have stopped at 200 %).
    set_dpi 96 || fail "the desktop's dots per inch could not be set to 96"
    # The regional settings start from the locale again (a change of an earlier run is dropped).
    wine reg delete 'HKCU\Control Panel\International' /f >/dev/null 2>&1 || true
    # The program starts only once every Wine process of the set-up has ended: a desktop that
    # one of them opened before the settings above were complete (in a new prefix none are
    # there yet) would otherwise be the one the program's window lands in.
    WINEPREFIX="$RESCUERS_WINEPREFIX" /usr/lib/wine/wineserver -w ||
        fail "the Wine processes of the set-up did not end"
    profile_unix="$RESCUERS_WINEPREFIX/drive_c/users/${USER:-$(id -un)}"
    profile_windows="C:\\users\\${USER:-$(id -un)}"
    mkdir -p "$profile_unix"
    rm -f "$profile_unix"/*.txt
}

# unpack_program: the zip unpacked into the test's folder; sets program (its rescuers.exe).
unpack_program() {
    local zip
    zip=$(ls "$dist"/rescuers-*-win64.zip) || fail "no zip package in $dist"
    unzip -q "$zip" -d "$tmp/app" || fail "$zip could not be unpacked"
    program=$(ls "$tmp"/app/rescuers-*-win64/rescuers.exe) || fail "the zip holds no rescuers.exe"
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
    poll 30 find_desktop ||
        fail "no shown 1024x768 Wine desktop window on $DISPLAY (${desktop:-none}: $desktop_info)"
    dx=$(awk '/Absolute upper-left X/{print $NF}' <<<"$desktop_info")
    dy=$(awk '/Absolute upper-left Y/{print $NF}' <<<"$desktop_info")
    if [ -z "$dx" ] || [ -z "$dy" ]; then fail "the Wine desktop's place is unknown: $desktop_info"; fi
    xdotool mousemove $((dx + $1 + $3 / 2)) $((dy + $2 + 8)) click 1 ||
        fail "the click on the window's caption bar could not be made"
    xdotool windowfocus --sync "$desktop" || fail "the Wine desktop did not take the keyboard focus"
}
