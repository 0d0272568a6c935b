// Starting a server and joining one.
//
// The server start runs the steps that exist so far in the order the real
// start keeps: the old game goes, the configured settings come into force,
// the map loads (a map that fails leaves the program in the menu), its
// entities take their round state and the game begins as the host's.
#include "net/server.h"

#include "base/color.h"
#include "base/standins.h"
#include "base/state.h"
#include "core/conlog.h"
#include "core/lang.h"
#include "core/settings.h"
#include "core/settingstable.h"
#include "core/svsettings.h"
#include "game/player.h"
#include "gui/menu.h"
#include "platform/files.h"
#include "rules/round.h"
#include "script/lua.h"
#include "world/freemap.h"
#include "world/mapcycle.h"
#include "world/mapfile.h"
#include "world/rspawn.h"

namespace fw {

namespace {

// The host's own player, id 1: a name no other player has, made from the
// `name` setting, and the spray logo and colour of the settings.
// Stand-in: when logged in online, the record also takes the online user id
// and, with one, its statistics (src/net/server.cpp, once the statistics
// records exist).
void makelocalplayer() {
    Tpl::freeall();
    Tpl* p = Tpl::add(1);
    if (p == nullptr) return;
    p->name = Tpl::getname(name);
    localplayer = p;
    p->setspray(spraylogo, spraycolor);
}

// Stand-in: the round start spawns the players of the teams, and the local
// player chooses his team in the team menu (src/rules/round.cpp). Until
// then the local player joins the Terrorists alive at a random spawn point
// with the round live, so that a map started from the command line can be
// walked.
void spawnlocalplayer() {
    Tpl* p = localplayer;
    if (p == nullptr) return;
    p->team = 1;
    p->look = 0;
    p->health = p->maxhealth = 100;
    Tmap_a::rspawn_setrandom(*p);
    roundlive = 1;
}

} // namespace

namespace {

// The server's script, the map's script and the bot script, each when its
// file exists, then the `join` hook for the host's own player.
void startscripts() {
    if (!mp_luaserver.empty()) {
        const std::string server = sysfolder + "/lua/" + mp_luaserver;
        if (files::filetype(server) == files::isfile) luafile(server);
    }
    if (mp_luamap == 1) {
        const std::string map = "maps/" + sv_map[1] + ".lua";
        if (files::filetype(map) == files::isfile) luafile(map);
    }
    const std::string bots = "bots/Standard AI.lua";
    if (files::filetype(bots) == files::isfile) luafile(bots);
    if (localplayer != nullptr && hookinuse("join") == 1) callhook("join", {localplayer->id});
}

} // namespace

// Stand-in: also opens the server's port, loads the statistics, the server
// information and the transfer list, queues the bots, registers the server
// on the online network, resets the round timers, loads the ban list and
// chooses the game mode from the map's name (src/net/server.cpp). This one
// starts the game on the map with the local player, whom a stand-in spawns,
// with a new script state running the server's scripts.
void startserver() {
    freemap();
    hosting = 1;
    serversettings(0, 0, 0, "0");
    luareset();
    if (loadmap(sv_map[1], "maps/") < 1) {
        // The program stays in the menu, where it hosts nothing and so has
        // no script state.
        hosting = 0;
        luareset();
        msgbox(langline(34), {langline(491)}, langline(30), "");
        return;
    }
    resetentities();
    gamestate = gs_game;
    makelocalplayer();
    conmsg(colorprefix(255, 255, 255) + "----- Server started -----");
    Tmap_a::rspawns_create();
    luaafterreset(startscripts);
    spawnlocalplayer();
}

// Stand-in: frees the map, loads the named one and tells every client to
// follow (src/net/server.cpp). This one notes the call.
void changemap(int player, int kind, const std::string& mapname) {
    notestandin("changemap", player, kind, mapname);
}

// Stand-in: draws the map change's fade and, once every client confirmed or
// 7.5 seconds passed, restarts the server on the new map or reconnects the
// client (src/net/server.cpp).
void clientmapchange() {}

// Stand-in: on a host sends the value in force of the channel's setting to
// every client with its notice, on a client puts the received value in
// force (src/net/server.cpp). Channel 0, the server start's, is complete:
// every configured value comes into force.
void serversettings(int channel, int, int, const std::string&) {
    if (channel != 0) return;
    for (const Tsetting& s : settingtable())
        if (s.pair) setsval(s.inforce, getsval(s.ref));
}

} // namespace fw
