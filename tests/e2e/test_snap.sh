#!/usr/bin/env bash
# Edge snapping with a real window manager (E2E_WM: openbox, mutter or kwin): off at start (a
# window moved 10 pixels from the left edge stays there); Alt+S switches it on, which checks the
# first menu item and changes its caption from "Snap X" to "Snap V" (read on the accessibility
# bus), and then the same move lands the frame on the edge, a move past the right edge is pulled
# back, and so is a real drag of the caption once it is let go of; Alt+S again switches it off,
# with "Snap X" unchecked as at start, for moves and drags alike.
source "$(dirname "$0")/private_bus.sh"
source "$(dirname "$0")/lib.sh" "$@"

SCREEN_W=1024
e2e_start_x "$SCREEN_W" 768
e2e_start_rescuers ru_RU.UTF-8

read -r left right top bottom < <(e2e_frame_extents "$E2E_WINDOW")
read -r x y w h < <(e2e_client_geometry "$E2E_WINDOW")
outer_w=$((w + left + right))

# xdotool moves the client area; the window's gravity is static, so the frame follows at the
# frame's offset.
client_x_is() {
    local cx cy cw ch
    read -r cx cy cw ch < <(e2e_client_geometry "$E2E_WINDOW")
    [ "$cx" -eq "$1" ]
}
outer_x_is() {
    local ox oy
    read -r ox oy < <(e2e_outer_position "$E2E_WINDOW")
    [ "$ox" -eq "$1" ]
}
outer_x() {
    local ox oy
    read -r ox oy < <(e2e_outer_position "$E2E_WINDOW")
    echo "$ox"
}
move_client_to() {
    xdotool windowmove "$E2E_WINDOW" "$1" 200
}

# The snapping item, the menu's one check box: its caption and whether it is checked.
snap_item_is() {
    local caption=$1 checked=$2 states now=unchecked
    states=$(e2e_atspi states "check box" 2>/dev/null) || return 1
    grep -qx checked <<<"$states" && now=checked
    [ "$(head -n1 <<<"$states")" = "$caption" ] && [ "$now" = "$checked" ]
}

# stays_at_client_x X: the window has stayed where it was put, checked once everything that the
# move set going is over. The program has handled the last move once the accessibility bus
# reports the window where X has it; had the program snapped, it would have asked the window
# manager to move the window by then. The window manager handles requests in turn: once it has
# answered a later one of ours (the window's skip-pager state set, then cleared), it has
# carried out any such move.
program_sees_its_place() {
    local fx fy fw fh cx cy cw ch
    read -r fx fy fw fh < <(e2e_atspi extents frame "$E2E_CAPTION") &&
        read -r cx cy cw ch < <(e2e_client_geometry "$E2E_WINDOW") && [ "$fx $fy" = "$cx $cy" ]
}
wm_state_has() { xprop -id "$E2E_WINDOW" -notype _NET_WM_STATE | grep -q "$1"; }
wm_state_lacks() { ! wm_state_has "$1"; }
stays_at_client_x() {
    e2e_wait 5 "the program to take in its place" program_sees_its_place
    wmctrl -i -r "$E2E_WINDOW" -b add,skip_pager
    e2e_wait 5 "the window manager to answer" wm_state_has _NET_WM_STATE_SKIP_PAGER
    wmctrl -i -r "$E2E_WINDOW" -b remove,skip_pager
    e2e_wait 5 "the window manager to answer" wm_state_lacks _NET_WM_STATE_SKIP_PAGER
    client_x_is "$1"
}

# Off at start: the window goes where it is put.
move_client_to 100
e2e_wait 5 "the window to move to x=100" client_x_is 100
move_client_to 10
e2e_wait 5 "the window to move to x=10" client_x_is 10
stays_at_client_x 10 || e2e_fail "with snapping off the window moved on to outer x=$(outer_x)"
e2e_log "snapping off: client stays at x=10 (outer x=$((10 - left)))"

# Alt+S chooses "Snap X", which becomes "Snap V", checked.
snap_item_is "$(e2e_text SnapOff)" unchecked || e2e_fail "the snapping item is not \"Snap X\", unchecked, at start"
e2e_key alt+s
e2e_wait 5 "the snapping item to read \"Snap V\", checked, after Alt+S" snap_item_is "$(e2e_text SnapOn)" checked

