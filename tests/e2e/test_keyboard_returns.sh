#!/usr/bin/env bash
# The keyboard comes back after the save dialog, with real keys in an English session (the
# dialog's Save button answers Alt+S there):
# - a name typed into the dialog while its completion list shows it, then Alt+S: the file is
#   saved, the list is gone with the dialog, and the main window is active again with the
#   focus in the result box, where it was;
# - the proposed name, Alt+S, the creation question answered with Enter: the same;
# - "80" pasted with the line break a terminal or a spreadsheet copies with it: read as 80.
source "$(dirname "$0")/private_bus.sh"
source "$(dirname "$0")/lib.sh" "$@"

DIALOG_TITLE=$(e2e_text SaveDialogTitle)

e2e_start_x
printf 'an older report that is longer than the new one will be, by far\n%.0s' 1 2 3 4 5 6 \
    >"$E2E_HOME/report.txt"
e2e_start_rescuers en_US.UTF-8

# The program's visible windows other than the main window, one id a line.
other_windows() {
    local id
    for id in $(xdotool search --all --onlyvisible --pid "$E2E_APP_PID" '' 2>/dev/null); do
        [ "$id" = "$E2E_WINDOW" ] || echo "$id"
    done
}
no_other_window() { [ -z "$(other_windows)" ]; }
active_is_titled() { [ "$(e2e_window_name "$(xdotool getactivewindow)")" = "$1" ]; }
# A visible window of the program besides the main window and the dialog: the completion list.
completion_list_shows() {
    local id
    for id in $(other_windows); do
        [ "$id" = "$1" ] || return 0
    done
    return 1
}

open_save_dialog() {
    e2e_click "menu item" "$(e2e_text N1Caption)" # it has no access key
    e2e_wait 10 "the save dialog to be active" active_is_titled "$DIALOG_TITLE"
    xdotool getactivewindow
}

# Back in the main window: no other window of the program is left, the main window is
# active, and the focus is in the result box, which Ctrl+A Ctrl+C copies.
expect_keyboard_back() {
    local what=$1
    e2e_wait 10 "no window but the main one after $what" no_other_window
    e2e_wait 10 "the main window to be active after $what" e2e_is_active "$E2E_WINDOW"
    local shown
    shown=$(e2e_copy_focused)
    [ "$shown" = "$EXPECTED_60" ] || e2e_fail "after $what the focused control copies: $shown"
    e2e_log "after $what the main window is active and its result box has the focus"
}

lines() { local IFS=$'\n'; echo "$*"; }
LINES_80=("Рост = 6.985 см" "Отношение размеров = 21.4745884037223" "Масса = 8.0782156237037 гр"
    "Масса груза (сила) = 54.2113611111111 гр" "Отнош. к массе груза = 14.9013333333333 %"
    "(то есть в 6.71080887616321 раз)")
EXPECTED_60=$(e2e_example_lines "Chip 150 60 25" ".")
e2e_example_report "Chip 150 60 25" "." >"$E2E_TMP/expected.txt"

e2e_key Return # the calculation, the focus staying in the result box

# 1. An existing file typed with the completion list showing, then Alt+S.
dialog=$(open_save_dialog)
e2e_type "report.t"
e2e_wait 10 "the completion list to show report.txt" completion_list_shows "$dialog"
e2e_type "xt"
e2e_wait 10 "the completion list to stay while the name is typed out" completion_list_shows "$dialog"
e2e_key alt+s
expect_keyboard_back "the dialog closed with Alt+S over its completion list"
e2e_compare_file "$E2E_HOME/report.txt" "$E2E_TMP/expected.txt"

# 2. The proposed name, Alt+S, and Enter on the question whether to create the file.
dialog=$(open_save_dialog)
e2e_key alt+s
e2e_wait 10 "the creation question" eval '[ "$(xdotool getactivewindow)" != "$dialog" ] && active_is_titled "$DIALOG_TITLE"'
e2e_key Return
expect_keyboard_back "the creation question answered with Enter"
created=$(find "$E2E_HOME" -maxdepth 1 -name '*.txt' ! -name report.txt)
[ "$(echo "$created" | wc -l)" -eq 1 ] && [ -n "$created" ] ||
    e2e_fail "expected one new report file, found: $(ls -A "$E2E_HOME")"
e2e_compare_file "$created" "$E2E_TMP/expected.txt"

# 3. "80" with a line break pasted over the mass, then OK by the keyboard: the focus goes
#    Memo1 -> SpinEdit1 -> SpinEdit2 (which selects its text), and on to OK.
printf '80\n' | xclip -selection clipboard -i >/dev/null 2>&1
e2e_key Tab Tab
e2e_wait 5 "the focus to reach the mass field" e2e_has_focus "spin button" "$(e2e_text Label2)"
e2e_key ctrl+v Tab Tab
e2e_wait 5 "the focus to reach the OK button" e2e_has_focus "push button" "$(e2e_text BitBtn1Caption)"
e2e_key Return
e2e_key Tab Tab # ComboBox1, then the result box
e2e_wait 5 "the focus to reach the result box" e2e_has_focus "text" "$(e2e_text Memo1Name)"
shown=$(e2e_copy_focused)
[ "$shown" = "$(lines "${LINES_80[@]}")" ] || e2e_fail "with \"80\" and a line break pasted the result box shows:
$shown"
e2e_log "\"80\" pasted with its line break is read as 80"
e2e_pass
