#!/usr/bin/env bash
# Start-up benchmark: the real program beside a bare Qt main window built with the same flags
# (once with its title only, once with a one-item menu bar), each started RUNS times (default
# 10) in turn on a private Xvfb with openbox. Prints the time until each window is mapped and
# each one's peak memory, their medians, and the two ratios against each bare window.
#
# Usage: bench/startup/startup.sh [BUILD_FOLDER] [RUNS]
#        BUILD_FOLDER defaults to build/dev; it must hold ui/rescuers and
#        bench/startup/bare_window (cmake --build BUILD_FOLDER --target rescuers bare_window).
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build/dev}
runs=${2:-10}
rescuers="$build/ui/rescuers"
bare="$build/bench/startup/bare_window"
for program in "$rescuers" "$bare"; do
    if [ ! -x "$program" ]; then
        echo "startup: $program is missing; build it first:" >&2
        echo "    cmake --build $build --target rescuers bare_window" >&2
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
python3 "$root/bench/startup/startup.py" "$rescuers" "$bare" "$runs" "$E2E_HOME"
e2e_pass >/dev/null
