// The HUD under random states, run under the sanitizers: a game hosted on a
// shipped map filled from a seed with 32 players, hostages, buildings and
// items, hostile numbers (health, armour, money, scores, ammunition, HUD
// text alphas and places, kill causes, menu pages), Latin-1 names and texts,
// positions at the map's edges and records freed in the middle of frames by
// a bound key. Each state is drawn in every layout (living, dead, spectating,
// without a local player) with every in-game window open, by the HUD alone
// and by the program's own frame. What must hold: nothing crashes or reads
// freed or foreign memory (the sanitizers), and what the HUD keeps between
// frames names only records that still exist.
//
// The seeds are fixed and few, so the suite stays short and a failure names
// the seed, layout and window that show it.
#include "support/gamedriver.h"

#include "base/state.h"
#include "base/text.h"
#include "core/binds.h"
#include "core/command.h"
#include "core/settings.h"
#include "core/svsettings.h"
#include "game/dynobj.h"
#include "game/hostages.h"
#include "game/hudtext.h"
#include "game/items.h"
#include "game/itemtable.h"
#include "game/player.h"
#include "gui/optionswindow.h"
#include "gui/serveroptionswindow.h"
#include "gui/window.h"
#include "hud/deadhud.h"
#include "hud/dmgind.h"
#include "hud/gamemenu.h"
#include "hud/gamewindows.h"
#include "hud/hud.h"
#include "hud/hudmsg.h"
#include "hud/mouseover.h"
#include "hud/slots.h"
#include "platform/gfx.h"
#include "rules/build.h"
#include "rules/round.h"
#include "world/map.h"

#include <SDL.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace fw::testing {
namespace {

// The random source of the bound key's command (below) while a test runs.
std::mt19937* freerng = nullptr;

class HudProperty : public GameDriver, public ::testing::WithParamInterface<unsigned> {
  protected:
    void TearDown() override {
        freerng = nullptr;
        GameDriver::TearDown();
    }
    std::mt19937 rng;

