// A small program for the program-start tests: it writes the arguments the C runtime split
// from its command line, each followed by a zero byte, to the file the environment variable
// QUOR_PROBE_OUT names (a run after the first adds a line end and its own), so a test sees
// exactly what a started program gets, however it was started.
#include <windows.h>

#include <string>

int wmain(int argc, wchar_t** argv) {
    wchar_t out[MAX_PATH];
    const DWORD n = ::GetEnvironmentVariableW(L"QUOR_PROBE_OUT", out, MAX_PATH);
    if (n == 0 || n >= MAX_PATH)
        return 2;
    std::string text;
    for (int i = 1; i < argc; ++i) {
        const int size =
            ::WideCharToMultiByte(CP_UTF8, 0, argv[i], -1, nullptr, 0, nullptr, nullptr);
        std::string a(std::size_t(size > 0 ? size : 1), '\0');
        ::WideCharToMultiByte(CP_UTF8, 0, argv[i], -1, a.data(), size, nullptr, nullptr);
        text += a; // with its zero
    }
    // Written aside and then renamed: the test never reads half a file.
    const std::wstring path = out, part = path + L".part";
    std::string previous;
    if (HANDLE f = ::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                 OPEN_EXISTING, 0, nullptr);
        f != INVALID_HANDLE_VALUE) {
        char buffer[4096];
        DWORD got = 0;
        while (::ReadFile(f, buffer, sizeof buffer, &got, nullptr) && got)
            previous.append(buffer, got);
        ::CloseHandle(f);
        previous += "\n";
    }
    text = previous + text;
    HANDLE f = ::CreateFileW(part.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
    if (f == INVALID_HANDLE_VALUE)
        return 1;
    DWORD written = 0;
    ::WriteFile(f, text.data(), DWORD(text.size()), &written, nullptr);
    ::CloseHandle(f);
    // A reader holding the file a moment makes the replacing fail: try again rather than
    // lose the run.
    for (int attempt = 0; attempt < 500; ++attempt) {
        if (::MoveFileExW(part.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING))
            return 0;
        const DWORD error = ::GetLastError();
        if (error != ERROR_SHARING_VIOLATION && error != ERROR_ACCESS_DENIED)
            break;
        ::Sleep(20);
    }
    return 1;
}
