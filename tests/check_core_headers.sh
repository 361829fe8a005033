#!/usr/bin/env bash
# Fails when a source includes a header its layer must not know:
#   the core and the toolkit (all of src/ but the folders below): no Qt, POSIX or Windows
#     header, no library the platform layer wraps;
#   src/platform/portable: no Qt, POSIX or Windows header (the libraries it wraps are its own);
#   src/platform/posix: no Windows or Qt header;
#   src/platform/win32: no POSIX or Qt header;
#   src/qt: no Windows header;
#   src/win32ui: no POSIX or Qt header.
set -u
src=${1:?usage: check_core_headers.sh SRC_DIR}

qt='Q[A-Za-z]|qt'
posix='unistd\.h|dirent\.h|fcntl\.h|pthread\.h|sys/|signal\.h|pwd\.h|grp\.h|mntent\.h|dlfcn\.h|spawn\.h|iconv\.h|langinfo\.h|netdb\.h|arpa/|netinet/|sched\.h|poll\.h|termios\.h|utime\.h|strings\.h'
windows='windows\.h|winbase\.h|winreg\.h|wininet\.h|winsock2?\.h|ws2tcpip\.h|winnls\.h|winver\.h|winerror\.h|winioctl\.h|shlobj\.h|shellapi\.h|shlwapi\.h|shobjidl\.h|objbase\.h|knownfolders\.h|commctrl\.h|tlhelp32\.h|psapi\.h|aclapi\.h|io\.h|direct\.h'
libs='curl/|sodium|sqlite3\.h|gcrypt\.h|gpg-error\.h'

# Includes in the files found by the find(1) arguments that match the header alternatives.
hits() {
    local alternatives=$1
    shift
    find "$@" -type f \( -name '*.h' -o -name '*.cpp' \) -print0 |
        xargs -0 -r grep -HnE "^\s*#\s*include\s*[<\"]($alternatives)"
}

failed=0
report() {
    if [ -n "$2" ]; then
        echo "$1:"
        echo "$2"
        failed=1
    fi
}

report "operating-system, library or Qt headers outside the front end and platform implementations" \
    "$(hits "$qt|$posix|$windows|$libs" "$src" ! -path "$src/qt/*" ! -path "$src/win32ui/*" ! -path "$src/platform/posix/*" \
           ! -path "$src/platform/win32/*" ! -path "$src/platform/portable/*")"
report "operating-system or Qt headers in the portable platform code" \
    "$(hits "$qt|$posix|$windows" "$src/platform/portable")"
report "Windows or Qt headers in the POSIX platform layer" "$(hits "$qt|$windows" "$src/platform/posix")"
report "POSIX or Qt headers in the Windows platform layer" "$(hits "$qt|$posix" "$src/platform/win32")"
report "Windows headers in the Qt front end" "$(hits "$windows" "$src/qt")"
report "POSIX or Qt headers in the Windows front end" "$(hits "$qt|$posix" "$src/win32ui")"
exit $failed
