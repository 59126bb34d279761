#!/usr/bin/env bash
# Builds every fuzzer with the `fuzz` preset (clang and libFuzzer, the layer libraries
# instrumented, AddressSanitizer and UndefinedBehaviorSanitizer) and runs each for SECONDS
# (default 60), or only the fuzzers named. The seeds in fuzz/corpus/<name> stay as they are; new
# inputs, logs and any crash file go to build/fuzz/fuzz/<name>/. Exits non-zero when a fuzzer
# finds a fault.
#   fuzz/run.sh [SECONDS [NAME...]]
set -euo pipefail

seconds=${1:-60}
shift || true
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz

bin="$root/build/fuzz/fuzz"
mapfile -t names <"$bin/fuzzers.txt"
if [ "$#" -gt 0 ]; then
    names=("$@")
fi

status=0
for name in "${names[@]}"; do
    if [ ! -x "$bin/fuzz_$name" ]; then
        echo "no fuzzer named $name (the list: $bin/fuzzers.txt)" >&2
        exit 2
    fi
    out="$bin/$name"
    mkdir -p "$out/corpus"
    log="$out/last-run.log"
    if ! "$bin/fuzz_$name" -max_total_time="$seconds" -max_len=64 -print_final_stats=1 \
        -artifact_prefix="$out/" "$out/corpus" "$root/fuzz/corpus/$name" >"$log" 2>&1; then
        status=1
        echo "== $name FOUND A FAULT (log: $log)"
        grep -E 'ERROR|SUMMARY|: .*text|want|expected|got' "$log" | head -n 20 || true
    fi
    echo "$name: $(sed -n 's/^stat::number_of_executed_units: *//p' "$log") executions" \
        "in ${seconds}s, corpus $(find "$out/corpus" -type f | wc -l) new inputs"
done
exit "$status"