    int pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); }
    bool chance(int percent) { return pick(1, 100) <= percent; }
    template <class T> T oneof(const std::vector<T>& v) { return v[size_t(pick(0, int(v.size()) - 1))]; }

    // Numbers a script or the wire may send, with the borders the HUD tells
    // apart (health 30/31, armour 200/201/206/207, ...).
    int hostile() {
        return oneof<int>({INT_MIN, -100000, -5,  -1,  0,   1,   30,  31,  50,    99,      100,
                           101,     150,     200, 201, 206, 207, 255, 256, 65535, 1000000, INT_MAX});
    }
    // A text of Latin-1 bytes (no NUL) with the pieces the HUD parses.
    std::string latin1(int maxlen) {
        std::string s;
        const int n = pick(0, maxlen);
        for (int i = 0; i < n; ++i) {
            switch (pick(0, 9)) {
            case 0:
                s += "\xA9";
                break; // a colour prefix's lead
            case 1:
                s += "\xA6";
                break; // the structured texts' divider
            case 2:
                s += "$" + itos(pick(0, 3));
                break;
            default:
                s += char(pick(1, 255));
                break;
            }
        }
        return s;
    }
    // A map pixel on one axis: inside, on the first or last pixel, just
    // outside, or a tile beyond.
    float edge(int tiles) {
        const int last = tiles * 32 + 31;
        return float(oneof<int>({0, 1, -1, -32, last, last + 1, last + 32, pick(0, last)}));
    }

    // A player on the map that the HUD will meet: 32 in all.
    void fillplayers() {
        for (int id = 1; id <= 32; ++id) {
            Tpl* p = Tpl::get(id);
            if (p == nullptr) p = Tpl::add(0, id);
            if (p == nullptr) continue;
            if (p == localplayer) continue;
            p->team = pick(0, 3);
            p->health = chance(70) ? pick(1, 100) : hostile();
            p->armor = hostile();
            p->money = hostile();
            p->score = hostile();
            p->deaths = hostile();
            p->ping = hostile();
            p->look = pick(-1, 4);
            p->name = latin1(40);
            p->fog = pick(0, 1);
            p->x = edge(mapwidth);
            p->y = edge(mapheight);
            p->flag = pick(0, 2);
            p->bomb = pick(0, 1);
        }
    }
    void fillworld() {
        Thostage::freeall();
        for (int i = pick(0, 6); i > 0; --i)
            if (Thostage* h = Thostage::add(1)) {
                h->health = hostile();
                h->x = edge(mapwidth);
                h->y = edge(mapheight);
                h->fog = pick(0, 1);
            }
        for (int i = pick(0, 8); i > 0; --i)
            if (Tdo* o = Tdo::add(-1, pick(0, 40), edge(mapwidth), edge(mapheight))) {
                o->health = hostile();
                o->upgrade = hostile();
                o->team = pick(-1, 5);
                o->player = pick(0, 40);
            }
        for (int i = pick(0, 12); i > 0; --i) {
            const int tx = oneof<int>({0, mapwidth, mapwidth + 1, -1, pick(0, mapwidth)});
            const int ty = oneof<int>({0, mapheight, mapheight + 1, -1, pick(0, mapheight)});
            if (Titem* it = Titem::add(-1, pick(-2, 260), tx, ty)) {
                it->ammo = hostile();
                it->ammoin = hostile();
                it->mode = pick(-1, 3);
            }
        }
    }
    void fillqueues() {
        for (int i = pick(0, 40); i > 0; --i) {
            Thud_msg::add_chat(pick(-1, 40), latin1(80), pick(0, 255), pick(0, 255), pick(0, 255), hostile());
            Thud_msg::add_kill(pick(-1, 40), oneof<int>({-5, 0, 30, 99, 100, 248, 252, 255, 300}),
                               pick(-1, 40), hostile(), latin1(10));
            Thud_msg::add_center(latin1(60), 255, 255, 255, hostile(), pick(-1, 1));
            Thud_msg::add_action(latin1(60), 255, 255, 255, hostile());
            Thud_msg::add_money(hostile(), hostile());
        }
        const float alphas[] = {std::numeric_limits<float>::quiet_NaN(),
                                std::numeric_limits<float>::infinity(),
                                -1,
                                0,
                                0.5f,
                                1,
                                2};
        for (Thudtext& t : hudtexts)
            t = chance(50) ? Thudtext{latin1(300), chance(50) ? hostile() : pick(-100000, 100000),
                                      chance(50) ? hostile() : pick(-100000, 100000), pick(-1, 3),
                                      alphas[pick(0, 6)]}
                           : Thudtext{latin1(20), pick(0, 640), pick(0, 480), pick(0, 2), 1};
    }
    // The local player in `layout`: 0 living, 1 dead, 2 spectating, 3 none.
    void setlocal(int layout) {
        if (layout == 3) {
            if (localplayer != nullptr) Tpl::free(localplayer->id);
            localplayer = nullptr;
            localalive = 0;
            return;
        }
        if (localplayer == nullptr) {
            localplayer = Tpl::add(1);
            if (localplayer == nullptr) {
                Tpl::free(32);
                localplayer = Tpl::add(1);
            }
        }
        ASSERT_NE(localplayer, nullptr);
        Tpl& me = *localplayer;
        me.team = layout == 2 ? 0 : pick(1, 3);
        me.health = layout == 0 ? (chance(50) ? pick(1, 100) : INT_MAX) : oneof<int>({0, -1, INT_MIN});
        me.armor = hostile();
        me.money = hostile();
        me.x = edge(mapwidth);
        me.y = edge(mapheight);
        me.tilex = int(std::floor(me.x / 32));
        me.tiley = int(std::floor(me.y / 32));
        me.defuse = pick(0, 1);
        me.bomb = pick(0, 1);
        me.reload = pick(0, 1);
        me.proc = pick(-1, 4);
        me.weapon = nullptr;
        if (layout == 0) {
            for (int typ : {30, 1, 50, 51, 35, 74, 88}) Titem::give(me.id, typ, -1, -1);
            me.setweapon(oneof<int>({30, 1, 50, 51, 35, 74, 88}), 0);
            if (me.weapon != nullptr) {
                me.weapon->mode = pick(0, 2);
                me.weapon->ammo = hostile();
                me.weapon->ammoin = hostile();
            }
        }
        localalive = layout == 0 ? 1 : 0;
        specview = pick(0, 2);
        specid = pick(0, 40);
        specminimap = pick(0, 1);
        slotsel = layout == 0 ? pick(0, 5) : 0;
        buildpreview = pick(0, 1);
        for (float& s : dmgsectors) s = float(pick(0, 2));
        flashalpha = chance(80) ? 0 : 1;
    }
    void setsettings() {
        cfg::sv_gamemode[1] = pick(0, 4);
        cfg::sv_specmode[1] = pick(0, 2);
        cfg::mp_hud[1] = pick(0, 127);
        cfg::mp_infammo[1] = pick(0, 1);
        cfg::drawradar = pick(0, 2);
        cfg::dmgindicator = pick(0, 1);
        cfg::markplayer = pick(0, 1);
        cfg::ah = pick(0, 1);
        moneyflashdir = pick(-1, 1);
        moneyflash = float(oneof<int>({0, 50, 100, 100000}));
    }
    // Window `w` of the in-game windows open on top: 0 none, 1 the in-game
    // menu on a random page, 2 the briefing, 3 the server information, 4 and
    // 5 the players window's tabs, 6 the options, 7 the server options.
    void openwindow(int w) {
        Tgui_win::closeall();
        switch (w) {
        case 1:
            hudmenu.menu = oneof<int>({1,  2,  3,  10, 11, 12, 20, 21, 22,  23,  24, 25,  26, 40,
                                       41, 42, 50, 51, 52, 60, 61, 62, 100, 120, 7,  999, -1});
            hudmenuwin.open(0, 0);
            break;
        case 2:
            briefingwin.open(0, 0);
            break;
        case 3:
            gameinfowin.open(0, 0);
            break;
        case 4:
        case 5:
            showplayerswindow();
            playerstabs->sel = w - 4;
            break;
        case 6:
            showoptions(pick(0, 6));
            break;
        case 7:
            showserveroptions(pick(0, 4));
            break;
        default:
            break;
        }
    }
    // The mouse over a random record, a corner or anywhere.
    void aim() {
        std::vector<std::pair<float, float>> at;
        playerlist.each([&](Tpl& p) { at.emplace_back(p.x, p.y); });
        itemlist.each([&](Titem& it) { at.emplace_back(it.x * 32 + 16, it.y * 32 + 16); });
        dolist.each([&](Tdo& o) { at.emplace_back(o.x + 16, o.y + 16); });
        if (!at.empty() && chance(70)) {
            const auto [x, y] = at[size_t(pick(0, int(at.size()) - 1))];
            moveto(std::clamp(int(x) - viewx, 0, 639), std::clamp(int(y) - viewy, 0, 479));
        } else {
            moveto(oneof<int>({0, 639, pick(0, 639)}), oneof<int>({0, 479, pick(0, 479)}));
        }
    }
    // What the HUD keeps between frames names live records only, or none.
    void checkkept() {
        const Tmouseover m = findmouseover();
        if (m.player != 0) {
            EXPECT_NE(Tpl::get(m.player), nullptr);
        }
        if (localplayer != nullptr) {
            EXPECT_EQ(Tpl::get(localplayer->id), localplayer);
        }
        if (playerlistbox != nullptr && playerlistbox->sel != 0) {
            EXPECT_NE(Tpl::get(playerlistbox->sel), nullptr);
        }
    }
};

