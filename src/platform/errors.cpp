/*
 * Builds the messages for open and create failures and turns a Failure into the matching
 * exception.
 */
#include "platform/errors.h"

#include "platform/outcome.h"

namespace platform {

FileOpenError::FileOpenError(const std::string& path, const std::string& reason)
    : Error("Cannot open file \"" + path + "\". " + reason) {}

FileCreateError::FileCreateError(const std::string& path, const std::string& reason)
    : Error("Cannot create file \"" + path + "\". " + reason), reason_(reason) {}

void Failure::raise() const {
    switch (kind) {
    case Kind::Open:
        throw FileOpenError(path, reason);
    case Kind::Create:
        throw FileCreateError(path, reason);
    case Kind::InOut:
        break;
    }
    // Kind::InOut breaks out of the switch, and any other value does too, so both end as
    // InOutError.
    throw InOutError(reason);
}

const std::string& Outcome::reason() const {
    // With no failure the reason is this static empty text, so the reference returned never
    // dangles.
    static const std::string none;
    return failure_ ? failure_->reason : none;
}

} // namespace platform
