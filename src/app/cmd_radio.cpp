// The command bodies of radio, vote and bot menus.
#include "app/cmdgroups.h"

#include "base/state.h"
#include "core/command.h"
#include "core/rcon.h"
#include "game/player.h"
#include "hud/gamemenu.h"
#include "rules/round.h"

#include <string>

namespace fw {

namespace {

// Shows page `page` of the in-game menu in its window, `w` pixels wide.
void openpage(int page, int w) {
    hudmenu.menu = page;
    hudmenuwin.w = w;
    hudmenuwin.open(0, 0);
    menuopen += 1;
}

void radiomenu(int page) {
    if (ingame() && localalive == 1) openpage(page, 272);
}

} // namespace

void registerradiocommands() {
    regcmd("radio1", [](const std::string&) { radiomenu(40); });
    regcmd("radio2", [](const std::string&) { radiomenu(41); });
    regcmd("radio3", [](const std::string&) { radiomenu(42); });
    regcmd("votemenu", [](const std::string&) {
        if (!ingame()) return;
        Tgui_hudmen::votesetup();
        openpage(100, 600);
    });
    // The bots are the host's, or those of a client whose remote-control
    // password the server accepted.
    regcmd("bot", [](const std::string&) {
        if (ingame() && (hosting == 1 || rconpwok == 1)) openpage(50, 600);
    });
}

} // namespace fw
