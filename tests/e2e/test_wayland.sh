#!/usr/bin/env bash
# On a Wayland desktop (Weston with its headless back end) the program runs as an X11 client
# through XWayland when the user chose no Qt platform, even where Qt itself would pick
# Wayland and its Wayland plugin is installed: it asks for its fixed size and the centre of
# the screen, and a quick save works. Without XWayland it runs on Wayland itself, and a quick
# save works there too. The program is started through lib.sh in that session, and the window
# is driven through the accessibility bus, which works on both.
#
# Weston's shell keeps no window above others and places X11 windows itself, so what is
# checked of the stay-on-top window and its centring is what the program asks for; the tests
# under openbox check that a window manager that honours it shows it so.
source "$(dirname "$0")/private_bus.sh"
source "$(dirname "$0")/lib.sh" "$@"

[ -e "$(qtpaths6 --query QT_INSTALL_PLUGINS 2>/dev/null || echo /usr/lib/x86_64-linux-gnu/qt6/plugins)/platforms/libqwayland-generic.so" ] ||
    e2e_fail "Qt's Wayland plugin (qt6-wayland) is not installed"

export XDG_RUNTIME_DIR="$E2E_TMP/runtime"
WAYLAND_SOCKET_NAME="rescuers-e2e-$$"

# start_weston [--xwayland]: a headless Weston; with XWayland, DISPLAY names its X server.
start_weston() {
    weston --backend=headless-backend.so --socket="$WAYLAND_SOCKET_NAME" --width=1024 \
        --height=768 --idle-time=0 "$@" >"$E2E_TMP/weston.log" 2>&1 &
    E2E_WM_PID=$!
    e2e_wait 30 "Weston's socket" test -S "$XDG_RUNTIME_DIR/$WAYLAND_SOCKET_NAME"
    if [ "$*" = "--xwayland" ]; then
        e2e_wait 30 "Weston's X server" grep -q 'xserver listening on display :' "$E2E_TMP/weston.log"
        DISPLAY=$(sed -n 's/.*xserver listening on display \(:[0-9]*\).*/\1/p' "$E2E_TMP/weston.log" | head -n1)
        export DISPLAY
    else
        unset DISPLAY
    fi
}

stop_weston() {
    kill "$E2E_WM_PID" 2>/dev/null || true
    wait "$E2E_WM_PID" 2>/dev/null || true
    E2E_WM_PID=""
}

# The program starts as a Wayland session starts it: the session type says Wayland and no Qt
# platform is chosen.
# shellcheck disable=SC2034 # lib.sh reads it
E2E_SESSION=(XDG_SESSION_TYPE=wayland WAYLAND_DISPLAY="$WAYLAND_SOCKET_NAME")

# The program ends as a session ends it; it must still be running then.
stop_program() {
    kill -0 "$E2E_APP_PID" 2>/dev/null || e2e_fail "the program ended by itself"
    kill -TERM "$E2E_APP_PID"
    wait "$E2E_APP_PID" 2>/dev/null || true
    E2E_APP_PID=""
}

# Calculates with the start values through the accessibility bus, chooses quick save by its
# menu item's action, presses the confirmation's OK and compares the file byte for byte.
calculate_and_quick_save() {
    rm -f "$E2E_HOME"/*.txt
    e2e_atspi calculate 150 60 25 >/dev/null || e2e_fail "the calculation did not run"
    # The menu command waits in its box until OK is pressed by the second call.
    e2e_atspi press-menu "$(e2e_text N3Caption)" &
    local menu=$!
    e2e_atspi press-box-ok "$E2E_TITLE" || e2e_fail "no confirmation box"
    wait "$menu" || e2e_fail "choosing quick save failed"
    local files=("$E2E_HOME"/*.txt)
    [ "${#files[@]}" -eq 1 ] && [ -f "${files[0]}" ] ||
        e2e_fail "expected one report file, found: $(ls -A "$E2E_HOME")"
    e2e_example_report "Chip 150 60 25" "," >"$E2E_TMP/expected.txt"
    e2e_compare_file "${files[0]}" "$E2E_TMP/expected.txt"
    e2e_log "quick save wrote $(basename "${files[0]}")"
}

# 1. With XWayland: an X11 client.
start_weston --xwayland
e2e_log "Weston on $WAYLAND_SOCKET_NAME with XWayland on $DISPLAY"
e2e_launch_rescuers ru_RU.UTF-8
e2e_wait 30 "the main window on XWayland's X server" e2e_find_main_window
E2E_WINDOW=$(e2e_find_main_window)
xprop -id "$E2E_WINDOW" WM_NORMAL_HINTS >"$E2E_TMP/hints.txt"
read -r want_x want_y < <(echo "$(((1024 - 450) / 2)) $(((768 - 275) / 2))")
grep -q "specified location: $want_x, $want_y\$" "$E2E_TMP/hints.txt" &&
    grep -q "specified size: 450 by 275\$" "$E2E_TMP/hints.txt" ||
    e2e_fail "the window does not ask for 450 by 275 in the centre ($want_x, $want_y):
$(cat "$E2E_TMP/hints.txt")"
[ "$(xprop -id "$E2E_WINDOW" WM_ICON_NAME | sed -n 's/.*= "\(.*\)"$/\1/p')" = "$E2E_TITLE" ] ||
    e2e_fail "the window's icon name is not \"$E2E_TITLE\""
e2e_log "an X11 client asking for 450 by 275 at $want_x, $want_y"
calculate_and_quick_save
stop_program
stop_weston

# 2. Without XWayland: Wayland itself, no crash.
start_weston
e2e_log "Weston on $WAYLAND_SOCKET_NAME without XWayland"
e2e_launch_rescuers ru_RU.UTF-8
calculate_and_quick_save
stop_program
stop_weston
e2e_pass
