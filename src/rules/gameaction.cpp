#include "rules/gameaction.h"

#include "base/color.h"
#include "base/state.h"
#include "base/text.h"
#include "core/conlog.h"
#include "core/svsettings.h"
#include "game/player.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "rules/damage.h"
#include "rules/round.h"
#include "world/triggers.h"

#include <climits>
#include <vector>

namespace fw {

namespace {

// The same checks as the console's map command: a name that is no plain
// relative path counts as a missing map.
void loadmapaction(const std::string& name) {
    const std::string remembered = cfg::sv_map[0];
    cfg::sv_map[0] = name;
    const std::string file = "maps/" + name + ".map";
    std::string checked;
    if (!paths::checkedjoin("", name, checked) || files::filetype(file) != files::isfile) {
        conmsg(color_red + "LOAD MAP: '" + file + "' does not exist");
        cfg::sv_map[0] = remembered;
        return;
    }
    if (mapchanging != 0) return;
    // A map whose start changes the map (to itself, or to one that changes
    // back) would load again every frame and let nobody join: a change
    // asked for by the lists of the map's first round start waits for a
    // later round.
    if (triggerstartrunning() && roundsplayed <= 1) {
        conmsg(color_orange + "LOAD MAP: change to '" + name + "' refused while the map starts");
        cfg::sv_map[0] = remembered;
        return;
    }
    changemapto(name);
}

void killteam(int lowest, int highest) {
    std::vector<int> victims;
    playerlist.each([&](Tpl& p) {
        if (p.health > 0 && p.team >= lowest && p.team <= highest) victims.push_back(p.id);
    });
    for (int id : victims)
        if (Tpl* p = Tpl::get(id); p && p->health > 0) hostkill(id, 0, 0);
}

} // namespace

void gameaction(int action, const std::string& text) {
    if (action >= 0 && action <= 3 && roundendmode != 0) return;
    switch (action) {
    case 0:
        roundend(3, 3000);
        break;
    case 1:
        roundend(1, 5000);
        break;
    case 2:
        roundend(2, 5000);
        break;
    case 3:
        restartround(toint(text));
        break;
    case 4:
        killteam(1, 1);
        break;
    case 5:
        killteam(2, INT_MAX);
        break;
    case 6:
        killteam(1, INT_MAX);
        break;
    case 7:
        loadmapaction(text);
        break;
    default:
        break;
    }
}

} // namespace fw
