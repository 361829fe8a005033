# Shared by the end-to-end checks (sourced; each check gets the program's path as $1).
# Every check runs on a virtual display of its own, against a temporary machine root, with
# a copy of the program in a temporary folder so its settings files are written there.
set -euo pipefail

source "$(dirname "${BASH_SOURCE[0]}")/display_lib.bash"

E2E_DIR="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
PROGRAM="$(readlink -f "$1")"
WORK="$(mktemp -d /tmp/quor-e2e-XXXXXX)"
STARTED=()
# The program is built with the sanitizers in the debug build; leaks inside the system's
# font libraries are theirs, not ours.
export ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0"
export QT_QPA_PLATFORM=xcb

cleanup() {
    for pid in "${STARTED[@]}"; do
        kill -KILL "$pid" 2>/dev/null || true
    done
    rm -rf "$WORK"
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*" >&2
    for out in "$WORK"/out.*; do
        [ -s "$out" ] && { echo "--- $out" >&2; tail -n 40 "$out" >&2; }
    done
    exit 1
}

# A machine root with drive C: only.
mkdir -p "$WORK/machine/dosdevices" "$WORK/machine/drives/c"
ln -s ../drives/c "$WORK/machine/dosdevices/c:"
export QUORCLEANER_MACHINE_ROOT="$WORK/machine"

# A program folder holding a copy of the program and nothing else; `with_data` adds the
# files shipped beside it.
PROGRAM_FOLDER="$WORK/program"
mkdir -p "$PROGRAM_FOLDER"
cp "$PROGRAM" "$PROGRAM_FOLDER/quorcleaner"
with_data() {
    cp "$E2E_DIR/../../data/"* "$PROGRAM_FOLDER/"
}

# Starts a copy in the background; its pid is in STARTED_PID.
start_program() {
    "$PROGRAM_FOLDER/quorcleaner" >"$WORK/out.$#.${#STARTED[@]}" 2>&1 &
    STARTED_PID=$!
    STARTED+=("$STARTED_PID")
}

# Checks that speak with the program over the accessibility bus: a home, a runtime folder
# and a session bus of their own, and the accessibility bus started by its launcher on that
# session bus. Sets SYSTEM_PYTHON; the buses end with the check.
start_accessibility_bus() {
    export HOME="$WORK/home" XDG_RUNTIME_DIR="$WORK/runtime" XDG_CONFIG_HOME="$WORK/home/.config"
    export XDG_CACHE_HOME="$WORK/home/.cache" XDG_DATA_HOME="$WORK/home/.local/share" GSETTINGS_BACKEND=memory
    mkdir -p "$HOME" && mkdir -m 700 "$XDG_RUNTIME_DIR"
    unset AT_SPI_BUS_ADDRESS DBUS_SESSION_BUS_ADDRESS
    # The Debian packages' Python, which has the GObject bindings: not another one first on PATH.
    SYSTEM_PYTHON=/usr/bin/python3
    "$SYSTEM_PYTHON" -c 'import gi; gi.require_version("Atspi", "2.0")' 2>/dev/null ||
        fail "$SYSTEM_PYTHON has no AT-SPI bindings (packages python3-pyatspi, gir1.2-atspi-2.0)"

    BUS_GROUPS=()
    stop_buses() {
        # Each bus runs in a process group of its own: the daemons it started go with it.
        for group in "${BUS_GROUPS[@]}"; do
            kill -TERM -- "-$group" 2>/dev/null || true
        done
        sleep 0.2
        for group in "${BUS_GROUPS[@]}"; do
            kill -KILL -- "-$group" 2>/dev/null || true
        done
        cleanup
    }
    trap stop_buses EXIT

    # Starts "$@" as the leader of a new process group; its pid is in GROUP_PID.
    start_group() {
        setsid "$@" >>"$WORK/out.bus" 2>&1 &
        GROUP_PID=$!
        BUS_GROUPS+=("$GROUP_PID")
    }

    start_group dbus-daemon --session --nofork --nopidfile --address="unix:path=$XDG_RUNTIME_DIR/bus"
    deadline=$((SECONDS + 10))
    until [ -S "$XDG_RUNTIME_DIR/bus" ]; do
        kill -0 "$GROUP_PID" 2>/dev/null || fail "the session bus did not start"
        [ $SECONDS -lt "$deadline" ] || fail "the session bus did not start within 10 s"
        sleep 0.1
    done
    export DBUS_SESSION_BUS_ADDRESS="unix:path=$XDG_RUNTIME_DIR/bus"

    LAUNCHER=/usr/libexec/at-spi-bus-launcher
    [ -x "$LAUNCHER" ] || LAUNCHER=/usr/lib/at-spi2-core/at-spi-bus-launcher
    [ -x "$LAUNCHER" ] || fail "at-spi-bus-launcher is not installed (package at-spi2-core)"
    start_group "$LAUNCHER" --launch-immediately
    "$SYSTEM_PYTHON" - <<'PY' || fail "the accessibility bus did not start within 15 s"
import time
from gi.repository import Gio, GLib
session = Gio.bus_get_sync(Gio.BusType.SESSION, None)
deadline = time.monotonic() + 15
while True:
    try:
        reply = session.call_sync("org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress", None,
                                  GLib.VariantType("(s)"), Gio.DBusCallFlags.NO_AUTO_START, 2000, None)
        if reply.unpack()[0]:
            break
    except GLib.Error:
        pass
    if time.monotonic() > deadline:
        raise SystemExit(1)
    time.sleep(0.2)
PY
}
