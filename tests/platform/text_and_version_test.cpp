/*
 * Tests the POSIX text codec, the name ordering used for sorting, and reading version information.
 * ansiToUtf8 keeps valid UTF-8 as it is and reads any other bytes as GBK. Bytes it cannot decode
 * become the replacement character EF BF BD. CompareNames folds ASCII case and orders Chinese by
 * GBK codes. Version information is found only in the running executable. A TempMachine is set up
 * where a code page or drive is needed.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "common/sort_keys.h"
#include "platform/platform.h"
#include "platform/posix/posix_text_codec.h"
#include "platform/posix/posix_version_info.h"
#include "support/temp_machine.h"

using namespace platform;

TEST(PosixTextCodec, TextThatIsNotUtf8IsReadAsGbk) {
    struct Case {
        const char* label;
        std::string bytes, text;
    } cases[] = {
        {"UTF-8 stays", "每日技巧 <b>x</b>", "每日技巧 <b>x</b>"},
        {"GBK", "\xC3\xBF\xC8\xD5\xBC\xBC\xC7\xC9", "每日技巧"},
        {"GBK with markup", "<b>\xC4\xE3\xBA\xC3</b>", "<b>你好</b>"},
        {"a byte no GBK character starts",
         "a\xFF"
         "b",
         "a\xEF\xBF\xBD"
         "b"},
        {"a character cut off at the end", "\xC4\xE3\xBA", "你\xEF\xBF\xBD"},
    };
    posix::PosixTextCodec codec;
    for (const Case& c : cases)
        EXPECT_EQ(codec.ansiToUtf8(c.bytes), c.text) << c.label;
    // Long text goes through in pieces.
    std::string gbk, utf8;
    // 3000 two-byte characters make 6000 bytes of GBK, and the single bad byte sits after all of
    // them, so the last piece must still end in one replacement character.
    for (int i = 0; i < 3000; ++i) {
        gbk += "\xC4\xE3";
        utf8 += "你";
    }
    EXPECT_EQ(codec.ansiToUtf8(gbk + "\xFF"), utf8 + "\xEF\xBF\xBD");
}

TEST(NameOrder, ChineseNamesGoInGbkOrderAndLettersFolded) {
    testsupport::TempMachine m; // installs the platform's code page
    struct Case {
        const char* label;
        std::string a, b;
        int order;
    } cases[] = {
        {"GBK puts the common characters in pinyin order", "暴风", "金山", -1},
        {"where UTF-8 would put 搜 first", "搜狗", "暴风", 1},
        {"迅 after 搜", "迅雷", "搜狗", 1},
        {"ASCII letters folded", "abc", "ABD", -1},
        {"equal but for case", "Readme", "README", 0},
        {"ASCII before Chinese", "Zeta", "中", -1},
        {"a name that begins the other first", "中", "中文", -1},
        {"the part after a shared Chinese start", "文件a", "文件B", -1},
        {"a character GBK lacks goes by its GB18030 code", "\xF0\x9F\x98\x80", "中", -1},
        {"broken text after all text", "\xFF", "中", 1},
    };
    // Each case is checked in both directions, so the comparison must give exactly the negated
    // result when its arguments are swapped.
    for (const Case& c : cases) {
        EXPECT_EQ(CompareNames(c.a, c.b), c.order) << c.label;
        EXPECT_EQ(CompareNames(c.b, c.a), -c.order) << c.label;
    }
    // Sorting these four names with CompareNames must give the expected GBK order rather than the
    // order of their UTF-8 bytes.
    std::vector<std::string> names = {"搜狗", "暴风", "迅雷", "金山"};
    std::sort(names.begin(), names.end(),
              [](const std::string& a, const std::string& b) { return CompareNames(a, b) < 0; });
    EXPECT_EQ(names, (std::vector<std::string>{"暴风", "金山", "搜狗", "迅雷"}));
}

// infoSize reports the room loadInfo needs, and one byte less fails. Values are looked up by path:
// the translation comes back as raw bytes, and a string block with an empty language part gives
// nullopt. Another file, even one starting with "MZ", and a missing file both give size 0, and
// loadInfo fails for them even with enough room.
TEST(PosixVersionInfo, OnlyTheRunningProgramCarriesItsVersionInformation) {
    testsupport::TempMachine machine{"C"};
    VersionInfo& info = versionInfo();
    const std::string self = sys().executablePath();
    ASSERT_FALSE(self.empty());
    std::uint32_t size = info.infoSize(self);
    ASSERT_GT(size, 0u);
    VersionResource r;
    EXPECT_FALSE(info.loadInfo(self, size - 1, r)); // too little room
    ASSERT_TRUE(info.loadInfo(self, size, r));
    EXPECT_EQ(queryVersionValue(r, "\\VarFileInfo\\Translation"),
              std::string("\x09\x08\xE4\x04", 4));
    EXPECT_EQ(queryVersionValue(r, "\\StringFileInfo\\080904E4\\FileVersion"), "2008.0.0.3");
    EXPECT_EQ(queryVersionValue(r, "\\StringFileInfo\\\\FileVersion"), std::nullopt);

    machine.writeFile("C:\\other.exe", "MZ");
    EXPECT_EQ(info.infoSize("C:\\other.exe"), 0u);
    EXPECT_FALSE(info.loadInfo("C:\\other.exe", size, r));
    EXPECT_EQ(info.infoSize("C:\\missing.exe"), 0u);
}
