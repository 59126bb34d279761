# Shared by the end-to-end scripts: a private X server with a window manager, the real program
# started in a fresh home folder, bounded waits, and the X look-ups the scripts need.
#
# A script sources this file with the program and a build folder as its arguments:
#     source "$(dirname "$0")/lib.sh" "$@"
# and then calls e2e_start_x, e2e_start_rescuers LOCALE and its checks. Everything it starts
# is stopped by the exit trap, also when a check fails.

set -euo pipefail

if [ $# -lt 2 ]; then
    echo "usage: $0 <path to rescuers> <build folder>" >&2
    exit 2
fi
E2E_RESCUERS=$(realpath "$1")
E2E_BUILD_DIR=$(realpath "$2")
E2E_EXAMPLE_LINES="$(dirname "${BASH_SOURCE[0]}")/../data/example_lines.txt"
E2E_ATSPI_SCRIPT="$(dirname "${BASH_SOURCE[0]}")/atspi.py"
# The window's own texts (e2e_text KEY) and the characters (e2e_characters).
source "$(dirname "${BASH_SOURCE[0]}")/texts.sh"
E2E_NAME=$(basename "$0" .sh)
E2E_CAPTION=$(e2e_text Caption)
# Message boxes carry the application title: the program file's name cut at its first ".",
# every character after the first in lower case ("rescuers" for the program file rescuers).
e2e_application_title() {
    local name rest
    name=$(basename "$1")
    name=${name%%.*}
    rest=${name:1}
    echo "${name:0:1}${rest,,}"
}
E2E_TITLE=$(e2e_application_title "$E2E_RESCUERS")

mkdir -p "$E2E_BUILD_DIR"
E2E_TMP=$(mktemp -d "${TMPDIR:-/tmp}/rescuers-e2e.XXXXXX")
E2E_HOME="$E2E_TMP/home"
mkdir -p "$E2E_HOME" "$E2E_TMP/runtime"
chmod 700 "$E2E_TMP/runtime"

E2E_XVFB_PID=""
E2E_WM_PID=""
E2E_WM_BUS_PID=""
# The window manager on the private X server: openbox (the default), mutter (GNOME's, as
# `mutter --x11`) or kwin (KDE's kwin_x11).
E2E_WM=${E2E_WM:-openbox}
case "$E2E_WM" in
openbox | mutter | kwin) ;;
*)
    echo "E2E_WM is \"$E2E_WM\": openbox, mutter or kwin" >&2
    exit 2
    ;;
esac
E2E_APP_PID=""
E2E_WINDOW=""
E2E_OK=0

e2e_log() { echo "[$E2E_NAME] $*"; }

# Ends the test with a message; the exit trap keeps a screenshot of the screen for a look.
e2e_fail() {
    echo "[$E2E_NAME] FAIL: $*" >&2
    exit 1
}

e2e_cleanup() {
    local status=$?
    if [ "$E2E_OK" -ne 1 ] && [ -n "${DISPLAY:-}" ] && [ -n "$E2E_XVFB_PID" ]; then
        import -window root "$E2E_BUILD_DIR/${E2E_NAME}_failure.png" 2>/dev/null || true
        echo "[$E2E_NAME] screen at failure: $E2E_BUILD_DIR/${E2E_NAME}_failure.png" >&2
        local log
        for log in rescuers xvfb wm; do
            if [ -s "$E2E_TMP/$log.log" ]; then
                echo "[$E2E_NAME] output of $log:" >&2
                sed 's/^/    /' "$E2E_TMP/$log.log" >&2
            fi
        done
    fi
    # What a script starts beside these (the Wine tests' Wine server) it stops in e2e_on_exit,
    # once the screen at a failure is kept.
    if declare -F e2e_on_exit >/dev/null; then e2e_on_exit || true; fi
    local pid
    for pid in "$E2E_APP_PID" "$E2E_WM_PID" "$E2E_WM_BUS_PID" "$E2E_XVFB_PID"; do
        if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then
            kill "$pid" 2>/dev/null || true
            wait "$pid" 2>/dev/null || true
        fi
    done
    rm -rf "$E2E_TMP"
    exit "$status"
}
trap e2e_cleanup EXIT
trap 'exit 130' INT TERM

