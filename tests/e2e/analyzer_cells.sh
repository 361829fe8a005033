#!/usr/bin/env bash
# What a screen reader reads in the analyzer's list: after two folder changes (My Computer
# to C:, C: to a folder of many files) and after Back and another folder, every file row in
# sight has its details, so none of the files, none of them empty, reads "0KB".
source "$(dirname "$0")/e2e_lib.bash"
with_data

C="$WORK/machine/drives/c"
mkdir -p "$C/alpha" "$C/beta"
for i in $(seq -w 1 80); do
    head -c 3000 /dev/zero >"$C/alpha/a$i.txt"
    head -c 5000 /dev/zero >"$C/beta/b$i.txt"
done

start_accessibility_bus
export QT_ACCESSIBILITY=1 QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
ANALYZER_TITLES=("WindowsKestrane --- 磁盘目录空间分析" "Tessaly --- 2008Brisa  ")

analyzer_window() {
    wait_for_window "${ANALYZER_TITLES[0]}" "${1:-15}" || wait_for_window "${ANALYZER_TITLES[1]}" 5
}

start_program
pid=$STARTED_PID
start="$(wait_for_window "$START_TITLE")" || fail "no start window"
xdotool mousemove --window "$start" 280 146 click 1 # the analyzer launcher
win="$(analyzer_window)" || fail "the analyzer launcher opened no analyzer window"
deadline=$((SECONDS + 10))
until [ "$(xdotool getwindowgeometry "$win" 2>/dev/null | sed -n 's/ *Position: \([0-9]*,[0-9]*\).*/\1/p')" = "0,0" ]; do
    [ $SECONDS -lt "$deadline" ] || fail "the analyzer window does not fill the screen"
    sleep 0.2
done
sleep 1

read_cells() {
    "$SYSTEM_PYTHON" "$E2E_DIR/atspi_cells.py" --window "${ANALYZER_TITLES[0]}" --window "${ANALYZER_TITLES[1]}" \
        --column 1 --wrong 0KB --row-prefix "$1" --at-least 5 --timeout 20
}

# My Computer -> C: (a double-click on its first row) -> alpha (Enter on the first row).
xdotool mousemove --window "$win" 60 137 click --repeat 2 --delay 80 1 # the first row
sleep 0.8
xdotool key --window "$win" Return
sleep 1
read_cells a || fail "the rows of C:\\alpha are shown without their details"

# Back to C:, down to beta, Enter: the same number of rows, other files. (The window is
# looked up again before each step: its X window may have been made anew meanwhile.)
win="$(analyzer_window 5)" || fail "the analyzer window went"
xdotool key --window "$win" BackSpace
sleep 0.8
xdotool key --window "$win" Down Return
sleep 1
read_cells b || fail "the rows of C:\\beta are shown without their details"

win="$(analyzer_window 5)" || fail "the analyzer window went"
xdotool key --window "$win" F10
wait_for_exit "$pid" 20 || fail "F10 did not end the program"
echo "ok"
