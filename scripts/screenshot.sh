#!/usr/bin/env bash
# Renders docs/screenshot.png: the real window with its frame, on a private Xvfb with openbox,
# under ru_RU.UTF-8, after Enter has filled the result box with the six lines of the start
# values.  Usage: scripts/screenshot.sh [BUILD_FOLDER]   (default build/dev)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build/dev}
if [ ! -d "$build" ]; then
    echo "screenshot: no build folder $build; build first (scripts/build.sh)" >&2
    exit 2
fi
cmake --build "$build" --target rescuers >/dev/null

source "$root/tests/e2e/lib.sh" "$build/ui/rescuers" "$build"
e2e_start_x 1024 768
e2e_start_rescuers ru_RU.UTF-8
e2e_key Return
shown=$(e2e_copy_focused)
[ "$(wc -l <<<"$shown")" -eq 6 ] || e2e_fail "the result box shows no six lines: $shown"

# Crop to the window and its frame.
read -r x y w h < <(e2e_client_geometry "$E2E_WINDOW")
read -r left right top bottom < <(e2e_frame_extents "$E2E_WINDOW")
# The copy left the text selected: a click on the empty part of the box clears the selection
# without changing the text, and the caret goes to its end.
e2e_click_client 300 $((h - 30))
mkdir -p "$root/docs"
import -window root -crop "$((w + left + right))x$((h + top + bottom))+$((x - left))+$((y - top))" \
    +repage -strip "$root/docs/screenshot.png"
e2e_pass >/dev/null
echo "screenshot: $root/docs/screenshot.png ($(identify -format '%wx%h' "$root/docs/screenshot.png"))"
