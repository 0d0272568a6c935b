// A fuzz target for the menu's receive loop: a client in the middle of a
// join, fed any datagrams from the server it joins, browsed servers, a LAN
// server, the master server and a stranger.
//
// Input: a stage byte, then records until the bytes end. Senders (a number
// modulo 5): 0 the server joined, 1 a browsed server, 2 a LAN server, 3 the
// master server, 4 a stranger. Every pass is a pumping pass of netmenu,
// every fourth a main pass with its second tick one second later on the
// clock. Once the join completes the rest of the input is left to the
// game's loop.
//   Stage bit 7 clear: records of [sender byte][length byte][body]; each
//   body goes as one unreliable datagram from its sender and is followed by
//   a pass.
//   Stage bit 7 set: a recording of the tests' UDP proxy as it is,
//   datagrams whole with the connection layer's own header: records of
//   [direction byte][length, 2 bytes little-endian][datagram], and a byte 8
//   for a pass. Direction 0 is what the proxy's client sent (left out: it
//   is this side's own), 1 what came back from the server; other
//   directions are senders.
//
// The stage's low 7 bits (s) pick where the join stands (s % 7): 0
// connecting, 1 the map check, 2 the map loaded and the settings expected,
// 3 the players expected, 4 a later kind of join data expected (with the
// local player made; s / 21 picks the kind), 5 the final mark expected, 6
// downloading; s / 7 % 3 is the join mode. Every input starts with a LAN
// query pending and with the browsed server listed and shown in the
// information window.
//
// The world: a small floor map with a tileset of its own, written to a
// temporary folder that the target works in (the join loads and the
// transfers write there), which is removed at exit. After every pass: no
// packet is held, the join step and the program state are ones the join
// knows, every player, hostage and object has an id in range and numbers
// for its position, the local player is the one the server gave, and the
// browser's lists stay within their bounds.
//
// The entry point gives 1 when the input completed the join, else 0. It
// serves two drivers: libFuzzer (the netmenu_fuzz
// program of the clang build, which defines FW_FUZZ_ENTRY) and the seeded
// mutation test in netmenu_fuzz_test.cpp that every build runs.
#include "base/framestate.h"
#include "base/gamemodes.h"
#include "base/npchealth.h"
#include "base/state.h"
#include "core/conlog.h"
#include "core/lang.h"
#include "core/settings.h"
#include "game/dynobj.h"
#include "game/hostages.h"
#include "game/itemtable.h"
#include "game/items.h"
#include "game/player.h"
#include "game/projectiles.h"
#include "game/tween.h"
#include "gui/maplist.h"
#include "net/joinstate.h"
#include "net/lan.h"
#include "net/netloop.h"
#include "net/netstate.h"
#include "net/transfer.h"
#include "net/udpcon.h"
#include "fuzz/datagramfeed.h"
#include "online/browseranswer.h"
#include "online/joinmenu.h"
#include "online/masterreply.h"
#include "online/serverlist.h"
#include "online/vorx.h"
#include "platform/files.h"
#include "platform/pixmap.h"
#include "platform/sock.h"
#include "platform/sys.h"
#include "rules/recvrules.h"
#include "support/calllog.h"
#include "world/entities.h"
#include "world/freemap.h"
#include "world/map.h"
#include "world/mapfile.h"
#include "world/maprefresh.h"
#include "world/tiles.h"

#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <memory>
#include <string>

