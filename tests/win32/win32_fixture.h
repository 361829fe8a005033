#pragma once
// What the Windows layer's tests share: a folder of their own under the temporary folder,
// text in both encodings, and whether the tests run under Wine (a throw-away prefix: the
// only registry a test may write to).
#include <cstddef>
#include <string>

#include "platform/drive_map.h"

namespace testsupport {

// The machine's own drives, as the Windows layer maps them.
const platform::DriveMap& machineDrives();

// True under Wine, whose prefix the test scripts make for the run and throw away.
bool underWine();

// A fresh folder under the temporary folder, removed with everything in it at the end.
class Win32TempFolder {
public:
    Win32TempFolder();
    ~Win32TempFolder();
    Win32TempFolder(const Win32TempFolder&) = delete;
    Win32TempFolder& operator=(const Win32TempFolder&) = delete;
    // The folder's path, without a final "\".
    const std::string& path() const { return path_; }
    std::string operator/(const std::string& name) const { return path_ + "\\" + name; }

private:
    std::string path_;
};

// Writes bytes to a file (a drive path in UTF-8); false when it cannot.
bool writeBytes(const std::string& path, const std::string& bytes);
// The file's bytes; nothing when it cannot be read.
std::string readBytes(const std::string& path);
// True when the path names a file or a folder.
bool exists(const std::string& path);
// The path of the running test program.
std::string ownExecutable();
// The probe program built beside it: it writes the arguments it was started with to the
// file QUOR_PROBE_OUT names.
std::string probeProgram();
// Points the probe at a file for as long as it lives.
struct ProbeOutput {
    explicit ProbeOutput(std::string file);
    ~ProbeOutput();
    ProbeOutput(const ProbeOutput&) = delete;
    ProbeOutput& operator=(const ProbeOutput&) = delete;
    const std::string path;
};
// Waits for a file a started program writes, until it has at least `atLeast` bytes; its
// bytes. The wait looks at the file without opening it: a reader holding it would make a
// program that replaces it fail. Up to 90 seconds, for a loaded machine where starting a
// program under Wine can take many seconds; it ends as soon as the file is there.
std::string awaitFile(const std::string& path, std::size_t atLeast = 0);

} // namespace testsupport
