// The real registry, read through the Windows layer. The keys are imported with the
// system's own registry editor into Wine's throw-away prefix, so what is read was written
// by another program, in the system's own format.
#include <gtest/gtest.h>

// The registry's value types are macros of the system's headers too: ours come first.
#include "platform/win32/wide_text.h"
#include "platform/win32/win32_process.h"
#include "platform/win32/win32_registry.h"
#include "win32_fixture.h"

#include <windows.h>

#include <algorithm>

using namespace platform;
using platform::win32::toWide;

namespace {

// The machine-wide list of installed programs. One test adds its own entry under it, and SetUp and
// TearDown both remove that entry by name.
const std::string kUninstall = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall";

// Each test writes real keys with regedit, then reads them back through a Win32Registry and
// compares. The temporary folder holds the import file.
class RealRegistry : public ::testing::Test {
protected:
    testsupport::Win32TempFolder folder;
    win32::Win32Registry registry;
    // Keys of this test's own: the tests may run side by side in one prefix.
    const std::string testName = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    // Both names end in the running test's name, so tests that share one prefix never touch each
    // other's keys.
    const std::string kUserKey = "Software\\QuorCleaner Registry Test\\" + testName;
    const std::string kProgram = "QuorCleaner Registry Test " + testName;

    // A section whose key name starts with "-" deletes that key in the export format, so each test
    // starts with no keys even if an earlier run left some behind.
    void SetUp() override {
        if (!testsupport::underWine())
            GTEST_SKIP() << "writes keys: runs only in Wine's throw-away prefix";
        import("[-HKEY_CURRENT_USER\\" + kUserKey + "]\r\n[-HKEY_LOCAL_MACHINE\\" + kUninstall +
               "\\" + kProgram + "]\r\n");
    }
    // Only under Wine, as in SetUp: a skipped test wrote nothing to remove.
    void TearDown() override {
        if (testsupport::underWine())
            import("[-HKEY_CURRENT_USER\\" + kUserKey + "]\r\n[-HKEY_LOCAL_MACHINE\\" + kUninstall +
                   "\\" + kProgram + "]\r\n");
    }

    // Imports sections of the export format with the system's registry editor.
    void import(const std::string& sections) {
        // This header line marks the Unicode form of the export format, which regedit reads as
        // UTF-16.
        const std::wstring text = toWide("Windows Registry Editor Version 5.00\r\n\r\n" + sections);
        // The two bytes are the little-endian byte order mark. The wchar_t units follow as they
        // lie in memory, two bytes each on Windows, so Chinese names and values arrive intact.
        std::string bytes = "\xFF\xFE";
        bytes.append(reinterpret_cast<const char*>(text.data()), text.size() * sizeof(wchar_t));
        const std::string file = folder / "import.reg";
        ASSERT_TRUE(testsupport::writeBytes(file, bytes));
        // regedit is taken from the Windows folder rather than found through the search path.
        wchar_t windows[MAX_PATH];
        ASSERT_GT(::GetWindowsDirectoryW(windows, MAX_PATH), 0u);
        const std::string regedit = win32::toUtf8(windows) + "\\regedit.exe";
        // /S imports without a prompt. A failed assertion here returns only from this helper, so
        // the calling test goes on with the failure recorded.
        ASSERT_EQ(win32::startProgram({regedit, "/S", file}, true), 0ul);
    }

    // Reads a value of the current user. An empty key means the test's own key, while a value name
    // of "" still reaches the key's default value.
    std::optional<RegistryValue> user(const std::string& name, const std::string& key = "") {
        return registry.readValue(RegistryRoot::CurrentUser, key.empty() ? kUserKey : key, name);
    }
};

// Whether a key exists in the registry itself, past any of the program's own.
bool realKey(HKEY root, const std::string& key) {
    // Calls the system API directly, bypassing Win32Registry, so a key the program created only in
    // its own memory is not found.
    HKEY h;
    if (::RegOpenKeyExW(root, toWide(key).c_str(), 0, KEY_READ, &h) != ERROR_SUCCESS)
        return false;
    ::RegCloseKey(h);
    return true;
}

} // namespace

