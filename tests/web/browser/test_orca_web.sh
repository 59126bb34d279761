#!/usr/bin/env bash
# A blind user's visit with a real screen reader: Orca, in Russian, hears the page in Chromium
# (with its accessibility on) on a private X server with a window manager, in a private D-Bus
# session with the accessibility bus, as the window's Orca test hears the window. The steps and
# what Orca must say are in orca_driver.mjs, which also starts Orca and Chromium.
#
#     test_orca_web.sh <path to rescuers> <build folder>
# (the program's path only as the shared end-to-end helpers take it; the page is the site of
# RESCUERS_SITE, default build/web/site).
source "$(dirname "$0")/../../e2e/private_bus.sh"
source "$(dirname "$0")/../../e2e/lib.sh" "$@"
HERE=$(cd "$(dirname "$0")" && pwd)

BUS_PID=""
stop_bus() {
    if [ -n "$BUS_PID" ] && kill -0 "$BUS_PID" 2>/dev/null; then
        kill "$BUS_PID" 2>/dev/null || true
        wait "$BUS_PID" 2>/dev/null || true
    fi
}
trap 'status=$?; set +e; stop_bus; (exit "$status"); e2e_cleanup' EXIT

e2e_start_x 1280 800
/usr/libexec/at-spi-bus-launcher --launch-immediately >"$E2E_TMP/bus.log" 2>&1 &
BUS_PID=$!
# Chromium shows its pages on the accessibility bus when a screen reader is announced there.
e2e_announce_screen_reader

E2E_OUT="$E2E_BUILD_DIR" E2E_TMP="$E2E_TMP" E2E_ORCA_LAUNCHER="$(realpath "$HERE/../../e2e/orca_line_buffered.py")" \
    node "$HERE/orca_driver.mjs"
E2E_OK=1
e2e_log PASS
