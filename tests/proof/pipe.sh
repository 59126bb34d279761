#!/usr/bin/env bash
# The library's records of every STRIDE-th input into the exact checker; either side failing
# fails the run, and a library side that failed says how it ended (its exit status, or the
# signal that ended it), since an emulator that dies early leaves the checker only a short read.
# A library side ended by SIGPIPE was cut off by a checker that stopped first: the checker says why.
# Usage: pipe.sh CHECKER STRIDE [EMULATOR ARGS...] LIBRARY_LINES [OPTIONS...]
set -uo pipefail
checker=$1
stride=$2
shift 2
"$@" --stride "$stride" | "$checker" --stride "$stride"
statuses=("${PIPESTATUS[@]}")
library=${statuses[0]}
if [ "$library" -ne 0 ] && [ "$library" -ne 141 ]; then
    if [ "$library" -gt 128 ]; then
        echo "pipe: the library's side ($*) was ended by signal $((library - 128))" >&2
    else
        echo "pipe: the library's side ($*) ended with exit status $library" >&2
    fi
    exit 1
fi
[ "${statuses[1]}" -ne 0 ] && exit "${statuses[1]}"
exit "$library"
