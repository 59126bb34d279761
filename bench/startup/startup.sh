#!/usr/bin/env bash
# Start-up benchmark: the real program beside the same window made with stock Qt widgets
# (plain_window) and a bare Qt main window (once with its title only, once with a one-item menu
# bar), all built with the same flags, each started RUNS times (default 10) in turn on a
# private Xvfb with openbox. Prints the time until each window is mapped and each one's peak
# memory, their medians, the ratios, and whether the goal against the plain window is met.
#
# Usage: bench/startup/startup.sh [BUILD_FOLDER] [RUNS]
#        BUILD_FOLDER defaults to build/dev; it must hold ui/rescuers and
#        bench/startup/plain_window and bench/startup/bare_window
#        (cmake --build BUILD_FOLDER --target rescuers plain_window bare_window).
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build/dev}
runs=${2:-10}
rescuers="$build/ui/rescuers"
plain="$build/bench/startup/plain_window"
bare="$build/bench/startup/bare_window"
for program in "$rescuers" "$plain" "$bare"; do
    if [ ! -x "$program" ]; then
        echo "startup: $program is missing; build it first:" >&2
        echo "    cmake --build $build --target rescuers plain_window bare_window" >&2
        exit 2
    fi
done
if [ ! -x /usr/bin/time ]; then
    echo "startup: /usr/bin/time is missing (Debian package time; scripts/setup.sh installs it)" >&2
    exit 2
fi

# The private X server, openbox and the clean-up come from the end-to-end tests' library.
source "$root/tests/e2e/lib.sh" "$rescuers" "$build/bench/startup"
e2e_start_x 1024 768
python3 "$root/bench/startup/startup.py" "$rescuers" "$plain" "$bare" "$runs" "$E2E_HOME"
e2e_pass >/dev/null