TEST_F(RealRegistry, ValuesOfEveryTypeAsTheProgramReadsThem) {
    import("[HKEY_CURRENT_USER\\" + kUserKey +
           "]\r\n"
           "@=\"默认值\"\r\n"
           "\"Text\"=\"清理 \\\"quoted\\\" C:\\\\Temp\"\r\n"
           "\"Expand\"=hex(2):25,00,54,00,45,00,4d,00,50,00,25,00,5c,00,78,00,00,00\r\n"
           "\"Number\"=dword:00000102\r\n"
           "\"Wide\"=hex(b):01,02,03,04,05,06,07,08\r\n"
           "\"Bytes\"=hex:00,ff,10\r\n"
           "\"List\"=hex(7):61,00,00,00,62,00,63,00,00,00,00,00\r\n"
           "\"Empty\"=\"\"\r\n");

    // Expected type and raw bytes. Text comes back as UTF-8 without a terminating zero, and a list
    // keeps one zero after each item but no extra zero at the end.
    struct Case {
        const char* label;
        const char* name;
        std::uint32_t type;
        std::string data;
    };
    // Numbers come back as raw little-endian bytes: dword:00000102 becomes 02 01 00 00, which
    // dword() turns back into 0x102. The last case asks for "number" and expects "Number", so
    // names must match regardless of letter case.
    const Case cases[] = {
        {"default value", "", REG_SZ, "默认值"},
        {"text with quotes and backslashes", "Text", REG_SZ, "清理 \"quoted\" C:\\Temp"},
        {"expandable text, unexpanded", "Expand", REG_EXPAND_SZ, "%TEMP%\\x"},
        {"number", "Number", REG_DWORD, std::string("\x02\x01\x00\x00", 4)},
        {"64-bit number", "Wide", REG_QWORD, std::string("\x01\x02\x03\x04\x05\x06\x07\x08", 8)},
        {"bytes", "Bytes", REG_BINARY, std::string("\x00\xff\x10", 3)},
        {"list", "List", REG_MULTI_SZ, std::string("a\0bc\0", 5)},
        {"empty text", "Empty", REG_SZ, ""},
        {"name in other letters", "number", REG_DWORD, std::string("\x02\x01\x00\x00", 4)},
    };
    // SCOPED_TRACE adds the label to any failure in this pass. A missing value ends the whole test
    // at the ASSERT.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const auto v = user(c.name);
        ASSERT_TRUE(v.has_value());
        EXPECT_EQ(v->type, c.type);
        EXPECT_EQ(v->data, c.data);
    }
    EXPECT_EQ(user("Number")->dword(), 0x102u);
    // A missing name and a missing key both give no value at all, not an empty one.
    EXPECT_FALSE(user("Missing"));
    EXPECT_FALSE(user("Text", kUserKey + "\\No Such Key"));
    EXPECT_TRUE(
        registry.openKey(RegistryRoot::CurrentUser, "\\" + kUserKey)); // a leading "\" is allowed
    EXPECT_FALSE(registry.openKey(RegistryRoot::CurrentUser, kUserKey + "\\No Such Key"));
}

