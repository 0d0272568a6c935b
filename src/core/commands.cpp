// The built-in command table.
//
// Every command name of the program is registered here, so that no command
// line is ever refused as unknown. A command whose full body needs the
// players, the rounds, the scripts, the connection layer, the online
// services or the GUI's windows gets a console-only body here: it tests the
// condition it can already test (game, spectating) and reads its parameters
// exactly as the full command will, so that the rest of the line runs the
// same, and does nothing else. src/app (and the online services, for their
// commands) registers the full body over it when it wires the program,
// before any command runs.
//
// Parameter patterns: 'w' one word (nextparam), 'r' the rest of the command
// (restparam), 'l' the rest of the line (restline). A command reads its
// parameters only when its condition holds, unless it reads them first.
#include "core/commands.h"

#include "base/color.h"
#include "base/framestate.h"
#include "base/state.h"
#include "base/text.h"
#include "core/binds.h"
#include "core/cmdline.h"
#include "core/command.h"
#include "core/conlog.h"
#include "core/rcon.h"
#include "core/settings.h"
#include "core/settingstable.h"
#include "core/svsettings.h"
#include "platform/files.h"

#include <cstdlib>
#include <malloc.h>

namespace fw {

namespace {

// The conditions under which a console-only body reads its parameters.
namespace when {
bool always() {
    return true;
}
bool game() {
    return ingame();
}
bool spectate() {
    return ingame() && cfg::sv_specmode[1] == 1;
}
} // namespace when

// The console-only body of a command whose full body app registers over it
// when it wires the program.
void consoleonly(const std::string& names, Cmdcond cond, const std::string& params = "", int flags = 0) {
    regcmd(
        names,
        [cond, params](const std::string&) {
            if (cond()) readparams(params);
        },
        flags);
}

void setflag(const char* name, int& flag) {
    regcmd(name, [&flag](const std::string&) { flag = 1; });
}

// ---- Player input, menus, chat, buying, spectating -----------------------

void registerplayer() {
    setflag("attack", heldattack);
    setflag("attack2", heldattack2);
    setflag("forward", heldforward);
    setflag("back", heldback);
    setflag("left", heldleft);
    setflag("right", heldright);
    setflag("speed", heldspeed);
    setflag("showscores", heldshowscores);
    setflag("use", pressuse); // a single use, not a held one

    consoleonly("buyammo1/primammo", when::game);
    consoleonly("buyammo2/secammo", when::game);
    for (const char* n :
         {"usp",    "glock", "deagle",  "p228",  "elite/elites", "fn57",  "m3",   "xm1014",   "mp5",
          "tmp",    "ump45", "p90",     "mac10", "ak47",         "sg552", "m4a1", "aug",      "scout",
          "awp",    "g3sg1", "sg550",   "galil", "famas",        "m249",  "vest", "vesthelm", "flash",
          "hegren", "sgren", "defuser", "nvgs",  "flare",        "shield"})
        consoleonly(n, when::game);

    consoleonly("specmode", when::spectate);
    regcmd("snapshot/screenshot", [](const std::string&) { screenshotreq = 1; });
}

// ---- Interpreter, console, information -----------------------------------

void registerconsole() {
    regcmd("alias", [](const std::string&) {
        std::string name = nextparam();
        std::string script = nextparam();
        Talias::Create(name, script);
    });
    regcmd("bind", [](const std::string&) {
        std::string key = nextparam();
        std::string command = nextparam();
        Tbind::Create(key, command);
    });
    regcmd("unbindall", [](const std::string&) { Tbind::unbindall(); });
    regcmd("echo", [](const std::string&) { conmsg(restparam()); });
    regcmd(
        "exec/include",
        [](const std::string&) {
            std::string path;
            if (cmdpath(restparam(), path)) execfile(path);
        },
        cmdf_takespath);
    regcmd("fps", [](const std::string&) {
        conmsg("Current FPS: " + itos(fps) + ", Buffer (unused cpu time per frame): " + itos(framespare) +
               " ms");
    });
    regcmd("logaddress_add", [](const std::string&) { Tconlog::add(nextparam()); });
    regcmd("logaddress_remove", [](const std::string&) { Tconlog::remove(nextparam()); });
    regcmd("logaddress_removeall", [](const std::string&) { Tconlog::removeall(); });
    regcmd("memory", [](const std::string&) { cmd_memory(); });
    regcmd("aliases", [](const std::string&) { cmd_aliases(); });
    regcmd("maps/listmaps", [](const std::string&) { cmd_maps(); });
}

// ---- Remote control, Lua, the online network -----------------------------

void registerremote() {
    // The online network's look-ups and the server's registration there:
    // their bodies are the online client's (online/vorx.h).
    consoleonly("vorx_checkip", when::always, "w");
    consoleonly("vorx_getname", when::always, "w");
    for (const char* n : {"vorx_info", "vorx_addserver", "vorx_ping"}) consoleonly(n, when::always);
}

// ---- Administration --------------------------------------------------------

void registeradmin() {
    regcmd("ban", [](const std::string&) {
        conmsg(color_red +
               "ERROR: 'ban' does not exist. Please use 'banip', 'banname' or 'banvorx' instead. Use "
               "'unbanall' to remove all bans.");
    });
}

// ---- Settings ----------------------------------------------------------------

// The settings whose bodies change the item and building tables get them in
// src/app; their names are known from the start.
void registersettingbodies() {
    // The building table's settings get their bodies in app/commands.cpp;
    // their names are known from the start.
    for (const char* n : {"mp_building_price", "mp_building_limit", "mp_building_health"})
        consoleonly(n, when::always, "ww", cmdf_setting);
}

// ---- Parameter names for the completion list ------------------------------

// The settings name their own parameter (its range, or what text it takes);
// these are the commands that take parameters and are not plain settings,
// or whose parameters say more than the setting's reader does.
struct Params {
    const char* names;
    const char* params;
};
const Params commandparams[] = {
    {"menuselect", "number"},
    {"weapon", "item"},
    {"say", "text"},
    {"sayteam", "text"},
    {"msg", "text"},
    {"sv_msg", "text"},
    {"sv_msg2", "player:text"},
    {"sv_sound", "file"},
    {"sv_sound2", "player:file"},
    {"cmsg", "text:player"},
    {"vote", "player"},
    {"votemap", "map"},
    {"alias", "name:commands"},
    {"bind", "key:commands"},
    {"echo", "text"},
    {"exec/include", "file"},
    {"logaddress_add", "address"},
    {"logaddress_remove", "address"},
    {"rcon", "command"},
    {"rcon_password/rcon_pw", "password"},
    {"lua", "script"},
    {"vorx_checkip", "ip"},
    {"vorx_getname", "user"},
    {"kick", "player:reason"},
    {"banip", "ip:minutes:reason"},
    {"banname", "name:minutes:reason"},
    {"banvorx", "user:minutes:reason"},
    {"unban", "ban"},
    {"slap/deathslap/maket/makect/makespec", "player"},
    {"sv_restart/restart/sv_restartround/restartround", "seconds"},
    {"killplayer", "player"},
    {"removeitem", "item id"},
    {"killobject", "object id"},
    {"spawnplayer", "player:x:y"},
    {"setpos", "player:x:y"},
    {"setmoney/sethealth/setmaxhealth/setarmor/setscore/setdeaths/speedmod", "player:value"},
    {"equip/setweapon", "player:item type"},
    {"strip", "player:item type"},
    {"trigger", "names"},
    {"triggerposition", "tx:ty"},
    {"spawnitem", "item type:tx:ty"},
    {"hudtxt", "slot:text:x:y:align"},
    {"hudtxt2", "player:slot:text:x:y:align"},
    {"hudtxtcolorfade", "player:slot:ms:red:green:blue"},
    {"hudtxtalphafade", "player:slot:ms:alpha"},
    {"hudtxtmove", "player:slot:ms:x:y"},
    {"setname", "player:name"},
    {"explosion", "x:y:radius:damage:player"},
    {"shake", "player:power"},
    {"spawnobject", "type:tx:ty:rotation:mode:team:player"},
    {"spawnnpc", "type:tx:ty:rotation"},
    {"customkill", "killer:weapon:victim"},
    {"flashplayer", "player:0..100"},
    {"flashposition", "x:y:0..100"},
    {"effect", "name:x:y:amount:radius:red:green:blue"},
    {"reroute", "player:address"},
    {"sv_password/sv_rcon/vorx_pw", "password"},
    {"screen_folder/stats_folder", "folder"},
    {"language", "name"},
    {"mp_supply_items/mp_unbuyable", "items"},
    {"mp_unbuildable", "buildings"},
    {"mp_wpndmg/mp_wpndmg_z1/mp_wpndmg_z2", "weapon:damage"},
    {"mp_building_price/mp_building_limit/mp_building_health", "building:value"},
};

} // namespace

void readparams(const std::string& pattern) {
    for (char p : pattern) {
        if (p == 'w') nextparam();
        if (p == 'r') restparam();
        if (p == 'l') restline();
    }
}

// The console-only bodies of the commands whose full bodies need the
// players, the rounds, the scripts, the connection layer or the GUI's
// windows; app registers the full ones (app/commands.cpp, app/cmd_buy.cpp).
void registerconsoleonly() {
    for (const char* n : {"buy", "buyequip", "rebuy"}) consoleonly(n, when::game);
    consoleonly("rcon_password/rcon_pw", when::always, "r");
    consoleonly("lua", when::always, "w");
    consoleonly("luareset", when::always);
    consoleonly("quit", when::always);
    consoleonly("console", when::always);
    consoleonly("close", when::always);
    consoleonly("retry/reconnect", when::always);
    consoleonly("exit/disconnect", when::game);
    consoleonly("server/address", when::always);
    consoleonly("rcon", when::always, "l");
}

void registerbuiltincommands() {
    registerplayer();
    registerconsoleonly();
    registerconsole();
    registerremote();
    registeradmin();
    registersettingbodies();
    // Every setting of the settings table.
    registersettingcommands();
    for (const Params& p : commandparams) setcmdparams(p.names, p.params);
}

void cmd_aliases() {
    conmsg("----- List of Aliases -----");
    // A copy: printing may run hooks that change the list.
    const std::vector<Talias> aliases(aliaslist.begin(), aliaslist.end());
    for (const Talias& a : aliases) conmsg("alias '" + a.name + "' '" + a.script + "'");
}

void cmd_memory() {
    // The bytes the allocator has handed out and not taken back.
    const struct mallinfo2 info = mallinfo2();
    const uint64_t bytes = info.uordblks + info.hblkhd;
    conmsg("----- Memory -----");
    conmsg("allocated memory: " + itos(static_cast<int64_t>(bytes / 1024)) + " kb (" +
           itos(static_cast<int64_t>(bytes)) + " b)");
}

void cmd_maps() {
    conmsg("----- Maps -----");
    for (const std::string& entry : files::listfolder("maps")) {
        int dot = 0;
        for (int p = instr(entry, "."); p != 0; p = instr(entry, ".", p + 1)) dot = p;
        if (dot != 0 && lower(mid(entry, dot + 1)) == "map") conmsg(left(entry, dot - 1));
    }
}

} // namespace fw
