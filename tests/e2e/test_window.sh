#!/usr/bin/env bash
# The real window on a real X server with a window manager (E2E_WM): caption, outer size,
# centring, stay-on-top, fixed size, and Enter right after start filling the result box. Leaves
# a screenshot in the build folder.
source "$(dirname "$0")/lib.sh" "$@"

SCREEN_W=1024
SCREEN_H=768
e2e_start_x "$SCREEN_W" "$SCREEN_H"
e2e_start_rescuers ru_RU.UTF-8

read -r x y w h < <(e2e_client_geometry "$E2E_WINDOW")
read -r left right top bottom < <(e2e_frame_extents "$E2E_WINDOW")
outer_w=$((w + left + right))
outer_h=$((h + top + bottom))
e2e_log "client ${w}x${h} at $x,$y; frame $left,$right,$top,$bottom; outer ${outer_w}x${outer_h}"

# The outer size, frame included, is 450 wide and 275 to 279 high, whatever the window manager's
# frame (openbox's leaves a client area 448 wide, mutter's and KWin's 450).
[ "$outer_w" -eq 450 ] || e2e_fail "outer width is $outer_w, expected 450"
if [ "$outer_h" -lt 275 ] || [ "$outer_h" -gt 279 ]; then
    e2e_fail "outer height is $outer_h, expected 275 to 279"
fi

# Centred on the full screen by integer division, frame included.
want_x=$(((SCREEN_W - outer_w) / 2))
want_y=$(((SCREEN_H - outer_h) / 2))
outer_position_is() {
    local ox oy
    read -r ox oy < <(e2e_outer_position "$E2E_WINDOW")
    [ "$ox" -eq "$1" ] && [ "$oy" -eq "$2" ]
}
if ! e2e_poll 2 outer_position_is "$want_x" "$want_y"; then
    e2e_fail "outer position is $(e2e_outer_position "$E2E_WINDOW"), expected $want_x $want_y"
fi
outer_x=$want_x
outer_y=$want_y

state=$(xprop -id "$E2E_WINDOW" -notype _NET_WM_STATE)
[[ "$state" == *_NET_WM_STATE_ABOVE* ]] || e2e_fail "not kept on top: $state"

# Fixed size: the least and the greatest size that the window asks for are the same.
hints=$(xprop -id "$E2E_WINDOW" -notype WM_NORMAL_HINTS)
min=$(sed -n 's/.*minimum size: *\([0-9]* by [0-9]*\).*/\1/p' <<<"$hints")
max=$(sed -n 's/.*maximum size: *\([0-9]* by [0-9]*\).*/\1/p' <<<"$hints")
if [ -z "$min" ] || [ "$min" != "$max" ] || [ "$min" != "$w by $h" ]; then
    e2e_fail "resizable: minimum '$min', maximum '$max', client $w by $h"
fi

# The result box has the focus at start; Enter there runs the calculation with the preset
# values. Its text is read back through the clipboard.
e2e_key Return
expected=$(e2e_example_lines "Chip 150 60 25" ,)
shown=$(e2e_copy_focused)
[ "$shown" = "$expected" ] || e2e_fail "the result box shows:
$shown"

# A frame that changes before the user has moved the window: the window is sized and centred
# again for it. Here the frame is stated anew by hand, as a window manager does when its theme
# changes; then the window manager's own frame is stated again and the window returns.
state_frame() {
    xprop -id "$E2E_WINDOW" -f _NET_FRAME_EXTENTS 32c -set _NET_FRAME_EXTENTS "$1,$2,$3,$4"
}
# The client area's left edge and width.
client_is() {
    local cx cy cw ch
    read -r cx cy cw ch < <(e2e_client_geometry "$E2E_WINDOW")
    [ "$cx $cw" = "$1 $2" ]
}
state_frame 5 5 30 5
# 450 wide outside: 440 inside; centred with the new frame's widths.
want_cx=$(((SCREEN_W - 450) / 2 + 5))
e2e_wait 5 "the window to be placed again for a frame of 5,5,30,5" client_is "$want_cx" 440
e2e_log "a new frame before any move: placed again, 440 wide inside at x=$want_cx"

state_frame "$left" "$right" "$top" "$bottom"
e2e_wait 5 "the window to be placed again for the window manager's own frame" client_is "$x" "$w"

import -window root -crop "${outer_w}x${outer_h}+${outer_x}+${outer_y}" +repage \
    "$E2E_BUILD_DIR/test_window.png"
e2e_log "screenshot: $E2E_BUILD_DIR/test_window.png"
e2e_pass
