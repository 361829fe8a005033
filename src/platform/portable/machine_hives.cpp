/*
 * Joins root and each hive name with '/', skips hives that do not exist, and turns a failed load
 * or a thrown read error into one message, so one bad hive never stops the other from loading.
 */
#include "platform/portable/machine_hives.h"

#include <cstdio>
#include <exception>

namespace platform::portable {

std::vector<std::string> loadMachineHives(const std::string& root, FileSystem& files, HiveRegistry& registry) {
    std::vector<std::string> problems;
    for (const char* hive : {"system.reg", "user.reg"}) {
        std::string path = root + "/" + hive;
        if (!files.exists(path))
            continue;
        std::string problem;
        try {
            HiveProblem p;
            if (!registry.load(files.readFile(path), &p))
                problem = "\"" + path + "\", line " + std::to_string(p.line) + ": " + p.reason;
        } catch (const std::exception& e) { // the file's open and read errors: their text is the reason
            problem = "\"" + path + "\": " + e.what();
        }
        if (!problem.empty()) {
            problems.push_back("Registry hive skipped: " + problem);
            std::fprintf(stderr, "quorcleaner: %s\n", problems.back().c_str());
        }
    }
    return problems;
}

} // namespace platform::portable
