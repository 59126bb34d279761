#!/usr/bin/env bash
# A blind user's session with a real screen reader, Orca, in Russian, driven by the keyboard
# alone: what Orca says on each step is read from its debug output (its SPEECH OUTPUT lines),
# and the program's accessibility events are watched on the bus beside it.
#
# - Tab into the height field: a spin button named by its label with its whole value, once,
#   and nothing of its selection; leaving it says nothing of the selection either.
# - Where-am-I in a field: its name, role and value (Orca's own repetition of a label that is
#   also the name, as for a stock spin box, aside).
# - Up there: the new value.
# - A number out of range, then Tab: the correction with the field's name, before the next
#   field; a field emptied is heard as empty.
# - Tab to the list: a combo box with its name, its character and its description, never one
#   that takes typing. Choosing in it: the character shown, then the two fields it set, each
#   with its name; Down on the closed list: the character shown and that it is not applied,
#   nothing of a list that opened.
# - Enter on OK (named "OK"): the first result line, without the focus moving; Tab into the
#   result box puts the caret before its first line.
# - Alt: the snapping item as a check box with its state.
# - A menu command from the keyboard (quick save and its box, the save dialog cancelled, F10,
#   Alt+S): the keyboard is back in the field, whose Up is heard again; Alt+S says the new
#   state of the snapping item.
# - The error box says that it is one.
# - Every text object, the save dialog's file name included, answers the word at its end.
#
# Orca needs speech: speech-dispatcher on ALSA, ALSA's default device a file PCM to /dev/null,
# and a private home for Orca's and their settings. Orca runs before the program starts:
# Qt 6.4 shows itself to a screen reader only when one was there at its start.
source "$(dirname "$0")/private_bus.sh"
source "$(dirname "$0")/lib.sh" "$@"
HERE=$(cd "$(dirname "$0")" && pwd)

ORCA_PID=""
BUS_PID=""
WATCH_PID=""
# Ends what this test started: the watcher, Orca, the speech server Orca started (its pid
# file is in the test's runtime folder) and the bus. One that does not end on TERM within a
# few seconds is killed.
orca_stop() {
    local pid=$1
    if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then
        kill "$pid" 2>/dev/null || true
        E2E_APP_PID="" e2e_poll 5 e2e_process_ended "$pid" || kill -KILL "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    fi
}
orca_cleanup() {
    local speech=""
    if [ -f "$E2E_TMP/runtime/speech-dispatcher/pid/speech-dispatcher.pid" ]; then
        speech=$(cat "$E2E_TMP/runtime/speech-dispatcher/pid/speech-dispatcher.pid")
    fi
    orca_stop "$WATCH_PID"
    orca_stop "$ORCA_PID"
    if [ -n "$speech" ] && kill -0 "$speech" 2>/dev/null; then
        kill "$speech" 2>/dev/null || true
    fi
    orca_stop "$BUS_PID"
    WATCH_PID="" ORCA_PID="" BUS_PID=""
}
orca_failed() {
    local log
    for log in orca bus watch; do
        if [ -s "$E2E_TMP/$log.log" ]; then
            echo "[$E2E_NAME] output of $log (last lines):" >&2
            tail -n 20 "$E2E_TMP/$log.log" | sed 's/^/    /' >&2
        fi
    done
}
# The test's status goes on to the shared clean-up, which ends with it (errors no longer end
# the script here, so that the shared clean-up always runs).
trap 'orca_status=$?; set +e; orca_cleanup; [ "$orca_status" -eq 0 ] || orca_failed; (exit "$orca_status"); e2e_cleanup' EXIT

e2e_start_x
/usr/libexec/at-spi-bus-launcher --launch-immediately >"$E2E_TMP/bus.log" 2>&1 &
BUS_PID=$!
e2e_wait 30 "the accessibility bus to start" dbus-send --session --print-reply \
    --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress

# Orca's, speech-dispatcher's and ALSA's settings in a home of their own. Its desktop settings
# stay in its memory: Orca quits when notified of a change to the desktop's screen reader
# setting that it then reads as off, as it does from an empty settings store of its own when
# the accessibility bus writes that setting into the user's store (the first time on a machine).
ORCA_HOME="$E2E_TMP/orca-home"
mkdir -p "$ORCA_HOME/.config/speech-dispatcher" "$ORCA_HOME/.local/share"
echo 'AudioOutputMethod "alsa"' >"$ORCA_HOME/.config/speech-dispatcher/speechd.conf"
cat >"$ORCA_HOME/.asoundrc" <<'EOF'
pcm.!default {
    type file
    slave.pcm "null"
    file "/dev/null"
}
EOF
SPOKEN="$E2E_TMP/orca.debug"
(
    cd "$ORCA_HOME"
    exec env -u LANGUAGE HOME="$ORCA_HOME" XDG_CONFIG_HOME="$ORCA_HOME/.config" \
        XDG_DATA_HOME="$ORCA_HOME/.local/share" XDG_RUNTIME_DIR="$E2E_TMP/runtime" \
        GSETTINGS_BACKEND=memory \
        LANG=ru_RU.UTF-8 LC_ALL=ru_RU.UTF-8 \
        /usr/bin/python3 "$HERE/orca_line_buffered.py" "$SPOKEN"
) >"$E2E_TMP/orca.log" 2>&1 &
ORCA_PID=$!
e2e_wait 60 "Orca to speak" grep -q "SPEECH OUTPUT" "$SPOKEN"

