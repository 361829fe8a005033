// Version information read from a program file's resource: the test program carries the
// program's own.
#include <gtest/gtest.h>

#include "platform/win32/win32_version_info.h"
#include "win32_fixture.h"

using namespace platform;

TEST(Win32VersionInfo, TheProgramsResourceAsTheAboutWindowQueriesIt) {
    win32::Win32VersionInfo info(testsupport::machineDrives());
    const std::string self = testsupport::ownExecutable();
    // The size is the room loadInfo needs. One byte less must be refused.
    const std::uint32_t size = info.infoSize(self);
    ASSERT_GT(size, 0u);
    VersionResource resource;
    EXPECT_FALSE(info.loadInfo(self, size - 1, resource)); // too little room
    ASSERT_TRUE(info.loadInfo(self, size, resource));

    // The single translation's two 16-bit numbers come back through the query as four
    // little-endian bytes: 0x0809 as 09 08, then 0x04E4 as E4 04.
    ASSERT_EQ(resource.translations.size(), 1u);
    EXPECT_EQ(resource.translations[0].language, 0x0809);
    EXPECT_EQ(resource.translations[0].codePage, 0x04E4);
    EXPECT_EQ(queryVersionValue(resource, "\\VarFileInfo\\Translation"),
              std::string("\x09\x08\xE4\x04", 4));
    struct Case {
        const char* name;
        const char* text;
    };
    // The "productversion" case expects string names to match regardless of letter case.
    const Case cases[] = {
        {"CompanyName", "QuorCleaner"},
        {"FileDescription", "Tessaly --- 2008Brisa"},
        {"FileVersion", "2008.0.0.3"},
        {"LegalCopyright", "Copyright (C) 2006-2008 QuorCleaner"},
        {"ProductName", "Tessaly --- 2008Brisa"},
        {"productversion", "2008.0.0.3"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(queryVersionValue(resource, std::string("\\StringFileInfo\\080904e4\\") + c.name),
                  c.text)
            << c.name;
    // Asking for a name the resource lacks gives no value.
    EXPECT_FALSE(queryVersionValue(resource, "\\StringFileInfo\\080904E4\\Comments"));
}

TEST(Win32VersionInfo, FilesWithoutOne) {
    testsupport::Win32TempFolder folder;
    win32::Win32VersionInfo info(testsupport::machineDrives());
    const std::string text = folder / "plain.exe";
    // Starts the way an executable image does but holds no version resource, so it is treated like
    // a missing file.
    ASSERT_TRUE(testsupport::writeBytes(text, "MZ but nothing more"));
    VersionResource resource;
    for (const std::string& path : {text, folder / "missing.exe"}) {
        EXPECT_EQ(info.infoSize(path), 0u) << path;
        EXPECT_FALSE(info.loadInfo(path, 4096, resource)) << path;
    }
    // Both a four-byte buffer and an empty one are refused by the parser.
    EXPECT_FALSE(win32::parseVersionResource(std::string("\x10\x00\x00\x00", 4), resource));
    EXPECT_FALSE(win32::parseVersionResource("", resource));
}