# e2e_poll SECONDS COMMAND...: runs COMMAND every 50 ms until it succeeds (status 0) or
# SECONDS pass (status 1). Fails the test when the program has died meanwhile.
e2e_poll() {
    local seconds=$1
    shift
    local deadline=$((${EPOCHREALTIME/./} + seconds * 1000000))
    while :; do
        if "$@" >/dev/null 2>&1; then
            return 0
        fi
        if [ -n "$E2E_APP_PID" ] && ! kill -0 "$E2E_APP_PID" 2>/dev/null; then
            e2e_fail "the program ended while waiting for: $*"
        fi
        if [ "${EPOCHREALTIME/./}" -gt "$deadline" ]; then
            return 1
        fi
        sleep 0.05
    done
}

# e2e_wait SECONDS WHAT COMMAND...: as e2e_poll, but fails the test with WHAT on time-out.
e2e_wait() {
    local seconds=$1 what=$2
    shift 2
    e2e_poll "$seconds" "$@" || e2e_fail "gave up after ${seconds}s waiting for: $what"
}

# e2e_start_xvfb [WIDTH HEIGHT]: a private X server on a free display (the server picks the
# number itself), without a window manager.
e2e_start_xvfb() {
    local width=${1:-1024} height=${2:-768}
    Xvfb -displayfd 3 -screen 0 "${width}x${height}x24" -nolisten tcp -noreset \
        3>"$E2E_TMP/display" >"$E2E_TMP/xvfb.log" 2>&1 &
    E2E_XVFB_PID=$!
    e2e_wait 15 "Xvfb to choose a display" grep -q '^[0-9]' "$E2E_TMP/display"
    export DISPLAY=":$(head -n1 "$E2E_TMP/display")"
    e2e_wait 15 "Xvfb to accept clients on $DISPLAY" xdpyinfo
}

# e2e_start_x [WIDTH HEIGHT]: the X server with the window manager of E2E_WM, which gives
# frames, the stay-on-top state and activation.
e2e_start_x() {
    local width=${1:-1024} height=${2:-768}
    e2e_start_xvfb "$width" "$height"
    e2e_start_wm
    e2e_wait 30 "$E2E_WM to manage $DISPLAY" e2e_has_wm
    e2e_log "X server $DISPLAY (${width}x${height}) with $E2E_WM"
}

# Starts the window manager of E2E_WM in the fresh home folder (its settings are its
# defaults). GNOME's and KDE's want a D-Bus session: each gets a bus of its own, apart from the
# one a screen reader's test gives the program.
e2e_start_wm() {
    local wm=(openbox --sm-disable)
    case "$E2E_WM" in
    mutter) wm=(mutter --x11 --replace --sm-disable) ;;
    kwin) wm=(kwin_x11 --replace) ;;
    esac
    command -v "${wm[0]}" >/dev/null ||
        e2e_fail "${wm[0]} is not installed (scripts/setup.sh test installs it)"
    local bus=()
    if [ "$E2E_WM" != openbox ]; then
        dbus-daemon --session --nofork --nopidfile --print-address=3 \
            3>"$E2E_TMP/wm-bus" >"$E2E_TMP/wm-bus.log" 2>&1 &
        E2E_WM_BUS_PID=$!
        e2e_wait 15 "a D-Bus session for $E2E_WM" grep -q . "$E2E_TMP/wm-bus"
        bus=(DBUS_SESSION_BUS_ADDRESS="$(head -n1 "$E2E_TMP/wm-bus")")
    fi
    # GNOME's settings from their defaults, kept in memory; KWin without compositing, which
    # changes nothing of the frames and placement and spares the processor the drawing.
    env HOME="$E2E_HOME" XDG_RUNTIME_DIR="$E2E_TMP/runtime" XDG_CONFIG_HOME="$E2E_HOME/.config" \
        GSETTINGS_BACKEND=memory KWIN_COMPOSE=N "${bus[@]}" "${wm[@]}" \
        >"$E2E_TMP/wm.log" 2>&1 &
    E2E_WM_PID=$!
}

