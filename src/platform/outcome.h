#pragma once
// How the platform layer reports a failure: in what the call gives back, with the system's
// reason text. A caller that goes on with the next item reads the reason; one that lets the
// failure reach the default handler raises it as the framework error it stands for.
#include <optional>
#include <string>
#include <utility>
#include <variant>

namespace platform {

struct Failure {
    // What the failed call was doing: the framework error it becomes when raised.
    enum class Kind {
        Open,   // opening an existing file: FileOpenError
        Create, // creating or replacing a file: FileCreateError
        InOut,  // anything else: InOutError
    };
    Kind kind = Kind::InOut;
    std::string path;   // the path as the caller gave it
    std::string reason; // the system's text

    // Throws FileOpenError, FileCreateError or InOutError.
    [[noreturn]] void raise() const;
};

// Success, or the failure with its reason.
class Outcome {
public:
    Outcome() = default;
    Outcome(Failure f) : failure_(std::move(f)) {}

    bool ok() const { return !failure_; }
    explicit operator bool() const { return ok(); }
    // Empty on success.
    const std::string& reason() const;
    const Failure* failure() const { return failure_ ? &*failure_ : nullptr; }
    // Raises the failure, if any.
    void orThrow() const {
        if (failure_)
            failure_->raise();
    }

private:
    std::optional<Failure> failure_;
};

// A value, or the failure with its reason.
template <class T> class Result {
public:
    Result(T value) : v_(std::move(value)) {}
    Result(Failure f) : v_(std::move(f)) {}

    bool ok() const { return v_.index() == 0; }
    explicit operator bool() const { return ok(); }
    const std::string& reason() const { return ok() ? Outcome().reason() : std::get<1>(v_).reason; }
    Outcome outcome() const { return ok() ? Outcome() : Outcome(std::get<1>(v_)); }

    // The value; raises the failure when there is none.
    T& value() & {
        if (!ok())
            std::get<1>(v_).raise();
        return std::get<0>(v_);
    }
    T&& value() && { return std::move(value()); }
    // The value, or `fallback` when the call failed.
    T valueOr(T fallback) && { return ok() ? std::move(std::get<0>(v_)) : std::move(fallback); }

private:
    std::variant<T, Failure> v_;
};

} // namespace platform
