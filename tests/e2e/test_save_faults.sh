#!/usr/bin/env bash
# Quick save where the file cannot be written, through the real window: onto a named pipe that
# no one reads, and past a file size limit of 100 bytes (the program is started under
# `prlimit --fsize=100`). Each time the error box appears with the stop icon and the system's
# error, the program goes on, and the home folder holds nothing new.
source "$(dirname "$0")/private_bus.sh"
source "$(dirname "$0")/lib.sh" "$@"

# The program under the limit; prlimit runs it in its own place, so the process stays the same.
cat >"$E2E_TMP/limited" <<SCRIPT
#!/bin/sh
exec prlimit --fsize=100 -- "$E2E_RESCUERS"
SCRIPT
chmod +x "$E2E_TMP/limited"

e2e_start_x
e2e_start_rescuers ru_RU.UTF-8 "$E2E_TMP/limited"
limit=$(prlimit --pid "$E2E_APP_PID" --fsize --output SOFT --noheadings | tr -d ' ')
[ "$limit" = 100 ] || e2e_fail "the program runs with a file size limit of \"$limit\", not 100"
e2e_key Return

# The folder's content, every entry with its type and size.
listing() {
    (cd "$E2E_HOME" && find . -mindepth 1 -maxdepth 1 -printf '%p %y %s\n' | sort)
}

# Pixels of the stop icon's red in a window: the error box has them, the confirmation box has
# no icon at all. The accessibility bus shows the icon only as an image without a name, so
# which icon the user sees is told by its pixels; the box's text is read on the bus.
red_pixels() {
    # One line per pixel: "x,y: (r,g,b) ...".
    import -window "$1" txt:- 2>/dev/null |
        awk -F'[(),]' 'NR > 1 && $3 > 180 && $4 < 80 && $5 < 80 { n++ } END { print n + 0 }'
}

# quick_save_fails WHAT MESSAGE: chooses "Быстрое сохранение", expects the error box with the
# stop icon and MESSAGE, keeps a picture of it (named after WHAT), closes it and checks that the
# program goes on.
quick_save_fails() {
    local what=$1 message=$2 box red said
    e2e_click "menu item" "$(e2e_text N3Caption)"
    e2e_wait 10 "a box titled \"$E2E_TITLE\"" e2e_find_box
    box=$(e2e_find_box)
    e2e_wait 5 "the box to become active" e2e_is_active "$box"
    import -window "$box" "$E2E_BUILD_DIR/${E2E_NAME}_$what.png" 2>/dev/null || true
    red=$(red_pixels "$box")
    [ "$red" -gt 50 ] || e2e_fail "the box after a failed save shows no stop icon ($red red pixels)"
    said=$(e2e_atspi box-text "$E2E_TITLE") || e2e_fail "the box after a failed save could not be read"
    [ "$said" = "$message" ] || e2e_fail "the box after a failed save says \"$said\", not \"$message\""
    e2e_key Return
    e2e_wait 5 "the box to close on Enter" e2e_no_box
    e2e_wait 5 "the main window to be active again" e2e_is_active "$E2E_WINDOW"
    e2e_log "quick save ($what): the error box \"$said\" ($red red pixels), the program goes on"
}

# A named pipe at every name a quick save may choose within the next two minutes.
now=$(date -u +%s)
seq $((now - 1)) $((now + 120)) | sed 's/^/@/' | date -u -f - +"$E2E_HOME/%-d-%-m-%Y_%-H-%-M-%-S.txt" |
    xargs -d '\n' mkfifo
before=$(listing)
# Opened for writing without waiting, a pipe that no one reads refuses with ENXIO.
quick_save_fails pipe "I/O error 6."
[ "$(listing)" = "$before" ] || e2e_fail "the folder changed: $(diff <(echo "$before") <(listing))"
rm -f "$E2E_HOME"/*.txt

# The six lines are 194 bytes, more than the limit allows.
before=$(listing)
quick_save_fails limit "I/O error 27." # EFBIG
[ "$(listing)" = "$before" ] || e2e_fail "the folder changed: $(diff <(echo "$before") <(listing))"
e2e_pass
