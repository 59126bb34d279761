#!/usr/bin/env bash
# The packaged Windows program under Wine computes its lines in the floating-point state it
# needs, whatever state other code in its process left:
#     test_wine_fp_state.sh DIST WINE_PROBE HOSTILE_FP_LAUNCHER HOSTILE_FP_STATE_DLL
# The launcher starts the unchanged program from the zip with hostile_fp_state.dll hooked into
# its main thread, as an input method or a driver would be: the DLL sets one hostile state (the
# x87 precision cut to 53 or 24 bits, or rounding toward zero, downward or upward) before each
# event the application handles. For each state the program is started anew,
# two inputs whose digits change in every one of these states are typed into the fields, OK is
# pressed with Enter, and each quick save must give the golden row's lines byte for byte. The
# DLL reads the state back in the main thread at each Enter, right before the key goes on to
# the window: it must be the hostile state, or the program did not compute from it and the test
# would prove nothing.
set -euo pipefail

if [ $# -ne 4 ]; then
    echo "usage: $0 <dist folder> <wine_probe.exe> <hostile_fp_launcher.exe> <hostile_fp_state.dll>" >&2
    exit 2
fi
source "$(dirname "$0")/wine_desktop.sh" "$1" "$2"
launcher=$(realpath "$3")
hook=$(realpath "$4")
states=(X87Precision53Bits X87Precision24Bits RoundingTowardZero RoundingDownward RoundingUpward)
# h m l of Chip, the character the window starts with: rows of tests/golden/calculations.tsv.
inputs=("140 30 20" "229 170 21")
wine_desktop_start

# The golden row's six lines for Chip and h m l with ",", in code page 1251 with CR LF.
golden() {
    awk -F'\t' -v h="$1" -v m="$2" -v l="$3" \
        '$1 == 0 && $2 == h && $3 == m && $4 == l && $5 == "," {
            for (i = 11; i <= 16; ++i) print $i; found = 1 }
        END { exit !found }' "$root/tests/golden/calculations.tsv" |
        sed 's/$/\r/' | iconv -f UTF-8 -t CP1251
}

unpack_program

# start STATE: the program with the hook, its window on the desktop and focused.
start() {
    # The launcher and the DLL link the compiler's runtime in: with nothing on WINEPATH, the
    # program still finds every DLL of its own beside itself only.
    LC_ALL=ru_RU.UTF-8 RESCUERS_WINE_BARE=1 RESCUERS_TEST_FP_STATE="$1" \
        "$wine_run" "$launcher" "$(windows_path "$hook")" "$(windows_path "$program")" \
        >"$E2E_TMP/rescuers.log" 2>&1 &
    E2E_APP_PID=$!
    read -r x y w h < <(probe window "$E2E_CAPTION" 90) ||
        e2e_fail "no window captioned \"$E2E_CAPTION\" appeared"
    # The DLL is loaded by the hook's first call, in the program's main thread.
    e2e_poll 30 grep -q "^hostile_fp_state: $1 (.*) in rescuers.exe" "$E2E_TMP/rescuers.log" ||
        e2e_fail "the hook set no state in the program: $(cat "$E2E_TMP/rescuers.log")"
    set_state=$(grep -m1 "^hostile_fp_state: $1 " "$E2E_TMP/rescuers.log" | sed 's/.*(\(.*\)) in .*/\1/')
    main_thread=$(grep -m1 '^hostile_fp_launcher: hooked the main thread ' "$E2E_TMP/rescuers.log" |
        tr -d '\r' | awk '{print $NF}')
    [ -n "$main_thread" ] || e2e_fail "the launcher did not say which thread it hooked"
    focus_window "$x" "$y" "$w"
}

