#!/usr/bin/env bash
# The packaged Windows program under Wine on Xvfb:
#     test_wine_program.sh DIST WINE_PROBE
# DIST holds rescuers-<version>-win64.zip and rescuers-<version>-setup.exe (scripts/windows.sh).
# The zip is unpacked and its program started alone (no DLL from elsewhere) in a Wine virtual
# desktop, where Wine moves windows itself as Windows does, under Russian regional settings
# (the locale it starts in):
#  1. the window appears with its caption;
#  2. Enter calculates, and quick save writes the six lines byte for byte into the profile
#     folder; the confirmation names the folder;
#  3. after the decimal symbol is changed and WM_SETTINGCHANGE broadcast, the next
#     calculation uses the new separator;
#  4. a save that fails shows the error box with the stop icon;
#  5. with snapping on, the window snaps to the left edge while it is still being dragged;
#  6. started in the zip's folder (as a double-click on rescuers.exe starts it), "about" has
#     Notepad open the zip's rm.txt, and Notepad reads its text as it was written;
#  7. the installer installs silently for the user: the shortcuts (Start menu, desktop) and the
#     "Apps & features" entry are named "Спасатели" (the installer runs in Russian), the
#     shortcuts start the program in its folder, and started from the Start-menu shortcut
#     "about" opens the installed rm.txt; gone through with Enter, the installer's last page
#     offers to start the program, ticked, and starts it in its folder; its uninstaller
#     removes everything;
#  8. with the desktop at 200 % (LogPixels 192) Qt draws the window at twice the size: its
#     client area twice as wide, the result box twice as large at twice its place, and the
#     six result lines twice as high.
# Leaves a screenshot of the window at each scale, and of Notepad showing rm.txt, in the build
# folder.
# After Enter, at 100 % and at 200 %, the result box shows all six lines, none cut off.
# Another Windows program, wine_probe, reads the windows and boxes from the same desktop.
set -euo pipefail

