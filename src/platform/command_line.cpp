#include "platform/command_line.h"

namespace platform {

namespace {

// Quotes are needed for the empty argument and for any that holds a separator or a quote;
// anything else passes as it stands, its backslashes literal.
bool needsQuotes(const std::string& a) {
    return a.empty() || a.find_first_of(" \t\n\v\"") != std::string::npos;
}

void appendQuoted(std::string& line, const std::string& a) {
    if (!needsQuotes(a)) {
        line += a;
        return;
    }
    line += '"';
    std::size_t backslashes = 0;
    for (char c : a) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        if (c == '"') {
            // Backslashes before a quote are escapes: double them, then escape the quote.
            line.append(backslashes * 2 + 1, '\\');
        } else {
            line.append(backslashes, '\\');
        }
        backslashes = 0;
        line += c;
    }
    // Before the closing quote they would escape it: doubled, they stay what they are.
    line.append(backslashes * 2, '\\');
    line += '"';
}

} // namespace

std::optional<std::string> commandLineOf(const std::vector<std::string>& argv) {
    if (argv.empty() || argv[0].empty() || argv[0].find_first_of("\"\r\n") != std::string::npos)
        return std::nullopt;
    // The program's own name is read up to the closing quote, backslashes and all.
    std::string line = "\"" + argv[0] + "\"";
    for (std::size_t i = 1; i < argv.size(); ++i) {
        line += ' ';
        appendQuoted(line, argv[i]);
    }
    return line;
}

} // namespace platform
