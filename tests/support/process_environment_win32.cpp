/*
 * On Windows, _putenv_s with an empty string removes the variable and _tzset makes the runtime
 * read TZ again; the guard saves the old value first.
 */
#include "support/process_environment.h"

#include <cstdlib>
#include <ctime>

namespace testsupport {

void setProcessVariable(const std::string& name, const std::optional<std::string>& value) {
    // An empty value removes the variable.
    ::_putenv_s(name.c_str(), value ? value->c_str() : "");
    ::_tzset();
}

ProcessVariable::ProcessVariable(const std::string& name, const std::string& value) : name_(name) {
    if (const char* old = std::getenv(name.c_str()))
        saved_ = old;
    setProcessVariable(name, value);
}

} // namespace testsupport
