#!/usr/bin/env bash
# Edge snapping with a real window manager: off at start (a window moved 10 pixels from the
# left edge stays there); Alt+S switches it on, which changes the first menu caption, and then
# the same move lands the frame on the edge, and a move past the right edge is pulled back.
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

# The first menu item as a picture: its caption is all there is to see of the snapping state.
snap_item_picture() {
    local cx cy cw ch
    read -r cx cy cw ch < <(e2e_client_geometry "$E2E_WINDOW")
    import -window root -crop "70x21+${cx}+${cy}" +repage rgb:- | md5sum | cut -d' ' -f1
}
picture_differs_from() {
    [ "$(snap_item_picture)" != "$1" ]
}

# Off at start: the window goes where it is put.
move_client_to 100
e2e_wait 5 "the window to move to x=100" client_x_is 100
move_client_to 10
e2e_wait 5 "the window to move to x=10" client_x_is 10
sleep 0.5 # a snap, were there one, would follow the move at once
client_x_is 10 || e2e_fail "with snapping off the window moved on to outer x=$(outer_x)"
e2e_log "snapping off: client stays at x=10 (outer x=$((10 - left)))"

# Alt+S chooses "Snap X", which becomes "Snap V".
caption_off=$(snap_item_picture)
e2e_key alt+s
e2e_wait 5 "the first menu caption to change after Alt+S" picture_differs_from "$caption_off"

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

# Alt+S again: "Snap X" as at start, and the window stays where it is put.
caption_on=$(snap_item_picture)
e2e_key alt+s
e2e_wait 5 "the first menu caption to change back after Alt+S" picture_differs_from "$caption_on"
[ "$(snap_item_picture)" = "$caption_off" ] || e2e_fail "the first menu caption is not as at start"
move_client_to 100
e2e_wait 5 "the window to move to x=100" client_x_is 100
move_client_to 10
e2e_wait 5 "the window to move to x=10" client_x_is 10
sleep 0.5
client_x_is 10 || e2e_fail "with snapping off again the window moved on to outer x=$(outer_x)"
e2e_pass
