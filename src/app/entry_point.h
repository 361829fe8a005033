#pragma once
// The program's entry point, over the installed platform services and toolkit.
// Returns the process exit code. `arguments` are the command line's, after the program's name.
#include <string>
#include <vector>

int RunQuorCleaner(const std::vector<std::string>& arguments = {});
