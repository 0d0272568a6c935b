// The map cycle.
//
// mapcycle.cfg in the settings folder lists the maps a server plays in turn,
// one a line, each optionally followed by console commands in braces
// ("arena {mp_roundtime 3}"). Empty lines and lines holding "//" anywhere are
// skipped; the map name is the text before the first "{", trimmed. The file is
// read anew on every call.
#pragma once

#include <string>
#include <vector>

namespace fw {

// The path of the cycle file: sysfolder + "\mapcycle.cfg".
std::string mapcyclepath();
// The maps of the cycle in file order, only those whose maps/NAME.map exists.
std::vector<std::string> readmapcycle();
// The map after the current one (sv_map as configured); the first map when
// the current one is not in the cycle; the current one when the cycle is empty.
std::string nextmap();
// The name without its extension (a dot in a folder part is no extension).
std::string noextension(const std::string& name);
// 1 when the name (its extension removed) is a map of the cycle.
int inmapcycle(const std::string& name);
// The commands text of a map's cycle line, "" when there is none.
std::string writemapcycle(const std::string& name);

} // namespace fw
