#!/usr/bin/env bash
# The Debian package, made from the program under test (scripts/package --from its build
# folder): its desktop entry and AppStream metadata pass their validators and the package
# passes lintian without an error. Installed into a throw-away root, the program is started
# by a user of the check's own: a setting changed in the first run is kept in the user's
# configuration folder and holds in the second; nothing is written beside the program.
source "$(dirname "$0")/e2e_lib.bash"

SOURCE="$(cd "$E2E_DIR/../.." && pwd)"
BUILD="$(dirname "$PROGRAM")"
APP_ID=example.quorcleaner.QuorCleaner
TIPS_TITLE="每日技巧"

deb="$("$SOURCE/scripts/package" --from "$BUILD" --out "$WORK/dist" --quick 2>"$WORK/out.package")" ||
    fail "scripts/package failed"
[ -f "$deb" ] || fail "scripts/package made no package"

# Installed as dpkg installs it: the package's files under a root of their own.
root="$WORK/root"
dpkg-deb -x "$deb" "$root"
for f in usr/bin/quorcleaner usr/share/quorcleaner/Tips.CFG usr/share/quorcleaner/kind.ini \
    usr/share/quorcleaner/quorCleaner.cfg.Garbage "usr/share/applications/$APP_ID.desktop" \
    "usr/share/metainfo/$APP_ID.metainfo.xml" "usr/share/icons/hicolor/scalable/apps/$APP_ID.svg" \
    usr/share/man/man1/quorcleaner.1.gz usr/share/doc/quorcleaner/copyright; do
    [ -f "$root/$f" ] || fail "the package has no /$f"
done
for size in 16 22 24 32 48 64 128 256; do
    png="$root/usr/share/icons/hicolor/${size}x${size}/apps/$APP_ID.png"
    [ -f "$png" ] || fail "the package has no ${size}x${size} icon"
    # The picture's own size, from its header.
    read -r w h < <(python3 -c 'import struct,sys; d=open(sys.argv[1],"rb").read(24); print(*struct.unpack(">II", d[16:24]))' "$png")
    [ "$w" = "$size" ] && [ "$h" = "$size" ] || fail "the ${size}x${size} icon is ${w}x${h}"
done
depends="$(dpkg-deb -f "$deb" Depends)"
for lib in libc6 libqt6widgets6 libcurl4 libsodium23; do
    grep -q "\b$lib\b" <<<"$depends" || fail "the package does not depend on $lib: $depends"
done

desktop-file-validate "$root/usr/share/applications/$APP_ID.desktop" >"$WORK/out.desktop" 2>&1 ||
    fail "desktop-file-validate rejects the desktop entry"
appstreamcli validate --no-net "$root/usr/share/metainfo/$APP_ID.metainfo.xml" >"$WORK/out.appstream" 2>&1 ||
    fail "appstreamcli rejects the AppStream metadata"
lintian --fail-on error "$deb" >"$WORK/out.lintian" 2>&1 || fail "lintian reports errors"
if grep -q '^E: ' "$WORK/out.lintian"; then fail "lintian reports errors"; fi

# Not the user's to write, as an installed program's folders are (and writable again at the
# end, so the throw-away root can go).
chmod -R a-w "$root/usr"
trap 'chmod -R u+w "$root"; cleanup' EXIT
PROGRAM_FOLDER="$root/usr/bin"

# A user of the check's own, and the desktop's own rules: no machine root.
unset QUORCLEANER_MACHINE_ROOT XDG_CONFIG_HOME
export HOME="$WORK/home" XDG_RUNTIME_DIR="$WORK/runtime"
mkdir -p "$HOME" && mkdir -m 700 "$XDG_RUNTIME_DIR"
config="$HOME/.config/quorcleaner"

# True when the user's settings file holds ShowTips = $1 (true or false).
show_tips_saved() {
    local tag='\x08'
    [ "$1" = true ] && tag='\x09'
    [ -f "$config/quorCleaner.cfg" ] && grep -qaF "$(printf "\x08ShowTips$tag")" "$config/quorCleaner.cfg"
}

# First start: no tip of the day (the default). The user opens it from the start window and
# ticks its box "show tips at every start", which saves the settings at once.
start_program
pid=$STARTED_PID
start="$(wait_for_window "$START_TITLE" 30)" || fail "no start window at the first start"
cmp -s "$config/quorCleaner.cfg.Garbage" "$root/usr/share/quorcleaner/quorCleaner.cfg.Garbage" ||
    fail "the user's pattern file did not start as the shipped one"
[ -z "$(windows_titled "$TIPS_TITLE")" ] || fail "a tip window at the first start"
xdotool mousemove --window "$start" 280 262 click 1 # the help picture
tips="$(wait_for_window "$TIPS_TITLE")" || fail "the help picture opened no tip window"
[ -f "$config/tips.htm" ] || fail "no tip page in $config"
xdotool mousemove --window "$tips" 90 233 click 1 # the box, at (78, 222) in the window
deadline=$((SECONDS + 10))
until show_tips_saved true; do
    [ $SECONDS -lt "$deadline" ] || fail "ticking the box saved no ShowTips = true in $config"
    sleep 0.1
done
xdotool mousemove --window "$tips" 388 233 click 1 # "关  闭"
deadline=$((SECONDS + 10))
# The window is hidden, not destroyed: it lives as long as the program.
while [ -n "$(xdotool search --onlyvisible --name "^$TIPS_TITLE\$" 2>/dev/null || true)" ]; do
    [ $SECONDS -lt "$deadline" ] || fail "the tip window did not close"
    sleep 0.1
done
close_window "$start"
wait_for_exit "$pid" 20 || fail "the program did not end when its start window closed"
[ "$EXIT_STATUS" -eq 0 ] || fail "the program ended with status $EXIT_STATUS"
show_tips_saved true || fail "the settings saved at the end lost ShowTips = true"

# Second start: the setting holds, so the tip of the day comes by itself.
start_program
pid=$STARTED_PID
tips="$(wait_for_window "$TIPS_TITLE" 30)" || fail "no tip window at the second start: the setting was not kept"
xdotool mousemove --window "$tips" 388 233 click 1 # "关  闭"
start="$(wait_for_window "$START_TITLE")" || fail "no start window at the second start"
close_window "$start"
wait_for_exit "$pid" 20 || fail "the program did not end at the second start"
[ "$EXIT_STATUS" -eq 0 ] || fail "the second run ended with status $EXIT_STATUS"

[ "$(ls -A "$root/usr/bin")" = "quorcleaner" ] || fail "files were written beside the program: $(ls -A "$root/usr/bin")"
echo "ok"
