// The platform this system builds, as the program and the tests install it.
#include <gtest/gtest.h>

#include "platform/native_platform.h"
#include "support/temp_machine.h"

TEST(NativePlatform, EveryServiceItMakesIsInTheSetItInstalls) {
    testsupport::TempMachine m;
    auto p = platform::makeNativePlatform(m.platform().machineRoot());
    const platform::Services s = p->services();
    const struct {
        const char* label;
        const void* service;
    } cases[] = {
        {"files", s.files},
        {"system", s.system},
        {"shell", s.shell},
        {"clock", s.clock},
        {"machine", s.machine},
        {"registry", s.registry},
        {"http", s.http},
        {"text", s.text},
        {"version", s.version},
        {"shell namespace", s.shellNamespace},
        {"junk areas", s.junkAreas},
        {"privacy places", s.privacy},
    };
    for (const auto& c : cases)
        EXPECT_NE(c.service, nullptr) << c.label;
    // A machine root's hives list its programs, never the desktop's own list.
    EXPECT_EQ(s.installedPrograms, nullptr);
    // The set stays the platform's: asked again, the same services.
    EXPECT_EQ(p->services().files, s.files);
}
