// The Windows layer's wiring: text and paths as the API takes them, and the drives of a
// machine root reaching the very files a test makes there.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "platform/native_platform.h"
#include "platform/win32/wide_text.h"
#include "platform/win32/win32_platform.h"
#include "support/temp_machine.h"

#include <windows.h>

using namespace platform;

TEST(WideText, Utf8AndUtf16BothWays) {
    struct Case {
        const char* label;
        std::string utf8;
        std::wstring wide;
    } cases[] = {
        {"ASCII", "abc", L"abc"},
        {"Chinese", "\xE7\x8E\x8B", L"\x738B"},
        {"outside the basic plane", "\xF0\x9F\x98\x80", L"\xD83D\xDE00"},
        {"empty", "", L""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(win32::toWide(c.utf8), c.wide) << c.label;
        EXPECT_EQ(win32::toUtf8(c.wide), c.utf8) << c.label;
    }
    // Escapes end at the next non-hex digit: the letters after them stand apart.
    const std::string badByte = std::string("a\xFF") + "b";
    const std::wstring badSurrogate = std::wstring(L"a\xD800") + L"b";
    EXPECT_EQ(win32::toWide(badByte), std::wstring(L"a\xFFFD") + L"b") << "a byte that is no UTF-8";
    EXPECT_EQ(win32::toUtf8(badSurrogate), std::string("a\xEF\xBF\xBD") + "b")
        << "an unpaired surrogate";
}

TEST(WideText, NativePathsAsTheApiTakesThem) {
    struct Case {
        const char* label;
        std::string native;
        std::wstring api;
    } cases[] = {
        {"a drive's root alone", "C:", L"C:\\"},
        {"a file on a drive", "C:/dir/x.txt", L"C:\\dir\\x.txt"},
        {"a machine root's drive", "//?/C:/root/drives/c/x", L"\\\\?\\C:\\root\\drives\\c\\x"},
        {"a Chinese name", "D:/\xE7\x8E\x8B", L"D:\\\x738B"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(win32::toWidePath(c.native), c.api) << c.label;
    EXPECT_EQ(win32::fromWidePath(L"\\\\?\\C:\\root\\x"), "//?/C:/root/x");
}

TEST(MachineRoot, ItsDrivesAreItsFoldersInTheExtendedForm) {
    testsupport::TempMachine m("CE");
    DriveMap& map = m.platform().driveMap();
    ASSERT_EQ(map.drives().size(), 2u);
    EXPECT_EQ(map.drives()[0].letter, 'C');
    EXPECT_EQ(map.drives()[1].letter, 'E');
    for (const Drive& d : map.drives()) {
        EXPECT_EQ(d.nativeRoot.rfind("//?/", 0), 0u) << d.nativeRoot;
        EXPECT_FALSE(DriveMap::isDrivePath(d.nativeRoot)) << "never taken for a drive path";
    }
    // A file the test makes is the file the layer's path names, and back.
    m.writeFile("C:\\dir\\\xE7\x8E\x8B.txt", "x");
    std::string native = map.toNative("C:\\dir\\\xE7\x8E\x8B.txt");
    EXPECT_EQ(map.toNative(native), native) << "a native path passes through";
    EXPECT_EQ(map.toDrivePath(native), "C:\\dir\\\xE7\x8E\x8B.txt");
    DWORD attributes = ::GetFileAttributesW(win32::toWidePath(native).c_str());
    ASSERT_NE(attributes, INVALID_FILE_ATTRIBUTES) << native;
    EXPECT_FALSE(attributes & FILE_ATTRIBUTE_DIRECTORY);
    EXPECT_TRUE(m.platform().machineRoot());
}

TEST(MachineRoot, ATrailingSeparatorNamesTheSameRoot) {
    testsupport::TempMachine m("C");
    std::string root = m.root().string() + "\\";
    win32::Win32Platform p(root);
    ASSERT_TRUE(p.machineRoot());
    EXPECT_EQ(*p.machineRoot(), *m.platform().machineRoot());
    EXPECT_EQ(p.driveMap().toNative("C:\\a"), m.platform().driveMap().toNative("C:\\a"));
}

// The system's own folders lie outside a machine root's drives: the layer names them so that
// they still pass through as native paths, never as a path on one of the root's drives.
TEST(MachineRoot, TheSystemsOwnFoldersOutsideItAreStillReached) {
    testsupport::TempMachine m("C");
    platform::Services s = m.platform().services();
    const std::string exe = s.system->executablePath();
    EXPECT_FALSE(DriveMap::isDrivePath(exe)) << exe;
    EXPECT_TRUE(s.files->exists(exe)) << exe;
    EXPECT_FALSE(s.files->isDirectory(exe)) << exe;
    for (const std::string& folder :
         {s.system->programFolder(), s.system->currentFolder(), s.machine->temporaryPath()}) {
        EXPECT_FALSE(DriveMap::isDrivePath(folder)) << folder;
        EXPECT_TRUE(s.files->isDirectory(folder)) << folder;
    }
    // Without a root the same folders are plain drive paths.
    win32::Win32Platform real(std::nullopt);
    EXPECT_TRUE(DriveMap::isDrivePath(real.services().system->executablePath()));
}
