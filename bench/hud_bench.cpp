// The HUD's message queues, one frame: the five queues at their limits, the
// server's 50 HUD text slots and the in-game menu on buy page 21 with the
// mouse on its first row (so the item panel shows), drawn and aged, the flip
// outside the timing. The clock stands still, so every entry stays at full alpha and the
// queues stay full from frame to frame. The drawing layer builds and counts
// its batches but does not hand them to the renderer (its count-only mode).
// The goal is under 0.15 ms a frame.
//
// The flood variant also receives 1,000 server chat lines in the frame; it
// should stay under twice the plain frame.
// Run headless with SDL_VIDEODRIVER=offscreen SDL_RENDER_DRIVER=opengl.
#include "app/reset.h"
#include "base/framestate.h"
#include "base/state.h"
#include "base/text.h"
#include "core/binds.h"
#include "core/settings.h"
#include "core/svsettings.h"
#include "game/hudtext.h"
#include "game/items.h"
#include "game/itemtable.h"
#include "game/player.h"
#include "gui/gui.h"
#include "hud/gamemenu.h"
#include "hud/gamewindows.h"
#include "hud/deadhud.h"
#include "hud/hud.h"
#include "hud/hudmsg.h"
#include "hud/radar.h"
#include "platform/gfx.h"
#include "platform/sys.h"
#include "rules/round.h"
#include "runfolderstart.h"
#include "world/freemap.h"
#include "world/map.h"
#include "world/mapfile.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

using namespace fw;

const std::string bar = "\xA6";

// Every queue at its limit with lines of every kind, and every text slot used.
void fillqueues() {
    for (int i = 0; i < 40; ++i) {
        Thud_msg::add_center("Centre text " + itos(i), 255, 220, 0, 100000, 1);
        Thud_msg::add_action("Player " + itos(i) + " joined the game", 255, 220, 0, 100000);
        Thud_msg::add_kill(1, 30 + i % 10, 2, 100000, "");
        Thud_msg::add_money(i % 2 == 0 ? 300 : -3300, 100000);
    }
    for (int i = 0; i < 30; ++i)
        Thud_msg::add_chat(i % 2 + 1, ": a line of chat number " + itos(i), 255, 220, 0, 100000);
    Thud_msg::add_chat(0, "k" + bar + "Killer" + bar + "57" + bar + "80", 255, 220, 0, -1);
    Thud_msg::add_chat(0, "r" + bar + "Ranked" + bar + "12 of 345" + bar + "10,5,3,1.66,42", 255, 220, 0, -1);
    for (int s = 0; s < hudtextslots; ++s)
        hudtexts[size_t(s)] =
            Thudtext{"Server text slot " + itos(s), 10 + (s % 5) * 120, 10 + s * 9, s % 3, 0.8f};
}

bool starthud(std::string& error) {
    if (!bench::startinrunfolder(0, 0, error)) return false;
    sys::test_setclock(100000);
    clockms = sys::millisecs();
    gamestate = gs_game;
    localalive = 1;
    cfg::mp_hud[1] = 127;
    for (int id = 1; id <= 2; ++id) {
        auto p = std::make_shared<Tpl>();
        p->id = id;
        p->team = id;
        p->name = id == 1 ? "Alpha" : "Bravo";
        playerlist.add(p);
    }
    localplayer = playerlist.get(1);
    localplayer->money = 800;
    fillqueues();
    // Buy page 21 in the menu window, the mouse on the USP's row.
    initgamemenu();
    // The widget is the menu window's child once the in-game windows are
    // built; a build without them still draws it there.
    if (hudmenu.parent == nullptr) {
        hudmenu.typ = gui_hudmen;
        hudmenu.parent = &hudmenuwin;
        hudmenu.visible = 1;
        hudmenuwin.childs.push_back(hudmenu.ref());
    }
    hudmenu.menu = 21;
    hudmenuwin.open(0, 1);
    guitop = 1;
    mousex = 20 + 16 + 100;
    mousey = 20 + 30 + 12;
    return true;
}

