// Times the reading of large update information files and of a browser command full of
// parameter markers: both are read from the network or the registry, so their size is
// someone else's choice.
//
//   bench_update_info [ENTRIES...]      (default: 32000 100000)
//
// Prints one line of key=value pairs per size: the entries, the best wall time of three
// runs in milliseconds of the file list, of the check for unread entries, of the signed
// entries and of the program part of a command with that many commas.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "update/info_signature.h"
#include "update/self_updater.h"
#include "update/update_info.h"

namespace {

template <typename F> double bestMs(F f) {
    double best = 1e300;
    for (int i = 0; i < 3; ++i) {
        const auto start = std::chrono::steady_clock::now();
        f();
        best = std::min(best, std::chrono::duration<double, std::milli>(
                                  std::chrono::steady_clock::now() - start)
                                  .count());
    }
    return best;
}

} // namespace

int main(int argc, char** argv) {
    std::vector<int> sizes;
    for (int i = 1; i < argc; ++i)
        sizes.push_back(std::atoi(argv[i]));
    if (sizes.empty())
        sizes = {32000, 100000};
    for (int n : sizes) {
        std::string text;
        for (int k = 1; k <= n; ++k) {
            const std::string address = "http://h/f" + std::to_string(k);
            text += "#url" + std::to_string(k) + "=" + address + "\r\n#sha256:" + address + "=" +
                    std::string(64, 'a') + "\r\n#size:" + address + "=1\r\n";
        }
        std::size_t files = 0;
        const double list = bestMs([&] { files = InfoFileList(text).size(); });
        const double unread = bestMs([&] { files += UnreadFileEntries(text).size(); });
        const double entries = bestMs([&] { files += ReadSignedEntries(text).sizes.size(); });
        const std::string command =
            "C:\\b.exe" + std::string(static_cast<std::size_t>(n), ',') + " x";
        const double program = bestMs([&] { files += CommandProgram(command).size(); });
        std::printf(
            "entries=%d list_ms=%.1f unread_ms=%.1f signed_ms=%.1f command_ms=%.1f check=%zu\n", n,
            list, unread, entries, program, files);
    }
    return 0;
}
