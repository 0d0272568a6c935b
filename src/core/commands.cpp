// The built-in command table.
//
// Every command name of the program is registered here, so that no command
// line is ever refused as unknown because the part of the program that owns
// the command is not built yet. A command whose body needs such a part is a
// stand-in: it tests the condition it can already test (game, hosting),
// reads its parameters exactly as the real command will (so the rest of the
// line runs as it will then), and prints that it is not built yet. The parts
// that own those commands register the real ones over them with regcmd.
//
// Parameter patterns of stand-ins: 'w' one word (nextparam), 'r' the rest of
// the command (restparam), 'l' the rest of the line (restline). A command
// reads its parameters only when its condition holds, unless it reads them
// first.
#include "core/commands.h"

#include "core/binds.h"
#include "core/cmdline.h"
#include "core/command.h"
#include "core/conlog.h"
#include "core/frame.h"
#include "core/globals.h"
#include "core/rcon.h"
#include "core/settings.h"
#include "core/settingstable.h"
#include "core/svsettings.h"
#include "core/text.h"
#include "game/player.h"
#include "hud/gamemenu.h"
#include "net/netloop.h"
#include "platform/files.h"
#include "rules/round.h"
#include "script/lua.h"

#include <cstdlib>
#include <malloc.h>

namespace fw {

namespace {

const std::string red = std::string(1, colorchar) + "255000000";

enum class When {
    always,   // every program state
    game,     // gamestate 1 or 2
    notmenu,  // gamestate not 0
    hostgame, // hosting, gamestate 1 or 2
    hosting,  // hosting
    botmenu,  // game, and hosting or a confirmed remote-control password
    player,   // game, and the local player exists (its health comes with the players)
    alive,    // game, and the local player lives (localalive)
    restart,  // host game, and no round end pending
    spectate, // game, and the spectator mode in force is 1
};

bool ingame() {
    return gamestate == 1 || gamestate == 2;
}

bool holds(When w) {
    switch (w) {
    case When::always:
        return true;
    case When::game:
        return ingame();
    case When::notmenu:
        return gamestate != 0;
    case When::hostgame:
        return hosting == 1 && ingame();
    case When::hosting:
        return hosting == 1;
    case When::botmenu:
        return ingame() && (hosting == 1 || rconpwok == 1);
    case When::player:
        return ingame() && localplayer != nullptr;
    case When::alive:
        return ingame() && localalive == 1;
    case When::restart:
        return hosting == 1 && ingame() && roundendmode == 0;
    case When::spectate:
        return ingame() && sv_specmode[1] == 1;
    }
    return false;
}

void readparams(const std::string& pattern) {
    for (char p : pattern) {
        if (p == 'w') nextparam();
        if (p == 'r') restparam();
        if (p == 'l') restline();
    }
}

// A command whose body needs a part of the program that is not built yet.
void standin(const std::string& names, When when, const std::string& params = "", bool first = false,
             int flags = 0) {
    regcmd(
        names,
        [when, params, first](const std::string& word) {
            if (first) readparams(params);
            if (!holds(when)) return;
            if (!first) readparams(params);
            cmdnotbuilt(word);
        },
        cmdf_notbuilt | flags);
}

// A setting that the settings table will bring: it reads its value as the
// setting will.
void settingstandin(const std::string& names, const std::string& params = "w") {
    standin(names, When::always, params, false, cmdf_setting);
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

    for (int n = 1; n <= 9; ++n) standin("slot" + itos(n), When::game);
    standin("slot0/slot10", When::game);
    standin("invprev", When::game);
    standin("invnext", When::game);
    standin("menuselect", When::game, "w");
    standin("weapon", When::notmenu, "w");
    for (const char* n : {"lastinv", "reload", "drop", "spray", "flashlight", "nightvision", "kill"})
        standin(n, When::player);

    standin("chooseteam/team", When::game);
    for (const char* n : {"buy", "buyequip", "radio1", "radio2", "radio3"}) standin(n, When::alive);
    standin("votemenu", When::game);
    standin("bot", When::botmenu);
    standin("console", When::always);
    standin("close", When::always);
    standin("serverinfo", When::always);

    standin("say", When::game, "r", true);
    standin("sayteam", When::game, "r", true);
    standin("msg/sv_msg", When::hostgame, "r", true);
    standin("sv_msg2", When::hostgame, "wr", true);
    standin("sv_sound", When::hostgame, "r", true);
    standin("sv_sound2", When::hostgame, "wr", true);
    standin("cmsg", When::hostgame, "ww", true);
    for (const char* n : {"serveraction1", "serveraction2", "serveraction3"}) standin(n, When::always);

    standin("buyammo1/primammo", When::game);
    standin("buyammo2/secammo", When::game);
    standin("autobuy", When::game);
    // The buying logic carries the request out.
    regcmd("rebuy", [](const std::string&) {
        if (ingame() && rebuy == 0) rebuy = 1;
    });
    for (const char* n :
         {"usp",    "glock", "deagle",  "p228",  "elite/elites", "fn57",  "m3",   "xm1014",   "mp5",
          "tmp",    "ump45", "p90",     "mac10", "ak47",         "sg552", "m4a1", "aug",      "scout",
          "awp",    "g3sg1", "sg550",   "galil", "famas",        "m249",  "vest", "vesthelm", "flash",
          "hegren", "sgren", "defuser", "nvgs",  "flare",        "shield"})
        standin(n, When::game);

    standin("specmode", When::spectate);
    standin("specplayer", When::game);
    standin("vote", When::game, "r");
    standin("votemap", When::game, "r");
    regcmd("snapshot/screenshot", [](const std::string&) { screenshotreq = 1; });
    standin("retry/reconnect", When::always);
    standin("exit/disconnect", When::game);
    // The program ends at once, saving nothing; leaving a game comes with the
    // connection layer.
    regcmd("quit", [](const std::string&) { std::exit(0); });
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
    standin("server/address", When::always);
    standin("copyaddress/cpa", When::always);
    regcmd("logaddress_add", [](const std::string&) { Tconlog::add(nextparam()); });
    regcmd("logaddress_remove", [](const std::string&) { Tconlog::remove(nextparam()); });
    regcmd("logaddress_removeall", [](const std::string&) { Tconlog::removeall(); });
    regcmd("memory", [](const std::string&) { cmd_memory(); });
    for (const char* n : {"mapinfo", "entities", "resources/res", "items", "netinfo",
                          "listplayers/players/playerlist", "connections/cons", "debugstats"})
        standin(n, When::always);
    regcmd("aliases", [](const std::string&) { cmd_aliases(); });
    regcmd("maps/listmaps", [](const std::string&) { cmd_maps(); });
}

// ---- Remote control, Lua, the online network -----------------------------

void registerremote() {
    regcmd("rcon", [](const std::string&) { cmd_rcon(restline()); });
    regcmd("rcon_password/rcon_pw", [](const std::string&) {
        rcon_password = cutstr(restparam(), 30);
        conmsg("rcon password set! use 'rcon' to execute commands!");
        rconpwok = 0;
        rconpwsent.clear();
        rconlogin();
    });
    regcmd("lua", [](const std::string&) {
        std::string text = nextparam();
        if (hosting != 1) {
            conmsg(red + "LUA ERROR: cannot run Lua script as client");
        } else if ((rconechomode == 0 && cmdsource() != Cmdsrc::rcon) || rconlua == 1) {
            luastring(text, 0, -1);
        } else {
            conmsg(red + "LUA ERROR: cannot run Lua script via rcon");
        }
    });
    regcmd("luareset", [](const std::string&) {
        if (hosting == 1) luareset();
    });
    standin("vorx_checkip", When::always, "w");
    standin("vorx_getname", When::always, "w");
    for (const char* n : {"vorx_info", "vorx_addserver", "vorx_ping"}) standin(n, When::always);
}

// ---- Administration --------------------------------------------------------

void registeradmin() {
    standin("kick", When::always, "rr");
    regcmd("ban", [](const std::string&) {
        conmsg(red + "ERROR: 'ban' does not exist. Please use 'banip', 'banname' or 'banvorx' instead. Use "
                     "'unbanall' to remove all bans.");
    });
    for (const char* n : {"banip", "banname", "banvorx"}) standin(n, When::always, "www");
    standin("unban", When::always, "r");
    standin("unbanall", When::always);
    standin("listbans/banlist/bans", When::always);
    for (const char* n : {"slap", "deathslap", "maket", "makect", "makespec"}) standin(n, When::always, "r");
    // While a round end is pending the seconds stay on the line.
    standin("sv_restart/restart/sv_restartround/restartround", When::restart, "w");
    for (const char* n : {"killplayer", "removeitem", "killobject"}) standin(n, When::hostgame, "w");

    // The bodies that change players and the world read their own parameters.
    struct Body {
        const char* name;
        const char* params;
    };
    static const Body bodies[] = {
        {"spawnplayer", "www"},
        {"setpos", "www"},
        {"setmoney", "ww"},
        {"sethealth", "ww"},
        {"setmaxhealth", "ww"},
        {"setarmor", "ww"},
        {"setscore", "ww"},
        {"setdeaths", "ww"},
        {"equip", "ww"},
        {"strip", "ww"},
        {"trigger", "w"},
        {"triggerposition", "ww"},
        {"speedmod", "ww"},
        {"spawnitem", "www"},
        {"hudtxt", "wrwww"},
        {"hudtxt2", "wwrwww"},
        {"hudtxtcolorfade", "wwwwww"},
        {"hudtxtalphafade", "wwww"},
        {"hudtxtmove", "wwwww"},
        {"setname", "wr"},
        {"setweapon", "ww"},
        {"explosion", "wwwww"},
        {"shake", "ww"},
        {"spawnobject", "wwwwwww"},
        {"spawnnpc", "wwww"},
        {"customkill", "www"},
        {"flashplayer", "ww"},
        {"flashposition", "www"},
        {"effect", "rwwwwwww"},
        {"reroute", "wr"},
    };
    for (const Body& b : bodies) standin(b.name, When::always, b.params, true);

    for (const char* n : {"bot_add", "bot_add_t", "bot_add_ct", "bot_remove", "bot_remove_t", "bot_remove_ct",
                          "bot_remove_all", "bot_kill"})
        standin(n, When::hostgame);
}

// ---- Settings ----------------------------------------------------------------

// The bodies of these settings change the item and building tables; they read
// their own parameters.
void registersettingbodies() {
    for (const char* n : {"mp_wpndmg", "mp_wpndmg_z1", "mp_wpndmg_z2", "mp_building_price",
                          "mp_building_limit", "mp_building_health"})
        settingstandin(n, "ww");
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

void registerbuiltincommands() {
    registerplayer();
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
    const std::vector<Talias> aliases = aliaslist;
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

void cmd_rcon(const std::string& text) {
    if (hosting == 1) {
        conmsg(red + "ERROR: You are the server. You don't have to use rcon.");
    } else if (rcon_password.empty()) {
        conmsg(red + "ERROR: No rcon password set! Use 'rcon_password' to set it before you use 'rcon'!");
    } else if (gamestate != 2) {
        conmsg(red + "ERROR: You are not connected to a server. Can't use rcon.");
    } else {
        (void)text;
        cmdnotbuilt("rcon");
    }
}

} // namespace fw