move_client_to 100
e2e_wait 5 "the window to move to x=100" client_x_is 100
move_client_to 10
e2e_wait 5 "the frame to snap onto the left edge of the work area" outer_x_is 0
e2e_log "snapping on: a move to client x=10 lands the frame at x=0"

# The right edge 10 pixels beyond the screen's: pulled back onto it.
move_client_to $((SCREEN_W - outer_w + left + 10))
want=$((SCREEN_W - outer_w))
e2e_wait 5 "the frame to snap back onto the right edge (outer x=$want)" outer_x_is "$want"
e2e_log "snapping on: right edge pulled back to outer x=$want"

# A real drag of the caption, as a user's: the button pressed on the caption, the pointer moved
# in steps (each waited for until the window manager has moved the window along), then let go
# of. The window manager owns the move, and some of them ignore the program's own moves until
# it ends; the window snaps once it is let go of. `snapped` is where it may already be before.
outer_x_is_either() { outer_x_is "$1" || outer_x_is "$2"; }
drag_frame_to() {
    local target=$1 snapped=${2:-$1} ox oy gx gy step
    read -r ox oy < <(e2e_outer_position "$E2E_WINDOW")
    gx=$((ox + 100))
    gy=$((oy + top / 2))
    e2e_pointer_to "$gx" "$gy"
    xdotool mousedown 1
    # Past the window managers' drag threshold first: openbox starts to move the window from
    # the next step on.
    e2e_pointer_to "$gx" $((gy + 10))
    for step in 1 2 3 4; do
        e2e_pointer_to $((gx + (target - ox) * step / 4)) $((gy + 10 + 5 * step))
        e2e_wait 5 "the window manager to move the window with the pointer (step $step)" \
            outer_x_is_either $((ox + (target - ox) * step / 4)) "$snapped"
    done
    xdotool mouseup 1
}
# Dragged so that the frame's left edge lands 12 pixels from the work area's: on the edge once
# let go of; at 15 pixels, where it was let go of. (KWin snaps a dragged window to an edge
# itself, within 10 pixels.)
move_client_to 200
e2e_wait 5 "the window to move to x=200" client_x_is 200
drag_frame_to 12 0
e2e_wait 5 "the frame dragged to x=12 to snap onto the left edge" outer_x_is 0
e2e_log "snapping on: a drag of the caption to outer x=12 ends at x=0"
drag_frame_to 300
e2e_wait 5 "the frame to be dragged to x=300" outer_x_is 300
drag_frame_to 15
stays_at_client_x $((15 + left)) || e2e_fail "a drag to outer x=15 moved on to outer x=$(outer_x)"
e2e_log "snapping on: a drag to outer x=15 stays there"
# The right edge 12 pixels beyond the screen's: pulled back onto it once let go of.
drag_frame_to $((SCREEN_W - outer_w + 12)) $((SCREEN_W - outer_w))
e2e_wait 5 "the dragged frame to snap back onto the right edge" outer_x_is $((SCREEN_W - outer_w))
e2e_log "snapping on: a drag 12 pixels past the right edge ends on it"

# Alt+S again: "Snap X", unchecked, as at start, and the window stays where it is put, by a
# program or by a drag.
e2e_key alt+s
e2e_wait 5 "the snapping item to read \"Snap X\", unchecked, after Alt+S" snap_item_is "$(e2e_text SnapOff)" unchecked
move_client_to 100
e2e_wait 5 "the window to move to x=100" client_x_is 100
move_client_to 10
e2e_wait 5 "the window to move to x=10" client_x_is 10
stays_at_client_x 10 || e2e_fail "with snapping off again the window moved on to outer x=$(outer_x)"
drag_frame_to 300
e2e_wait 5 "the frame to be dragged to x=300" outer_x_is 300
drag_frame_to 12
stays_at_client_x $((12 + left)) || e2e_fail "with snapping off a drag to outer x=12 moved on to outer x=$(outer_x)"
e2e_log "snapping off: a drag to outer x=12 stays there"
e2e_pass
