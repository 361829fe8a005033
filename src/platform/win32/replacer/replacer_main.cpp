// The replacement program on Windows. Its steps live in replacer/replacement.cpp; this file
// gives them the system: processes, files, digests.
#include <algorithm>
#include <string>
#include <vector>

#include "common/ascii_text.h"
#include "platform/signing.h"
#include "platform/win32/wide_text.h"
#include "platform/win32/win32_process.h"
#include "replacer/replacement.h"

#include <windows.h>
#include <shellapi.h>

namespace {

using platform::win32::toUtf8;
using platform::win32::toWide;

class Win32Ops : public replacer::Ops {
public:
    char separator() const override { return '\\'; }

    bool findFile(const std::string& path, std::string& name) override {
        // A look-up, never a pattern: a name with wildcards matches no file of ours.
        if (path.find_first_of("*?") != std::string::npos)
            return false;
        WIN32_FIND_DATAW entry;
        HANDLE find = ::FindFirstFileW(toWide(path).c_str(), &entry);
        if (find == INVALID_HANDLE_VALUE)
            return false;
        ::FindClose(find);
        if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            return false;
        name = toUtf8(entry.cFileName);
        return true;
    }

    bool inUse(const std::string& path) override {
        HANDLE f = ::CreateFileW(toWide(path).c_str(), GENERIC_WRITE, FILE_SHARE_WRITE, nullptr,
                                 OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (f != INVALID_HANDLE_VALUE) {
            ::CloseHandle(f);
            return false;
        }
        // Only a running program holds its file this way; a file we may not write, or one
        // that has gone, will not change by waiting.
        const DWORD error = ::GetLastError();
        return error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION;
    }

    bool processRunning(long pid) override {
        if (pid <= 0)
            return false;
        HANDLE process = ::OpenProcess(SYNCHRONIZE, FALSE, DWORD(pid));
        if (!process)
            return ::GetLastError() == ERROR_ACCESS_DENIED; // there, but not ours to watch
        const bool running = ::WaitForSingleObject(process, 0) == WAIT_TIMEOUT;
        ::CloseHandle(process);
        return running;
    }

    std::string digestOf(const std::string& path) override {
        HANDLE f = ::CreateFileW(toWide(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                 OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (f == INVALID_HANDLE_VALUE)
            return {};
        const std::string digest =
            platform::sha256Of([f](char* into, std::size_t n) -> std::int64_t {
                DWORD got = 0;
                if (!::ReadFile(f, into, DWORD(n > 0x40000000 ? 0x40000000 : n), &got, nullptr))
                    return -1;
                return got;
            });
        ::CloseHandle(f);
        return ToHex(digest);
    }

    bool runAndWait(const std::string& program, const std::string& argument) override {
        return platform::win32::startProgram(argv(program, argument), true) == 0;
    }

    void moveOver(const std::string& from, const std::string& to, bool /*runnable*/,
                  bool hidden) override {
        const std::wstring target = toWide(to);
        ::SetFileAttributesW(target.c_str(), FILE_ATTRIBUTE_NORMAL);
        // One step that replaces the old file: there is no moment without it.
        if (!::MoveFileExW(toWide(from).c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING))
            return;
        ::SetFileAttributesW(target.c_str(), hidden ? FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE
                                                    : FILE_ATTRIBUTE_ARCHIVE);
    }

    void removeFile(const std::string& path) override {
        const std::wstring w = toWide(path);
        ::SetFileAttributesW(w.c_str(), FILE_ATTRIBUTE_NORMAL);
        ::DeleteFileW(w.c_str());
    }

    void start(const std::string& program, const std::string& argument) override {
        platform::win32::startProgram(argv(program, argument));
    }

    void pause(int milliseconds) override { ::Sleep(DWORD(milliseconds)); }

    std::int64_t nowMs() override { return std::int64_t(::GetTickCount64()); }

    void inform(const std::string& caption, const std::string& text) override {
        ::MessageBoxW(nullptr, toWide(text).c_str(), toWide(caption).c_str(),
                      MB_OK | MB_ICONINFORMATION);
    }

private:
    static std::vector<std::string> argv(const std::string& program, const std::string& argument) {
        std::vector<std::string> args{program};
        if (!argument.empty())
            args.push_back(argument);
        return args;
    }
};

// "C:/..." or "//?/C:/...": a path, never the restart text or a digest.
bool DriveLike(const std::string& a) {
    const std::size_t at = a.rfind("//?/", 0) == 0 ? 4 : 0;
    return a.size() >= at + 3 &&
           ((a[at] >= 'A' && a[at] <= 'Z') || (a[at] >= 'a' && a[at] <= 'z')) && a[at + 1] == ':' &&
           (a[at + 2] == '/' || a[at + 2] == '\\');
}

} // namespace

// A program without a window: the arguments come from the command line, split as the C
// runtime splits them.
int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    int argc = 0;
    wchar_t** wargv = ::CommandLineToArgvW(::GetCommandLineW(), &argc);
    std::vector<std::string> args;
    for (int i = 1; wargv && i < argc; ++i) {
        std::string a = toUtf8(wargv[i]);
        // The program's path may come in the native spelling ("C:/x/app.exe"): its folder
        // is found by "\".
        if (DriveLike(a))
            std::replace(a.begin(), a.end(), '/', '\\');
        args.push_back(std::move(a));
    }
    ::LocalFree(wargv);
    Win32Ops ops;
    // The program cannot take its own file away while it runs: the folder it was written
    // to is cleared by the application's next update.
    return replacer::run(args, ops) == replacer::Outcome::GaveUp ? 1 : 0;
}
