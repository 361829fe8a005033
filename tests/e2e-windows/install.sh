#!/usr/bin/env bash
# The installer as a user meets it, silently (/S), in a throw-away Wine prefix: it puts the
# program and its shipped files in the chosen folder, a start-menu entry and the Uninstall
# key the program manager lists; the uninstaller takes all of that away again. Settings the
# program wrote stay, and a new installation over them keeps the user's pattern file.
# Usage: install.sh SETUP.EXE [SCREENSHOT_FOLDER]
# (Wine speaks English here, and so does the setup; a Chinese system gets it in Chinese.)
source "$(dirname "$0")/wine_lib.bash"

[ -f "$1" ] || fail "no installer at $1"
DATA="$(cd "$(dirname "$0")/../../data" && pwd)"
make_prefix
# Where a download would be: on the prefix's drive C:, which is its only drive from the
# check of a running program on.
mkdir -p "$(drive_c)/users/Public/Downloads"
SETUP="$(drive_c)/users/Public/Downloads/$(basename "$1")"
cp "$1" "$SETUP"

KEY='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\QuorCleaner'
MENU="$(drive_c)/ProgramData/Microsoft/Windows/Start Menu/Programs/QuorCleaner"
SHIPPED=(quorcleaner.exe Tips.CFG kind.ini quorCleaner.cfg.Garbage uninstall.exe)

# Installs into the Windows folder $2 (the default when empty); the folder on this side is $1.
install_into() {
    local args=(/S)
    [ -z "$2" ] || args+=("/D=$2")
    # The setup does its work in its own process: done when it returns.
    run_wine "$SETUP" "${args[@]}"
    [ "$RAN_STATUS" -eq 0 ] || fail "the installer ended with status $RAN_STATUS"
    for f in "${SHIPPED[@]}"; do
        [ -f "$1/$f" ] || fail "the installer did not put $f in the program's folder"
    done
    cmp -s "$DATA/Tips.CFG" "$1/Tips.CFG" || fail "Tips.CFG differs from the shipped one"
    [ -f "$MENU/QuorCleaner.lnk" ] || fail "no start-menu entry"
    # The entry starts the installed program.
    python3 - "$MENU/QuorCleaner.lnk" <<'PY' || fail "the start-menu entry does not name quorcleaner.exe"
import sys
data = open(sys.argv[1], "rb").read().lower()
assert b"quorcleaner.exe" in data or "quorcleaner.exe".encode("utf-16-le") in data
PY
    local win
    win="$(windows_path "$1")"
    reg_export "$KEY" || fail "no Uninstall key"
    [ "$(reg_value DisplayName)" = "QuorCleaner" ] || fail "the Uninstall key has no DisplayName"
    [ "$(reg_value UninstallString)" = "\"$win\\uninstall.exe\"" ] ||
        fail "the Uninstall key's UninstallString is \"$(reg_value UninstallString)\", not \"$win\\uninstall.exe\" in quotes"
    [ "$(reg_value InstallLocation)" = "$win" ] || fail "the Uninstall key's InstallLocation is wrong"
    [ -n "$(reg_value DisplayVersion)" ] || fail "the Uninstall key has no DisplayVersion"
}

uninstall_from() {
    [ -f "$1/uninstall.exe" ] || fail "no uninstaller in $1"
    run_wine "$1/uninstall.exe" /S
    # It hands its work to a copy of itself in the temporary folder and returns at once.
    settle
    [ "$RAN_STATUS" -eq 0 ] || fail "the uninstaller ended with status $RAN_STATUS"
    ! reg_key_exists "$KEY" || fail "the Uninstall key stayed"
    [ ! -e "$MENU" ] || fail "the start-menu entry stayed"
}


# Its first page, looked at and left.
start_wine "$SETUP"
wait_for_window "QuorCleaner Setup " 30 >/dev/null || fail "the installer shows no window"
sleep 1
shot installer
kill_started "$STARTED_PID"
settle
[ ! -e "$(drive_c)/Program Files/QuorCleaner" ] || fail "the installer left a folder when it was ended on its first page"

# The default folder, nothing of the user's in it: everything goes, the folder too.
default="$(drive_c)/Program Files/QuorCleaner"
install_into "$default" ""
uninstall_from "$default"
[ ! -e "$default" ] || fail "the program's folder stayed: $(ls -A "$default" | tr '\n' ' ')"

# Installed again and started from its start-menu entry, as the machine's own program (no
# machine root, and no drive of this side's files in the prefix): while it runs, neither the
# setup nor the uninstaller touches its folder. Closed, it leaves its settings there, and the
# uninstaller leaves them too.
install_into "$default" ""
rm -f "$WINEPREFIX/dosdevices/z:"
cd "$(drive_c)"
start_wine start "$(windows_path "$MENU/QuorCleaner.lnk")"
win="$(wait_for_window "$START_TITLE" 60)" || fail "the start-menu entry started no program"
sleep 1
shot installed-program
rm "$default/Tips.CFG"
run_wine "$SETUP" /S
[ "$RAN_STATUS" -ne 0 ] || fail "the setup reported success while the program ran"
[ ! -e "$default/Tips.CFG" ] || fail "the setup wrote into the folder of the running program"
run_wine "$default/uninstall.exe" /S
sleep 3
[ -f "$default/quorcleaner.exe" ] && reg_key_exists "$KEY" ||
    fail "the uninstaller removed the program while it ran"
close_window "$win"
wait_for_no_window "$START_TITLE" 30 || fail "the installed program did not end"
settle
[ -f "$default/quorCleaner.cfg" ] || fail "the installed program wrote no settings beside itself"
uninstall_from "$default"
left="$(cd "$default" && ls -A | sort | tr '\n' ' ')"
[ "$left" = "quorCleaner.cfg quorCleaner.cfg.Garbage " ] ||
    fail "after the uninstaller the program's folder holds: $left"

# A folder of the user's choice, with Chinese in its name (wine quotes an argument with
# blanks, and the setup takes /D= only unquoted). The program ran there
# and wrote its settings, the ignore list, a tip page and an unfinished download.
chosen="$(drive_c)/工具/清理"
install_into "$chosen" 'C:\工具\清理'
printf 'settings' >"$chosen/quorCleaner.cfg"
printf '*.mine\r\n' >"$chosen/quorCleaner.cfg.Garbage"
printf 'C:\\keep\r\n' >"$chosen/Option2.CFG"
printf '<html></html>' >"$chosen/tips.htm"
printf 'part' >"$chosen/quorcleaner.exe.uTMP"

# Installing again (an update) keeps what the user has.
install_into "$chosen" 'C:\工具\清理'
[ "$(cat "$chosen/quorCleaner.cfg.Garbage")" = $'*.mine\r' ] || fail "a new installation replaced the user's pattern file"
[ "$(cat "$chosen/quorCleaner.cfg")" = "settings" ] || fail "a new installation changed the settings"

uninstall_from "$chosen"
for f in quorCleaner.cfg quorCleaner.cfg.Garbage Option2.CFG; do
    [ -f "$chosen/$f" ] || fail "the uninstaller removed the user's $f"
done
left="$(cd "$chosen" && ls -A | sort | tr '\n' ' ')"
[ "$left" = "Option2.CFG quorCleaner.cfg quorCleaner.cfg.Garbage " ] ||
    fail "after the uninstaller the folder holds: $left"
echo "ok"