void drawqueues() {
    Thud_msg::draw_money();
    Thud_msg::draw_csm();
    Thud_msg::draw_chat();
    Thud_msg::draw_action();
    Thud_msg::draw_kill();
    Thud_msg::draw_center();
    guitop = 1;
    hudmenuwin.draw();
}

void runframes(benchmark::State& state, int flood) {
    std::string error;
    if (!starthud(error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    drawqueues(); // glyphs and images up before the timing
    gfx::test_countonly(true);
    for (auto _ : state) {
        for (int i = 0; i < flood; ++i) Thud_msg::add_chat(0, "Server line", 255, 220, 0, 100000);
        drawqueues();
        state.PauseTiming();
        gfx::flip();
        state.ResumeTiming();
    }
    gfx::test_countonly(false);
    state.counters["chat"] = double(hudchatlist.size());
    sys::test_releaseclock();
    resetprocess();
}

void BM_HudQueues(benchmark::State& state) {
    runframes(state, 0);
}
BENCHMARK(BM_HudQueues)->Name("HudQueues")->Unit(benchmark::kMillisecond);

void BM_HudQueuesFlood(benchmark::State& state) {
    runframes(state, 1000);
}
BENCHMARK(BM_HudQueuesFlood)->Name("HudQueuesFlood")->Unit(benchmark::kMillisecond);

// One whole HUD frame on a shipped map with 32 players: every queue at its
// limit, 50 HUD texts, the scoreboard held and items under the mouse. The
// living player holds a rifle with the slot panel open and the radar on; the
// spectator follows a player with the minimap open. The goal is under 0.3 ms
// each; `drawcalls` counts the drawing layer's batches a frame.
void BM_Hud32(benchmark::State& state, int living) {
    std::string error;
    if (!bench::startinrunfolder(0, 0, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    sys::test_setclock(100000);
    clockms = sys::millisecs();
    if (loadmap("de_foundry", "maps/") != 1) {
        state.SkipWithError("de_foundry did not load");
        return;
    }
    gamestate = gs_game;
    cfg::mp_hud = {127, 127, 127};
    cfg::drawradar = 1;
    cfg::dmgindicator = 1;
    cfg::ah = 1;
    const int tx = mapwidth / 2, ty = mapheight / 2;
    Tpl& me = testing::standin(tx, ty, 90);
    me.armor = 100;
    me.money = 4500;
    me.name = "Local";
    for (int typ : {30, 1, 50, 51, 52}) Titem::give(me.id, typ, -1, -1);
    me.setweapon(30, 0);
    localalive = living;
    if (living == 0) {
        me.team = 0;
        me.health = 0;
        cfg::sv_specmode = {1, 1};
        specminimap = 1;
        specview = 2;
        specid = 2;
        buildminimap(); // as a server start does
    }
    for (int id = 2; id <= 32; ++id) {
        Tpl& p = testing::addplayer(id, id <= 27 ? 1 + id % 2 : 0, id <= 27 ? 100 : 0);
        p.name = "Player " + itos(id);
        p.x = float((tx - 8 + id % 16) * 32 + 16);
        p.y = float((ty - 5 + id / 16 * 3) * 32 + 16);
    }
    for (int k = 0; k < 6; ++k) Titem::add(-1, 30 + k, tx + 2, ty);
    mousex = 320 + 2 * 32;
    mousey = 240;
    slotsel = 1;
    fillqueues();
    const auto frame = [] {
        heldshowscores = 1;
        drawhud();
    };
    frame(); // glyphs and images up before the timing
    gfx::flip();
    gfx::test_countonly(true);
    gfx::resetdrawcalls();
    int64_t frames = 0;
    for (auto _ : state) {
        frame();
        state.PauseTiming();
        gfx::flip();
        ++frames;
        state.ResumeTiming();
    }
    state.counters["drawcalls"] = frames > 0 ? double(gfx::drawcalls()) / double(frames) : 0.0;
    gfx::test_countonly(false);
    freemap();
    sys::test_releaseclock();
    resetprocess();
}
BENCHMARK_CAPTURE(BM_Hud32, living, 1)->Name("Hud32/living")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Hud32, spectating, 0)->Name("Hud32/spectating")->Unit(benchmark::kMillisecond);

} // namespace
