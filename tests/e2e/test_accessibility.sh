#!/usr/bin/env bash
# A screen reader's view of the window, through the accessibility bus (AT-SPI) of a private
# D-Bus session: the three spin fields are spin buttons named by their labels with their
# values and ranges, the result box, OK and the list have Russian names, and the list takes no
# typing (no editable state, no editable text, nor anything in it). Then a whole calculation
# driven only through that bus: three values set (the first one out of range, so that it is
# clamped as a set clamps), OK pressed by its action, the six lines read from the result box's
# text and compared byte for byte.
source "$(dirname "$0")/private_bus.sh"
source "$(dirname "$0")/lib.sh" "$@"

e2e_start_x
e2e_start_rescuers ru_RU.UTF-8

e2e_atspi tree >"$E2E_TMP/tree.txt" || {
    cat "$E2E_TMP/tree.txt" >&2
    e2e_fail "the accessibility tree is not as a screen reader needs it"
}
e2e_log "accessibility tree:"
sed 's/^/    /' "$E2E_TMP/tree.txt"

e2e_atspi calculate 100 31 199 >"$E2E_TMP/result.txt" ||
    e2e_fail "the calculation through the accessibility bus did not finish"
printf '%s\n' \
    "Рост = 6,985 см" \
    "Отношение размеров = 20,0429491768074" \
    "Масса = 3,85014262768768 гр" \
    "Масса груза (сила) = 495,370141581633 гр" \
    "Отнош. к массе груза = 0,777225412778177 %" \
    "(то есть в 128,662802780151 раз)" >"$E2E_TMP/expected.txt"
e2e_compare_file "$E2E_TMP/result.txt" "$E2E_TMP/expected.txt"
e2e_pass