e2e_has_wm() {
    xprop -root -notype _NET_SUPPORTING_WM_CHECK | grep -q 'window id'
}

# e2e_launch_rescuers LOCALE [PROGRAM]: starts the program (default: the one under test) in the
# fresh home folder under LOCALE, with a time zone far from UTC, in the session that E2E_SESSION
# describes, and sets E2E_APP_PID; it waits for nothing. Inside a private D-Bus session
# (private_bus.sh) a screen reader is announced first, so that the program shows its controls
# on the accessibility bus.
e2e_launch_rescuers() {
    local locale=$1 program=${2:-$E2E_RESCUERS}
    if [ -n "${E2E_IN_DBUS_SESSION:-}" ]; then
        e2e_announce_screen_reader
    fi
    e2e_run_as_user "$locale" "$program" >"$E2E_TMP/rescuers.log" 2>&1 &
    E2E_APP_PID=$!
}

# e2e_start_rescuers LOCALE [PROGRAM]: launches the program on the private X server and waits
# until its main window is visible and active. Sets E2E_APP_PID and E2E_WINDOW.
e2e_start_rescuers() {
    e2e_launch_rescuers "$@"
    e2e_wait 30 "the main window \"$E2E_CAPTION\"" e2e_find_main_window
    E2E_WINDOW=$(e2e_find_main_window)
    e2e_wait 10 "the main window to become active" e2e_is_active "$E2E_WINDOW"
    # The window manager tells the program the size of its frame only after mapping the
    # window, and the program then sizes and centres the window again: the scripts begin once
    # the outer width is the fixed 450.
    if ! e2e_poll 5 e2e_outer_width_is 450; then
        local x y w h left right top bottom
        read -r x y w h < <(e2e_client_geometry "$E2E_WINDOW")
        read -r left right top bottom < <(e2e_frame_extents "$E2E_WINDOW")
        e2e_fail "the window keeps an outer width of $((w + left + right)), not 450 (client ${w}x${h} at $x,$y, frame $left,$right,$top,$bottom)"
    fi
    e2e_log "program started under $1, window $E2E_WINDOW"
}

# The desktop session the program runs in, as variables of its environment: by default Qt's
# X11 platform chosen for the private X server. A script may state another session (Wayland)
# before it starts the program.
E2E_SESSION=(QT_QPA_PLATFORM=xcb)

# e2e_run_as_user LOCALE PROGRAM: runs a program of ours in the fresh home folder under LOCALE,
# with a time zone far from UTC, in the session of E2E_SESSION. Call it in a subshell of its own
# (with & or inside $(...)), which the program then replaces, so that $! is the program's
# process. It starts in the home folder, or in E2E_START_FOLDER where a script names one (as a
# desktop entry's Path does).
e2e_run_as_user() {
    local locale=$1 program=$2
    cd "${E2E_START_FOLDER:-$E2E_HOME}"
    exec env -u LANGUAGE -u QT_SCALE_FACTOR -u QT_SCREEN_SCALE_FACTORS -u QT_QPA_PLATFORM \
        HOME="$E2E_HOME" LANG="$locale" LC_ALL="$locale" TZ="Asia/Vladivostok" \
        XDG_RUNTIME_DIR="$E2E_TMP/runtime" XDG_CONFIG_HOME="$E2E_HOME/.config" \
        "${E2E_SESSION[@]}" "$program"
}

# A screen reader announces itself on the accessibility bus of the session; Qt reads that when
# the program starts, and only then shows the program's controls on the bus.
e2e_announce_screen_reader() {
    e2e_wait 30 "the accessibility bus to start" dbus-send --session --print-reply \
        --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress
    dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus \
        org.freedesktop.DBus.Properties.Set string:org.a11y.Status \
        string:ScreenReaderEnabled variant:boolean:true >/dev/null
}

