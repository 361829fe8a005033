/*
 * On POSIX, setenv or unsetenv changes the variable and tzset makes the C library read TZ again;
 * the guard saves the old value before it sets the new one.
 */
#include "support/process_environment.h"

#include <cstdlib>
#include <ctime>

namespace testsupport {

void setProcessVariable(const std::string& name, const std::optional<std::string>& value) {
    if (value)
        ::setenv(name.c_str(), value->c_str(), 1);
    else
        ::unsetenv(name.c_str());
    ::tzset();
}

ProcessVariable::ProcessVariable(const std::string& name, const std::string& value) : name_(name) {
    if (const char* old = std::getenv(name.c_str()))
        saved_ = old;
    setProcessVariable(name, value);
}

} // namespace testsupport
