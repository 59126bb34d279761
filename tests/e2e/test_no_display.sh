#!/usr/bin/env bash
# Started where there is no display, the program says so in one line on standard error and
# ends with status 1: no abort, no core, no advice to reinstall. Also with a display that does
# not answer, and with the user's choice of X11 when there is no X server.
source "$(dirname "$0")/lib.sh" "$@"

# A display number no server listens on: the socket folder is checked, not guessed.
dead=":$(( $$ % 1000 + 5000 ))"
while [ -e "/tmp/.X11-unix/X${dead#:}" ]; do dead=":$(( ${dead#:} + 1 ))"; done

check_no_display() {
    local what=$1
    shift
    local status=0
    (
        cd "$E2E_HOME"
        ulimit -c 0
        exec env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM -u WAYLAND_SOCKET \
            HOME="$E2E_HOME" XDG_RUNTIME_DIR="$E2E_TMP/runtime" LANG=ru_RU.UTF-8 \
            LC_ALL=ru_RU.UTF-8 "$@" "$E2E_RESCUERS"
    ) >"$E2E_TMP/out.txt" 2>"$E2E_TMP/err.txt" </dev/null || status=$?
    [ "$status" -eq 1 ] || e2e_fail "$what: status $status, not 1; it said: $(cat "$E2E_TMP/err.txt")"
    [ ! -s "$E2E_TMP/out.txt" ] || e2e_fail "$what: wrote to standard output: $(cat "$E2E_TMP/out.txt")"
    [ "$(wc -l <"$E2E_TMP/err.txt")" -eq 1 ] ||
        e2e_fail "$what: not one line on standard error: $(cat "$E2E_TMP/err.txt")"
    grep -q "^${E2E_TITLE}: no display: " "$E2E_TMP/err.txt" ||
        e2e_fail "$what: the line does not say that there is no display: $(cat "$E2E_TMP/err.txt")"
    e2e_log "$what: status 1, $(cat "$E2E_TMP/err.txt")"
}

check_no_display "neither DISPLAY nor WAYLAND_DISPLAY"
check_no_display "a display that does not answer" DISPLAY="$dead"
check_no_display "a Wayland display that does not answer" WAYLAND_DISPLAY=wayland-nowhere
check_no_display "X11 chosen, no X server" QT_QPA_PLATFORM=xcb DISPLAY="$dead"
e2e_pass
