/*
 * Builds the machine's drive map from the system's logical drives, and makes each test's scratch
 * folder under the temporary folder, removing it again on destruction.
 */
#include "kernel_test_support.h"

#include <windows.h>

#include <filesystem>
#include <random>

#include "support/links.h"

namespace kerneltest {

platform::DriveMap machineDrives() {
    platform::DriveMap map;
    const DWORD letters = ::GetLogicalDrives();
    for (char c = 'C'; c <= 'Z'; ++c) {
        // Bit 0 of the mask is A, so letter c is bit c - 'A'; the scan starts at C, which leaves A
        // and B out of the map.
        if (!(letters & (1u << (c - 'A'))))
            continue;
        const wchar_t root[] = {wchar_t(c), L':', L'\\', 0};
        map.set(c, std::string(1, c) + ":", std::uint8_t(::GetDriveTypeW(root)));
    }
    return map;
}

bool underWine() {
    HMODULE ntdll = ::GetModuleHandleW(L"ntdll.dll");
    return ntdll && ::GetProcAddress(ntdll, "wine_get_version");
}

ScratchFolder::ScratchFolder() {
    std::random_device rd;
    const auto base = std::filesystem::temp_directory_path();
    for (;;) {
        // Random names of up to eight digits are tried until create_directory makes a new folder;
        // it returns false when the name already exists.
        auto p = base / ("quor-kernel-" + std::to_string(rd() % 100000000));
        if (std::filesystem::create_directory(p)) {
            path_ = p.string();
            break;
        }
    }
    // Trailing separators are dropped and slashes turned to backslashes, so path() never ends in a
    // separator and operator/ adds exactly one.
    while (!path_.empty() && (path_.back() == '\\' || path_.back() == '/'))
        path_.pop_back();
    for (char& c : path_)
        if (c == '/')
            c = '\\';
}

ScratchFolder::~ScratchFolder() {
    // Never through a link a test made.
    testsupport::removeTree(std::filesystem::u8path(path_));
}

} // namespace kerneltest