// Names must come back sorted without regard to letter case, whatever order they were written in.
// Sorted byte by byte, "Eta" would come before "alpha".
TEST_F(RealRegistry, NamesComeInFoldedOrder) {
    import("[HKEY_CURRENT_USER\\" + kUserKey +
           "\\beta]\r\n"
           "[HKEY_CURRENT_USER\\" +
           kUserKey +
           "\\Alpha]\r\n"
           "[HKEY_CURRENT_USER\\" +
           kUserKey +
           "\\gamma]\r\n"
           "[HKEY_CURRENT_USER\\" +
           kUserKey +
           "\\中文]\r\n"
           "[HKEY_CURRENT_USER\\" +
           kUserKey +
           "]\r\n"
           "\"zeta\"=\"1\"\r\n\"Eta\"=\"2\"\r\n\"alpha\"=\"3\"\r\n");
    EXPECT_EQ(registry.subkeys(RegistryRoot::CurrentUser, kUserKey),
              (std::vector<std::string>{"Alpha", "beta", "gamma", "中文"}));
    EXPECT_EQ(registry.valueNames(RegistryRoot::CurrentUser, kUserKey),
              (std::vector<std::string>{"alpha", "Eta", "zeta"}));
    // A key that does not exist lists no subkeys instead of failing.
    EXPECT_TRUE(registry.subkeys(RegistryRoot::CurrentUser, kUserKey + "\\No Such Key").empty());
}

TEST_F(RealRegistry, TheUninstallListOfTheMachine) {
    import("[HKEY_LOCAL_MACHINE\\" + kUninstall + "\\" + kProgram +
           "]\r\n"
           "\"DisplayName\"=\"测试程序\"\r\n"
           "\"UninstallString\"=\"\\\"C:\\\\Program Files\\\\Test\\\\uninst.exe\\\" /S\"\r\n");
    // Other programs' entries may be in this list too, so the test only checks that its own entry
    // is present.
    const auto programs = registry.subkeys(RegistryRoot::LocalMachine, kUninstall);
    EXPECT_NE(std::find(programs.begin(), programs.end(), kProgram), programs.end());
    const auto name =
        registry.readValue(RegistryRoot::LocalMachine, kUninstall + "\\" + kProgram, "DisplayName");
    ASSERT_TRUE(name);
    EXPECT_EQ(name->data, "测试程序");
    // The escaped quotes and doubled backslashes of the import file must come back as plain
    // characters.
    EXPECT_EQ(
        registry
            .readValue(RegistryRoot::LocalMachine, kUninstall + "\\" + kProgram, "UninstallString")
            ->data,
        "\"C:\\Program Files\\Test\\uninst.exe\" /S");
}

// Writes go into memory held by this Win32Registry instance and are read back from there.
TEST_F(RealRegistry, WhatTheProgramCreatesStaysInMemory) {
    import("[HKEY_CURRENT_USER\\" + kUserKey + "]\r\n\"Kept\"=\"registry\"\r\n");
    const std::string created = kUserKey + "\\Created\\Deeper";
    // Writing fails while the key does not exist yet. The createKey call below makes both missing
    // levels at once.
    EXPECT_FALSE(registry.writeValue(RegistryRoot::CurrentUser, created, "x", {REG_SZ, "y"}));
    ASSERT_TRUE(registry.createKey(RegistryRoot::CurrentUser, created));
    EXPECT_TRUE(registry.openKey(RegistryRoot::CurrentUser, created));
    EXPECT_TRUE(registry.writeValue(RegistryRoot::CurrentUser, created, "x", {REG_SZ, "y"}));
    EXPECT_EQ(user("x", created)->data, "y");
    EXPECT_EQ(registry.subkeys(RegistryRoot::CurrentUser, kUserKey),
              (std::vector<std::string>{"Created"}));

    // A value written over a real one is seen by the program; the registry keeps its own.
    EXPECT_TRUE(
        registry.writeValue(RegistryRoot::CurrentUser, kUserKey, "Kept", {REG_SZ, "memory"}));
    EXPECT_EQ(user("Kept")->data, "memory");
    // A fresh Win32Registry sees only the value stored in the system registry, so the in-memory
    // layer belongs to a single instance.
    EXPECT_EQ(win32::Win32Registry().readValue(RegistryRoot::CurrentUser, kUserKey, "Kept")->data,
              "registry");
    // The key that was created never reached the system registry.
    EXPECT_FALSE(realKey(HKEY_CURRENT_USER, kUserKey + "\\Created"));
    // An existing key is no new one.
    EXPECT_TRUE(registry.createKey(RegistryRoot::CurrentUser, kUserKey));
}
