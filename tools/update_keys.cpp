// The publisher's tool for signed update information files.
//
//   quor_update_keys keygen SECRET_FILE
//       makes a key pair, writes the secret key (hex) to SECRET_FILE, readable by its owner
//       alone, and prints the public key (hex) to give the build as QUOR_UPDATE_PUBLIC_KEY.
//   quor_update_keys sign SECRET_FILE INFO_FILE FOLDER [DAYS]
//       rewrites INFO_FILE with the SHA-256 digest and the size of each file it lists (read
//       from FOLDER by the file name of its address), the moment it expires (DAYS from now,
//       30 unless given) and a signature of the whole file as its last line. It refuses a
//       file with address entries no reader fetches ("#url1=" after "#url=", a skipped number).
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>

#include "common/file_time.h"
#include "platform/signing.h"
#include "update/info_signature.h"
#include "update/update_info.h"

namespace {

bool readFile(const std::string& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::stringstream s;
    s << in.rdbuf();
    out = s.str();
    return true;
}

int usage() {
    std::cerr << "usage: quor_update_keys keygen SECRET_FILE\n"
                 "       quor_update_keys sign SECRET_FILE INFO_FILE FOLDER [DAYS]\n";
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3)
        return usage();
    const std::string command = argv[1], secretFile = argv[2];
    if (command == "keygen" && argc == 3) {
        std::string pub, sec;
        if (!platform::makeKeyPair(pub, sec)) {
            std::cerr << "quor_update_keys: no key pair could be made\n";
            return 1;
        }
        const mode_t old = ::umask(077);
        std::ofstream out(secretFile, std::ios::binary | std::ios::trunc);
        out << ToHex(sec) << "\n";
        out.close();
        ::umask(old);
        if (!out) {
            std::cerr << "quor_update_keys: cannot write " << secretFile << "\n";
            return 1;
        }
        std::cout << ToHex(pub) << "\n";
        return 0;
    }
    if (command == "sign" && (argc == 5 || argc == 6)) {
        long days = 30;
        if (argc == 6) {
            char* end = nullptr;
            days = std::strtol(argv[5], &end, 10);
            if (!end || *end || days < 1 || days > 3650) {
                std::cerr << "quor_update_keys: DAYS is a number of days from 1 to 3650\n";
                return 2;
            }
        }
        std::string secretHex, info;
        if (!readFile(secretFile, secretHex) || !readFile(argv[3], info)) {
            std::cerr << "quor_update_keys: cannot read "
                      << (secretHex.empty() ? secretFile : argv[3]) << "\n";
            return 1;
        }
        while (!secretHex.empty() && (secretHex.back() == '\n' || secretHex.back() == '\r'))
            secretHex.pop_back();
        // Readers stop at the first number missing from "#url1=", "#url2=", ...: an address
        // after the gap would silently never be fetched.
        const std::vector<std::string> unread = UnreadFileEntries(info);
        if (!unread.empty()) {
            std::cerr << "quor_update_keys: no reader fetches these entries (after \"#url=\" the "
                         "next key is "
                         "\"#url2=\", and the numbers run on without a gap):\n";
            for (const std::string& entry : unread)
                std::cerr << "  " << entry << "\n";
            return 1;
        }
        std::map<std::string, std::string> contents;
        // A page to open in the browser (method 2) is not downloaded and needs no digest.
        for (const std::string& address : InfoFileList(info)) {
            if (InfoUpgradeMethod(info) == umRedirectToURL)
                break;
            const std::string path = std::string(argv[4]) + "/" + AddressFileName(address);
            if (!readFile(path, contents[address])) {
                std::cerr << "quor_update_keys: cannot read " << path << " for " << address << "\n";
                return 1;
            }
        }
        // The system clock counts from 1970.
        const auto since1970 = std::chrono::duration_cast<std::chrono::seconds>(
                                   std::chrono::system_clock::now().time_since_epoch())
                                   .count();
        const platform::FileTime expires = FileTimeOfUnixTime(since1970 + days * 86400LL);
        const std::string signedText = SignInfoFile(info, contents, FromHex(secretHex), expires);
        if (signedText.empty()) {
            std::cerr << "quor_update_keys: " << secretFile << " holds no secret key\n";
            return 1;
        }
        std::ofstream(argv[3], std::ios::binary | std::ios::trunc) << signedText;
        return 0;
    }
    return usage();
}
