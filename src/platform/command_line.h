#pragma once
// A Windows command line: the one text a started program gets and splits into its
// arguments by the C runtime's rules (those of CommandLineToArgvW).
#include <optional>
#include <string>
#include <vector>

namespace platform {

// The command line that gives the started program exactly `argv` (argv[0] its own path).
// Every argument survives: blanks, quotes, backslashes before a quote or at the end, the
// empty argument. Nothing when no command line can carry them: an empty program path, or
// one holding a quote or a line end (a program name is read up to the next quote).
std::optional<std::string> commandLineOf(const std::vector<std::string>& argv);

} // namespace platform
