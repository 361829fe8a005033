#include "support/temp_machine.h"

#include <cctype>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

#include "support/links.h"

namespace testsupport {

namespace fs = std::filesystem;

namespace {

// A new folder of its own under the temporary folder; only the user who made it may use
// it (the permissions are the process's defaults for a new folder, as mkdtemp's).
fs::path makeFreshFolder(const std::string& prefix) {
    std::random_device entropy;
    std::mt19937_64 next((std::uint64_t(entropy()) << 32) ^ entropy());
    const char* letters = "abcdefghijklmnopqrstuvwxyz0123456789";
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name = prefix;
        for (int i = 0; i < 10; ++i)
            name += letters[next() % 36];
        fs::path p = fs::temp_directory_path() / name;
        std::error_code ec;
        if (fs::create_directory(p, ec))
            return p;
    }
    throw std::runtime_error("cannot make a temporary machine root");
}

// The path as this program's text (UTF-8) whatever the system's own code page.
std::string utf8(const fs::path& p) {
    std::u8string s = p.u8string();
    return std::string(s.begin(), s.end());
}

fs::path fromUtf8(const std::string& s) {
    return fs::path(std::u8string(s.begin(), s.end()));
}

} // namespace

TempMachine::TempMachine(const std::string& drives) : previous_(platform::services()) {
    root_ = makeFreshFolder("quor-machine-");
    fs::create_directories(root_ / "dosdevices");
    for (char c : drives) {
        char l = char(std::tolower(static_cast<unsigned char>(c)));
        fs::path d = root_ / "drives" / std::string(1, l);
        fs::create_directories(d);
        // A Windows file name cannot hold a colon: there the drives are the folders alone.
        std::error_code ec;
        fs::create_directory_symlink(fs::path("..") / "drives" / std::string(1, l),
                                     root_ / "dosdevices" / (std::string(1, l) + ":"), ec);
    }
    reload();
}

TempMachine::~TempMachine() {
    platform::install(previous_);
    platform_.reset();
    // Never through a link: a test's links lead out of the machine, to the system's root.
    removeTree(root_);
}

void TempMachine::reload() {
    auto next = platform::makeNativePlatform(utf8(root_));
    next->setEnvironment(environment_);
    platform::Services s = next->services();
    machine_.real = s.machine;
    s.machine = &machine_;
    shell_.real = s.shell;
    s.shell = &shell_;
    platform::install(s);
    platform_ = std::move(next);
}

void TempMachine::setEnvironment(const std::string& name, const std::string& value) {
    environment_[name] = value;
    platform_->setEnvironment(environment_);
}

fs::path TempMachine::drive(char letter) const {
    return root_ / "drives" /
           std::string(1, char(std::tolower(static_cast<unsigned char>(letter))));
}

fs::path TempMachine::native(const std::string& drivePath) const {
    std::string n = platform_->driveMap().toNative(drivePath);
    // A Windows machine root's drives are written in the extended form "//?/C:/..."; this
    // is the same place in the form the standard library's calls take.
    if (n.rfind("//?/", 0) == 0)
        return fromUtf8(n.substr(4)).make_preferred();
    return fromUtf8(n);
}

fs::path TempMachine::writeFile(const std::string& drivePath, const std::string& content) {
    fs::path p = native(drivePath);
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << content;
    return p;
}

fs::path TempMachine::makeDir(const std::string& drivePath) {
    fs::path p = native(drivePath);
    fs::create_directories(p);
    return p;
}

std::string TempMachine::readFile(const std::string& drivePath) const {
    std::ifstream f(native(drivePath), std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

} // namespace testsupport
