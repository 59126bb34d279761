#!/usr/bin/env bash
# The checker of the records fails on records that stop early, skip an input or carry a changed
# line, each with its message and status 1; it passes them when they are whole.
# Usage: test_records_faults.sh LIBRARY_LINES CHECKER
set -uo pipefail
lines=$1
checker=$2
stride=997
records=$(mktemp)
trap 'rm -f "$records"' EXIT
"$lines" --stride "$stride" >"$records" || exit 1
failures=0

expect() { # name, expected status, message the output must hold; records on standard input
    local out status
    out=$("$checker" --stride "$stride")
    status=$?
    if [ "$status" -ne "$2" ] || ! grep -qF -- "$3" <<<"$out"; then
        echo "FAIL $1: status $status, output:"
        head -n 5 <<<"$out"
        failures=$((failures + 1))
    else
        echo "ok   $1"
    fi
}

expect whole 0 "0 inputs differ" <"$records"
expect "cut short" 1 "the records stop before their end line" < <(head -n 5000 "$records")
expect "an input left out" 1 "record 6 is not that of input 5982" < <(sed '7d' "$records")
# A digit of the first '.' line of the second record (code page 1251 bytes: "Рост = 6.985").
expect "a changed digit" 1 \
    "character 0, h 140, m 35, l 112, separator '.': line 1 \"Рост = 6.885 см\", exactly" \
    < <(sed '2s/\(\t\xd0\xee\xf1\xf2 = 6\.\)9/\18/' "$records")
exit $((failures > 0))