# e2e_atspi COMMAND ARGS...: asks the running program through the accessibility bus (atspi.py
# tells the commands). Needs the private D-Bus session of private_bus.sh.
e2e_atspi() {
    /usr/bin/python3 "$E2E_ATSPI_SCRIPT" "$E2E_APP_PID" "$@"
}

# e2e_click ROLE NAME: a real left click on the centre of the program's control with that role
# and accessible name ("menu item" "Быстрое сохранение", "spin button" "Рост чела"), where
# the accessibility bus says it shows on the screen.
e2e_click() {
    local x y w h
    read -r x y w h < <(e2e_atspi extents "$1" "$2") && [ -n "$h" ] ||
        e2e_fail "the $1 \"$2\" is not on the screen"
    e2e_click_at $((x + w / 2)) $((y + h / 2))
}

# e2e_click_text ROLE NAME: the same on the middle of the control's text, where a user clicks
# to type into a field (not on its arrows).
e2e_click_text() {
    local x y w h
    read -r x y w h < <(e2e_atspi text-extents "$1" "$2") && [ -n "$h" ] ||
        e2e_fail "the text of the $1 \"$2\" is not on the screen"
    e2e_click_at $((x + w / 2)) $((y + h / 2))
}

# e2e_has_focus ROLE NAME: whether the keyboard focus is in that control of the program, as the
# accessibility bus tells it (keys arrive late there: wait for it with e2e_wait).
e2e_has_focus() {
    e2e_atspi states "$1" "$2" 2>/dev/null | tail -n +2 | grep -qx focused
}

e2e_outer_width_is() {
    local x y w h left right top bottom
    read -r x y w h < <(e2e_client_geometry "$E2E_WINDOW")
    read -r left right top bottom < <(e2e_frame_extents "$E2E_WINDOW")
    [ -n "$right" ] && [ "$((w + left + right))" -eq "$1" ]
}

e2e_find_main_window() {
    local ids
    ids=$(xdotool search --all --onlyvisible --pid "$E2E_APP_PID" --name "^${E2E_CAPTION}\$")
    [ -n "$ids" ] && echo "$ids" | head -n1
}

# The program's visible window titled with the application title (a message box). The name
# search of xdotool ignores case, so the title is compared once more exactly.
e2e_find_box() {
    local id
    for id in $(xdotool search --all --onlyvisible --pid "$E2E_APP_PID" --name "^${E2E_TITLE}\$"); do
        if [ "$(e2e_window_name "$id")" = "$E2E_TITLE" ]; then
            echo "$id"
            return 0
        fi
    done
    return 1
}

e2e_window_name() {
    xprop -id "$1" -notype _NET_WM_NAME | sed -n 's/^_NET_WM_NAME = "\(.*\)"$/\1/p'
}

e2e_no_box() {
    ! e2e_find_box
}

e2e_is_active() {
    [ "$(xdotool getactivewindow)" = "$1" ]
}

# Client area of a window in screen coordinates: prints "x y width height".
e2e_client_geometry() {
    xwininfo -id "$1" | awk '
        /Absolute upper-left X:/ { x = $4 }
        /Absolute upper-left Y:/ { y = $4 }
        /^ *Width:/ { w = $2 }
        /^ *Height:/ { h = $2 }
        END { print x, y, w, h }'
}

# The frame that the window manager puts around a window: prints "left right top bottom".
e2e_frame_extents() {
    xprop -id "$1" -notype _NET_FRAME_EXTENTS | sed -n 's/.*= *//p' | tr -d ','
}

# Outer (frame) position of a window: prints "x y".
e2e_outer_position() {
    local x y w h left right top bottom
    read -r x y w h < <(e2e_client_geometry "$1")
    read -r left right top bottom < <(e2e_frame_extents "$1")
    echo "$((x - left)) $((y - top))"
}

