#!/usr/bin/env bash
# Start-up benchmark: the real program beside the same window made with stock Qt widgets
# (plain_window) and a bare Qt main window (once with its title only, once with a one-item menu
# bar), all built with the same flags, each started RUNS times (default 10) in turn on a
# private Xvfb with openbox. Prints the time until each window is mapped and each one's peak
# memory, their medians, the ratios, and whether the goal against the plain window is met.
# With --count, each runs under valgrind's callgrind instead (RUNS defaults to 1 there), and
# the instructions from exec to its first idle moment with the window on the screen are counted
# and compared; --all does both, the count first.
#
# Usage: bench/startup/startup.sh [--count|--all] [BUILD_FOLDER] [RUNS]
#        BUILD_FOLDER defaults to build/dev; it must hold ui/rescuers and
#        bench/startup/plain_window, bench/startup/bare_window and, for a count,
#        bench/startup/libstartup_idle_probe.so (cmake --build BUILD_FOLDER --target rescuers
#        plain_window bare_window startup_idle_probe).
set -euo pipefail
mode=time
case "${1:-}" in
--count) mode=count; shift ;;
--all) mode=all; shift ;;
esac
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build/dev}
runs=${2:-}
rescuers="$build/ui/rescuers"
plain="$build/bench/startup/plain_window"
bare="$build/bench/startup/bare_window"
probe="$build/bench/startup/libstartup_idle_probe.so"
needed=("$rescuers" "$plain" "$bare")
[ "$mode" = time ] || needed+=("$probe")
for program in "${needed[@]}"; do
    if [ ! -e "$program" ]; then
        echo "startup: $program is missing; build it first:" >&2
        echo "    cmake --build $build --target rescuers plain_window bare_window startup_idle_probe" >&2
        exit 2
    fi
done
if [ ! -x /usr/bin/time ]; then
    echo "startup: /usr/bin/time is missing (Debian package time; scripts/setup.sh installs it)" >&2
    exit 2
fi
if [ "$mode" != time ] && ! command -v valgrind >/dev/null; then
    echo "startup: valgrind is missing (Debian package valgrind; scripts/setup.sh installs it)" >&2
    exit 2
fi

# The private X server, openbox and the clean-up come from the end-to-end tests' library.
source "$root/tests/e2e/lib.sh" "$rescuers" "$build/bench/startup"
e2e_start_x 1024 768
if [ "$mode" != time ]; then
    python3 "$root/bench/startup/startup.py" --count "$(realpath "$probe")" \
        "$rescuers" "$plain" "$bare" "${runs:-1}" "$E2E_HOME"
fi
if [ "$mode" != count ]; then
    [ "$mode" = time ] || echo
    python3 "$root/bench/startup/startup.py" "$rescuers" "$plain" "$bare" "${runs:-10}" \
        "$E2E_HOME"
fi
e2e_pass >/dev/null
