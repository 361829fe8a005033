// The replacement program of the Windows build: not there yet, so it replaces nothing and
// says so; the update component's checks see it fail rather than half succeed.
#include <cstdio>

int main() {
    std::fputs("Replacer3: not available in this build.\n", stderr);
    return 1;
}
