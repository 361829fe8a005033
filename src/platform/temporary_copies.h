#pragma once
// The names of the temporary copies an atomic write makes beside a file: the file's name,
// ".tmp" and up to six digits. Every file system spells them alike, so a save cut short on
// one is tidied by the next save.
#include <string>

namespace platform {

// The copy's name for a number below 1,000,000.
inline std::string temporaryCopyName(const std::string& name, unsigned number) {
    return name + ".tmp" + std::to_string(number % 1000000);
}

// True when `entry` is such a copy of `name`.
inline bool isTemporaryCopy(const std::string& entry, const std::string& name) {
    const std::string stem = name + ".tmp";
    if (entry.size() <= stem.size() || entry.size() > stem.size() + 6 ||
        entry.compare(0, stem.size(), stem) != 0)
        return false;
    return entry.find_first_not_of("0123456789", stem.size()) == std::string::npos;
}

} // namespace platform
