// The command bodies of the game menu and the team choice.
#include "app/cmdgroups.h"

#include "base/state.h"
#include "core/command.h"
#include "hud/gamemenu.h"

namespace fw {

void registergamemenucommands() {
    // The team page in a window of full width, whatever page showed before.
    regcmd("chooseteam/team", [](const std::string&) {
        if (!ingame()) return;
        hudmenu.menu = 10;
        hudmenuwin.w = 600;
        hudmenuwin.open(0, 0);
    });
}

} // namespace fw
