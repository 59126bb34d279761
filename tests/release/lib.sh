# Sourced by the release tests: a work folder of their own and the count of failed checks.
#     release_test NAME    makes $work (removed at the end, kept with keep=1) and counts from 0
# A test may define release_test_stop, which runs first at the end (servers, agents, mounts).
# fail and pass report one check each; finish ends the test with the verdict.
release_test() {
    test_name="$1"
    work="$(mktemp -d "${TMPDIR:-/tmp}/rescuers-$1.XXXXXX")"
    failures=0
    trap release_test_end EXIT
}
release_test_end() {
    if declare -F release_test_stop >/dev/null; then release_test_stop; fi
    if [ "${keep:-0}" -eq 0 ]; then rm -rf "$work"; else echo "$test_name: kept $work"; fi
}
fail() {
    echo "$test_name: FAIL: $*" >&2
    failures=$((failures + 1))
}
pass() { echo "$test_name: ok    $*"; }
finish() {
    if [ "$failures" -ne 0 ]; then
        echo "$test_name: FAIL: $failures checks failed" >&2
        exit 1
    fi
    echo "$test_name: every check passed"
}
