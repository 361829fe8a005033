#pragma once
// Starting a program from an argument vector.
#include <string>
#include <vector>

namespace platform::win32 {

// Starts `argv` (argv[0] the program's path, taken as it stands: no search, no command
// interpreter) in a normal window, with a command line that gives it exactly these
// arguments. With `wait`, returns when its process has ended. 0, or the system's error
// code of the failed start.
unsigned long startProgram(const std::vector<std::string>& argv, bool wait = false);

} // namespace platform::win32
