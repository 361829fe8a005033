// The folders earlier replacement programs left behind are taken away when the update
// component is made again, at the next start: their program file, and each folder once
// nothing else is in it. Nothing else there is touched.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "support/program_folder.h"
#include "support/temp_machine.h"
#include "toolkit/headless_toolkit.h"
#include "update/self_updater.h"

namespace fs = std::filesystem;

TEST(UpdaterStart, TakesAwayWhatEarlierReplacementProgramsLeft) {
    testsupport::TempMachine machine;
    testsupport::ProgramFolderAt folder{"C:\\App"};
    toolkit::HeadlessToolkit tk;
    const fs::path temp = machine.makeDir("C:\\tmp");
    HelperParents() = {"C:\\tmp"};
    // Writes a small file, creating its folders first. Only the file's existence matters here.
    auto put = [&](const fs::path& relative) {
        fs::create_directories((temp / relative).parent_path());
        std::ofstream(temp / relative, std::ios::binary) << "MZ";
    };
    put(fs::path(std::string(kHelperFolderPrefix) + "a1") / kHelperName);
    put(fs::path(std::string(kHelperFolderPrefix) + "b2") / kHelperName);
    put(fs::path(std::string(kHelperFolderPrefix) + "b2") / "notes.txt");
    // A helper folder that was left holding nothing at all.
    fs::create_directories(temp / (std::string(kHelperFolderPrefix) + "c3"));
    put(fs::path("other") / kHelperName);
    // A plain file whose name carries the helper prefix, to show that the match requires a folder.
    put(std::string(kHelperFolderPrefix) + "file");

    // Constructing the component is enough to clean up; the checks follow with no further call.
    TupSelfUpdater u;

    const struct {
        const char* label;
        fs::path path;
        bool stays;
    } cases[] = {
        {"a helper's folder goes with it", std::string(kHelperFolderPrefix) + "a1", false},
        {"the helper of a folder that holds more goes",
         fs::path(std::string(kHelperFolderPrefix) + "b2") / kHelperName, false},
        {"what else that folder holds stays",
         fs::path(std::string(kHelperFolderPrefix) + "b2") / "notes.txt", true},
        {"an empty helper folder goes", std::string(kHelperFolderPrefix) + "c3", false},
        {"a folder of another name stays", fs::path("other") / kHelperName, true},
        {"a file of that name is no helper's folder", std::string(kHelperFolderPrefix) + "file",
         true},
    };
    // stays is true when the path must still exist after construction.
    for (const auto& c : cases)
        EXPECT_EQ(fs::exists(temp / c.path), c.stays) << c.label;
}
