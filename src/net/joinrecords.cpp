/*
 * Stateless checks that turn plain values into accept or refuse; those for players and objects
 * take their team rule from jointeam, so it changes in one place.
 */
#include "net/joinrecords.h"

#include "base/text.h"
#include "game/dynobj.h"
#include "game/itemtable.h"
#include "platform/paths.h"
#include "world/map.h"

#include <cmath>

namespace fw {

bool jointeam(int team) {
    return team >= 0 && team <= 3;
}

bool joinplayer(int team, int look, int weapon) {
    return jointeam(team) && look >= 0 && look <= 5 && (weapon == 0 || itemknown(weapon));
}

bool joinitem(int type, int tilex, int tiley) {
    return itemknown(type) && inmap(tilex, tiley) == 1;
}

bool joinobject(int id, int type, int team, float rot) {
    return id != 0 && !dotype(type).name_en.empty() && jointeam(team) && std::isfinite(rot);
}

bool joinprojectile(int type) {
    return itemknown(type);
}

bool joinimage(const std::string& path, float alpha, float scalex, float scaley) {
    // Tested ahead of the path, so a name in angle brackets cannot carry a NaN or infinite value
    // past the early return.
    if (!std::isfinite(alpha) || !std::isfinite(scalex) || !std::isfinite(scaley)) return false;
    if (!path.empty() && path[0] == '<') return true;
    // Only the last three characters go: "a.bmp<m>" is checked as "a.bmp".
    const std::string file = imageflagmode(path) >= 0 ? left(path, static_cast<int>(path.size()) - 3) : path;
    std::string checked;
    return paths::checkedjoin("", file, checked);
}

} // namespace fw