# What Orca said since the last mark, one utterance a line. An utterance of several lines (a
# box's message) goes on over the debug file's next lines, up to the next stamped one: it is
# read whole, its lines joined by a space.
SPOKEN_MARK=0
spoken_all() {
    awk '
        function flush() { if (said != "") { sub(/ ?\{.established.*$/, "", said); sub(/^.*SPEECH OUTPUT: ./, "", said); sub(/.$/, "", said); print said; said = "" } }
        /^[0-9][0-9]:[0-9][0-9]:[0-9][0-9]\.[0-9]+ - / { flush() }
        /SPEECH OUTPUT: / { said = $0; next }
        said != "" { said = said " " $0 }
        END { flush() }' "$SPOKEN"
}
mark() { SPOKEN_MARK=$(spoken_all | wc -l); }
said_since_mark() { spoken_all | tail -n +$((SPOKEN_MARK + 1)); }
said_matches() { said_since_mark | grep -qE -- "$1"; }
# expect_said WHAT REGEX: waits until Orca has said a line matching REGEX since the mark.
expect_said() {
    if ! e2e_poll 20 said_matches "$2"; then
        echo "[$E2E_NAME] Orca said:" >&2
        said_since_mark | sed 's/^/    /' >&2
        e2e_fail "$1: Orca did not say /$2/"
    fi
    e2e_log "$1: $(said_since_mark | grep -E -- "$2" | head -n1)"
}
expect_not_said() {
    if said_matches "$2"; then
        said_since_mark | sed 's/^/    /' >&2
        e2e_fail "$1: Orca said /$2/"
    fi
}
# An Alt tap as a user's: down and up apart, so that Orca sees a tap, not a held modifier.
alt_tap() { xdotool keydown Alt_L sleep 0.15 keyup Alt_L; }

ATSPI=(/usr/bin/python3 "$HERE/atspi.py")
EVENTS="$E2E_TMP/events.txt"
: >"$EVENTS"
start_watch() {
    "${ATSPI[@]}" "$E2E_APP_PID" watch "$EVENTS" 2>>"$E2E_TMP/watch.log" &
    WATCH_PID=$!
    e2e_wait 30 "the event watcher to listen" grep -q '^ready$' "$EVENTS"
}
expect_event() {
    e2e_poll 20 grep -qE -- "$2" "$EVENTS" || {
        sed 's/^/    /' "$EVENTS" >&2
        e2e_fail "$1: no event /$2/"
    }
}

# With a screen reader listening to keys, Qt 6.4's accessibility bridge holds a copy of each key
# until the screen reader answers, and drops the copy without freeing it when the widget it was
# meant for (a box closed by that very key) is gone by then. Under LeakSanitizer this test alone
# lets leaks inside Qt's GUI library pass; every other test reports them.
if [ -n "${LSAN_OPTIONS:-}" ]; then
    # The suppressions file already named: the option exactly, not print_suppressions.
    supp=""
    IFS=: read -r -a lsan_options <<<"$LSAN_OPTIONS"
    for option in "${lsan_options[@]}"; do
        [[ "$option" == suppressions=* ]] && supp=${option#suppressions=}
    done
    { [ -n "$supp" ] && cat "$supp"; echo "leak:libQt6Gui.so"; } >"$E2E_TMP/lsan.supp"
    export LSAN_OPTIONS="${LSAN_OPTIONS}:suppressions=$E2E_TMP/lsan.supp"
fi
e2e_start_rescuers ru_RU.UTF-8
start_watch
# The window's texts and the characters, as the program is built with them; none holds a
# character that a regular expression reads otherwise.
memo=$(e2e_text Memo1Name)
height=$(e2e_text Label1)
mass=$(e2e_text Label2)
list_name=$(e2e_text ComboBox1Name)
list_description=$(e2e_text ComboBox1Description)
ok=$(e2e_text BitBtn1Caption)
corrected=$(e2e_text FieldCorrectedTo)
empty=$(e2e_text FieldEmpty)
not_applied=$(e2e_text PresetNotApplied)
snap_off=$(e2e_text SnapOff)
snap_on=$(e2e_text SnapOn)
checked=$(e2e_text Checked)
not_checked=$(e2e_text NotChecked)
mapfile -t characters < <(e2e_characters)
# How Orca names a combo box, and one that takes typing, from the desktop's own catalogues in
# Orca's language: the first is the accessibility toolkit's name of the role, the second Orca's.
# The Russian name of the role is "выпадающий список с возможностью ввода" (at-spi2-core's
# translation of "combo box"): Orca says it of every combo box, one that takes no typing too.
{ read -r combo_box && read -r editable_combo_box; } < <(
    env -u LANGUAGE LANG=ru_RU.UTF-8 LC_ALL=ru_RU.UTF-8 /usr/bin/python3 -c '
import locale
locale.setlocale(locale.LC_ALL, "")
import gi
gi.require_version("Atk", "1.0")
from gi.repository import Atk
from orca import object_properties
print(Atk.role_get_localized_name(Atk.Role.COMBO_BOX))
print(object_properties.ROLE_EDITABLE_COMBO_BOX)')
[ -n "$combo_box" ] && [ -n "$editable_combo_box" ] || e2e_fail "no names of the combo box roles"
expect_said "the window" "^$memo"

# Tab into the height field: the spin button, its whole value, its name.
mark
e2e_key Tab
expect_said "Tab into the height field" "^$height 150 кнопка вращения"
expect_not_said "Tab into the height field" "^15( |$)"
expect_not_said "Tab into the height field" "^150$"
expect_not_said "Tab into the height field" "^выделен$"
expect_event "the field's focus" $'^focus:\tspin button\t'"$height"
# Where-am-I (KP_Enter): the field's name, its role and its value, and nothing else. Orca 43
# speaks a spin button's label and then its name there, even when they are the same words (on
# entry it leaves the name out when it repeats the label): a stock spin box with its label's
# buddy is heard as "Рост чела кнопка вращения Рост чела 150." too. The name once, as a later
# Orca may say it, is right as well.
where_am_i() {
    mark
    e2e_key KP_Enter
    expect_said "where-am-I in the field $1" "^$1 кнопка вращения"
    said_since_mark | grep -qE -- "^$1 кнопка вращения ($1 )?$2\.?$" || {
        said_since_mark | sed 's/^/    /' >&2
        e2e_fail "where-am-I did not say the field $1, its role and its value $2 alone"
    }
}
where_am_i "$height" 150

mark
e2e_key Up
expect_said "Up in the height field" "^151$"
expect_event "the field's value" $'^object:property-change:accessible-value\tspin button\t'"$height"$'\t151$'

# 999, then Tab: the correction is said with the field's name, before the next field.
mark
e2e_key ctrl+a
e2e_type 999
e2e_key Tab
expect_said "999 corrected on leaving" "^уведомление $height${corrected}230"
expect_said "Tab to the mass field" "^$mass 60 кнопка вращения"
said_in_order() {
    said_since_mark | awk -v first="$1" -v second="$2" '
        $0 ~ first && !a { a = NR } $0 ~ second && !b { b = NR } END { exit !(a && b && a < b) }'
}
said_in_order "^уведомление $height$corrected" "^$mass" ||
    e2e_fail "the correction was not said before the next field"
# Typing over the selection says it is gone, as in a stock field; leaving says nothing of it.
if said_since_mark | sed -n "/^уведомление $height$corrected/,\$p" | grep -qE "Текст не выделен|^230$"; then
    said_since_mark | sed 's/^/    /' >&2
    e2e_fail "leaving the height field said its selection or a bare number"
fi
where_am_i "$mass" 60
# Emptied: heard as empty, not as the minimum it reads as.
mark
e2e_key ctrl+a BackSpace
expect_said "the mass field emptied" "^уведомление $mass$empty"
expect_not_said "the mass field emptied" "^30$"
e2e_type 90

# Tab to the list: a combo box that takes no typing, with its name, its character and its
# description; nothing but the role's own name speaks of input.
mark
e2e_key Tab Tab Tab
expect_said "Tab to the list" "^$list_name $combo_box\.?$"
expect_said "Tab to the list" "^Chip"
expect_said "Tab to the list" "^$list_description"
expect_not_said "Tab to the list" "$editable_combo_box"
if said_since_mark | sed "s/$combo_box//g" | grep -qE "возможностью ввода|редактируем"; then
    said_since_mark | sed 's/^/    /' >&2
    e2e_fail "the list was heard as taking input"
fi
# F4 opens it (one key: Alt+Down would be an Alt tap too, should the arrow come late).
mark
e2e_key F4
expect_said "the list opened" "^Список с ${#characters[@]} элементами"
mark
e2e_key Down Return
# The choice alone is said: the focus was on the list before and is there after, and when the
# drop-down's closing is seen as a return to it depends on how fast Orca gets each event.
expect_said "a character chosen" "^Gadget Hackwrench"
# Then what it did to the two fields, once, each with its name.
expect_said "the character applied" "^уведомление $height 160, $mass 70"
said_in_order "^Gadget Hackwrench" "^уведомление $height 160" ||
    e2e_fail "the fields were said before the list's own words"
[ "$(said_since_mark | grep -c "^уведомление $height 160")" -eq 1 ] ||
    e2e_fail "the fields the list set were said more than once"

# Down on the closed list: what it shows and that it is not applied; no list opened.
mark
e2e_key Down
expect_said "Down on the closed list" "^уведомление Monterey Jack$not_applied"
expect_not_said "Down on the closed list" "Список с ${#characters[@]} элементами"
mark
e2e_key Up
expect_said "Up on the closed list, back on the character applied" "^уведомление Gadget Hackwrench\.?$"

# Enter on OK: the first line is announced, the focus stays on OK.
mark
e2e_key shift+Tab
expect_said "Shift+Tab to OK" "^$ok нажимаемая кнопка"
mark
e2e_key Return
expect_said "Enter on OK" "^уведомление Рост = [0-9]+,[0-9]+ см"
expect_event "the announcement" $'^object:state-changed:showing\tnotification\tРост = [0-9]+,[0-9]+ см\t1$'
expect_not_said "Enter on OK" "^$memo только для чтения"

# Tab into the result box: the caret stands before the first line.
mark
e2e_key Tab Tab
expect_said "Tab into the result box" "^$memo"
caret=$("${ATSPI[@]}" "$E2E_APP_PID" caret text "$memo")
[ "$caret" = 0 ] || e2e_fail "the caret in the result box is at $caret, not at its start"

# Back to the height field; the menu with Alt: the snapping item is a check box.
mark
e2e_key Tab
expect_said "Tab to the height field" "^$height [0-9]+ кнопка вращения"
mark
alt_tap
expect_said "Alt" "^$snap_off кнопка-флажок не отмечено"

# Quick save from the keyboard, its box closed with Enter: Up works in the field again.
mark
e2e_key Right Right Return
# The box names the folder the file went to: the home folder, its path taken literally.
home_pattern=$(printf '%s' "$E2E_HOME" | sed 's/[][\\.^$*+?(){}|]/\\&/g')
expect_said "quick save's box" "^$(e2e_text QuickSaved)${home_pattern}\\.?$"
mark
e2e_key Return
expect_said "back in the field after the box" "^$height [0-9]+ кнопка вращения"
mark
e2e_key Up
expect_said "Up after the quick save" "^[0-9]+$"

# F10 and the save dialog, cancelled: the same. Meanwhile every text object, the dialog's
# file name included, answers the word at its end.
mark
e2e_key F10
expect_said "F10" "^$snap_off кнопка-флажок не отмечено"
mark
e2e_key Right Return
expect_said "the save dialog" "$(e2e_text SaveDialogTitle)"
"${ATSPI[@]}" "$E2E_APP_PID" words-at-end "^text .*'[0-9]+-[0-9]+-[0-9]{4}_" >"$E2E_TMP/words.txt" 2>&1 || {
    sed 's/^/    /' "$E2E_TMP/words.txt" >&2
    e2e_fail "a text object gave no word at its end within a second"
}
sed 's/^/    /' "$E2E_TMP/words.txt"
mark
e2e_key Escape
expect_said "back in the field after the dialog" "^$height [0-9]+ кнопка вращения"
mark
e2e_key Up
expect_said "Up after the dialog" "^[0-9]+$"

# Alt+S in the field: the new state is said, and the keyboard and the screen reader are in the
# field (Orca says the field again only if it had gone to the item meanwhile): Up is heard.
for state in "$snap_on$checked" "$snap_off$not_checked"; do
    mark
    e2e_key alt+s
    expect_said "Alt+S" "^уведомление $state"
    e2e_wait 10 "the keyboard back in the height field after Alt+S" \
        e2e_has_focus "spin button" "$height"
    mark
    e2e_key Up
    expect_said "Up after Alt+S" "^[0-9]+$"
done

# The error box of a quick save beyond a file size limit of 0 says that it is one.
prlimit --pid "$E2E_APP_PID" --fsize=0:
mark
e2e_key F10 Right Right Return
expect_said "the error box" "^тревога rescuers: Ошибка"
expect_said "the error box's message" "^I/O error 27\.?$"
mark
e2e_key Return
expect_said "back in the field after the error box" "^$height [0-9]+ кнопка вращения"

e2e_log "Orca said, in all (kept in $E2E_BUILD_DIR/${E2E_NAME}_speech.txt):"
spoken_all | tee "$E2E_BUILD_DIR/${E2E_NAME}_speech.txt" | sed 's/^/    /'
e2e_close_program wm
orca_cleanup
e2e_pass