namespace {

[[noreturn]] void fail(const std::string& what) {
    // stdout: the libFuzzer run closes the target's stderr.
    std::printf("netmenu_fuzz: %s\n", what.c_str());
    std::fflush(stdout);
    std::abort();
}

constexpr uint32_t loop = fw::sock::loopback;
constexpr uint16_t hostport = 36963;
constexpr uint16_t browsedport = 41000;
constexpr uint16_t lanport = 41001;
constexpr uint16_t masterport = 47000;
constexpr uint16_t strangerport = 45000;
constexpr int ourid = 3;

// The folder the target works in, and the map file's bytes, written anew
// for every input (a transfer may have replaced it).
std::string folder;
std::string mapbytes;

void removefolder() {
    if (!folder.empty()) fw::files::deletefolder(folder, true);
}

// The tables the join reads; a process reset between tests empties them.
void inittables() {
    using namespace fw;
    inittileclass();
    initentitytypes();
    initgamemodes();
    defineitems();
    initnpchealth();
    for (int i = 401; i <= 419; ++i) langtexts[size_t(i)] = "object " + std::to_string(i);
    initdotypes();
}

void makeworld() {
    using namespace fw;
    if (!folder.empty()) {
        if (langtexts[401].empty()) inittables();
        return;
    }
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp != nullptr && *tmp != 0 ? tmp : "/tmp") + "/netmenu_fuzz.XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) fail("no temporary folder");
    folder = pattern;
    std::atexit(removefolder);
    char cwd[4096];
    if (!::getcwd(cwd, sizeof cwd)) fail("no working folder");
    if (::chdir(folder.c_str()) != 0) fail("cannot enter " + folder);
    inittables();
    files::createfolder("maps", true);
    files::createfolder("gfx/tiles", true);
    Pixmap pm(128, 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 128; ++x) pm.set(x, y, 0xFF000000u | static_cast<uint32_t>((x / 32) * 40 << 16 | 30));
    if (!savepng(pm, "gfx/tiles/fuzz.png", 1)) fail("cannot write the tileset");
    std::string inf(tileinfoheader2);
    inf += "\r\n";
    inf += std::string(8, static_cast<char>(mode_floor_dirt));
    files::writefile("gfx/tiles/fuzz.inf", inf);
    if (loadtiles("fuzz.png") != 1 || loadtileinfo() != 1) fail("the tileset does not load");
    mapwidth = 11;
    mapheight = 11;
    makemapgrids();
    mapframe.fill(0);
    refreshtiles(1, 1, 1);
    Te& e = Te::add();
    e.typ = ent_info_t;
    e.x = 2;
    e.y = 2;
    if (savemapbytes(mapbytes) != 1) fail("the map cannot be saved");
    freemap();
    if (::chdir(cwd) != 0) fail("cannot return to the working folder");
}

void clearworld() {
    using namespace fw;
    udpstream.reset();
    resetudpcon();
    Tpl::freeall();
    itemlist.freeall();
    dolist.freeall();
    Thostage::freeall();
    Tpro::freeall();
    tweenlist.freeall();
    Ttrans_recv::freeall();
    transferlist.clear();
    localplayer = nullptr;
    freemap();
    resetjoinmenu();
    resetserverlist();
    resetlan();
    resetvorx();
    // The online services read their own messages, as the wiring sets them up.
    masterreplies = masterreply;
    browseranswers = browseranswer;
    // The rules' handlers of the game messages the menu reads (spray, chat).
    registerrulemessages();
    gamestate = gs_menu;
    hosting = 0;
}

fw::Tpl& ourplayer() {
    using namespace fw;
    Tpl* p = Tpl::add(0, ourid);
    if (p == nullptr) fail("no local player");
    p->name = "me";
    p->team = 1;
    p->x = p->y = 48;
    localplayer = p;
    return *p;
}

// The map files as the world made them: written again only when an input
// changed them, since a write goes to the disk before it counts.
void restoremaps() {
    using namespace fw;
    for (const char* path : {"maps/dm_fuzz.map", "maps/temp.map"}) {
        std::string bytes;
        if (!files::readfile(path, bytes) || bytes != mapbytes) files::writefile(path, mapbytes);
    }
}

void setstage(int stage, int mode, int later) {
    using namespace fw;
    restoremaps();
    joinmode = mode;
    joinstate.reset();
    joinstate.joinid = ourid;
    joinstate.mapname = "dm_fuzz";
    if (stage == 0) {
        joinstate.menu = 0;
        return;
    }
    if (stage == 6) {
        joinstate.menu = 10;
        transferlist = {"maps/dm_fuzz.map", "gfx/tiles/fuzz.png"};
        return;
    }
    joinstate.menu = 3;
    if (stage == 1) return;
    if (loadmap("dm_fuzz") != 1) fail("dm_fuzz does not load: " + maperror);
    if (stage == 2) return;
    joinstate.joinstep = 1;
    if (stage == 3) return;
    ourplayer();
    joinstate.joinstep = stage == 5 ? 200 : 2 + later % 7;
}

