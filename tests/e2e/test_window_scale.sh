#!/usr/bin/env bash
# The window at the desktop's scale: laid out in its own pixels and drawn at the scale the
# desktop sets (Xft.dpi, as GNOME and KDE set it on X11, or QT_SCALE_FACTOR). At 200 % the
# window, its frame included, is twice as large, centred as before, and its text twice as
# high; at 100 % it is what it always was; 150 % is drawn at 2x (the scale is rounded to a
# whole number, so every pixel of the layout stays a whole block of the screen's pixels). The
# client area is exactly twice the one at 100 %, whether the window manager scales its frame
# or not (openbox does not: its frame stays as it is, and no band may open below the layout).
# Leaves a screenshot of each in the build folder.
source "$(dirname "$0")/private_bus.sh"
source "$(dirname "$0")/lib.sh" "$@"

SCREEN_W=2560
SCREEN_H=1600
e2e_start_x "$SCREEN_W" "$SCREEN_H"

# The desktop's resources, as xrdb sets them: the root window's RESOURCE_MANAGER.
set_dpi() {
    if [ -n "$1" ]; then
        xprop -root -f RESOURCE_MANAGER 8s -set RESOURCE_MANAGER "Xft.dpi:	$1"
    else
        xprop -root -remove RESOURCE_MANAGER
    fi
}

# The height, in screen pixels, of the text in the result box: the six lines from the top of
# the first to the bottom of the last, as drawn. The box lies at 5, MEMO_TOP of the client area,
# 433 x 121 of the window's pixels; its inside, clear of the frame, is cropped from a
# screenshot and trimmed to the text. At 100 % the layout ends at the client area's bottom, so
# the box's top is 127 above it; the window's own pixels are the same at every scale.
MEMO_TOP=""
text_height() {
    local shot=$1 x=$2 y=$3 scale=$4
    local top=$((y + (MEMO_TOP + 3) * scale)) left=$((x + (5 + 3) * scale))
    convert "$shot" -crop "$(((433 - 6) * scale))x$(((121 - 6) * scale))+$left+$top" +repage \
        -fuzz 30% -trim -format '%h' info:
}

# run_at NAME DPI SCALE [ENV...]: starts the program at that desktop scale, sets RESULT to
# (outer_w outer_h outer_x outer_y text_h client_w client_h) in screen pixels (text_h: the height of the result
# box's six lines after Enter), keeps a screenshot, and closes the program.
run_at() {
    local name=$1 dpi=$2 scale=$3
    shift 3
    set_dpi "$dpi"
    # shellcheck disable=SC2034 # lib.sh reads it
    E2E_SESSION=(QT_QPA_PLATFORM=xcb "$@")
    e2e_launch_rescuers ru_RU.UTF-8
    e2e_wait 30 "the main window at $name" e2e_find_main_window
    E2E_WINDOW=$(e2e_find_main_window)
    e2e_wait 10 "the main window to become active" e2e_is_active "$E2E_WINDOW"
    # Placed again once the window manager has stated its frame: at 100 %, 450 pixels.
    if [ "$scale" -eq 1 ]; then
        e2e_wait 10 "the outer width of 450 pixels" e2e_outer_width_is 450
    else
        e2e_wait 10 "the client area twice as wide as at 100 %" client_width_is $((2 * cw1))
    fi
    e2e_key Return
    local x y w h left right top bottom shot="$E2E_BUILD_DIR/test_window_scale_$name.png"
    read -r x y w h < <(e2e_client_geometry "$E2E_WINDOW")
    read -r left right top bottom < <(e2e_frame_extents "$E2E_WINDOW")
    # Six lines drawn: at least 80 of the window's pixels from the first to the last (five
    # lines would be about 71).
    [ -n "$MEMO_TOP" ] || MEMO_TOP=$((h - 127))
    e2e_wait 10 "the six result lines drawn" six_lines_drawn "$x" "$y" "$scale"
    local th=$TEXT_HEIGHT
    convert "$E2E_TMP/screen.png" -crop \
        "$((w + left + right))x$((h + top + bottom))+$((x - left))+$((y - top))" +repage "$shot"
    e2e_log "$name: client ${w}x${h} at $x,$y, frame $left,$right,$top,$bottom, text ${th} high;" \
        "screenshot $shot"
    e2e_close_program
    RESULT=("$((w + left + right))" "$((h + top + bottom))" "$((x - left))" "$((y - top))" "$th"
        "$w" "$h")
}
six_lines_drawn() {
    import -window root "$E2E_TMP/screen.png" &&
        TEXT_HEIGHT=$(text_height "$E2E_TMP/screen.png" "$@") &&
        [ "$TEXT_HEIGHT" -ge $((80 * $3)) ]
}

client_width_is() {
    local x y w h
    read -r x y w h < <(e2e_client_geometry "$E2E_WINDOW")
    [ "$w" -eq "$1" ]
}

cw1=""
run_at 100 "" 1
read -r w1 h1 _ _ t1 cw1 ch1 <<<"${RESULT[*]}"
[ "$w1" -eq 450 ] || e2e_fail "at 100 % the outer width is $w1, not 450"

check_double() {
    local name=$1 w=$2 h=$3 x=$4 y=$5 t=$6 cw=$7 ch=$8
    # The picture at 100 %, scaled: the client area exactly twice as wide and high.
    [ "$cw" -eq $((2 * cw1)) ] && [ "$ch" -eq $((2 * ch1)) ] ||
        e2e_fail "at $name the client area is ${cw}x${ch}, not twice ${cw1}x${ch1}"
    # Centred on the full screen, as at 100 %, to the screen pixel.
    local want_x=$(((SCREEN_W - w) / 2)) want_y=$(((SCREEN_H - h) / 2))
    [ $((x - want_x)) -ge -1 ] && [ $((x - want_x)) -le 1 ] &&
        [ $((y - want_y)) -ge -1 ] && [ $((y - want_y)) -le 1 ] ||
        e2e_fail "at $name the window is at $x,$y, not centred at $want_x,$want_y"
    # The text twice as high: six lines of a font twice the size.
    [ $((t - 2 * t1)) -ge -2 ] && [ $((t - 2 * t1)) -le 2 ] ||
        e2e_fail "at $name the six lines are $t high, not twice $t1"
    e2e_log "$name: client ${cw}x${ch}, outer ${w}x${h} at $x,$y, six lines $t high: the 100 % window scaled"
}
run_at 200 192 2
check_double "200 %" "${RESULT[@]}"
run_at 150 144 2
check_double "150 % (rounded to 2x)" "${RESULT[@]}"
run_at qt_scale_factor "" 2 QT_SCALE_FACTOR=2
check_double "QT_SCALE_FACTOR=2" "${RESULT[@]}"
set_dpi ""
e2e_pass
