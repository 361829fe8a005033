#pragma once
// The test process's own environment variables (the time zone's TZ), set and restored.
#include <optional>
#include <string>

namespace testsupport {

// Sets (or with nothing, removes) a variable of this process and has the C library read
// its time zone again.
void setProcessVariable(const std::string& name, const std::optional<std::string>& value);

// Sets a variable for its lifetime, then puts back what was there.
class ProcessVariable {
public:
    ProcessVariable(const std::string& name, const std::string& value);
    ~ProcessVariable() { setProcessVariable(name_, saved_); }
    ProcessVariable(const ProcessVariable&) = delete;
    ProcessVariable& operator=(const ProcessVariable&) = delete;

private:
    std::string name_;
    std::optional<std::string> saved_;
};

} // namespace testsupport
