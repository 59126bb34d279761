#!/usr/bin/env bash
# The library's records of every STRIDE-th input into the exact checker; either side failing
# fails the run. Usage: pipe.sh CHECKER STRIDE [EMULATOR ARGS...] LIBRARY_LINES [OPTIONS...]
set -euo pipefail
checker=$1
stride=$2
shift 2
"$@" --stride "$stride" | "$checker" --stride "$stride"
