// The map cycle.
#include "world/mapcycle.h"

#include "base/color.h"
#include "base/state.h"
#include "base/text.h"
#include "core/conlog.h"
#include "core/settings.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/sys.h"
#include "world/map.h"

namespace fw {

namespace {

// The cycle's lines that name a map: (map name, whole line).
std::vector<std::pair<std::string, std::string>> cyclelines() {
    std::vector<std::pair<std::string, std::string>> out;
    files::LineReader r;
    // A file that cannot be opened gives the same empty list as one without usable lines, so
    // callers cannot tell the two apart.
    if (!r.open(mapcyclepath())) return out;
    while (!r.eof()) {
        const std::string line = r.readline();
        if (line.empty() || instr(line, "//") > 0) continue;
        // The whole line is kept beside the name because writemapcycle cuts the commands out of it
        // later: "arena {mp_roundtime 3}" is stored with the name "arena".
        out.emplace_back(trim(cutat(line, "{")), line);
    }
    return out;
}

bool mapexists(const std::string& name) {
    std::string path;
    // The join has to succeed before path is looked at, and a folder called NAME.map does not
    // count.
    return paths::checkedjoin("maps", name + ".map", path) && files::filetype(path) == files::isfile;
}

void cycleerror() {
    conmsg(color_red + "ERROR: failed to load mapcycle from '" + mapcyclepath() + "'");
}

} // namespace

std::string noextension(const std::string& name) {
    const size_t dot = name.find_last_of('.');
    const size_t sep = name.find_last_of("/\\");
    // A dot before the last separator belongs to a folder: in "maps.old/arena" the dot is at 4 and
    // the slash at 8, so the name comes back whole, while "maps/arena.map" becomes "maps/arena".
    if (dot == std::string::npos || (sep != std::string::npos && dot < sep)) return name;
    return left(name, static_cast<int>(dot));
}

std::string mapcyclepath() {
    return sysfolder + "\\mapcycle.cfg";
}

std::vector<std::string> readmapcycle() {
    std::vector<std::string> maps;
    for (const auto& [name, line] : cyclelines())
        if (mapexists(name)) maps.push_back(name);
    return maps;
}

std::string nextmap() {
    const std::string current = cfg::sv_map[0];
    const std::vector<std::string> list = readmapcycle();
    if (list.empty()) {
        cycleerror();
        return current;
    }
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i] == current) return i + 1 < list.size() ? list[i + 1] : list[0];
    return list[0];
}

int inmapcycle(const std::string& name) {
    const std::string plain = noextension(name);
    const std::vector<std::string> list = readmapcycle();
    if (list.empty()) {
        cycleerror();
        return 0;
    }
    for (const auto& m : list)
        if (m == plain) return 1;
    return 0;
}

std::string writemapcycle(const std::string& name) {
    std::string plain = name;
    // Only ".map" in any letter case is cut here, so unlike with noextension a name such as
    // "arena.v2" stays whole.
    if (lower(right(plain, 4)) == ".map") plain = left(plain, static_cast<int>(plain.size()) - 4);
    for (const auto& [cyclemap, line] : cyclelines()) {
        // Lines without a brace are passed over, so a later line for the same map can still supply
        // the commands.
        if (cyclemap != plain || instr(line, "{") == 0) continue;
        // What remains is not trimmed: "arena {mp_roundtime 3}" gives " mp_roundtime 3" with its
        // leading space.
        return replace(replace(replace(line, plain, ""), "{", ""), "}", "");
    }
    return "";
}

} // namespace fw
