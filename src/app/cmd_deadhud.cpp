// The command bodies of spectating.
#include "app/cmdgroups.h"

#include "base/state.h"
#include "core/command.h"
#include "core/svsettings.h"
#include "gui/window.h"
#include "hud/gamemenu.h"
#include "hud/gamewindows.h"
#include "hud/deadhud.h"

namespace fw {

namespace {

// With no window open: follow the next player, or start following. With a
// window open it closes them, unless the player still has to choose a team:
// then the team choice replaces the briefing and the server's information.
void cmd_specplayer() {
    if (!ingame()) return;
    if (menuopen == 0) {
        if (cfg::sv_specmode[1] == 0) return;
        if (specview == 2)
            specnext(1);
        else
            specview = 2;
    } else if (teammenupending == 1) {
        if (gameinfowin.visible == 1) gameinfowin.close(0);
        if (briefingwin.visible == 1) briefingwin.close(0);
        hudmenu.menu = 10;
        hudmenuwin.w = 600;
        hudmenuwin.open(0, 0);
        menuopen += 1;
    } else {
        Tgui_win::closeall();
    }
}

} // namespace

void registerdeadhudcommands() {
    regcmd("specplayer", [](const std::string&) { cmd_specplayer(); });
}

} // namespace fw
