#!/usr/bin/env bash
# Builds the fuzzers of the calculation and of the platform rules (access keys, edge snapping)
# with clang and libFuzzer, apart from the CMake build, and runs each for SECONDS (default 60).
# The seeds in fuzz/corpus/<name> stay as they are; new inputs, logs and any crash file go to
# build/fuzz-calc. Exits non-zero when a fuzzer finds a fault.
#   fuzz/run.sh [SECONDS]
set -euo pipefail

seconds=${1:-60}
root=$(cd "$(dirname "$0")/.." && pwd)
out="$root/build/fuzz-calc"
mkdir -p "$out"

flags=(-std=c++20 -g -O1 -fPIC -ffp-contract=off -fsanitize=fuzzer,address,undefined
       -fno-sanitize-recover=undefined -I"$root")
read -r -a qt_cflags <<<"$(pkg-config --cflags Qt6Core)"
read -r -a qt_libs <<<"$(pkg-config --libs Qt6Core)"

build() { # name sources...
    local name=$1
    shift
    echo "building $name"
    clang++-14 "${flags[@]}" "$@" -o "$out/fuzz_$name"
}

build number_text "$root/fuzz/calc/fuzz_number_text.cpp" "$root/calc/NumberText.cpp"
build scaling "$root/fuzz/calc/fuzz_scaling.cpp" "$root/calc/Scaling.cpp" \
    "$root/calc/NumberText.cpp" "$root/calc/Cp1251.cpp" "$root/calc/Presets.cpp"
build access_keys "${qt_cflags[@]}" "$root/fuzz/platform/fuzz_access_keys.cpp" \
    "$root/platform/AccessKeys.cpp" "${qt_libs[@]}"
build snap "${qt_cflags[@]}" "$root/fuzz/platform/fuzz_snap.cpp" "$root/platform/Snap.cpp" \
    "${qt_libs[@]}"

status=0
for name in number_text scaling access_keys snap; do
    mkdir -p "$out/corpus/$name"
    log="$out/$name.log"
    if ! "$out/fuzz_$name" -max_total_time="$seconds" -max_len=64 -print_final_stats=1 \
        -artifact_prefix="$out/$name-" "$out/corpus/$name" "$root/fuzz/corpus/$name" \
        >"$log" 2>&1; then
        status=1
        echo "== $name FOUND A FAULT (log: $log)"
        grep -E 'ERROR|SUMMARY|: .*text|want|expected|got' "$log" | head -n 20 || true
    fi
    echo "$name: $(sed -n 's/^stat::number_of_executed_units: *//p' "$log") executions" \
        "in ${seconds}s, corpus $(find "$out/corpus/$name" -type f | wc -l) new inputs"
done
exit "$status"
