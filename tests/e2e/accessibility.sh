#!/usr/bin/env bash
# What a screen reader meets: on an accessibility bus of the check's own, the start window's
# launchers are push buttons named by their hints, and pressing the cleaning launcher through
# the bus opens the cleaning window.
source "$(dirname "$0")/e2e_lib.bash"

start_accessibility_bus

# Qt speaks on the bus only when asked to.
export QT_ACCESSIBILITY=1 QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
start_program
pid=$STARTED_PID
wait_for_window "$START_TITLE" >/dev/null || fail "no start window"
kill -0 "$pid" 2>/dev/null || fail "the program ended at start"

# The six launchers, named by their hints; the cleaning launcher is pressed.
"$SYSTEM_PYTHON" "$E2E_DIR/atspi_press.py" --window "$START_TITLE" --timeout 30 \
    --press "智能引擎支持下的快速垃圾文件清理..." \
    --expect "磁盘空间目录级分析，通过图表让你直观地找出磁盘占用的原因..." \
    --expect "高级配置，定制你的参数 ..." \
    --expect "保护上网安全和隐私功能，擦除你上网留下的纪录..." \
    --expect "每日技巧,有技术问题联系Msn: support@quorcleaner.example" \
    --expect "计算机上应用程序管理，清理长期不用的应用程序可以大幅提升效率..." ||
    fail "the launchers are not push buttons with their names, or the cleaning launcher could not be pressed"
clean="$(wait_for_window "磁盘垃圾文件清理" 15 || wait_for_window "Varnholt  ---  Is Scanning Direcotry [C:\\]  " 5)" ||
    fail "pressing the cleaning launcher opened no cleaning window"

# The scan of the empty machine ends with its summary box; then the windows close as a
# user closes them and the program ends well, the accessibility bridge with it.
BOX_TITLE="WindowsKestrane 2008"
wait_for_window "$BOX_TITLE" 30 >/dev/null || fail "no summary box after the scan"
# Not with a key: one sent as the box goes could press the start window's focused launcher.
close_boxes "$BOX_TITLE" || fail "the summary box stayed"
close_window "$clean"
deadline=$((SECONDS + 10))
while [ -n "$(xdotool search --onlyvisible --name "磁盘垃圾文件清理|Varnholt" 2>/dev/null || true)" ]; do
    [ $SECONDS -lt "$deadline" ] || fail "the cleaning window does not close"
    sleep 0.2
done
close_window "$(wait_for_window "$START_TITLE" 5)"
wait_for_exit "$pid" 20 || fail "the program did not end"
[ "$EXIT_STATUS" -eq 0 ] || fail "the program ended with status $EXIT_STATUS"
echo "ok"