// The bound key's command: frees a few random records of every kind, the
// local player among them now and then.
void freesome(const std::string&) {
    if (freerng == nullptr) return;
    std::mt19937& r = *freerng;
    for (int i = 0; i < 4; ++i) {
        Tpl::free(int(r() % 34));
        Titem::free(int(r() % 40));
        if (Thostage* h = Thostage::get(int(r() % 8))) hostagelist.free(h);
        dolist.each([&](Tdo& o) {
            if (r() % 3 == 0) Tdo::free(o.id, o.typ);
        });
    }
}

TEST_P(HudProperty, RandomStatesDrawInEveryLayoutWithEveryWindow) {
    rng.seed(GetParam());
    freerng = &rng;
    regcmd("hudpropfree", freesome);
    parsecmd("bind \"F9\" \"hudpropfree\"");
    parsecmd("bot_count 0"); // the seed alone decides the players
    ASSERT_NO_FATAL_FAILURE(host("cs_harbor"));
    ASSERT_NO_FATAL_FAILURE(step(3));

    for (int layout = 0; layout < 4; ++layout) {
        for (int window = 0; window < 8; ++window) {
            SCOPED_TRACE("seed " + itos(int(GetParam())) + " layout " + itos(layout) + " window " +
                         itos(window));
            ASSERT_EQ(gamestate, gs_game);
            setsettings();
            fillplayers();
            fillworld();
            fillqueues();
            ASSERT_NO_FATAL_FAILURE(setlocal(layout));
            openwindow(window);

            // The HUD alone over the state as set, the scoreboard held.
            aim();
            ASSERT_NO_FATAL_FAILURE(step());
            ASSERT_NO_FATAL_FAILURE(setlocal(layout));
            heldshowscores = 1;
            gfx::cls();
            drawhud();
            checkkept();

            // The program's frames, one with records freed by the bound key
            // before the HUD, one with the scoreboard's key held.
            aim();
            tap(SDL_SCANCODE_F9);
            ASSERT_NO_FATAL_FAILURE(step());
            checkkept();
            key(SDL_SCANCODE_TAB, true);
            ASSERT_NO_FATAL_FAILURE(step());
            key(SDL_SCANCODE_TAB, false);
            checkkept();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Seeds, HudProperty, ::testing::Values(1u, 2u, 3u, 4u));

} // namespace
} // namespace fw::testing
