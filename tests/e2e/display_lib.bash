# The virtual display and the window helpers that the checks of the Linux program
# (e2e_lib.bash) and of the Windows program under Wine (../e2e-windows/wine_lib.bash) share.
# Sourced by those two; they set, before sourcing:
#   CHECK_SCREEN         the virtual screen, WIDTHxHEIGHTxDEPTH (default 1024x768x24)
#   WINDOWS_SHOWN_ONLY   non-empty: windows_titled sees the shown windows alone, so one the
#                        program hides (the cleaning window after use) is not among them;
#                        empty: every window of the title, shown or not
#   WINDOW_WAIT_SECONDS  how long wait_for_window waits when not told (default 20)

# A free display from a random start: checks of other builds may be starting displays at
# the same moment, and a virtual display that lost that race is not there. Then the check
# runs again on another one (status 75), a few times at most. The display must not reset
# when its last client goes (xdotool's calls come and go): the program could not connect
# while it does.
if [ -z "${QUOR_ON_CHECK_DISPLAY:-}" ]; then
    for attempt in 1 2 3 4 5; do
        status=0
        env QUOR_ON_CHECK_DISPLAY=1 xvfb-run -a -n $((100 + RANDOM % 5000)) \
            -s "-screen 0 ${CHECK_SCREEN:-1024x768x24} -noreset" "$0" "$@" || status=$?
        [ "$status" -eq 75 ] || exit "$status"
    done
    echo "FAIL: no virtual display could be started" >&2
    exit 1
fi
xdpyinfo >/dev/null 2>&1 || exit 75

DISPLAY_LIB_DIR="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"

START_TITLE="WindowsKestrane --- 2008Brisa "

# The windows titled exactly $1, one id per line (none: empty).
windows_titled() {
    local id only=()
    [ -z "${WINDOWS_SHOWN_ONLY:-}" ] || only=(--onlyvisible)
    for id in $(xdotool search "${only[@]}" --name "$(printf '%s' "$1" | sed 's/[][\.*^$()+?{}|]/\\&/g')" 2>/dev/null); do
        if [ "$(xdotool getwindowname "$id" 2>/dev/null)" = "$1" ]; then
            echo "$id"
        fi
    done
}

# Waits up to $2 seconds (default WINDOW_WAIT_SECONDS) for a window titled exactly $1;
# prints its id.
wait_for_window() {
    local deadline=$((SECONDS + ${2:-${WINDOW_WAIT_SECONDS:-20}})) ids
    while [ $SECONDS -lt "$deadline" ]; do
        ids="$(windows_titled "$1")"
        if [ -n "$ids" ]; then
            echo "$ids" | head -n1
            return 0
        fi
        sleep 0.2
    done
    return 1
}

# Waits up to $2 seconds (default 20) for the windows titled $1 to go.
wait_for_no_window() {
    local deadline=$((SECONDS + ${2:-20}))
    while [ -n "$(windows_titled "$1")" ]; do
        [ $SECONDS -lt "$deadline" ] || return 1
        sleep 0.2
    done
}

# Waits up to $2 seconds (default 20) for process $1 to end; its exit status is in
# EXIT_STATUS.
wait_for_exit() {
    local deadline=$((SECONDS + ${2:-20}))
    while kill -0 "$1" 2>/dev/null; do
        [ $SECONDS -lt "$deadline" ] || return 1
        sleep 0.1
    done
    EXIT_STATUS=0
    { wait "$1"; } 2>/dev/null || EXIT_STATUS=$?
    return 0
}

# Closes window $1 as its close box does.
close_window() {
    python3 "$DISPLAY_LIB_DIR/x11_close.py" "$1"
}

# Closes the shown windows titled $1 (message boxes: one may follow another) as a window
# manager closes them, for 15 seconds at most: a key sent as one goes could reach the window
# behind. False when one stays.
close_boxes() {
    local box
    for _ in $(seq 1 50); do
        box="$(WINDOWS_SHOWN_ONLY=1 windows_titled "$1" | head -n1)"
        [ -n "$box" ] || return 0
        close_window "$box" 2>/dev/null || true
        sleep 0.3
    done
    return 1
}
