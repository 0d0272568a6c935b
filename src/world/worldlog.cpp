#include "world/worldlog.h"

#include <cstdio>

namespace fw {

std::vector<std::string> worldlines;

// The console window arrives with the console; until then the lines go to
// standard error as well.
void worldmsg(const std::string& text) {
    worldlines.push_back(text);
    std::fprintf(stderr, "%s\n", text.c_str());
}

} // namespace fw
