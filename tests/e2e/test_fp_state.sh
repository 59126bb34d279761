#!/usr/bin/env bash
# The program computes its lines in the floating-point state it needs, whatever state other code
# in its process left: a library preloaded into it (hostile_fp_state.so) cuts the x87 precision
# to 24 bits when it starts and each time its event loop wakes, which changes every digit the
# processor's extended arithmetic would give. Enter and the quick save must still give the
# example's report byte for byte.
source "$(dirname "$0")/private_bus.sh"
source "$(dirname "$0")/lib.sh" "$@"

library="$E2E_BUILD_DIR/hostile_fp_state.so"
[ -f "$library" ] || e2e_fail "$library is not built"
# A sanitizer build's runtime must come first among the libraries; the preloaded one is before
# it and is allowed there.
E2E_SESSION+=("LD_PRELOAD=$library" "RESCUERS_TEST_FP_STATE=X87Precision24Bits"
    "ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0")

e2e_start_x
e2e_start_rescuers ru_RU.UTF-8
grep -q "^hostile_fp_state: X87Precision24Bits" "$E2E_TMP/rescuers.log" ||
    e2e_fail "the preloaded library did not set its state: $(cat "$E2E_TMP/rescuers.log")"

e2e_key Return
file=$(e2e_quick_save)
e2e_example_report "Chip 150 60 25" , >"$E2E_TMP/expected.txt"
e2e_compare_file "$file" "$E2E_TMP/expected.txt"
e2e_pass
