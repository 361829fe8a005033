/*
 * Looks up a header's value among a response's header lines, matching the name in any letter case
 * and trimming both name and value.
 */
#include "platform/http.h"

#include "common/ascii_text.h"

namespace platform {

bool headerField(const std::vector<std::string>& lines, const std::string& name,
                 std::string& value) {
    // Starts at 1 because the first line is the status line; lines without a colon are passed
    // over.
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const std::size_t colon = lines[i].find(':');
        if (colon != std::string::npos && SameText(Trim(lines[i].substr(0, colon)), name)) {
            value = Trim(lines[i].substr(colon + 1));
            return true;
        }
    }
    return false;
}

} // namespace platform