// The browser knows the browsed server in three lists and shows its
// players; a LAN query is pending.
void setbrowser() {
    using namespace fw;
    for (int l : {sl_online, sl_favourites, sl_recent}) Tsv::add(loop, browsedport, serverlist.lists[size_t(l)], 1);
    infoip = loop;
    infoport = browsedport;
    mapnames = {"dm_fuzz"};
    test_lantarget(loop, lanport);
    secondtick = 1;
    lanbroadcast();
    secondtick = 0;
}

bool finite(float v) {
    return std::isfinite(v);
}

void check() {
    using namespace fw;
    if (udppacket || udppacketcon) fail("a packet is held after the pass");
    if (gamestate != gs_menu && gamestate != gs_game) fail("program state " + std::to_string(gamestate));
    const int step = joinstate.joinstep;
    if (!((step >= 0 && step <= 8) || step == 200)) fail("join step " + std::to_string(step));
    playerlist.each([](Tpl& p) {
        if (p.id < 1 || p.id > 32) fail("player id " + std::to_string(p.id));
        if (!finite(p.x) || !finite(p.y) || !finite(p.rot)) fail("position of " + std::to_string(p.id));
        if (p.team < 0 || p.team > 3) fail("team of " + std::to_string(p.id));
    });
    // The local player is the one the join gave: the stage's own, or the
    // one of a join the server answered afresh (which frees the map first).
    if (localplayer != nullptr &&
        (Tpl::get(localplayer->id) != localplayer || localplayer->id != joinstate.joinid))
        fail("local player " + std::to_string(localplayer->id));
    hostagelist.each([](Thostage& h) {
        if (h.id < 1 || h.id > 255) fail("hostage id " + std::to_string(h.id));
    });
    dolist.each([](Tdo& o) {
        if (o.id < 1 || o.id > 65535) fail("object id " + std::to_string(o.id));
        if (!finite(o.rot) || !finite(o.alpha) || !finite(o.scalex) || !finite(o.scaley))
            fail("numbers of object " + std::to_string(o.id));
    });
    if (serverlist.lists[sl_lan].size() > static_cast<size_t>(lanmaxservers)) fail("LAN list too long");
    if (infolist.size() > 256) fail("information list too long");
}

} // namespace

namespace {

const uint16_t senders[] = {hostport, browsedport, lanport, masterport, strangerport};

} // namespace

int netmenufuzzinput(const uint8_t* data, size_t size) {
    using namespace fw;
    makeworld();
    char cwd[4096];
    if (!::getcwd(cwd, sizeof cwd)) fail("no working folder");
    if (::chdir(folder.c_str()) != 0) fail("cannot enter " + folder);
    int32_t clock = 2000000;
    sys::test_setclock(clock);
    clockms = clock;
    clearworld();
    cfg::debug = 1;
    // The lines stay on the console: a log file would only grow with every input.
    cfg::debuglog = 0;
    serverip = loop;
    serverport = hostport;
    vorxip = loop;
    vorxport = masterport;
    cfg::vorx_user = "fuzz";
    cfg::name = "fuzzer";
    cfg::download = 10;
    std::deque<fw::fuzz::feedlink::datagram> queue;
    udpstream = std::make_unique<fw::fuzz::feedlink>(&queue);
    const int first = size == 0 ? 0 : data[0];
    const int stage = (first & 0x7F) % 7;
    setstage(stage, (first & 0x7F) / 7 % 3, (first & 0x7F) / 21);
    setbrowser();
    check();
    const bool recording = (first & 0x80) != 0;
    fw::fuzz::feeddatagrams(
        data, size, recording, queue,
        [&](int code) -> int {
            if (!recording) return senders[code % 5];
            // Direction 0 is what the client sent: this side's own.
            if (code == 0) return -1;
            return code == 1 ? hostport : senders[code % 5];
        },
        [&](int n) { fw::fuzz::feedpass(queue, n, clock, [](int main) { fw::netmenu(main); }, check); }, [] { return gamestate == gs_menu; });
    const int joined = gamestate == gs_game ? 1 : 0;
    clearworld();
    test_lantarget(0, 0);
    sys::test_releaseclock();
    if (::chdir(cwd) != 0) fail("cannot return to the working folder");
    return joined;
}

#ifdef FW_FUZZ_ENTRY
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    netmenufuzzinput(data, size);
    return 0;
}
#endif
