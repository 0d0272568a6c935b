// The command bodies that need the players, the rounds, the scripts or the
// connection layer. The console registers every name first (core/commands.cpp);
// these registrations replace those of the same names.
#include "app/commands.h"

#include "app/cmdgroups.h"
#include "base/color.h"
#include "base/state.h"
#include "base/text.h"
#include "core/cmdline.h"
#include "core/command.h"
#include "core/commands.h"
#include "core/conlog.h"
#include "core/rcon.h"
#include "core/settings.h"
#include "core/svsettings.h"
#include "game/dynobj.h"
#include "gui/consolewindow.h"
#include "game/player.h"
#include "gui/menu.h"
#include "hud/gamemenu.h"
#include "hud/hudevents.h"
#include "hud/hud.h"
#include "net/connect.h"
#include "net/leave.h"
#include "net/netloop.h"
#include "net/netstate.h"
#include "net/network.h"
#include "net/rcon.h"
#include "net/server.h"
#include "net/udpcon.h"
#include "online/vorx.h"
#include "rules/buy.h"
#include "rules/round.h"
#include "script/lua.h"
#include "wire/notices.h"

#include <csignal>
#include <cstdlib>
#include <string>

namespace fw {

namespace {

// The local player leaves the game he is in, unless he is leaving already:
// on a host the server closes (reason 4), a client just goes (reason 0).
void leavethisgame() {
    if (leavegame != 0) return;
    playerleave(localid(), hosting == 1 ? wire::leave_serverclosed : wire::leave_quit, 1, "");
    leavegame = 1;
    leavetimer.reset(0);
}

void cmd_retry() {
    if (serverip == 0) {
        conmsg(color_red + "ERROR: Can't reconnect. No server joined yet.");
        return;
    }
    conmsg("Reconnecting...");
    if (ingame()) {
        leavethisgame();
        backtomenu();
    }
    serverip = lastserverip;
    serverport = lastserverport;
    joinpassword = lastjoinpassword;
    connect(5);
}

// The leaving completes in the game frame, after the fade.
void cmd_exit() {
    if (!ingame()) return;
    leavethisgame();
    if (hudmenuwin.visible == 0) {
        hudmenuwin.w = 600;
        hudmenuwin.open(0, 0);
        ++menuopen;
    }
    hudmenu.menu = 3;
}

} // namespace

void registerappcommands() {
    // The buying logic carries the request out.
    regcmd("rebuy", [](const std::string&) {
        if (ingame() && rebuy == 0) rebuy = 1;
    });

    // The free camera and following a player, while the server allows both.
    regcmd("specmode", [](const std::string&) {
        if (ingame() && cfg::sv_specmode[1] == 1) specview = specview == 1 ? 2 : 1;
    });

    regcmd("rcon_password/rcon_pw", [](const std::string&) {
        rcon_password = cutstr(restparam(), 30);
        conmsg("rcon password set! use 'rcon' to execute commands!");
        rconpwok = 0;
        rconpwsent.clear();
        rconlogin();
    });
    regcmd("rcon", [](const std::string&) { cmd_rcon(restline()); });
    regcmd("lua", [](const std::string&) {
        // A quoted text is one word, so that commands may follow it after
        // ";"; otherwise the script is the rest of the line, ";" included.
        int at = parsepos;
        while (at < parselength && static_cast<unsigned char>(parseline[size_t(at)]) <= 32) ++at;
        const bool quoted = at < parselength && parseline[size_t(at)] == '"';
        std::string text = quoted ? nextparam() : restline();
        if (hosting != 1) {
            conmsg(color_red + "LUA ERROR: cannot run Lua script as client");
        } else if ((rconechomode == 0 && cmdsource() != Cmdsrc::rcon) || rconlua == 1) {
            luastring(text, 0, -1);
        } else {
            conmsg(color_red + "LUA ERROR: cannot run Lua script via rcon");
        }
    });
    regcmd("luareset", [](const std::string&) {
        if (hosting == 1) luareset();
    });

    regcmd("quit", [](const std::string&) { cmd_quit(); });
    regcmd("console", [](const std::string&) { toggleconsole(); });
    regcmd("close", [](const std::string&) { Tgui_win::closeall(); });
    regcmd("retry/reconnect", [](const std::string&) { cmd_retry(); });
    regcmd("exit/disconnect", [](const std::string&) { cmd_exit(); });
    regcmd("server/address", [](const std::string&) {
        conmsg("Server: " + cfg::sv_name[1] + " " + TNetwork::StringIP(serverip) + ":" + itos(serverport));
    });

    regcmd(
        "mp_building_price/mp_building_limit/mp_building_health",
        [](const std::string& word) {
            const std::string name = nextparam();
            const std::string value = nextparam();
            cmd_mp_building_price(word == "mp_building_price" ? 0 : word == "mp_building_limit" ? 1 : 2, name, value);
        },
        cmdf_setting);

    registergamemenucommands();
    registerbuycommands();
    registerradiocommands();
    registerslotcommands();
    registerdeadhudcommands();
    registerchatcommands();
    registeradmincommands();
    registerinfocommands();
    registerworldcommands();
    registerbotcommands();
    registervorxcommands();
}

namespace {

// The peers learn that this player left before the process is gone: the
// leave goes out at once rather than with the next frame, which never comes.
void leavebeforequit() {
    if (ingame()) {
        playerleave(localid(), hosting == 1 ? wire::leave_serverclosed : wire::leave_quit, 1, "");
        udpupdate();
    }
}

// Every way out ends the same: the game left, then, as the main menu's
// quit does, the online login logged out and the cached server list kept.
void quitall() {
    leavebeforequit();
    quitprogram();
}

} // namespace

void cmd_quit() {
    quitall();
    std::exit(0);
}

void quitonsignal(int sig) {
    conmsg(std::string("Quitting: received ") + (sig == SIGINT ? "SIGINT" : "SIGTERM"));
    quitall();
}

} // namespace fw
