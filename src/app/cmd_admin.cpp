// The command bodies of kicking, banning, slapping and moving players; the server information.
#include "app/cmdgroups.h"

#include "base/text.h"
#include "core/command.h"
#include "core/svsettings.h"
#include "hud/gamewindows.h"
#include "net/admin.h"
#include "rules/admin.h"

namespace fw {

// Ties the console names for kicking, banning, slapping, team moves and the server information to
// small lambdas that read their parameters and pass them on with a fixed mode, damage or team
// number.
void registeradmincommands() {
    regcmd("kick", [](const std::string&) {
        const std::string player = restparam();
        const std::string reason = restparam();
        cmd_kick(player, reason);
    });
    const char* const bans[] = {"banip", "banname", "banvorx"};
    for (int mode = 0; mode < 3; ++mode) {
        // The array index is the ban mode: banip 0, banname 1, banvorx 2. The parameters are read
        // in separate statements because C++ leaves the evaluation order of call arguments open.
        regcmd(bans[mode], [mode](const std::string&) {
            const std::string data = nextparam();
            const int duration = toint(nextparam());
            const std::string reason = nextparam();
            cmd_banip(mode, data, duration, reason);
        });
    }
    regcmd("slap", [](const std::string&) { cmd_slap(restparam(), 10); });
    regcmd("deathslap", [](const std::string&) { cmd_slap(restparam(), 1000); });
    // Team 1 is T, 2 is CT and 0 the spectators.
    regcmd("maket", [](const std::string&) { cmd_maket(restparam(), 1); });
    regcmd("makect", [](const std::string&) { cmd_maket(restparam(), 2); });
    regcmd("makespec", [](const std::string&) { cmd_maket(restparam(), 0); });
    regcmd("serverinfo", [](const std::string&) { serverinfoopen(cfg::sv_name[1] + " - Info"); });
}

} // namespace fw
