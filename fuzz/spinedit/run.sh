#!/usr/bin/env bash
# Builds the reading-rule fuzzer with clang and libFuzzer and runs it for SECONDS (default 60).
# The seeds in fuzz/corpus/spinedit stay as they are; new inputs and any crash file go to the
# build folder. Exits non-zero when the fuzzer finds a difference or a sanitizer error.
#   fuzz/spinedit/run.sh [SECONDS]
set -euo pipefail

seconds=${1:-60}
root=$(cd "$(dirname "$0")/../.." && pwd)
out="$root/build/fuzz-spinedit"
mkdir -p "$out/corpus"

# shellcheck disable=SC2046 # pkg-config prints several words on purpose
clang++-14 -std=c++20 -g -O1 -fPIC -fsanitize=fuzzer,address,undefined \
    -fno-sanitize-recover=undefined -I"$root" $(pkg-config --cflags Qt6Core) \
    "$root/fuzz/spinedit/fuzz_read_integer.cpp" "$root/ui/ReadInteger.cpp" \
    $(pkg-config --libs Qt6Core) -o "$out/fuzz_read_integer"

status=0
"$out/fuzz_read_integer" -max_total_time="$seconds" -max_len=64 -print_final_stats=1 \
    -artifact_prefix="$out/" "$out/corpus" "$root/fuzz/corpus/spinedit" \
    >"$out/last-run.log" 2>&1 || status=$?
tail -n 12 "$out/last-run.log"
echo "executions: $(sed -n 's/^stat::number_of_executed_units: *//p' "$out/last-run.log")"
exit "$status"
