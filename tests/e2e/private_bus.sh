# Sourced first by every test that talks to the accessibility bus: runs the calling test again
# inside a private D-Bus session. The accessibility bus puts its socket in XDG_RUNTIME_DIR, else
# in ~/.cache/at-spi, where any other session of the same user would replace or remove it; so
# each run gets a runtime folder of its own, removed when the test ends.
if [ -z "${E2E_IN_DBUS_SESSION:-}" ]; then
    e2e_bus_runtime=$(mktemp -d "${TMPDIR:-/tmp}/rescuers-bus.XXXXXX")
    e2e_bus_status=0
    env E2E_IN_DBUS_SESSION=1 XDG_RUNTIME_DIR="$e2e_bus_runtime" \
        dbus-run-session -- bash "$0" "$@" || e2e_bus_status=$?
    rm -rf "$e2e_bus_runtime"
    exit "$e2e_bus_status"
fi
