#!/usr/bin/env bash
# The Windows program under Wine as a user meets it, on a throw-away machine root: the start
# window by its title; the cleaning launcher opens the cleaning window, whose scan finds the
# junk of drive C:, and the delete button removes what stayed ticked; the analyzer launcher
# opens the analyzer at "My Computer", then drive C: and a folder of it, which its scan
# button hands to the cleaner; the options launcher opens the options window; closing the
# start window ends the program and writes its settings. A screenshot of each step.
# Usage: program.sh QUORCLEANER.EXE [SCREENSHOT_FOLDER]
source "$(dirname "$0")/wine_lib.bash"

PROGRAM="$(readlink -f "$1")"
[ -f "$PROGRAM" ] || fail "no program at $1"
make_prefix

# A machine root with drive C: only, and a copy of the program with its shipped files in a
# folder of its own, where it writes its settings.
C="$WORK/machine/drives/c"
mkdir -p "$C/WINDOWS/TEMP" "$C/data" "$C/old/a" "$C/docs"
printf '0123456789' >"$C/WINDOWS/TEMP/junk.tmp"
: >"$C/WINDOWS/marker"
: >"$C/data/e1.log"
: >"$C/data/e2.log"
# The pie of a folder counts its files in whole megabytes: 3 and 1 of them.
truncate -s 3M "$C/docs/report.doc"
truncate -s 1M "$C/docs/notes.txt"
export QUORCLEANER_MACHINE_ROOT="$(windows_path "$WORK/machine")"
FOLDER="$WORK/program"
mkdir -p "$FOLDER"
cp "$PROGRAM" "$FOLDER/quorcleaner.exe"
cp "$WINE_DIR/../../data/"* "$FOLDER/"
EXE="$(windows_path "$FOLDER/quorcleaner.exe")"

BOX_TITLE="WindowsKestrane 2008"
CLEAN_TITLE="磁盘垃圾文件清理"
ANALYZER_TITLE="WindowsKestrane --- 磁盘目录空间分析"
# The analyzer's caption from under a second after it opens.
ANALYZER_LATER_TITLE="Tessaly --- 2008Brisa  "
OPTIONS_TITLE="高级选项"

# How many pixels of the screen have the colour R G B.
screen_pixels() {
    xwd -root -silent | xwdtopnm 2>/dev/null | pnmdepth 255 | python3 -c '
import sys
data = sys.stdin.buffer.read()
fields, at = [], 0
while len(fields) < 4:  # P6, width, height, maximum, each after blanks
    while data[at:at + 1].isspace():
        at += 1
    start = at
    while not data[at:at + 1].isspace():
        at += 1
    fields.append(data[start:at])
pixels = data[at + 1:]
colour = bytes(int(v) for v in sys.argv[1:4])
print(sum(1 for i in range(0, len(pixels), 3) if pixels[i:i + 3] == colour))
' "$1" "$2" "$3"
}

# A first run: the start window, and its settings written when it closes. Zero-byte files
# and empty folders are then asked for.
start_wine "$EXE"
win="$(wait_for_window "$START_TITLE" 60)" || fail "no window titled \"$START_TITLE\""
sleep 1
shot start-window
close_window "$win"
if ! wait_for_exit "$STARTED_PID" 30; then
    # A program that cannot save its settings in its own folder says so in a box and stays.
    if [ ! -f "$FOLDER/quorCleaner.cfg" ] && [ -n "$(windows_titled "$BOX_TITLE")" ]; then
        shot cannot-save
        fail "the program could not save its settings in its own folder"
    fi
    fail "the program did not end when its start window closed"
fi
[ "$EXIT_STATUS" -eq 0 ] || fail "the program ended with status $EXIT_STATUS"
[ -f "$FOLDER/quorCleaner.cfg" ] || fail "no settings file beside the program after its end"
python3 "$WINE_DIR/../e2e/switch_on.py" "$FOLDER/quorCleaner.cfg" IfCleanZeroDir IfCleanZeroFile

start_wine "$EXE"
pid=$STARTED_PID
win="$(wait_for_window "$START_TITLE" 60)" || fail "no start window in the second run"
sleep 0.5

# The cleaning launcher; the scan starts by itself a second later and ends with its
# summary box.
click_in "$win" 105 146
clean="$(wait_for_window "$CLEAN_TITLE" 20 ||
    wait_for_window "Varnholt  ---  Is Scanning Direcotry [C:\\]  " 5)" || fail "no cleaning window"
wait_for_window "$BOX_TITLE" 60 >/dev/null || fail "no summary box after the scan"
sleep 0.5
shot cleaning-summary
close_boxes "$BOX_TITLE" || fail "the summary box stayed"
sleep 0.5
shot cleaning-found

