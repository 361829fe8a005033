// The Windows shell layer: programs started from an argument vector, what is refused as
// no program, the permanent delete of a tree.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/win32/wide_text.h"
#include "platform/win32/win32_shell.h"
#include "support/links.h"
#include "win32_fixture.h"

// Last: its macros bear the names of our own constants.
#include <windows.h>
#include <objbase.h>
#include <shlobj.h>
#include <shobjidl.h>

using namespace platform;
using platform::win32::toWide;

namespace {

// Splits bytes at each zero. For example, "a\0\0b\0" gives {"a", "", "b"}: an empty item between
// two zeros is kept, a final zero adds no item, and text with no zero at the end still becomes the
// last item.
std::vector<std::string> zeroEnded(const std::string& bytes) {
    std::vector<std::string> out;
    for (std::size_t start = 0; start < bytes.size();) {
        const std::size_t end = bytes.find('\0', start);
        out.push_back(bytes.substr(start, end - start));
        start = end == std::string::npos ? bytes.size() : end + 1;
    }
    return out;
}

// Saves a shell link to `target`; false when the system cannot make one.
bool makeShortcut(const std::string& link, const std::string& target) {
    // COM must be initialised on this thread before the shell link object can be created.
    const HRESULT init = ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    bool saved = false;
    IShellLinkW* shellLink = nullptr;
    // Each interface obtained is released, in reverse order, whatever step fails.
    if (SUCCEEDED(::CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER,
                                     IID_IShellLinkW, reinterpret_cast<void**>(&shellLink)))) {
        IPersistFile* file = nullptr;
        if (SUCCEEDED(shellLink->SetPath(toWide(target).c_str())) &&
            SUCCEEDED(
                shellLink->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)))) {
            // TRUE makes the saved file the link's current file. Saving is the only step that
            // decides the result.
            saved = SUCCEEDED(file->Save(toWide(link).c_str(), TRUE));
            file->Release();
        }
        shellLink->Release();
    }
    // S_FALSE also counts as success here, and it must be balanced by CoUninitialize as well. A
    // failed initialisation is not balanced.
    if (SUCCEEDED(init))
        ::CoUninitialize();
    return saved;
}

} // namespace

TEST(Win32Shell, AShortcutIsBrokenWhenItsTargetIsGone) {
    testsupport::Win32TempFolder folder;
    win32::Win32Shell shell(testsupport::machineDrives());
    // An ASCII target: Wine's links keep their path in the 8-bit code page.
    const std::string target = folder / "target.txt", link = folder / "目标.lnk";
    ASSERT_TRUE(testsupport::writeBytes(target, "x"));
    // Without shell link support there is nothing to test, so the test is skipped rather than
    // failed.
    if (!makeShortcut(link, target))
        GTEST_SKIP() << "this system makes no shell links";
    EXPECT_FALSE(shell.isBrokenShortcut(link));
    ASSERT_TRUE(::DeleteFileW(toWide(target).c_str()));
    EXPECT_TRUE(shell.isBrokenShortcut(link));
    // Only a shortcut can be broken. The deleted plain file and the folder both give false.
    EXPECT_FALSE(shell.isBrokenShortcut(target)); // gone, and no shortcut anyway
    EXPECT_FALSE(shell.isBrokenShortcut(folder.path()));
}

