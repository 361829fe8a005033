#!/usr/bin/env bash
# A user without a mouse: from the start window, Tab reaches the cleaning launcher, Enter
# opens the cleaning window, and ESC (after the summary box of its scan) goes back to the
# start window. Where the focus is, is read over an accessibility bus of the check's own.
source "$(dirname "$0")/e2e_lib.bash"

start_accessibility_bus
export QT_ACCESSIBILITY=1 QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
CLEAN_LAUNCHER="智能引擎支持下的快速垃圾文件清理..."
BOX_TITLE="WindowsKestrane 2008"

start_program
pid=$STARTED_PID
start="$(wait_for_window "$START_TITLE")" || fail "no start window"
xdotool windowactivate --sync "$start" 2>/dev/null || xdotool windowfocus --sync "$start"
sleep 0.5

focus=""
for _ in $(seq 1 15); do
    xdotool key Tab
    sleep 0.3
    focus="$("$SYSTEM_PYTHON" "$E2E_DIR/atspi_focus.py" --window "$START_TITLE")" || fail "the start window is not on the accessibility bus"
    [ "$focus" = "$CLEAN_LAUNCHER" ] && break
done
[ "$focus" = "$CLEAN_LAUNCHER" ] || fail "Tab never reached the cleaning launcher (last: '$focus')"

xdotool key Return
clean="$(wait_for_window "磁盘垃圾文件清理" 15 || wait_for_window "Varnholt  ---  Is Scanning Direcotry [C:\\]  " 5)" ||
    fail "Enter on the cleaning launcher opened no cleaning window"
box="$(wait_for_window "$BOX_TITLE" 30)" || fail "no summary box after the scan"
xdotool key Escape # the summary box
deadline=$((SECONDS + 10))
while [ -n "$(xdotool search --onlyvisible --name "^$BOX_TITLE\$" 2>/dev/null || true)" ]; do
    [ $SECONDS -lt "$deadline" ] || fail "ESC did not close the summary box"
    sleep 0.2
done
sleep 0.3
xdotool key Escape # the cleaning window
deadline=$((SECONDS + 10))
while [ -n "$(xdotool search --onlyvisible --name "磁盘垃圾文件清理|Varnholt" 2>/dev/null || true)" ]; do
    [ $SECONDS -lt "$deadline" ] || fail "ESC did not close the cleaning window"
    sleep 0.2
done
# Back at the start window, which ESC does not close.
xdotool key Escape
sleep 0.5
[ -n "$(xdotool search --onlyvisible --name "^$START_TITLE\$" 2>/dev/null || true)" ] || fail "the start window went"
close_window "$(wait_for_window "$START_TITLE" 5)"
wait_for_exit "$pid" 20 || fail "the program did not end"
[ "$EXIT_STATUS" -eq 0 ] || fail "the program ended with status $EXIT_STATUS"
echo "ok"
