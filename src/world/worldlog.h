// The world's console lines.
#pragma once

#include <string>
#include <vector>

namespace fw {

// Prints one console line.
void worldmsg(const std::string& text);

// Test seam: every line printed through worldmsg, oldest first.
extern std::vector<std::string> worldlines;

} // namespace fw