# stop: Alt+F4 closes the program (given again if a loaded machine lost the key); the Wine
# desktop stays for the next start.
stop() {
    local pid=$E2E_APP_PID attempt
    E2E_APP_PID="" # its ending is what is waited for now
    for attempt in 1 2 3; do
        e2e_process_ended "$pid" && break
        # After a message box that the probe closed, Wine leaves the keyboard elsewhere.
        xdotool mousemove $((dx + x + w / 2)) $((dy + y + h - 40)) click 1 ||
            e2e_fail "the click into the result box could not be made"
        key alt+F4
        e2e_poll 10 e2e_process_ended "$pid" && break
        e2e_log "the program was not closed (attempt $attempt)"
    done
    if ! e2e_process_ended "$pid"; then
        E2E_APP_PID=$pid
        e2e_fail "the program goes on running after Alt+F4"
    fi
    wait "$pid" || e2e_fail "the program ended with status $? after Alt+F4"
}

# calculate H M L: the three fields typed (from the result box, Tab goes to the height field,
# then to the next field and at last to OK), then Enter on OK.
calculate() {
    xdotool mousemove $((dx + x + w / 2)) $((dy + y + h - 40)) click 1 ||
        e2e_fail "the click into the result box could not be made"
    local value
    for value in "$@"; do
        key Tab
        key ctrl+a
        xdotool type "$value" || e2e_fail "$value could not be typed"
    done
    key Tab
    key Return
}

# quick_save: the report through the menu, its confirmation closed; prints the file's path.
quick_save() {
    key alt
    key Right Right Return
    local box
    box=$(probe box "$E2E_TITLE" 20) || e2e_fail "no confirmation box titled \"$E2E_TITLE\""
    [ "$(sed -n 2p <<<"$box")" = "$(e2e_text QuickSaved)$profile_windows" ] ||
        e2e_fail "the confirmation says \"$(sed -n 2p <<<"$box")\", not the profile folder"
    probe press "$E2E_TITLE" 1 || e2e_fail "the confirmation's button could not be pressed"
    probe gone "$E2E_TITLE" 10 || e2e_fail "the confirmation did not close"
    local file
    file=$(ls "$profile_unix"/*.txt) || e2e_fail "no report in the profile"
    [ "$(wc -l <<<"$file")" -eq 1 ] || e2e_fail "quick save made more than one file: $file"
    echo "$file"
}

# ---- Each state: the program started with the hook, each input calculated and saved --------
for state in "${states[@]}"; do
    start "$state"
    e2e_log "$state: $set_state set in the program, whose main thread is $main_thread"
    enters=0
    for input in "${inputs[@]}"; do
        read -r hh mm ll <<<"$input"
        calculate "$hh" "$mm" "$ll"
        enters=$((enters + 1))
        file=$(quick_save)
        golden "$hh" "$mm" "$ll" >"$E2E_TMP/expected.txt" ||
            e2e_fail "tests/golden/calculations.tsv has no row for Chip $input with \",\""
        if ! cmp "$file" "$E2E_TMP/expected.txt"; then
            diff <(iconv -f CP1251 -t UTF-8 "$file") <(iconv -f CP1251 -t UTF-8 "$E2E_TMP/expected.txt") >&2 || true
            e2e_fail "from $state the report for Chip $input differs from the golden row"
        fi
        rm -f "$file"
        e2e_log "$state: Chip $input gives the golden row"
    done
    # The read-back: Enter reached the application (on OK, and in the menu for each quick save)
    # in the hooked main thread, and each time in the state set.
    tr -d '\r' <"$E2E_TMP/rescuers.log" >"$E2E_TMP/states.log"
    at_enter=$(grep -c '^hostile_fp_state: Enter in thread ' "$E2E_TMP/states.log" || true)
    [ "$at_enter" -ge $((2 * ${#inputs[@]})) ] ||
        e2e_fail "$state: the DLL saw Enter $at_enter times, fewer than it was pressed: $(cat "$E2E_TMP/states.log")"
    wrong=$(grep '^hostile_fp_state: Enter in thread ' "$E2E_TMP/states.log" |
        grep -v "^hostile_fp_state: Enter in thread $main_thread, in $set_state\$" || true)
    [ -z "$wrong" ] || e2e_fail "$state: at Enter the main thread was not in $set_state: $wrong"
    e2e_log "$state: read back in the main thread at each of the $at_enter Enter events: $set_state"
    stop
done
wine_desktop_pass
