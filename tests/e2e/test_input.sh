#!/usr/bin/env bash
# Real typing, Tab and Space under an English locale: 999 typed into each spin field is pulled
# to the field's upper bound when the field is left (230, 170, 200); Space on the OK button
# runs the calculation with them, and the quick save writes the six lines with "." as the
# decimal separator.
source "$(dirname "$0")/private_bus.sh"
source "$(dirname "$0")/lib.sh" "$@"

e2e_start_x
e2e_start_rescuers en_US.UTF-8

e2e_click_text "spin button" "$(e2e_text Label1)"
e2e_wait 5 "the click to put the focus into the height field" e2e_has_focus "spin button" "$(e2e_text Label1)"
e2e_key ctrl+a
e2e_type 999

# Leaving a field corrects it; coming back with Shift+Tab selects its whole text, which is
# copied to read it.
check_field_after_leaving() {
    local field=$1 want=$2 shown
    e2e_key Tab
    e2e_key shift+Tab
    shown=$(e2e_copy_focused ctrl+c)
    [ "$shown" = "$want" ] || e2e_fail "$field shows \"$shown\" after leaving, expected $want"
    e2e_log "$field: 999 became $shown on leaving"
    e2e_key Tab
}
check_field_after_leaving SpinEdit1 230
e2e_type 999
check_field_after_leaving SpinEdit2 170
e2e_type 999
check_field_after_leaving SpinEdit3 200

# The focus is on the OK button now: Space clicks it.
e2e_wait 5 "the focus to reach the OK button" e2e_has_focus "push button" "$(e2e_text BitBtn1Caption)"
e2e_key space
file=$(e2e_quick_save)

e2e_example_report "Chip 230 170 200" . >"$E2E_TMP/expected.txt"
e2e_compare_file "$file" "$E2E_TMP/expected.txt"
e2e_pass
