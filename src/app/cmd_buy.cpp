// The command bodies of buying: the buy menu and its equipment page, the
// ammunition and the items by their short names. Each purchase goes through
// the rules' `buy`, which checks it, reports a refusal and, on a client,
// sends the request.
#include "app/cmdgroups.h"

#include "base/state.h"
#include "core/command.h"
#include "game/player.h"
#include "hud/gamemenu.h"
#include "rules/buy.h"
#include "rules/round.h"

namespace fw {

namespace {

// The menu's page, opened 600 wide, while the local player lives in a game.
void openbuypage(int page) {
    if (!ingame() || localalive != 1) return;
    hudmenu.menu = page;
    hudmenuwin.w = 600;
    hudmenuwin.open(0, 0);
    menuopen += 1;
}

void buylocal(int type) {
    if (ingame()) buy(localid(), type, 0, 1, 0);
}

// The items by their short names.
struct Shortname {
    const char* names;
    int type;
};
constexpr Shortname shortnames[] = {
    {"usp", 1},     {"glock", 2},   {"deagle", 3},  {"p228", 4},    {"elite/elites", 5}, {"fn57", 6},
    {"m3", 10},     {"xm1014", 11}, {"mp5", 20},    {"tmp", 21},    {"p90", 22},         {"mac10", 23},
    {"ump45", 24},  {"ak47", 30},   {"sg552", 31},  {"m4a1", 32},   {"aug", 33},         {"scout", 34},
    {"awp", 35},    {"g3sg1", 36},  {"sg550", 37},  {"galil", 38},  {"famas", 39},       {"m249", 40},
    {"shield", 41}, {"hegren", 51}, {"flash", 52},  {"sgren", 53},  {"flare", 54},       {"defuser", 56},
    {"vest", 57},   {"vesthelm", 58}, {"nvgs", 59},
};

} // namespace

void registerbuycommands() {
    regcmd("buy", [](const std::string&) { openbuypage(20); });
    regcmd("buyequip", [](const std::string&) { openbuypage(26); });
    regcmd("buyammo1/primammo", [](const std::string&) { buylocal(61); });
    regcmd("buyammo2/secammo", [](const std::string&) { buylocal(62); });
    for (const Shortname& s : shortnames) {
        const int type = s.type;
        regcmd(s.names, [type](const std::string&) { buylocal(type); });
    }
}

} // namespace fw