// Arguments given as a vector must reach the started program unchanged, even after quoting into a
// single command line.
TEST(Win32Shell, AStartedProgramGetsExactlyItsArguments) {
    testsupport::Win32TempFolder folder;
    // A program whose own path has blanks and Chinese in it.
    const std::string dir = folder / "程序 目录";
    ASSERT_TRUE(::CreateDirectoryW(toWide(dir).c_str(), nullptr));
    const std::string program = dir + "\\probe app.exe";
    ASSERT_TRUE(
        ::CopyFileW(toWide(testsupport::probeProgram()).c_str(), toWide(program).c_str(), FALSE))
        << testsupport::probeProgram();

    // Each entry tests a rule of command-line quoting: blanks, an empty argument, embedded quotes,
    // backslashes before a quote, trailing backslashes that would escape the closing quote, a
    // network path, a tab, and a leading "+".
    const std::vector<std::string> arguments = {
        "plain",
        "two words",
        "",
        "say \"hi\"",
        "\"",
        "a\\\"b",
        "C:\\My Dir\\",
        "C:\\x y\\\\",
        "C:\\dir\\",
        "\\\\server\\share x",
        "中文 目录",
        "tab\there",
        "+/afterupgrade0",
    };
    // Sets the variable that tells the probe program where to write. It is set before the start so
    // the started program sees it.
    const testsupport::ProbeOutput out(folder / "arguments.out");
    const ProgramStart start =
        win32::Win32Shell(testsupport::machineDrives()).runProgram({program, arguments});
    ASSERT_TRUE(start.started) << start.error;
    // The probe writes each argument followed by a zero byte. The program's own path is not among
    // them, so the split list must equal the vector exactly.
    EXPECT_EQ(zeroEnded(testsupport::awaitFile(out.path)), arguments);
}

