# Shared by the checks of the Windows program under Wine (sourced). Each check runs on a
# virtual display of its own, with a Wine prefix, a home and a work folder of its own
# beside the program it tries (thrown away at the end): nothing reaches the user's home,
# ~/.wine, menus or trash. A check that cannot run here exits 77 (ctest: skipped) and says
# why.
set -euo pipefail

SKIPPED=77
skip() {
    echo "SKIPPED: $*"
    exit "$SKIPPED"
}
for tool in wine wineserver xvfb-run xdotool xwd xwdtopnm pnmtopng; do
    command -v "$tool" >/dev/null || skip "$tool is not installed (scripts/setup installs it)"
done

# The display and window helpers of the Linux checks, on a screen of the size the program's
# screenshots are looked at in, with the waits Wine's slower starts need.
CHECK_SCREEN=1400x900x24 WINDOWS_SHOWN_ONLY=1 WINDOW_WAIT_SECONDS=30
source "$(dirname "${BASH_SOURCE[0]}")/../e2e/display_lib.bash"

WINE_DIR="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
# Where the screenshots go (kept after the check): the second argument, else none taken.
SHOTS=""
if [ -n "${2:-}" ]; then
    mkdir -p "$2"
    SHOTS="$(cd "$2" && pwd)"
fi
WORK="$(mktemp -d "${QUOR_WINE_WORK:-${TMPDIR:-/tmp}}/quor-wine-XXXXXX")"
STARTED=()

export HOME="$WORK/home" XDG_CONFIG_HOME="$WORK/home/.config" XDG_DATA_HOME="$WORK/home/.local/share"
export XDG_CACHE_HOME="$WORK/home/.cache" XDG_RUNTIME_DIR="$WORK/runtime"
mkdir -p "$HOME" && mkdir -m 700 "$XDG_RUNTIME_DIR"
export WINEPREFIX="$WORK/prefix" WINEDEBUG=-all
# No Mono or Gecko installs (minutes, and nothing here needs them); no menu entries or file
# associations of the prefix's shortcuts on this desktop.
export WINEDLLOVERRIDES="mscoree=d;mshtml=d;winemenubuilder.exe=d"
unset QUORCLEANER_MACHINE_ROOT

cleanup() {
    for pid in "${STARTED[@]}"; do
        kill -KILL "$pid" 2>/dev/null || true
    done
    wineserver -k </dev/null >/dev/null 2>&1 || true
    # QUOR_WINE_KEEP=1 keeps the prefix and the work folder to look into.
    [ -n "${QUOR_WINE_KEEP:-}" ] && echo "kept: $WORK" >&2 || rm -rf "$WORK"
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*" >&2
    for out in "$WORK"/out.*; do
        [ -s "$out" ] && { echo "--- $out" >&2; tail -n 40 "$out" >&2; }
    done
    shot "failure" 2>/dev/null || true
    exit 1
}

# The prefix, made afresh; Chinese text in the windows' "Microsoft YaHei UI" comes from the
# WenQuanYi face, as a Chinese Windows has its own. Returns when the prefix's programs have
# ended and its server has written the registry.
make_prefix() {
    mkdir -p "$WINEPREFIX"
    wineboot -i </dev/null >"$WORK/out.wineboot" 2>&1 || fail "wineboot could not make the prefix"
    local reg="$WORK/fonts.reg"
    printf '%s\r\n' 'Windows Registry Editor Version 5.00' '' \
        '[HKEY_CURRENT_USER\Software\Wine\Fonts\Replacements]' \
        '"Microsoft YaHei UI"="WenQuanYi Micro Hei"' '"Microsoft YaHei"="WenQuanYi Micro Hei"' >"$reg"
    wine regedit /S "$(winepath -w "$reg")" </dev/null >/dev/null 2>&1 || fail "the font replacements were not imported"
    settle
}

# Waits until every program of the prefix has ended and its server has gone (its output
# detached: whoever reads this script's output would wait on it otherwise).
settle() {
    wineserver -w </dev/null >/dev/null 2>&1 || true
}

# The prefix's drive C: on this side; the Windows name of a path on this side.
drive_c() { printf '%s' "$WINEPREFIX/drive_c"; }
windows_path() {
    case "$1" in
    "$WINEPREFIX/drive_c/"*) local rest="${1#"$WINEPREFIX/drive_c/"}" && printf 'C:\\%s' "${rest//\//\\}" ;;
    *) winepath -w "$1" 2>/dev/null ;;
    esac
}

# Runs a Windows program to its end; its status is in RAN_STATUS.
run_wine() {
    RAN_STATUS=0
    wine "$@" </dev/null >>"$WORK/out.wine" 2>&1 || RAN_STATUS=$?
}

# Starts a Windows program in the background; its pid (of the wine loader) is in STARTED_PID.
start_wine() {
    wine "$@" </dev/null >>"$WORK/out.program" 2>&1 &
    STARTED_PID=$!
    STARTED+=("$STARTED_PID")
}

# Ends a started program at once; the prefix's server cleans up after it.
kill_started() {
    kill -KILL "$1" 2>/dev/null || true
    { wait "$1"; } 2>/dev/null || true
}

# Exports registry key $1 with the prefix's `reg` (whose own printing loses what the
# console's code page cannot show) for reg_value; fails when the key is missing.
REG_FILE=""
reg_export() {
    # Inside the prefix's drive C:, which a check may leave as the prefix's only drive.
    REG_FILE="$WINEPREFIX/drive_c/quor-value.reg"
    rm -f "$REG_FILE"
    wine reg export "$1" 'C:\quor-value.reg' /y </dev/null >/dev/null 2>&1
}

# A value of the key reg_export exported last (empty when it is missing).
reg_value() {
    [ -f "$REG_FILE" ] || return 0
    python3 - "$REG_FILE" "$1" <<'PY'
import re, sys
text = open(sys.argv[1], "rb").read().decode("utf-16")
for line in text.splitlines():
    m = re.match(r'"((?:[^"\\]|\\.)*)"=(.*)$', line)
    if not m or m.group(1).lower() != sys.argv[2].lower():
        continue
    value = m.group(2)
    if value.startswith('"'):
        print(re.sub(r"\\(.)", r"\1", value[1:-1]))
    elif value.startswith("dword:"):
        print(int(value[6:], 16))
    else:
        print(value)
PY
}
reg_key_exists() {
    wine reg query "$1" </dev/null >/dev/null 2>&1
}

# Clicks at ($2, $3) inside window $1.
click_in() {
    xdotool mousemove --window "$1" "$2" "$3" click 1
}

# Whether the front end has a window for the controls of kind $1 (toolkit::ControlKind), by
# the sources the program was built from: a part of a check that needs one fails without it.
has_binding() {
    grep -Eqs "registerBinding\((toolkit::)?ControlKind::$1\b|^\s*(toolkit::)?ControlKind::$1\s*," \
        "${QUOR_WIN32UI_SOURCES:-$WINE_DIR/../../src/win32ui}/"*.cpp
}
not_yet() {
    fail "no window for it: $*"
}

# A screenshot of the whole display, $SHOTS/<name>.png (when screenshots are asked for).
shot() {
    [ -n "$SHOTS" ] || return 0
    mkdir -p "$SHOTS"
    xwd -root -silent | xwdtopnm 2>/dev/null | pnmtopng >"$SHOTS/$1.png"
}
