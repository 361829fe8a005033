// Stand-in for digests and signatures until the Windows build has a library for them:
// nothing is ever taken as signed.
#include "platform/signing.h"

namespace platform {

std::string sha256(const std::string&) { return {}; }
std::string sha256Of(const std::function<std::int64_t(char*, std::size_t)>&) { return {}; }
bool verifySignature(const std::string&, const std::string&, const std::string&) { return false; }
bool makeKeyPair(std::string&, std::string&) { return false; }
std::string signMessage(const std::string&, const std::string&) { return {}; }

} // namespace platform