// Anything other than an executable image is refused before it starts, and the error says why.
TEST(Win32Shell, OnlyAnExecutableImageRuns) {
    testsupport::Win32TempFolder folder;
    win32::Win32Shell shell(testsupport::machineDrives());
    const std::string out = folder / "ran.out";
    // A batch file would go to the command interpreter with its arguments as a command line.
    const std::string batch = folder / "run.bat";
    ASSERT_TRUE(testsupport::writeBytes(batch, "@echo ran > \"" + out + "\"\r\n"));
    const std::string text = folder / "notes.exe";
    ASSERT_TRUE(testsupport::writeBytes(text, "just text"));

    struct Case {
        const char* label;
        std::string program, says;
    };
    // An empty "says" is found in any text, so for those cases only the common prefix and the
    // length check below apply.
    const Case cases[] = {
        {"batch file", batch, "not a program"},
        {"text named as a program", text, "not a program"},
        {"folder", folder.path(), "not a file"},
        {"missing file", folder / "missing.exe", ""},
        {"no name", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // If the batch file ran, "&" in this argument would start a second command.
        const ProgramStart start = shell.runProgram({c.program, {"x & echo y"}});
        EXPECT_FALSE(start.started);
        EXPECT_NE(start.error.find("Cannot run \"" + c.program + "\". "), std::string::npos)
            << start.error;
        EXPECT_NE(start.error.find(c.says), std::string::npos) << start.error;
        // Something must follow the prefix, so no case may end with only "Cannot run".
        EXPECT_GT(start.error.size(), ("Cannot run \"" + c.program + "\". ").size()) << start.error;
    }
    // Gives a batch file that started anyway time to write its output before the check.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_FALSE(testsupport::exists(out));
}

TEST(Win32Shell, DeletesATreeWholeButNeverADriveRoot) {
    testsupport::Win32TempFolder folder;
    win32::Win32Shell shell(testsupport::machineDrives());
    const std::string tree = folder / "tree";
    for (const std::string& d : {tree, tree + "\\a", tree + "\\a\\b", tree + "\\空 文件夹"})
        ASSERT_TRUE(::CreateDirectoryW(toWide(d).c_str(), nullptr)) << d;
    for (const std::string& f : {tree + "\\1.txt", tree + "\\a\\2.tmp", tree + "\\a\\b\\3.log"})
        ASSERT_TRUE(testsupport::writeBytes(f, "x"));
    const std::string readOnly = tree + "\\a\\locked.dat";
    ASSERT_TRUE(testsupport::writeBytes(readOnly, "x"));
    // A read-only, hidden file must not stop the tree from being deleted.
    ASSERT_TRUE(::SetFileAttributesW(toWide(readOnly).c_str(),
                                     FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN));

    // A trailing backslash still names the folder itself. Only the tree goes; its parent stays.
    EXPECT_TRUE(shell.deleteTree(tree + "\\"));
    EXPECT_FALSE(testsupport::exists(tree));
    EXPECT_TRUE(testsupport::exists(folder.path()));

    const std::string file = folder / "single.txt";
    ASSERT_TRUE(testsupport::writeBytes(file, "x"));
    EXPECT_TRUE(shell.deleteTree(file));
    EXPECT_FALSE(testsupport::exists(file));
    // Deleting a path that is already gone reports failure.
    EXPECT_FALSE(shell.deleteTree(file)); // gone already

    // Each spelling of a drive root is refused: with a backslash, without one, and in lower case
    // with a slash.
    for (const char* root : {"C:\\", "C:", "c:/"})
        EXPECT_FALSE(shell.deleteTree(root)) << root;
}

// Not even an empty folder it leads to goes. Where the system cannot remove the link as
// itself (Wine, for its host's links) it stays, and so does the tree.
TEST(Win32Shell, ALinkInsideATreeGoesItselfAndIsNeverEntered) {
    testsupport::Win32TempFolder folder;
    const std::string outside = folder / "outside", tree = folder / "tree";
    ASSERT_TRUE(::CreateDirectoryW(toWide(outside).c_str(), nullptr));
    ASSERT_TRUE(::CreateDirectoryW(toWide(outside + "\\empty").c_str(), nullptr));
    ASSERT_TRUE(::CreateDirectoryW(toWide(tree).c_str(), nullptr));
    ASSERT_TRUE(testsupport::writeBytes(outside + "\\keep.txt", "kept"));
    ASSERT_TRUE(testsupport::writeBytes(tree + "\\own.txt", "own"));
    ASSERT_TRUE(testsupport::makeFolderLink(std::filesystem::u8path(outside),
                                            std::filesystem::u8path(tree + "\\link")));
    ASSERT_TRUE(testsupport::makeFolderLink(std::filesystem::u8path(outside + "\\empty"),
                                            std::filesystem::u8path(tree + "\\to-empty")));
    // Whether links can be removed as links depends on the system, so the expected result follows
    // it.
    const bool removable = testsupport::folderLinksRemovable();
    EXPECT_EQ(win32::Win32Shell(testsupport::machineDrives()).deleteTree(tree), removable);
    EXPECT_EQ(testsupport::exists(tree), !removable);
    // Whatever happens to the links, the tree's own file is gone and nothing behind a link is
    // touched, not even the empty folder.
    EXPECT_FALSE(testsupport::exists(tree + "\\own.txt"));
    EXPECT_EQ(testsupport::readBytes(outside + "\\keep.txt"), "kept");
    EXPECT_TRUE(testsupport::exists(outside + "\\empty"));
    // Clears away whatever the failed delete left behind.
    testsupport::removeTree(std::filesystem::u8path(tree));
}

TEST(Win32Shell, NamesAndRequestsForPathsThatAreNotThere) {
    testsupport::Win32TempFolder folder;
    win32::Win32Shell shell(testsupport::machineDrives());
    const std::string file = folder / "名字.txt";
    ASSERT_TRUE(testsupport::writeBytes(file, "x"));
    const auto name = shell.displayName(file);
    ASSERT_TRUE(name);
    // rfind with position 0 checks that the name starts with "名字", so a hidden ending still
    // passes.
    EXPECT_EQ(name->rfind("名字", 0), 0u) << *name; // the shell may hide a known ending
    EXPECT_FALSE(shell.displayName(folder / "missing.txt"));
    // Nothing is handed to the shell for a path that is not there or a verb it has not.
    EXPECT_FALSE(shell.execute({"open", folder / "missing.txt", "", 1}));
    EXPECT_FALSE(shell.execute({"properties", folder / "missing.txt", "", 1}));
    // "delete" is refused even for an existing file, so only verbs the shell layer knows reach the
    // shell.
    EXPECT_FALSE(shell.execute({"delete", file, "", 1}));
    // Neither a web address nor a missing file is handed to the shell.
    EXPECT_FALSE(shell.execute({"properties", "http://127.0.0.1/", "", 1}));
    EXPECT_FALSE(shell.isBrokenShortcut(file));
    EXPECT_FALSE(shell.isBrokenShortcut(folder / "missing.lnk"));
}
