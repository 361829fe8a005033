/*
 * Helpers for the Windows tests. They cache the machine's drive map, detect Wine, make uniquely
 * named temporary folders that delete themselves, and read and write raw files through the
 * wide-character API. A test sets ProbeOutput to name the file the probe program writes, starts
 * the probe found next to the test program, then waits for the file's bytes with awaitFile.
 */
#include "win32_fixture.h"

#include <chrono>
#include <cstdint>
#include <stdexcept>
#include <thread>

#include "platform/win32/wide_text.h"
#include "platform/win32/win32_platform.h"
#include "platform/win32/win32_shell.h"

#include <windows.h>

using platform::win32::toUtf8;
using platform::win32::toWide;

namespace testsupport {

const platform::DriveMap& machineDrives() {
    // Built on the first call and reused by every later one. The language makes that first build
    // happen only once, even across threads.
    static const platform::DriveMap map = platform::win32::driveMapOfMachine();
    return map;
}

// Only Wine's ntdll exports this function, so a null result means real Windows.
bool underWine() {
    HMODULE ntdll = ::GetModuleHandleW(L"ntdll.dll");
    return ntdll && ::GetProcAddress(ntdll, "wine_get_version");
}

Win32TempFolder::Win32TempFolder() {
    wchar_t temp[MAX_PATH + 1];
    // The count excludes the terminating zero and the path ends in a backslash, so the folder name
    // is appended directly.
    const DWORD n = ::GetTempPathW(MAX_PATH + 1, temp);
    if (!n)
        throw std::runtime_error("no temporary folder");
    static unsigned counter = 0;
    // The process id keeps separate test programs apart, and the shared counter keeps folders in
    // one process apart: for example quor-win32-test-1234-1, then -2. An existing name just moves
    // on to the next number, for up to 100 tries.
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::wstring folder = std::wstring(temp, n) + L"quor-win32-test-" +
                                    std::to_wstring(::GetCurrentProcessId()) + L"-" +
                                    std::to_wstring(++counter);
        if (::CreateDirectoryW(folder.c_str(), nullptr)) {
            path_ = toUtf8(folder);
            return;
        }
    }
    throw std::runtime_error("no test folder");
}

// Makes up to 40 attempts 50 ms apart, about two seconds in all. The folder stays behind if every
// attempt fails.
Win32TempFolder::~Win32TempFolder() {
    // Links inside are removed, never followed. A program started from the folder may
    // still be ending and hold its file a moment.
    for (int attempt = 0;
         attempt < 40 && !platform::win32::Win32Shell(machineDrives()).deleteTree(path_); ++attempt)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
}

bool writeBytes(const std::string& path, const std::string& bytes) {
    // CREATE_ALWAYS replaces any existing file. Success requires that every byte was written.
    HANDLE f = ::CreateFileW(toWide(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
    if (f == INVALID_HANDLE_VALUE)
        return false;
    DWORD written = 0;
    const bool ok = ::WriteFile(f, bytes.data(), DWORD(bytes.size()), &written, nullptr) &&
                    written == bytes.size();
    ::CloseHandle(f);
    return ok;
}

std::string readBytes(const std::string& path) {
    // Sharing write access lets a file still open in another program be read. A missing file gives
    // the same empty result as an empty file.
    HANDLE f = ::CreateFileW(toWide(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                             nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (f == INVALID_HANDLE_VALUE)
        return {};
    std::string out;
    char buffer[4096];
    DWORD got = 0;
    while (::ReadFile(f, buffer, sizeof buffer, &got, nullptr) && got)
        out.append(buffer, got);
    ::CloseHandle(f);
    return out;
}

bool exists(const std::string& path) {
    return ::GetFileAttributesW(toWide(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::string ownExecutable() {
    std::wstring buffer(MAX_PATH, L'\0');
    for (;;) {
        // A name that does not fit comes back cut to the buffer's full size, so the buffer doubles
        // (260, 520, ...) until the count is smaller.
        const DWORD n = ::GetModuleFileNameW(nullptr, buffer.data(), DWORD(buffer.size()));
        if (n < buffer.size())
            return toUtf8(std::wstring(buffer.data(), n));
        buffer.resize(buffer.size() * 2);
    }
}

std::string probeProgram() {
    const std::string self = ownExecutable();
    // Without any backslash, rfind gives npos, npos + 1 wraps to 0, and the result is the bare
    // file name.
    return self.substr(0, self.rfind('\\') + 1) + "args_probe.exe";
}

// The variable is set in this process and is removed again when the object ends.
ProbeOutput::ProbeOutput(std::string file) : path(std::move(file)) {
    ::SetEnvironmentVariableW(L"QUOR_PROBE_OUT", toWide(path).c_str());
}

ProbeOutput::~ProbeOutput() {
    ::SetEnvironmentVariableW(L"QUOR_PROBE_OUT", nullptr);
}

// Polls every 20 ms, for up to 90 seconds, until the file exists with at least atLeast bytes. It
// then returns whatever the file holds, which after a timeout may be nothing.
std::string awaitFile(const std::string& path, std::size_t atLeast) {
    const auto there = [&] {
        WIN32_FILE_ATTRIBUTE_DATA data;
        return ::GetFileAttributesExW(toWide(path).c_str(), GetFileExInfoStandard, &data) &&
               ((std::uint64_t(data.nFileSizeHigh) << 32) | data.nFileSizeLow) >= atLeast;
    };
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(90);
    while (!there() && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    return readBytes(path);
}

} // namespace testsupport