# e2e_pointer_to X Y: moves the pointer to a point of the screen and waits until it has arrived
# (--sync waits for a motion, so a pointer already there is not moved).
e2e_pointer_to() {
    local at
    at=$(xdotool getmouselocation | sed -n 's/^x:\([0-9]*\) y:\([0-9]*\) .*/\1 \2/p')
    if [ "$at" != "$1 $2" ]; then
        xdotool mousemove --sync "$1" "$2"
    fi
}

# e2e_click_at X Y: a real left click at a point of the screen, once the pointer is there.
e2e_click_at() {
    e2e_pointer_to "$1" "$2"
    xdotool click 1
}

# e2e_click_client X Y: a real left click at a point of the main window's client area (for a
# place that is no control, as an empty part of the result box).
e2e_click_client() {
    local x y w h
    read -r x y w h < <(e2e_client_geometry "$E2E_WINDOW")
    e2e_click_at $((x + $1)) $((y + $2))
}

# Keys go to whatever has the focus, through the X test extension, as a user's would.
e2e_key() {
    xdotool key --delay 30 "$@"
}

e2e_type() {
    xdotool type --delay 30 -- "$1"
}

# Copies what the focused control holds (Ctrl+A, Ctrl+C) and prints the clipboard. The
# clipboard first gets a marker, so that an old content is never taken for the new one.
E2E_MARKER="e2e-clipboard-marker"
e2e_copy_focused() {
    local keys=${1:-ctrl+a ctrl+c}
    printf "%s" "$E2E_MARKER" | xclip -selection clipboard -i >/dev/null 2>&1
    # shellcheck disable=SC2086
    e2e_key $keys
    e2e_wait 5 "the clipboard to take the copied text" e2e_clipboard_changed
    timeout 5 xclip -selection clipboard -o
}

e2e_clipboard_changed() {
    local now
    now=$(timeout 2 xclip -selection clipboard -o) || return 1
    [ "$now" != "$E2E_MARKER" ]
}

