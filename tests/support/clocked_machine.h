#pragma once
// A temporary machine whose clock is a FixedClock (at 0, in UTC, until the test sets it).
#include "platform/platform.h"
#include "support/recorders.h"
#include "support/temp_machine.h"

namespace testsupport {

struct ClockedMachine {
    TempMachine m;
    FixedClock clock;
    ClockedMachine() {
        auto s = platform::services();
        s.clock = &clock;
        platform::install(s);
    }
};

} // namespace testsupport
