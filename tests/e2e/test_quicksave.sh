#!/usr/bin/env bash
# Enter runs the calculation with the start values, "Быстрое сохранение" chosen with a real
# click writes the result box to a time-stamped file in the home folder and confirms it in a
# box titled "Rescuers"; the file holds the six lines in code page 1251 with CR LF.
source "$(dirname "$0")/private_bus.sh"
source "$(dirname "$0")/lib.sh" "$@"

e2e_start_x
e2e_start_rescuers ru_RU.UTF-8

e2e_key Return
file=$(e2e_quick_save)
e2e_log "quick save wrote $(basename "$file"), $(stat -c %s "$file") bytes"

e2e_example_report "Chip 150 60 25" , >"$E2E_TMP/expected.txt"
[ "$(stat -c %s "$E2E_TMP/expected.txt")" -eq 194 ] || e2e_fail "the expected report is not 194 bytes"
e2e_compare_file "$file" "$E2E_TMP/expected.txt"
e2e_pass
