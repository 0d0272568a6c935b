// A fuzz target for the console bodies that list the game and change its
// players and world, as a server's remote control runs them: any bytes as a
// command line from remote control in a game hosted on the shipped map
// dm_yard.
//
// Input: a byte choosing the body, then the rest of the line (its words,
// and after ";" further commands). Every command of the table other than
// these bodies does nothing here, so a line can run only them (and never,
// say, quit the program or load another map). Left out are the bodies that
// reach beyond this process: the adapter and clipboard look-ups and the ban
// commands, which write the ban file.
//
// The game: the local player, two joined remote players with connections to
// loopback peers, a spectator, items and a building. After the line: the
// local player is still there, every player's id is in 1..32 and his
// position and rotation are numbers; every object's position and rotation
// are numbers; every HUD text slot's alpha and every HUD text tween's values
// are numbers, alphas within 0..1.
//
// The same entry point serves two drivers: libFuzzer (the commands_fuzz
// program of the clang build, which defines FW_FUZZ_ENTRY) and the seeded
// mutation test in commands_fuzz_test.cpp that every build runs.
#include "app/commands.h"
#include "base/state.h"
#include "core/command.h"
#include "core/conlog.h"
#include "core/lang.h"
#include "core/settings.h"
#include "core/svsettings.h"
#include "fuzz/yardmap.h"
#include "game/dynobj.h"
#include "game/hudtext.h"
#include "game/items.h"
#include "game/itemtable.h"
#include "game/player.h"
#include "game/tween.h"
#include "net/udpcon.h"
#include "platform/sock.h"
#include "platform/sys.h"
#include "support/calllog.h"
#include "world/entities.h"
#include "world/map.h"
#include "world/mapfile.h"
#include "world/particles.h"
#include "world/tiles.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

[[noreturn]] void fail(const std::string& what) {
    // stdout: the libFuzzer run closes the target's stderr.
    std::printf("commands_fuzz: %s\n", what.c_str());
    std::fflush(stdout);
    std::abort();
}

// The bodies under test, chosen by the input's first byte.
const char* const bodies[] = {
    "mapinfo",         "listbans",        "entities",      "resources",       "items",
    "listplayers",     "connections",     "debugstats",    "kick",            "slap",
    "deathslap",       "maket",           "makect",        "makespec",        "spawnplayer",
    "setpos",          "setmoney",        "sethealth",     "setmaxhealth",    "setarmor",
    "setscore",        "setdeaths",       "equip",         "strip",           "trigger",
    "triggerposition", "speedmod",        "spawnitem",     "hudtxt",          "hudtxt2",
    "hudtxtcolorfade", "hudtxtalphafade", "hudtxtmove",    "setname",         "setweapon",
    "explosion",       "shake",           "spawnobject",   "spawnnpc",        "customkill",
    "flashplayer",     "flashposition",   "effect",        "reroute",         "mp_wpndmg",
    "mp_wpndmg_z1",    "mp_wpndmg_z2",    "weapon",        "autobuy",         "killplayer",
    "removeitem",      "killobject",      "sv_msg2",       "sv_sound2",       "cmsg",
};

// Every other command does nothing: a line reaches only the bodies.
void tablebodiesonly() {
    using namespace fw;
    registerappcommands();
    for (const std::string& name : cmdnames()) {
        if (std::find(std::begin(bodies), std::end(bodies), name) != std::end(bodies)) continue;
        regcmd(name, [](const std::string&) {});
    }
}

void loadyard() {
    if (const std::string error = fw::fuzz::loadyard(); !error.empty()) fail(error);
}

using fw::fuzz::floortile;

fw::Tpl& player(int id, int team, int n) {
    using namespace fw;
    Tpl& added = fuzz::yardplayer(id, team, n);
    if (team == 0) added.health = added.maxhealth = 0;
    if (team != 0) {
        Titem::give(id, 30, -1, -1);
        Titem::give(id, 50, -1, -1);
        added.setweapon(30, 0);
    }
    return added;
}

void game() {
    using namespace fw;
    resetudpcon();
    Tpl::freeall();
    itemlist.freeall();
    dolist.freeall();
    tweenlist.freeall();
    resethudtexts();
    hosting = 1;
    gamestate = 2;
    cfg::debug = 1;
    cfg::debuglog = 0;
    cfg::sv_gamemode = {0, 0};
    localplayer = &player(1, 1, 0);
    for (int id = 2; id <= 3; ++id) {
        Tpl& p = player(id, id, id * 7);
        p.ip = sock::loopback;
        p.port = static_cast<uint16_t>(40000 + id);
        p.con = Tudp_con::Get(p.ip, p.port, 1);
        p.net_mode = 1;
    }
    player(4, 0, 40);
    int tx, ty;
    floortile(50, tx, ty);
    Titem::add(-1, 31, tx, ty);
    floortile(60, tx, ty);
    if (Tdo* o = Tdo::add(-1, 7, float(tx * 32), float(ty * 32))) {
        o->team = 2;
        o->health = 100;
    }
}

bool finite(float v) {
    return std::isfinite(v);
}

void check() {
    using namespace fw;
    if (localplayer == nullptr || Tpl::get(1) != localplayer) fail("the local player is gone");
    playerlist.each([](Tpl& p) {
        if (p.id < 1 || p.id > 32) fail("player id " + std::to_string(p.id));
        if (!finite(p.x) || !finite(p.y) || !finite(p.rot)) fail("position of " + std::to_string(p.id));
    });
    dolist.each([](Tdo& o) {
        if (!finite(o.x) || !finite(o.y) || !finite(o.rot)) fail("object " + std::to_string(o.id));
    });
    for (const Thudtext& s : hudtexts)
        if (!finite(s.alpha) || s.alpha < 0 || s.alpha > 1) fail("a HUD text's alpha");
    tweenlist.each([](Ttween& t) {
        if (t.hudtext > 0) return;
        for (int i = 0; i < 2; ++i) {
            if (!finite(t.x[i]) || !finite(t.y[i])) fail("a HUD text tween's position");
            if (!finite(t.alpha[i]) || t.alpha[i] < 0 || t.alpha[i] > 1) fail("a HUD text tween's alpha");
        }
    });
}

} // namespace

int commandsfuzzinput(const uint8_t* data, size_t size) {
    using namespace fw;
    // Again for every input: a process reset in between puts the table back.
    tablebodiesonly();
    loadyard();
    sys::test_setclock(1000000);
    clockms = 1000000;
    game();
    const int pick = size == 0 ? 0 : data[0];
    std::string line = bodies[size_t(pick) % std::size(bodies)];
    line += ' ';
    if (size > 1) line.append(reinterpret_cast<const char*>(data + 1), size - 1);
    parsecmd(line, Cmdsrc::rcon);
    check();
    resetudpcon();
    Tpl::freeall();
    itemlist.freeall();
    dolist.freeall();
    tweenlist.freeall();
    localplayer = nullptr;
    calllog::lines.clear();
    conlines.clear();
    sys::test_releaseclock();
    return 0;
}

#ifdef FW_FUZZ_ENTRY
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return commandsfuzzinput(data, size);
}
#endif
