/*
 * Starts a program from an argument vector, passing argv[0] as the image so no search is made. It
 * returns 0, or the system's error code.
 */
#include "platform/win32/win32_process.h"

#include "platform/command_line.h"
#include "platform/win32/wide_text.h"

#include <windows.h>

namespace platform::win32 {

unsigned long startProgram(const std::vector<std::string>& argv, bool wait) {
    const std::optional<std::string> line = commandLineOf(argv);
    // When no command line can be built, an empty program gives file-not-found and anything else
    // gives invalid-name.
    if (!line)
        return argv.empty() || argv[0].empty() ? ERROR_FILE_NOT_FOUND : ERROR_INVALID_NAME;
    const std::wstring program = toWide(argv[0]);
    std::wstring commandLine = toWide(*line); // CreateProcessW may write into it
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = SW_SHOWNORMAL;
    PROCESS_INFORMATION process{};
    if (!::CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                          nullptr, &startup, &process))
        return ::GetLastError();
    ::CloseHandle(process.hThread);
    // The thread handle is closed at once. The process handle is kept only for the optional wait.
    if (wait)
        ::WaitForSingleObject(process.hProcess, INFINITE);
    ::CloseHandle(process.hProcess);
    return 0;
}

} // namespace platform::win32
