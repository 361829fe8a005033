// Where the system has no mounts to make (Windows), every mount fails and says why: the
// tests that need one skip.
#include "support/mount_stand_in.h"

namespace testsupport {

std::string MountStandIn::lastFailure() { return "this system has no mounts to stand in"; }

MountStandIn MountStandIn::tmpfs(const std::string&) { return MountStandIn(""); }

MountStandIn MountStandIn::bind(const std::string&, const std::string&) { return MountStandIn(""); }

MountStandIn::~MountStandIn() = default;

} // namespace testsupport
