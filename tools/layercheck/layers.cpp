/*
 * Turns the text of an include rule into a table of allowed folders and private system headers,
 * then scans a source tree and reports the includes that break it. The parser stores unreadable or
 * misordered lines as messages in the rules instead of stopping, and the scan puts those messages
 * first in its result, so a bad rule text gives a non-empty list even when the sources have no
 * broken include. Both work on trimmed text lines, and the scan ties files and quoted headers to
 * folders by the first component of their paths.
 */
#include "layers.h"

#include <algorithm>
#include <fstream>
#include <sstream>

namespace layercheck {

namespace {

// Carriage returns count as blanks, so text with CRLF line ends parses the same after getline has
// removed only the newline. A string of nothing but blanks gives "".
std::string trim(const std::string& s) {
    const auto b = s.find_first_not_of(" \t\r");
    if (b == std::string::npos) return "";
    const auto e = s.find_last_not_of(" \t\r");
    return s.substr(b, e - b + 1);
}

std::vector<std::string> words(const std::string& s) {
    std::istringstream in(s);
    std::vector<std::string> out;
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

// The folder a path under src/ belongs to: its first component, or the file
// name itself for a file at the top.
std::string folderof(const std::filesystem::path& relative) {
    auto it = relative.begin();
    if (it == relative.end()) return "";
    return it->string();
}

std::string allowedtext(const std::set<std::string>& allowed) {
    if (allowed.empty()) return "it includes nothing of ours";
    std::string text;
    for (const std::string& f : allowed) text += (text.empty() ? "" : " ") + f;
    return "it may include only its own folder and: " + text;
}

} // namespace

Rules parserules(const std::string& text) {
    Rules r;
    // Each folder's line number and the names it lists below it, to check
    // the order once every line is known.
    struct Listed {
        int number;
        std::string folder;
        std::vector<std::string> below;
    };
    std::vector<Listed> listed;
    std::map<std::string, int> lineof;
    std::istringstream in(text);
    int number = 0;
    for (std::string raw; std::getline(in, raw);) {
        ++number;
        // Without a '#', find gives npos and substr keeps the whole line. A line holding only a
        // comment becomes empty but still counts in number, so messages match the rule text.
        std::string line = trim(raw.substr(0, raw.find('#')));
        if (line.empty()) continue;
        const auto colon = line.find(':');
        if (colon == std::string::npos) {
            r.errors.push_back("line " + std::to_string(number) + ": no ':' in \"" + line + "\"");
            continue;
        }
        const std::string head = trim(line.substr(0, colon));
        const std::string tail = line.substr(colon + 1);
        // Every include goes to the own folder or below: no line lists a
        // folder above it.
        if (tail.find('|') != std::string::npos) {
            r.errors.push_back("line " + std::to_string(number) + ": \"|\" lists folders above " +
                               trim(head) + "; every include goes down");
            continue;
        }
        const std::vector<std::string> names = words(tail);
        // "private " is 8 characters, hence the substr(8) below. For example, "private foo/: gfx"
        // stores the pair {"foo/", "gfx"}.
        if (head.rfind("private ", 0) == 0) {
            const std::string prefix = trim(head.substr(8));
            if (prefix.empty() || names.size() != 1) {
                r.errors.push_back("line " + std::to_string(number) + ": a private header needs one folder");
                continue;
            }
            r.privates.emplace_back(prefix, names[0]);
            continue;
        }
        if (head.empty() || head.find_first_of(" \t") != std::string::npos) {
            r.errors.push_back("line " + std::to_string(number) + ": bad folder name \"" + head + "\"");
            continue;
        }
        // A folder may have several lines: their names merge into one set. A line with nothing
        // after the colon still creates an entry, with an empty set.
        r.allowed[head].insert(names.begin(), names.end());
        // emplace keeps the number already there, so a folder with several lines counts from its
        // first one in the order check.
        lineof.emplace(head, number);
        listed.push_back({number, head, names});
    }
    // The lines go bottom to top: what a folder lists is below it, so its
    // line comes earlier. A folder with no line includes nothing and may be
    // named anywhere.
    for (const Listed& l : listed) {
        for (const std::string& name : l.below) {
            const auto at = lineof.find(name);
            if (at != lineof.end() && at->second >= l.number && name != l.folder)
                r.errors.push_back("line " + std::to_string(l.number) + ": " + l.folder + " lists " + name +
                                   " below it, but " + name + "'s line comes later");
        }
    }
    return r;
}

std::vector<std::string> check(const std::filesystem::path& srcroot, const Rules& rules) {
    std::vector<std::string> faults = rules.errors;
    std::vector<std::filesystem::path> sources;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(srcroot)) {
        if (!entry.is_regular_file()) continue;
        const std::string ext = entry.path().extension().string();
        if (ext == ".cpp" || ext == ".h" || ext == ".hpp" || ext == ".c") sources.push_back(entry.path());
    }
    // Directory iteration has no specified order; sorting keeps the report the same from run to
    // run.
    std::sort(sources.begin(), sources.end());
    for (const auto& file : sources) {
        const std::filesystem::path relative = std::filesystem::relative(file, srcroot);
        const std::string folder = folderof(relative);
        // May be end() for a folder without a line. That matters only once a quoted include leaves
        // the folder, so it is tested there, before rule is dereferenced.
        const auto rule = rules.allowed.find(folder);
        std::ifstream in(file);
        int number = 0;
        for (std::string line; std::getline(in, line);) {
            ++number;
            const std::string t = trim(line);
            if (t.rfind("#include", 0) != 0) continue;
            const std::string rest = trim(t.substr(8));
            if (rest.size() < 2) continue;
            // The first character picks the closing one; 0 marks anything else, such as a macro
            // name, which is skipped. For "net/http.h" in quotes, end is 11 and header is the 10
            // characters between.
            const char close = rest[0] == '"' ? '"' : rest[0] == '<' ? '>' : 0;
            if (close == 0) continue;
            const auto end = rest.find(close, 1);
            if (end == std::string::npos) continue;
            const std::string header = rest.substr(1, end - 1);
            const std::string where = relative.generic_string() + ":" + std::to_string(number) + ": ";
            if (close == '>') {
                // Angle-bracket headers are checked against the private prefixes alone, never the
                // allowed folders. The loop doesn't stop at a match, so a header under two
                // prefixes can give two faults.
                for (const auto& [prefix, owner] : rules.privates)
                    if (header.rfind(prefix, 0) == 0 && folder != owner)
                        faults.push_back(where + folder + " may not include <" + header + "> (only " + owner +
                                         " wraps that library)");
                continue;
            }
            // The header path is taken as written, not resolved against the including file, so its
            // first component must be the folder name.
            const std::string target = folderof(std::filesystem::path(header));
            if (target == folder) continue;
            if (rule == rules.allowed.end()) {
                faults.push_back(where + folder + " may not include \"" + header + "\" (" + folder +
                                 " has no line in the rule, so it includes nothing of ours)");
                continue;
            }
            if (rule->second.count("*") || rule->second.count(target)) continue;
            faults.push_back(where + folder + " may not include \"" + header + "\" (" +
                             allowedtext(rule->second) + ")");
        }
    }
    return faults;
}

} // namespace layercheck
