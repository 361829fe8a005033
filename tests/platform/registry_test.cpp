/*
 * Checks HiveRegistry's reading of registry export text: the UTF-16LE form with a byte-order mark,
 * the 8-bit form, CR-LF and LF lines, every value type, deleted keys and values, malformed lines
 * and the key-depth limit. expectExportRead is the one check that every encoding of kExport must
 * pass. The later tests go through the native platform: a machine root's system.reg and user.reg
 * are read in that order, keys the program creates stay in memory only, and a hive that cannot be
 * read is reported as a start problem while the other hive still loads.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>

#include "platform/hive_registry.h"
#include "platform/native_platform.h"
#include "platform/platform.h"
#include "support/temp_machine.h"

using namespace platform;

namespace {

// UTF-8 text (BMP only) as UTF-16LE with a byte-order mark, as the Windows exporter writes.
std::string utf16le(const std::string& utf8) {
    // The byte-order mark FF FE comes first. Each UTF-8 sequence is decoded by its lead byte into
    // one, two or three bytes, and the code point is written low byte first: é (C3 A9) gives 0xE9,
    // written as E9 00.
    std::string out = "\xFF\xFE";
    for (size_t i = 0; i < utf8.size();) {
        unsigned char c = static_cast<unsigned char>(utf8[i]);
        std::uint32_t cp;
        if (c < 0x80) {
            cp = c;
            i += 1;
        } else if (c < 0xE0) {
            cp = (c & 0x1F) << 6 | (utf8[i + 1] & 0x3F);
            i += 2;
        } else {
            cp = (c & 0x0F) << 12 | (utf8[i + 1] & 0x3F) << 6 | (utf8[i + 2] & 0x3F);
            i += 3;
        }
        out += char(cp & 0xFF);
        out += char(cp >> 8);
    }
    return out;
}

// Key and value names are written in mixed case so that the lookups test case-insensitive
// matching. The UninstallString value continues onto an indented line after ",\". "Gone" is
// created and then deleted by "[-...gone]", which names it in a different case.
const char* const kExport =
    "Windows Registry Editor Version 5.00\r\n"
    "\r\n"
    "[HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders]\r\n"
    "\"Local Settings\"=\"C:\\\\Documents and Settings\\\\王\\\\Local Settings\"\r\n"
    "\"Quote\"=\"say \\\"hi\\\"\"\r\n"
    "@=\"default\"\r\n"
    "\r\n"
    "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\zeta]\r\n"
    "\"DisplayName\"=\"Zeta\"\r\n"
    "\"EstimatedSize\"=dword:0000a0f1\r\n"
    "\"Blob\"=hex:01,02,ff\r\n"
    "\"UninstallString\"=hex(2):25,00,50,00,72,00,6f,00,67,00,25,00,5c,00,\\\r\n"
    "  75,00,2e,00,65,00,78,00,65,00,00,00\r\n"
    "\"Many\"=hex(7):61,00,00,00,62,00,00,00,00,00\r\n"
    "\r\n"
    "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Alpha]\r\n"
    "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\beta]\r\n"
    "; a comment\r\n"
    "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\_under]\r\n"
    "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Gone]\r\n"
    "\"x\"=\"y\"\r\n"
    "[-HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\gone]\r\n";

// kShell starts with a separator and kUninstall does not. Both forms find their keys, so a leading
// backslash is ignored.
const char* const kShell =
    "\\Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";
const char* const kUninstall = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall";

void expectExportRead(Registry& r) {
    // The value is stored as "Local Settings", so value names match regardless of case.
    auto v = r.readValue(RegistryRoot::CurrentUser, kShell, "local settings");
    ASSERT_TRUE(v);
    EXPECT_EQ(v->type, REG_SZ);
    EXPECT_EQ(v->data, "C:\\Documents and Settings\\王\\Local Settings");
    EXPECT_EQ(r.readValue(RegistryRoot::CurrentUser, kShell, "Quote")->data, "say \"hi\"");
    EXPECT_EQ(r.readValue(RegistryRoot::CurrentUser, kShell, "")->data, "default");

    // "ZETA" finds the key written as zeta.
    std::string zeta = std::string(kUninstall) + "\\ZETA";
    EXPECT_EQ(r.readValue(RegistryRoot::LocalMachine, zeta, "EstimatedSize")->dword(), 0xa0f1u);
    auto blob = r.readValue(RegistryRoot::LocalMachine, zeta, "Blob");
    EXPECT_EQ(blob->type, REG_BINARY);
    EXPECT_EQ(blob->data, std::string("\x01\x02\xff", 3));
    auto expand = r.readValue(RegistryRoot::LocalMachine, zeta, "UninstallString");
    EXPECT_EQ(expand->type, REG_EXPAND_SZ);
    EXPECT_EQ(expand->data, "%Prog%\\u.exe");
    // The multi-string keeps a null after each string, but the list's final null is dropped: 61 00
    // 00 00 62 00 00 00 00 00 gives "a\0b\0".
    EXPECT_EQ(r.readValue(RegistryRoot::LocalMachine, zeta, "Many")->data,
              std::string("a\0b\0", 4));
    // Subkeys in name order with letters folded; deleted keys are gone.
    EXPECT_EQ(r.subkeys(RegistryRoot::LocalMachine, kUninstall),
              (std::vector<std::string>{"Alpha", "beta", "zeta", "_under"}));
    EXPECT_FALSE(r.readValue(RegistryRoot::CurrentUser, kShell, "missing"));
    // Keys do not cross roots: the Uninstall path exists only under LocalMachine.
    EXPECT_FALSE(r.openKey(RegistryRoot::CurrentUser, std::string(kUninstall)));
}

} // namespace

TEST(Registry, ReadsTheWindowsExportInUtf16) {
    HiveRegistry r;
    ASSERT_TRUE(r.load(utf16le(kExport)));
    expectExportRead(r);
}

// With every CR removed and no byte-order mark, the same export must read exactly as the UTF-16
// one does.
TEST(Registry, ReadsTheSameExportIn8BitAndWithLfLines) {
    std::string text = kExport;
    std::string lf;
    for (char c : text)
        if (c != '\r')
            lf += c;
    HiveRegistry a, b;
    ASSERT_TRUE(a.load(text));
    expectExportRead(a);
    ASSERT_TRUE(b.load(lf));
    expectExportRead(b);
}

TEST(Registry, Regedit4KeepsStringBytesAsText) {
    HiveRegistry r;
    // In a REGEDIT4 file, hex(2) bytes are 8-bit text: 25,54,4d,50,25,00 gives "%TMP%" without its
    // null. A later "S"=- removes the S written earlier.
    ASSERT_TRUE(r.load(
        "REGEDIT4\n\n[HKEY_CURRENT_USER\\A\\B]\n\"E\"=hex(2):25,54,4d,50,25,00\n\"S\"=\"x\"\n"
        "\"D\"=dword:FFFFFFFF\n\"S\"=-\n"));
    EXPECT_EQ(r.readValue(RegistryRoot::CurrentUser, "A\\B", "E")->data, "%TMP%");
    EXPECT_EQ(r.readValue(RegistryRoot::CurrentUser, "A\\B", "D")->dword(), 0xFFFFFFFFu);
    EXPECT_FALSE(r.readValue(RegistryRoot::CurrentUser, "A\\B", "S")); // "name"=- deletes
    // An empty path lists the root's top-level keys; here that is only A.
    EXPECT_EQ(r.subkeys(RegistryRoot::CurrentUser, ""), std::vector<std::string>{"A"});
}

// Half a surrogate pair (a damaged value or file) reads as U+FFFD: the text stays UTF-8
// that names compare with and paths convert from.
TEST(Registry, HalfASurrogatePairIsMarked) {
    const std::string mark = "\xEF\xBF\xBD";
    HiveRegistry r;
    // The UTF-16 units are 'a', 0xD800 and 'b'. 0xD800 is a high surrogate with no low surrogate
    // after it, so it becomes the mark between a and b.
    ASSERT_TRUE(r.load("Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\A]\n"
                       "\"E\"=hex(2):61,00,00,d8,62,00,00,00\n"));
    EXPECT_EQ(r.readValue(RegistryRoot::CurrentUser, "A", "E")->data, "a" + mark + "b");
    std::string file =
        utf16le("Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\B]\r\n\"S\"=\"x");
    // A lone low surrogate, 0xDC00 (bytes 00 DC), is placed directly in the file's string.
    file += std::string("\x00\xDC", 2);
    // substr(2) drops the second byte-order mark, because this tail continues the same UTF-16
    // text.
    file += utf16le("\"\r\n").substr(2);
    ASSERT_TRUE(r.load(file));
    EXPECT_EQ(r.readValue(RegistryRoot::CurrentUser, "B", "S")->data, "x" + mark);
}

TEST(Registry, RejectsTextsThatAreNoExport) {
    HiveRegistry r;
    EXPECT_FALSE(r.load(""));
    EXPECT_FALSE(r.load("[HKEY_CURRENT_USER\\A]\n\"x\"=\"y\"\n"));
    EXPECT_FALSE(r.load("WINE REGISTRY Version 2\n[Software\\\\A] 1\n"));
    EXPECT_FALSE(r.openKey(RegistryRoot::CurrentUser, "A"));
    // Malformed lines are skipped, the rest is read.
    // A type or a dword wider than 32 bits is no value either, not one cut to its low bits.
    ASSERT_TRUE(r.load("REGEDIT4\n[HKEY_NOWHERE\\X]\n\"a\"=\"1\"\n[HKCU\\K]\n\"b\"=dword:"
                       "xyz\n\"c\"=hex:zz\n\"d\"=\"ok\"\n"
                       "\"e\"=hex(100000007):61,00\n\"f\"=dword:100000000\n\"g\"=hex():00\n"));
    EXPECT_EQ(r.valueNames(RegistryRoot::CurrentUser, "K"), std::vector<std::string>{"d"});
}

TEST(Registry, MachineRootHivesAndKeysCreatedInMemory) {
    testsupport::TempMachine m;
    {
        std::ofstream(m.root() / "user.reg", std::ios::binary) << utf16le(kExport);
        // system.reg repeats the zeta key in REGEDIT4 form, with its own DisplayName and one value
        // of its own.
        std::ofstream(m.root() / "system.reg", std::ios::binary)
            << "REGEDIT4\r\n\r\n[HKEY_LOCAL_"
               "MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\zeta]\r\n"
               "\"DisplayName\"=\"from system.reg\"\r\n\"Only\"=\"system\"\r\n";
    }
    // After reload, registry() answers from the two hive files written above.
    m.reload();
    auto& r = registry();
    // user.reg is read after system.reg: its values win, the others stay.
    std::string zeta = std::string(kUninstall) + "\\zeta";
    EXPECT_EQ(r.readValue(RegistryRoot::LocalMachine, zeta, "DisplayName")->data, "Zeta");
    EXPECT_EQ(r.readValue(RegistryRoot::LocalMachine, zeta, "Only")->data, "system");
    // A key the program creates lives in memory only.
    EXPECT_TRUE(r.createKey(RegistryRoot::CurrentUser, "\\Software\\QuorTest\\Deep"));
    EXPECT_TRUE(
        r.writeValue(RegistryRoot::CurrentUser, "Software\\quortest\\deep", "v", {REG_SZ, "1"}));
    EXPECT_TRUE(r.openKey(RegistryRoot::CurrentUser, "SOFTWARE\\QUORTEST"));
    // writeValue does not create a missing key; it fails.
    EXPECT_FALSE(r.writeValue(RegistryRoot::CurrentUser, "Software\\Nothing", "v", {REG_SZ, "1"}));
    std::ifstream f(m.root() / "user.reg", std::ios::binary);
    std::string after((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    // The program's key and value change nothing on disk: user.reg is still the exact bytes
    // written at the start.
    EXPECT_EQ(after, utf16le(kExport));
}

// 8-bit text that is not valid UTF-8 is decoded as GBK in key names, strings and REGEDIT4 hex(2)
// data alike. user.reg holds valid UTF-8, which is kept as it is.
TEST(Registry, EightBitTextFromAChineseSystemIsReadAsGbk) {
    testsupport::TempMachine m;
    // "金山词霸" and "播放器" in GBK; the same file's UTF-8 text stays as it is.
    const std::string gbkName = "\xbd\xf0\xc9\xbd\xb4\xca\xb0\xd4";
    std::ofstream(m.root() / "system.reg", std::ios::binary)
        << "REGEDIT4\r\n\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\" << gbkName << "]\r\n"
        << "\"DisplayName\"=\"" << gbkName << " 2007\"\r\n"
        << "\"Path\"=hex(2):b2,a5,b7,c5,c6,f7,00\r\n";
    std::ofstream(m.root() / "user.reg", std::ios::binary)
        << "REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Software\\金山词霸]\r\n\"v\"=\"播放器\"\r\n";
    m.reload();
    auto& r = registry();
    EXPECT_EQ(r.subkeys(RegistryRoot::LocalMachine, "SOFTWARE"),
              std::vector<std::string>{"金山词霸"});
    EXPECT_EQ(r.readValue(RegistryRoot::LocalMachine, "SOFTWARE\\金山词霸", "DisplayName")->data,
              "金山词霸 2007");
    EXPECT_EQ(r.readValue(RegistryRoot::LocalMachine, "SOFTWARE\\金山词霸", "Path")->data,
              "播放器");
    EXPECT_EQ(r.readValue(RegistryRoot::CurrentUser, "Software\\金山词霸", "v")->data, "播放器");
}

TEST(Registry, EmptyWithoutAMachineRoot) {
    // Without a machine root there are no hives, so both roots have no subkeys.
    auto p = makeNativePlatform();
    EXPECT_TRUE(p->services().registry->subkeys(RegistryRoot::CurrentUser, "").empty());
    EXPECT_TRUE(p->services().registry->subkeys(RegistryRoot::LocalMachine, "").empty());
}

TEST(Registry, AValueContinuedOverThousandsOfLines) {
    // As the exporter writes a large binary value: 25 bytes a line, each line but the
    // last ending in ",\", the next one indented.
    std::string text =
        "Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\Big]\r\n\"Blob\"=hex:";
    std::string expected;
    // 20000 lines of 25 bytes give 500,000 bytes in one value.
    const int lines = 20000;
    for (int l = 0; l < lines; ++l) {
        if (l > 0)
            text += "  ";
        for (int b = 0; b < 25; ++b) {
            char byte = char((l * 25 + b) % 251);
            expected += byte;
            static const char* hex = "0123456789abcdef";
            // Two hex digits per byte, high half first. byte & 15 takes the same low four bits
            // whether or not char is signed.
            text += hex[(unsigned char)byte >> 4];
            text += hex[byte & 15];
            // Every byte is followed by a comma except the very last one, so each continued line
            // ends in ",\".
            if (b < 24 || l + 1 < lines)
                text += ",";
        }
        text += l + 1 < lines ? "\\\r\n" : "\r\n";
    }
    // A value after the long one must still be read, which shows that the continuation ended at
    // the right line.
    text += "\"After\"=\"x\"\r\n";
    HiveRegistry r;
    ASSERT_TRUE(r.load(text));
    auto blob = r.readValue(RegistryRoot::CurrentUser, "Big", "Blob");
    ASSERT_TRUE(blob);
    EXPECT_EQ(blob->data.size(), expected.size());
    // EXPECT_TRUE on the comparison keeps a failure from printing two 500,000-byte strings.
    EXPECT_TRUE(blob->data == expected);
    EXPECT_EQ(r.readValue(RegistryRoot::CurrentUser, "Big", "After")->data, "x");
}

namespace {

// A hive whose one key lies `levels` deep under HKEY_CURRENT_USER.
std::string deepKey(std::size_t levels) {
    std::string path = "HKEY_CURRENT_USER";
    for (std::size_t i = 0; i < levels; ++i)
        path += "\\k";
    return "REGEDIT4\r\n\r\n[" + path + "]\r\n\"v\"=\"1\"\r\n";
}

} // namespace

TEST(Registry, KeysGoNoDeeperThanTheTargetSystemsAllow) {
    struct Case {
        const char* label;
        std::size_t levels;
        bool loads;
    } cases[] = {
        {"at the limit", HiveRegistry::kMaxKeyDepth, true},
        {"one past it", HiveRegistry::kMaxKeyDepth + 1, false},
        {"200,000 levels (about 400 KB)", 200000, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        std::string path;
        for (std::size_t i = 0; i < c.levels; ++i)
            path += (i ? "\\" : "") + std::string("k");
        auto r = std::make_unique<HiveRegistry>();
        HiveProblem problem;
        EXPECT_EQ(r->load(deepKey(c.levels), &problem), c.loads);
        EXPECT_EQ(r->readValue(RegistryRoot::CurrentUser, path, "v").has_value(), c.loads);
        if (!c.loads) {
            EXPECT_EQ(problem.line, 3u);
            EXPECT_TRUE(r->subkeys(RegistryRoot::CurrentUser, "").empty())
                << "a file not read adds nothing";
        }
        // createKey applies the same depth limit under the other root.
        EXPECT_EQ(r->createKey(RegistryRoot::LocalMachine, path), c.loads);
        r.reset(); // and the tree goes without a fault
    }
}

// In each case user.reg is sound and system.reg is broken in one way. Building the platform must
// not throw, user.reg's contents must be read, and exactly one start problem must name
// system.reg's path and the reason.
TEST(Registry, AHiveThatCannotBeReadIsSkippedAndTheProgramStartsWithTheOther) {
    struct Case {
        const char* label;
        std::string systemReg; // empty with `folder`: a folder stands where the file should
        bool folder;
        const char* says;
    } cases[] = {
        {"no export", "PK\x03\x04 not a registry\r\n[HKCU\\A]\r\n", false,
         "line 1: Not a registry export"},
        {"header after blank lines", "\r\n\r\nREGEDIT5\r\n", false,
         "line 3: Not a registry export"},
        {"blank", "\r\n \r\n", false, "line 1: The file is empty."},
        {"a folder", "", true, "Cannot open file"},
        {"a key nested 200,000 levels", deepKey(200000), false,
         "line 3: A key is nested deeper than 512 levels."},
    };
    for (const auto& c : cases) {
        // Each case gets a fresh machine root, so the hive files of one case never meet another
        // case.
        testsupport::TempMachine m;
        std::ofstream(m.root() / "user.reg", std::ios::binary) << utf16le(kExport);
        if (c.folder)
            std::filesystem::create_directory(m.root() / "system.reg");
        else
            std::ofstream(m.root() / "system.reg", std::ios::binary) << c.systemReg;
        std::unique_ptr<NativePlatform> p;
        ASSERT_NO_THROW(p = makeNativePlatform(m.platform().machineRoot())) << c.label;
        expectExportRead(*p->services().registry);
        ASSERT_EQ(p->startProblems().size(), 1u) << c.label;
        const std::string& said = p->startProblems()[0];
        // machineRoot() is dereferenced, and system.reg is joined to it with "/".
        EXPECT_NE(said.find(*m.platform().machineRoot() + "/system.reg"), std::string::npos)
            << c.label << ": " << said;
        EXPECT_NE(said.find(c.says), std::string::npos) << c.label << ": " << said;
    }
    // Hives that are there and sound say nothing; missing ones neither.
    testsupport::TempMachine m;
    std::ofstream(m.root() / "user.reg", std::ios::binary) << utf16le(kExport);
    // Sound hives give no start problem, and neither does a missing system.reg.
    EXPECT_TRUE(makeNativePlatform(m.platform().machineRoot())->startProblems().empty());
}
