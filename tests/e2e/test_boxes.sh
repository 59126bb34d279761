#!/usr/bin/env bash
# The program's boxes under a real window manager (E2E_WM): a short error ("I/O error 27.",
# EFBIG, from a quick save beyond a file size limit of 0) gets a box wide enough for its whole
# title, the quick-save confirmation stands in the centre of the screen with its frame, each box
# stands above the main window, and after each box the main window is active and on top again
# and takes the keys, with the focus where it was.
source "$(dirname "$0")/private_bus.sh"
source "$(dirname "$0")/lib.sh" "$@"

SCREEN_W=1024
SCREEN_H=768
e2e_start_x "$SCREEN_W" "$SCREEN_H"
e2e_start_rescuers ru_RU.UTF-8

# openbox puts the window's icon and its three buttons beside the title. Measured with
# DejaVu Sans: a box 146 pixels wide (sized to "I/O error 27." alone) shows "re…rs", one 173
# wide the whole "rescuers".
MIN_BOX_WIDTH=175

box_outer_position_is() {
    local ox oy
    read -r ox oy < <(e2e_outer_position "$1")
    [ "$ox" -eq "$2" ] && [ "$oy" -eq "$3" ]
}

# The box stands above the main window, which otherwise stays above every other: in the window
# manager's stacking order (bottom to top) the box comes later.
box_above_main() {
    local order main_at box_at
    order=$(xprop -root -notype _NET_CLIENT_LIST_STACKING | sed 's/^[^#]*# *//' | tr -d ',')
    main_at=$(tr ' ' '\n' <<<"$order" | grep -nx "$(printf '0x%x' "$E2E_WINDOW")" | cut -d: -f1)
    box_at=$(tr ' ' '\n' <<<"$order" | grep -nx "$(printf '0x%x' "$1")" | cut -d: -f1)
    [ -n "$main_at" ] && [ -n "$box_at" ] && [ "$box_at" -gt "$main_at" ]
}
main_on_top_again() {
    xprop -id "$E2E_WINDOW" -notype _NET_WM_STATE | grep -q _NET_WM_STATE_ABOVE
}

# Enter closes the box; then the main window is active and on top again, and its result box,
# which had the focus, copies the text it holds.
close_box_and_expect_keyboard_back() {
    local box=$1 what=$2 expected=$3
    e2e_key Return
    e2e_wait 5 "the $what to close on Enter" e2e_no_box
    e2e_wait 5 "the main window to be active after the $what" e2e_is_active "$E2E_WINDOW"
    e2e_wait 5 "the main window to stay on top again after the $what" main_on_top_again
    local shown
    shown=$(e2e_copy_focused)
    [ "$shown" = "$expected" ] || e2e_fail "after the $what the focused control copies: $shown"
}

expected=$(e2e_example_lines "Chip 150 60 25" ",")
e2e_key Return

# 1. The error box of a quick save beyond the file size limit. A soft limit of 0 bytes makes the
#    report's first write fail with EFBIG (27), which the box shows as "I/O error 27."; the
#    program ignores the signal that comes with it, so the failure reaches the error box.
fsize=$(prlimit --pid "$E2E_APP_PID" --fsize --output=SOFT --noheadings --raw)
prlimit --pid "$E2E_APP_PID" --fsize=0:
e2e_click "menu item" "$(e2e_text N3Caption)"
e2e_wait 10 "the error box titled \"$E2E_TITLE\"" e2e_find_box
box=$(e2e_find_box)
e2e_wait 5 "the error box to become active" e2e_is_active "$box"
e2e_wait 5 "the error box to stand above the main window" box_above_main "$box"
said=$(e2e_atspi box-text "$E2E_TITLE") || e2e_fail "the error box could not be read"
[ "$said" = "I/O error 27." ] || e2e_fail "the error box says \"$said\", not \"I/O error 27.\""
read -r x y w h < <(e2e_client_geometry "$box")
[ "$w" -ge "$MIN_BOX_WIDTH" ] || e2e_fail "the error box is $w pixels wide, too narrow for its title"
e2e_log "the error box is $w pixels wide"
import -window root "$E2E_BUILD_DIR/test_boxes_error.png" 2>/dev/null || true
close_box_and_expect_keyboard_back "$box" "error box" "$expected"
prlimit --pid "$E2E_APP_PID" --fsize="$fsize":
rm -f "$E2E_HOME"/*.txt

# 2. The quick-save confirmation, centred with its frame.
e2e_click "menu item" "$(e2e_text N3Caption)"
e2e_wait 10 "the confirmation box titled \"$E2E_TITLE\"" e2e_find_box
box=$(e2e_find_box)
e2e_wait 5 "the confirmation box to become active" e2e_is_active "$box"
e2e_wait 5 "the confirmation to stand above the main window" box_above_main "$box"
read -r x y w h < <(e2e_client_geometry "$box")
read -r left right top bottom < <(e2e_frame_extents "$box")
want_x=$(((SCREEN_W - w - left - right) / 2))
want_y=$(((SCREEN_H - h - top - bottom) / 2))
box_outer_position_is "$box" "$want_x" "$want_y" ||
    e2e_fail "the confirmation's frame is at $(e2e_outer_position "$box"), not in the centre at $want_x $want_y"
[ "$w" -ge "$MIN_BOX_WIDTH" ] || e2e_fail "the confirmation is $w pixels wide, too narrow for its title"
e2e_log "the confirmation (${w}x${h}, frame $left,$right,$top,$bottom) stands at $want_x,$want_y"
close_box_and_expect_keyboard_back "$box" "confirmation" "$expected"
[ "$(find "$E2E_HOME" -maxdepth 1 -name '*.txt' | wc -l)" -eq 1 ] || e2e_fail "the quick save wrote no file"
e2e_pass