# e2e_example_lines NAME SEPARATOR: the six result lines of an example of the shared file
# (tests/data/example_lines.txt; NAME as its header, "Chip 150 60 25") with the separator in
# place of "," inside the numbers, one line each.
e2e_example_lines() {
    local name=$1 separator=$2
    awk -v header="[$name]" '
        $0 == header { taking = 1; next }
        /^\[/ { taking = 0 }
        taking && !/^#/ { print }' "$E2E_EXAMPLE_LINES" |
        sed "s/\([0-9]\),\([0-9]\)/\1$separator\2/g"
}

# e2e_example_report NAME SEPARATOR: the same lines as code page 1251 bytes, CR LF after each:
# what the result box holds and what a report file must contain.
e2e_example_report() {
    local lines
    lines=$(e2e_example_lines "$1" "$2")
    [ "$(wc -l <<<"$lines")" -eq 6 ] || e2e_fail "the example \"$1\" has no six lines"
    sed 's/$/\r/' <<<"$lines" | iconv -f UTF-8 -t CP1251
}

# Chooses quick save ("Быстрое сохранение", which has no access key) with a real click, checks
# the confirmation box (its title and text), closes it with Enter and prints the path of the
# one report file in the home folder. Needs the accessibility bus (private_bus.sh).
e2e_quick_save() {
    local before after box said
    before=$(date -u +%s)
    e2e_click "menu item" "$(e2e_text N3Caption)"
    e2e_wait 10 "the confirmation box titled \"$E2E_TITLE\"" e2e_find_box
    box=$(e2e_find_box)
    after=$(date -u +%s)
    # It names the folder the file went to, as a screen reader reads it.
    e2e_wait 5 "the confirmation box to become active" e2e_is_active "$box"
    said=$(e2e_atspi box-text "$E2E_TITLE") || e2e_fail "the confirmation box could not be read"
    [ "$said" = "$(e2e_text QuickSaved)$E2E_HOME" ] ||
        e2e_fail "the confirmation says \"$said\", not \"$(e2e_text QuickSaved)$E2E_HOME\""
    e2e_key Return
    e2e_wait 5 "the confirmation box to close on Enter" e2e_no_box
    e2e_wait 5 "the main window to be active again" e2e_is_active "$E2E_WINDOW"

    local files=("$E2E_HOME"/*.txt)
    if [ "${#files[@]}" -ne 1 ] || [ ! -f "${files[0]}" ]; then
        e2e_fail "expected one report file in the home folder, found: $(ls -A "$E2E_HOME")"
    fi
    local name
    name=$(basename "${files[0]}")
    # The name is the UTC time of the command, day-month-year_hour-minute-second, no zeros.
    if [[ ! "$name" =~ ^([1-9][0-9]?)-([1-9][0-9]?)-([0-9]{4})_([0-9]{1,2})-([0-9]{1,2})-([0-9]{1,2})\.txt$ ]]; then
        e2e_fail "report file name \"$name\" is not D-M-YYYY_H-M-S.txt"
    fi
    local stamp
    stamp=$(date -u -d "${BASH_REMATCH[3]}-${BASH_REMATCH[2]}-${BASH_REMATCH[1]} ${BASH_REMATCH[4]}:${BASH_REMATCH[5]}:${BASH_REMATCH[6]}" +%s) ||
        e2e_fail "report file name \"$name\" is not a date"
    if [ "$stamp" -lt "$before" ] || [ "$stamp" -gt "$after" ]; then
        e2e_fail "report file name \"$name\" is not the UTC time of the command ($(date -u -d "@$before"))"
    fi
    echo "${files[0]}"
}

# e2e_compare_file ACTUAL EXPECTED: byte for byte, with both shown when they differ.
e2e_compare_file() {
    if ! cmp -s "$1" "$2"; then
        echo "[$E2E_NAME] expected $(stat -c %s "$2") bytes:" >&2
        od -c "$2" | sed 's/^/    /' >&2
        echo "[$E2E_NAME] got $(stat -c %s "$1") bytes:" >&2
        od -c "$1" | sed 's/^/    /' >&2
        e2e_fail "$(basename "$1") differs from the expected report"
    fi
}

# Call at the very end of a script. When the program runs, its window is closed as a user
# closes it (the window managers bind Alt+F4 to close): the program must end at once, successfully (a
# sanitizer build also reports leaks here). Then the checks have passed.
# Closes the program's window and waits for the program to end with status 0. By default with
# Alt+F4, as a user would; with "wm", through the window manager's close message alone, so that
# no key reaches the program (a screen reader's test: Qt holds every key until the screen reader
# has answered for it, and a program that ends before the answer leaves the key's copy behind).
e2e_close_program() {
    local how=${1:-key}
    if [ -n "$E2E_APP_PID" ] && kill -0 "$E2E_APP_PID" 2>/dev/null; then
        local pid=$E2E_APP_PID status=0 attempt ended=0
        E2E_APP_PID="" # its ending is what is waited for now
        # On a loaded machine the window manager now and then misses a key of xdotool's; the
        # closing key is given again while the window is still there.
        for attempt in 1 2 3; do
            if ! e2e_process_ended "$pid" && xwininfo -id "$E2E_WINDOW" >/dev/null 2>&1; then
                if [ "$how" = wm ]; then
                    wmctrl -i -c "$E2E_WINDOW"
                else
                    e2e_wait 5 "the main window to be active before closing it" \
                        e2e_is_active "$E2E_WINDOW"
                    e2e_key alt+F4
                fi
            fi
            if e2e_poll 7 e2e_process_ended "$pid"; then
                ended=1
                break
            fi
            e2e_log "the window was not closed (attempt $attempt)"
        done
        if [ "$ended" -ne 1 ]; then
            E2E_APP_PID=$pid
            e2e_fail "the program goes on running after its window was closed"
        fi
        wait "$pid" || status=$?
        [ "$status" -eq 0 ] || e2e_fail "the program ended with status $status after its window was closed"
    fi
}

e2e_pass() {
    e2e_close_program key
    E2E_OK=1
    e2e_log "PASS"
}

e2e_process_ended() {
    ! kill -0 "$1" 2>/dev/null
}