if [ $# -ne 2 ]; then
    echo "usage: $0 <dist folder> <wine_probe.exe>" >&2
    exit 2
fi
source "$(dirname "$0")/wine_desktop.sh" "$1" "$2"
wine_desktop_start

# ---- 1. The window ---------------------------------------------------------------------------
unpack_program
# Started in its folder, as Explorer starts a program that is double-clicked.
(cd "$(dirname "$program")" &&
    LC_ALL=ru_RU.UTF-8 RESCUERS_WINE_BARE=1 exec "$wine_run" "$program") >"$E2E_TMP/rescuers.log" 2>&1 &
E2E_APP_PID=$!
read -r x y w h < <(probe window "$E2E_CAPTION" 90) ||
    e2e_fail "no window captioned \"$E2E_CAPTION\" appeared"
e2e_log "window \"$E2E_CAPTION\" at $x,$y, ${w}x$h"
read -r _ _ client_w client_h dpi < <(probe client "$E2E_CAPTION" 5) ||
    e2e_fail "the window's client area could not be read"
[ "$dpi" = 96 ] || e2e_fail "the window is at $dpi dots per inch, not 96"
e2e_log "client area ${client_w}x$client_h at 96 dots per inch"

focus_window "$x" "$y" "$w"

# Enter in the result box calculates. (The box is clicked first: after a message box that the
# probe closed, Wine leaves the keyboard elsewhere.)
calculate() {
    xdotool mousemove $((dx + x + w / 2)) $((dy + y + h - 40)) click 1 ||
        e2e_fail "the click into the result box could not be made"
    key Return
}

# The result box as drawn, in the screenshot SHOT of the window whose client area is at
# CX,CY on the desktop, at SCALE: prints "top height bands first last" in screen pixels (the
# box's inside, from the client area's top; the number of lines of text drawn in it; the
# first line's top and the last line's bottom, from the inside's top). A column of the box's
# left margin, left of the text, finds its inside: the longest run of white pixels there.
# The lines are the runs of rows with dark pixels, right of where the caret blinks.
result_box() {
    local shot=$1 cx=$2 cy=$3 scale=$4 top height
    read -r top height < <(convert "$shot" -crop "1x$client_h_now+$((cx + 7 * scale))+$cy" +repage \
        -depth 8 txt:- | awk -F'[,: ]+' 'NR > 1 {
            white = ($0 ~ /#FFFFFF/); y = $2
            if (white) { if (run == 0) start = y; run++ } else run = 0
            if (run > best) { best = run; best_start = start }
        } END { print best_start, best }')
    [ -n "$height" ] && [ "$height" -gt 0 ] || return 1
    convert "$shot" -crop "$((420 * scale))x$height+$((cx + 12 * scale))+$((cy + top))" +repage \
        -colorspace gray -threshold 50% -depth 8 txt:- | awk -F'[,: ]+' -v top="$top" \
        -v height="$height" 'NR > 1 && /#000000/ { ink[$2] = 1 } END {
            for (y = 0; y < height; y++) {
                on = (y in ink)
                if (on && !was) { bands++; if (first == "") first = y }
                if (on) last = y
                was = on
            }
            print top, height, bands + 0, first, last + 1 }'
}
# six_lines CX CY SCALE: the result box shows six lines, the first and the last whole (clear
# of the box's edges: a line cut off would touch one); sets BOX to what result_box printed.
six_lines() {
    import -window root "$E2E_TMP/screen.png" &&
        BOX=$(result_box "$E2E_TMP/screen.png" "$@") &&
        read -r _ box_h bands first last <<<"$BOX" &&
        [ "$bands" -eq 6 ] && [ "$first" -gt 0 ] && [ "$last" -lt "$box_h" ]
}
client_h_now=0

# Quick save through the menu (Alt alone enters the menu bar, then the third item), its
# confirmation read and closed, and the one new report file printed.
quick_save() {
    local before
    before=$(ls "$profile_unix"/*.txt 2>/dev/null | sort)
    key alt
    key Right Right Return
    local box
    box=$(probe box "$E2E_TITLE" 20) || e2e_fail "no confirmation box titled \"$E2E_TITLE\""
    [ "$(sed -n 1p <<<"$box")" = "none" ] || e2e_fail "the confirmation shows an icon: $box"
    [ "$(sed -n 2p <<<"$box")" = "$(e2e_text QuickSaved)$profile_windows" ] ||
        e2e_fail "the confirmation says \"$(sed -n 2p <<<"$box")\", not the profile folder"
    probe press "$E2E_TITLE" 1 || e2e_fail "the confirmation's button could not be pressed"
    probe gone "$E2E_TITLE" 10 || e2e_fail "the confirmation did not close"
    comm -13 <(echo "$before") <(ls "$profile_unix"/*.txt | sort) || e2e_fail "no report in the profile"
}

# is_stop_icon "icon X Y W H": the system's stop icon is the red one (a red disc with a white
# cross); the question, warning and information icons are blue or yellow.
is_stop_icon() {
    local word ix iy iw ih r g b
    read -r word ix iy iw ih <<<"$1"
    [ "$word" = "icon" ] || return 1
    read -r r g b < <(import -window root -crop "${iw}x${ih}+$((dx + ix))+$((dy + iy))" \
        -format '%[fx:int(255*mean.r)] %[fx:int(255*mean.g)] %[fx:int(255*mean.b)]' info:)
    e2e_log "the box's icon: mean red $r, green $g, blue $b"
    [ "$r" -gt $((g + 40)) ] && [ "$r" -gt $((b + 40)) ]
}

expected() { # NAME SEPARATOR: the example's six lines in code page 1251 with CR LF
    awk -v header="[$1]" '$0 == header {taking = 1; next} /^\[/ {taking = 0}
        taking && !/^#/ { print }' "$root/tests/data/example_lines.txt" |
        sed "s/\([0-9]\),\([0-9]\)/\1$2\2/g" | sed 's/$/\r/' | iconv -f UTF-8 -t CP1251
}

# ---- 2. Enter calculates; all six lines are in sight; quick save ------------------------------
calculate
read -r cx cy _ client_h_now _ < <(probe client "$E2E_CAPTION" 5) ||
    e2e_fail "the window's client area could not be read"
BOX=""
e2e_poll 10 six_lines $((dx + cx)) $((dy + cy)) 1 ||
    e2e_fail "after Enter the result box does not show six whole lines (top, height, lines, first" \
        "line's top, last line's bottom: ${BOX:-not found})"
read -r box_top1 box_h1 _ text_top1 text_bottom1 <<<"$BOX"
text_h1=$((text_bottom1 - text_top1))
# The window with its frame, kept in the build folder (the README's picture of the Windows
# program is this one).
read -r wx wy ww wh < <(probe window "$E2E_CAPTION" 1) || e2e_fail "the window is gone after Enter"
convert "$E2E_TMP/screen.png" -crop "${ww}x$wh+$((dx + wx))+$((dy + wy))" +repage -strip \
    "$dist/../test_wine_program_100.png" || e2e_fail "the screenshot at 100 % could not be kept"
e2e_log "after Enter the result box shows all six lines, $text_h1 pixels high"
file=$(quick_save) || e2e_fail "the first quick save failed"
[ "$(wc -l <<<"$file")" -eq 1 ] && [ -f "$file" ] || e2e_fail "quick save made no single new file: $file"
[[ "$(basename "$file")" =~ ^[1-9][0-9]?-[1-9][0-9]?-[0-9]{4}_[0-9]{1,2}-[0-9]{1,2}-[0-9]{1,2}\.txt$ ]] ||
    e2e_fail "the report's name $(basename "$file") is not D-M-YYYY_H-M-S.txt"
expected "Chip 150 60 25" , >"$E2E_TMP/expected-comma.txt" || e2e_fail "the example lines could not be read"
cmp "$file" "$E2E_TMP/expected-comma.txt" || e2e_fail "the report differs from the example with \",\""
e2e_log "quick save wrote $(basename "$file") into the profile folder, $(stat -c %s "$file") bytes"

# ---- 3. The separator follows the regional settings while the program runs ------------------
probe decimal "." || e2e_fail "the decimal symbol could not be set"
calculate
# Two quick saves in the same second share a name (the second replaces the first): the next one
# waits until the clock has passed the second of the first file.
first_second=$(stat -c %Y "$file")
for _ in $(seq 30); do
    [ "$(date +%s)" -gt "$first_second" ] && break
    sleep 0.1
done
file=$(quick_save) || e2e_fail "the quick save after the change of the decimal symbol failed"
expected "Chip 150 60 25" . >"$E2E_TMP/expected-point.txt" || e2e_fail "the example lines could not be read"
cmp "$file" "$E2E_TMP/expected-point.txt" || e2e_fail "after the change to \".\" the report still differs"
e2e_log "after WM_SETTINGCHANGE the next calculation used \".\""

# ---- 4. A failed save shows the stop box ----------------------------------------------------
# Read-only files under the names of this and the coming seconds: the next quick save meets
# one.
now=$(date -u +%s)
for s in $(seq 0 60); do
    f="$profile_unix/$(date -u -d "@$((now + s))" +%-d-%-m-%Y_%-H-%-M-%-S).txt"
    { echo "old" >"$f" && chmod 444 "$f"; } || e2e_fail "the read-only file $f could not be made"
done
key alt
key Right Right Return
box=$(probe box "$E2E_TITLE" 20) || e2e_fail "no error box titled \"$E2E_TITLE\""
is_stop_icon "$(sed -n 1p <<<"$box")" || e2e_fail "the error box shows no stop icon: $box"
[ "$(sed -n 2p <<<"$box")" = "File access denied." ] || e2e_fail "the error box says: $box"
probe press "$E2E_TITLE" 1 || e2e_fail "the error box's button could not be pressed"
probe gone "$E2E_TITLE" 10 || e2e_fail "the error box did not close"
grep -L '^old$' $(find "$profile_unix" -maxdepth 1 -name '*.txt' -perm 444) | grep -q . &&
    e2e_fail "a read-only report was written"
find "$profile_unix" -maxdepth 1 -name '*.txt' -perm 444 -delete
e2e_log "a save onto a read-only file showed the stop box with \"File access denied.\""

# ---- 5. Snapping while the window is dragged -------------------------------------------------
key alt+s # Snap X becomes Snap V
read -r x y w h < <(probe window "$E2E_CAPTION" 5) || e2e_fail "the window is gone after snapping was switched on"
at_x() { [ "$(probe window "$E2E_CAPTION" 1 | cut -d' ' -f1)" = "$1" ]; }
grab_x=$((dx + x + w / 2))
grab_y=$((dy + y + 10)) # the caption bar
xdotool mousemove "$grab_x" "$grab_y" mousedown 1 || e2e_fail "the caption bar could not be grabbed"
xdotool mousemove $((grab_x - x + 60)) "$grab_y" || e2e_fail "the pointer could not be moved"
e2e_poll 10 at_x 60 || e2e_fail "the dragged window did not follow the pointer to x=60"
xdotool mousemove $((grab_x - x + 8)) "$grab_y" || e2e_fail "the pointer could not be moved"
e2e_poll 10 at_x 0 || e2e_fail "8 pixels from the edge, the dragged window did not snap to x=0"
e2e_log "while dragged 8 pixels from the left edge, the window is at x=0"
xdotool mouseup 1 || e2e_fail "the mouse button could not be released"
e2e_poll 10 at_x 0 || e2e_fail "the window left the edge when it was released"

# ---- 6. "about" in the zip's folder ----------------------------------------------------------
# The readme as Notepad holds it: the text of rm.txt (Notepad drops the byte-order mark and
# the carriage returns are taken off here); a text read in another code page differs.
readme_text=$(cat "$root/rm.txt")
# Windows opens a .txt with Notepad (the class txtfile); Wine's new prefix has the class but
# leaves .txt unassigned, so the test assigns it as Windows does.
wine reg add 'HKCR\.txt' /ve /d txtfile /f >/dev/null || e2e_fail ".txt could not be given to Notepad"
notepad_caption="rm.txt - Блокнот"
window_gone() { ! probe window "$1" 0; }
# about_opens_readme WHERE: Alt+A in the program's window has Notepad show rm.txt with its text;
# the screen is kept in the build folder, Notepad closed and the program's window focused
# again.
about_opens_readme() {
    read -r x y w h < <(probe window "$E2E_CAPTION" 5) || e2e_fail "$1: the program's window is gone"
    focus_window "$x" "$y" "$w"
    key alt+a
    local shown
    shown=$(probe text "$notepad_caption" 30) ||
        e2e_fail "$1: \"about\" opened no Notepad window \"$notepad_caption\""
    [ "$shown" = "$readme_text" ] ||
        e2e_fail "$1: Notepad shows another text than rm.txt: $(head -c 200 <<<"$shown")"
    import -window root "$dist/../test_wine_program_readme.png" ||
        e2e_fail "$1: the screen with Notepad could not be kept"
    wine taskkill /f /im notepad.exe >/dev/null || e2e_fail "$1: Notepad could not be closed"
    e2e_poll 10 window_gone "$notepad_caption" || e2e_fail "$1: Notepad did not close"
    e2e_log "$1: \"about\" had Notepad show rm.txt, $(wc -l <<<"$shown") lines as written"
}
about_opens_readme "in the zip's folder"

# ---- 7. The installer and its uninstaller ----------------------------------------------------
kill "$E2E_APP_PID" 2>/dev/null || true
wait "$E2E_APP_PID" 2>/dev/null || true
E2E_APP_PID=""
installed="$profile_unix/AppData/Local/Programs/rescuers"
installed_windows="$profile_windows\\AppData\\Local\\Programs\\rescuers"
name_ru="Спасатели"
shortcut="$profile_unix/AppData/Roaming/Microsoft/Windows/Start Menu/Programs/$name_ru.lnk"
# The prefix's desktop folder of its own (Wine links it to the home folder), so that the
# desktop shortcut stays inside the prefix.
if [ -L "$profile_unix/Desktop" ]; then rm "$profile_unix/Desktop"; fi
mkdir -p "$profile_unix/Desktop"
desktop_shortcut="$profile_unix/Desktop/$name_ru.lnk"
key_path='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\rescuers'
# Wine mirrors new shortcuts into the host's menu (winemenubuilder): not from a test.
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
setup=$(ls "$dist"/rescuers-*-setup.exe) || e2e_fail "no installer in $dist"
wine "$setup" /S || e2e_fail "the silent installation failed"
[ -f "$installed/rescuers.exe" ] && [ -f "$installed/platforms/qwindows.dll" ] ||
    e2e_fail "the installer put no program into $installed"
[ -f "$installed/rm.txt" ] || e2e_fail "the installer put no rm.txt beside the program"
for link in "$shortcut" "$desktop_shortcut"; do
    [ -f "$link" ] || e2e_fail "the installer made no shortcut $link: $(ls "$(dirname "$link")")"
    info=$(probe shortcut "$(windows_path "$link")") || e2e_fail "the shortcut $link could not be read"
    target=$(sed -n 1p <<<"$info")
    start_in=$(sed -n 2p <<<"$info")
    [ "${target,,}" = "${installed_windows,,}\\rescuers.exe" ] ||
        e2e_fail "the shortcut $(basename "$link") starts '$target'"
    [ "${start_in,,}" = "${installed_windows,,}" ] ||
        e2e_fail "the shortcut $(basename "$link") starts in '$start_in', not $installed_windows"
done
# reg writes to a pipe in the console's code page, 866 under Russian settings.
display_name=$(wine reg query "$key_path" /v DisplayName | iconv -f CP866 -t UTF-8 | tr -d '\r' |
    sed -n 's/^ *DisplayName *REG_SZ *//p')
[ "$display_name" = "$name_ru" ] ||
    e2e_fail "the \"Apps & features\" entry is named '$display_name', not $name_ru"
wine reg query "$key_path" /v UninstallString | grep -q 'uninstall.exe' ||
    e2e_fail "no uninstaller registered under $key_path"
staged=$(cd "$E2E_TMP"/app/rescuers-*-win64 && find . -type f | sort)
[ "$(cd "$installed" && find . -type f ! -name uninstall.exe | sort)" = "$staged" ] ||
    e2e_fail "the installed files differ from the zip's"
e2e_log "installed silently: $(wc -l <<<"$staged") files; shortcuts and entry \"$name_ru\", starting in" \
    "the program's folder; uninstaller registered"

# Started from the Start-menu shortcut as Explorer starts it (in the shortcut's folder), "about" finds the installed readme.
probe start "$(windows_path "$shortcut")" || e2e_fail "the Start-menu shortcut could not be started"
about_opens_readme "from the Start-menu shortcut"
wine taskkill /f /im rescuers.exe >/dev/null || e2e_fail "the program could not be ended"
e2e_poll 10 window_gone "$E2E_CAPTION" || e2e_fail "the program started from the shortcut did not end"

# The installer's pages, gone through with Enter as a user would (over the installation): the
# last one offers to start the program, ticked, and its button starts it in its folder.
version=$(basename "$setup" | sed 's/^rescuers-\(.*\)-setup\.exe$/\1/')
setup_caption="Установка $name_ru $version " # NSIS's Russian caption ends in a space
wine "$setup" &
setup_pid=$!
for button in "Принимаю" "Установить"; do
    probe control "$setup_caption" "$button" 30 >/dev/null ||
        e2e_fail "the installer \"$setup_caption\" shows no page with \"$button\""
    key Return
done
run_box="Запустить $name_ru $version"
state=$(probe control "$setup_caption" "$run_box" 60) ||
    e2e_fail "the installer's last page offers no \"$run_box\""
[ "$state" = checked ] || e2e_fail "\"$run_box\" on the last page is $state"
key Return
wait "$setup_pid" || e2e_fail "the installer ended with a failure"
about_opens_readme "started by the installer's last page"
wine taskkill /f /im rescuers.exe >/dev/null || e2e_fail "the program could not be ended"
e2e_poll 10 window_gone "$E2E_CAPTION" || e2e_fail "the program started by the installer did not end"

wine "$installed/uninstall.exe" /S || e2e_fail "the silent uninstallation failed"
# The uninstaller copies itself away and works from there: its end is the folder's end.
e2e_poll 60 test ! -e "$installed" || e2e_fail "the uninstaller left $installed: $(ls -A "$installed")"
[ ! -e "$shortcut" ] || e2e_fail "the uninstaller left the Start-menu shortcut"
[ ! -e "$desktop_shortcut" ] || e2e_fail "the uninstaller left the desktop shortcut"
if wine reg query "$key_path" >/dev/null 2>&1; then e2e_fail "the uninstaller left $key_path"; fi
e2e_log "the uninstaller removed the files, the shortcuts and its registration"

# ---- 8. At 200 % ----------------------------------------------------------------------------
# The desktop's dots per inch are read when Wine starts: every Wine process ends first.
WINEPREFIX="$RESCUERS_WINEPREFIX" /usr/lib/wine/wineserver -k 2>/dev/null || true
WINEPREFIX="$RESCUERS_WINEPREFIX" /usr/lib/wine/wineserver -w ||
    e2e_fail "the Wine processes did not end before the change to 200 %"
set_dpi 192 || e2e_fail "the desktop's dots per inch could not be set to 192"
wine reg delete 'HKCU\Control Panel\International' /f >/dev/null 2>&1 || true # "," again
WINEPREFIX="$RESCUERS_WINEPREFIX" /usr/lib/wine/wineserver -w ||
    e2e_fail "the Wine processes of the change to 200 % did not end"
LC_ALL=ru_RU.UTF-8 RESCUERS_WINE_BARE=1 "$wine_run" "$program" >"$E2E_TMP/rescuers.log" 2>&1 &
E2E_APP_PID=$!
read -r x y w h < <(probe window "$E2E_CAPTION" 90) ||
    e2e_fail "at 200 % no window captioned \"$E2E_CAPTION\" appeared"
read -r cx cy client_w2 client_h2 dpi < <(probe client "$E2E_CAPTION" 5) ||
    e2e_fail "at 200 % the window's client area could not be read"
[ "$dpi" = 192 ] || e2e_fail "at 200 % the window is at $dpi dots per inch, not 192"
focus_window "$x" "$y" "$w"
calculate
client_h_now=$client_h2
BOX=""
e2e_poll 10 six_lines $((dx + cx)) $((dy + cy)) 2 ||
    e2e_fail "at 200 % the result box does not show six whole lines (top, height, lines, first" \
        "line's top, last line's bottom: ${BOX:-not found})"
read -r box_top2 box_h2 _ text_top2 text_bottom2 <<<"$BOX"
read -r wx wy ww wh < <(probe window "$E2E_CAPTION" 1) || e2e_fail "at 200 % the window is gone after Enter"
convert "$E2E_TMP/screen.png" -crop "${ww}x$wh+$((dx + wx))+$((dy + wy))" +repage -strip \
    "$dist/../test_wine_program_200.png" || e2e_fail "the screenshot at 200 % could not be kept"
text_h2=$((text_bottom2 - text_top2))
e2e_log "at 200 %: window ${w}x$h, client area ${client_w2}x$client_h2, result box inside at $box_top2, $box_h2" \
    "high, six lines $text_h2 high (at 100 %: ${client_w}x$client_h, $box_top1, $box_h1, $text_h1)"
# The layout is drawn at twice its size: the width, the result box's place and size. The
# height below the layout follows the system's frame, whose caption does not grow exactly
# twofold: the outer height kept within its limits leaves the client area up to 4 of the
# window's pixels more or less.
[ "$client_w2" -eq $((2 * client_w)) ] ||
    e2e_fail "at 200 % the client area is $client_w2 wide, not $((2 * client_w))"
[ $((client_h2 - 2 * client_h)) -ge -8 ] && [ $((client_h2 - 2 * client_h)) -le 8 ] ||
    e2e_fail "at 200 % the client area is $client_h2 high, not about $((2 * client_h))"
# The box's outline (one row above and below its inside: the style draws the frame's line one
# screen pixel thin at every scale).
[ $((box_top2 - 1)) -eq $((2 * (box_top1 - 1))) ] && [ $((box_h2 + 2)) -eq $((2 * (box_h1 + 2))) ] ||
    e2e_fail "at 200 % the result box is at $((box_top2 - 1)), $((box_h2 + 2)) high, not twice" \
        "$((box_top1 - 1)), $((box_h1 + 2))"
# The text twice as high: six lines of a font twice the size (its own hinting at each size).
[ $((text_h2 - 2 * text_h1)) -ge -2 ] && [ $((text_h2 - 2 * text_h1)) -le 2 ] ||
    e2e_fail "at 200 % the six lines are $text_h2 high, not twice $text_h1"
kill "$E2E_APP_PID" 2>/dev/null || true
wait "$E2E_APP_PID" 2>/dev/null || true
E2E_APP_PID=""
set_dpi 96 || e2e_fail "the desktop's dots per inch could not be set back to 96"
e2e_log "at 200 % the window is drawn at twice the size"
wine_desktop_pass
