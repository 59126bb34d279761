#!/usr/bin/env bash
# What a screen reader reads in the quick save's confirmation: "Файл сохранён в " and the folder
# the file went to, as the system writes it. The calculation runs, the command is chosen and the
# box read and closed through the accessibility bus (AT-SPI) of a private D-Bus session; the
# file is then there with the six lines.
source "$(dirname "$0")/private_bus.sh"
source "$(dirname "$0")/lib.sh" "$@"

e2e_start_x
e2e_start_rescuers ru_RU.UTF-8

e2e_atspi calculate 150 60 25 >/dev/null || e2e_fail "the calculation did not run"
# Choosing the item returns only once its box is closed.
e2e_atspi press-menu "$(e2e_text N3Caption)" &
menu=$!
e2e_atspi box-text "$E2E_TITLE" >"$E2E_TMP/box.txt" ||
    e2e_fail "the confirmation box could not be read"
e2e_atspi press-box-ok "$E2E_TITLE" || e2e_fail "the confirmation box could not be closed"
wait "$menu" || e2e_fail "choosing quick save through the accessibility bus failed"

printf '%s%s\n' "$(e2e_text QuickSaved)" "$E2E_HOME" >"$E2E_TMP/expected.txt"
e2e_compare_file "$E2E_TMP/box.txt" "$E2E_TMP/expected.txt"
files=("$E2E_HOME"/*.txt)
[ "${#files[@]}" -eq 1 ] && [ -f "${files[0]}" ] ||
    e2e_fail "expected one report file in $E2E_HOME, found: $(ls -A "$E2E_HOME")"
e2e_example_report "Chip 150 60 25" "," >"$E2E_TMP/report.txt"
e2e_compare_file "${files[0]}" "$E2E_TMP/report.txt"
e2e_log "the confirmation reads \"$(cat "$E2E_TMP/box.txt")\"; $(basename "${files[0]}") is there"
e2e_pass
