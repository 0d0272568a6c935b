// The layer check: reads the include rule of the source tree (src/layers.txt)
// and lists every #include under a source folder that breaks it.
#pragma once

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace layercheck {

struct Rules {
    // For each folder, the folders it may include besides itself; "*" in the
    // set allows every folder.
    std::map<std::string, std::set<std::string>> allowed;
    // System header prefixes and the one folder that may include them.
    std::vector<std::pair<std::string, std::string>> privates;
    // Lines of the rule text that could not be read, with their numbers.
    std::vector<std::string> errors;
};

Rules parserules(const std::string& text);

// One line per broken include: "<file>:<line>: <folder> may not include
// \"<header>\" (<why>)".
std::vector<std::string> check(const std::filesystem::path& srcroot, const Rules& rules);

} // namespace layercheck