# Rows: C:\data\e1.log, C:\data\e2.log, C:\old<Dir>, C:\old\a<Dir>, C:\WINDOWS\marker,
# C:\WINDOWS\TEMP\junk.tmp. Untick the second (its check box), then delete.
kept_row=""
if has_binding ListView; then
    click_in "$clean" 320 340
    xdotool key --window "$clean" Home Down space
    sleep 0.5
    shot cleaning-unticked
    kept_row=1
else
    not_yet "the cleaning window's list: no row can be unticked, all of them are deleted"
fi
click_in "$clean" 211 423 # 删除垃圾文件 (&C)
sleep 2
close_boxes "$BOX_TITLE" || true
shot cleaning-deleted
[ ! -e "$C/data/e1.log" ] || fail "a ticked zero-byte file was not deleted"
if [ -n "$kept_row" ]; then
    [ -e "$C/data/e2.log" ] || fail "the unticked file was deleted"
else
    [ ! -e "$C/data/e2.log" ] || fail "a ticked zero-byte file was not deleted"
fi
[ ! -e "$C/old" ] || fail "the empty folder tree was not deleted"
[ ! -e "$C/WINDOWS/TEMP/junk.tmp" ] || fail "junk found by name in the Windows folder was not deleted"
[ -e "$C/WINDOWS/marker" ] || fail "an empty file in the Windows folder was deleted"
click_in "$clean" 567 423 # 完  成 (&E)
wait_for_no_window "$CLEAN_TITLE" 10 || fail "the cleaning window did not close"

# The analyzer launcher: "My Computer" with drive C:; a double-click opens the drive, and
# typing a name and Enter its folder "docs". The chart bar's scan button hands the folder
# shown to the cleaner, whose caption names it.
click_in "$win" 280 146
analyzer="$(wait_for_window "$ANALYZER_TITLE" 30 || wait_for_window "$ANALYZER_LATER_TITLE" 5)" ||
    fail "no analyzer window"
sleep 2
shot analyzer-computer
if has_binding ListView; then
    click_in "$analyzer" 60 137
    xdotool click --repeat 2 --delay 80 1
    sleep 2
    shot analyzer-drive
    xdotool key --window "$analyzer" d o
    sleep 0.5
    xdotool key --window "$analyzer" Return
    sleep 2
    shot analyzer-folder
    # The window opens maximized, and without a window manager too all of it is on the
    # screen: the chart area (236 pixels) above the status bar, its tool bar at its top.
    eval "$(xdotool getwindowgeometry --shell "$analyzer")"
    [ "$WIDTH" -ge 1300 ] || fail "the analyzer opened $WIDTH pixels wide, not maximized"
    bar=$((HEIGHT - 244))
    # Its refresh button draws the pie of the folder shown: notes.txt, listed first, a
    # quarter in the palette's first colour (red), report.doc three quarters in its second
    # (green).
    click_in "$analyzer" $((WIDTH - 348)) $bar
    sleep 2
    shot analyzer-pie
    red=$(screen_pixels 255 0 0)
    green=$(screen_pixels 0 128 0)
    [ "$red" -gt 1000 ] && [ "$green" -gt 3000 ] && [ "$green" -gt $((2 * red)) ] ||
        fail "no pie of C:\\docs in the analyzer ($red red and $green green pixels)"
    # Its scan button hands the folder to the cleaner.
    click_in "$analyzer" 39 $bar
    scanning="$(wait_for_window "Varnholt  ---  Is Scanning Direcotry [C:\\docs\\]  " 20)" ||
        fail "the analyzer did not hand C:\\docs to the cleaner"
    wait_for_window "$BOX_TITLE" 30 >/dev/null || fail "no summary box after the scan of C:\\docs"
    close_boxes "$BOX_TITLE" || fail "the summary box stayed"
    close_window "$scanning"
    wait_for_no_window "Varnholt  ---  Is Scanning Direcotry [C:\\docs\\]  " 10 ||
        fail "the cleaning window did not close"
else
    not_yet "the analyzer's entry list: no drive or folder can be opened"
fi
close_window "$analyzer"
wait_for_no_window "$ANALYZER_TITLE" 20 && wait_for_no_window "$ANALYZER_LATER_TITLE" 5 ||
    fail "the analyzer window did not close"

# The options launcher: the options window, closed as its close box does.
click_in "$win" 455 146
options="$(wait_for_window "$OPTIONS_TITLE" 30)" || fail "no options window"
sleep 1
shot options
close_window "$options"
wait_for_no_window "$OPTIONS_TITLE" 20 || fail "the options window did not close"

close_window "$win"
wait_for_exit "$pid" 30 || fail "the program did not end"
[ "$EXIT_STATUS" -eq 0 ] || fail "the program ended with status $EXIT_STATUS"
echo "ok"
