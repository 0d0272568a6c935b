// The living player's HUD as drawn: health and armour colours and texts, the
// scope, mp_hud's elements, the money tint fading over 200 frames, the status
// icons with the plant hint, the reload and action bar, and the frame's steps
// around it (windows, held flags, a row freeing the local player). Pixels are
// read from the drawing over a grey background; reference pictures show
// whole layouts (see tests/support/screencompare.h).
#include "hud/hud.h"

#include "base/framestate.h"
#include "base/gamemodes.h"
#include "base/state.h"
#include "core/binds.h"
#include "core/lang.h"
#include "core/media.h"
#include "core/settings.h"
#include "core/svsettings.h"
#include "game/itemmedia.h"
#include "game/items.h"
#include "game/itemtable.h"
#include "game/player.h"
#include "gui/gui.h"
#include "gui/window.h"
#include "hud/hudmsg.h"
#include "platform/gfx.h"
#include "platform/pixmap.h"
#include "platform/sys.h"
#include "rules/round.h"
#include "support/calllog.h"
#include "support/runfolderscene.h"
#include "support/screencompare.h"
#include "world/entities.h"
#include "world/map.h"
#include "world/maprefresh.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>

namespace fw::testing {
namespace {

constexpr int grey = 64;

class LivingHud : public RunFolderScene {
  protected:
    void SetUp() override {
        RunFolderScene::SetUp();
        ASSERT_NO_FATAL_FAILURE(openscene("livinghud", 20261216));
        defineitems();
        loadallweaponimages();
        initgamemodes();
        mapwidth = mapheight = 19;
        makemapgrids();
        gamestate = gs_game;
        hosting = 1;
        clockms = sys::millisecs();
        cfg::sv_gamemode = {0, 0};
        cfg::mp_hud = {127, 127, 127};
        cfg::mp_infammo = {0, 0};
        cfg::markplayer = 0;
        cfg::drawradar = 0;
        cfg::dmgindicator = 0;
        cfg::ah = 1;
        clockmin = 1;
        clocksec = 45;
        for (int i : {744, 753, 754, 755, 756, 757, 758, 759, 760, 761, 762, 763})
            langtexts[size_t(i)] = "entry " + std::to_string(i);
        langtexts[759] = "Reloading";
        langtexts[756] = "Buy zone";
        Tpl& p = addplayer(1, 1, 100);
        p.name = "Player";
        p.armor = 100;
        p.money = 800;
        p.tilex = p.tiley = 3;
        localplayer = &p;
        localalive = 1;
    }
    static Tpl& me() { return *localplayer; }
    static Tpl& addplayer(int id, int team, int health) {
        auto p = std::make_shared<Tpl>();
        p->id = id;
        p->team = team;
        p->health = health;
        return playerlist.add(p);
    }
    // The local player holds a carried item of that type.
    static Titem& hold(int typ, int ammoin, int ammo, int mode = 0) {
        Titem* it = Titem::give(1, typ, ammo, ammoin);
        EXPECT_NE(it, nullptr);
        me().setweapon(typ, 0);
        it->ammoin = ammoin;
        it->ammo = ammo;
        it->mode = mode;
        return *it;
    }
    static void clear() {
        gfx::setviewport(0, 0, 640, 480);
        gfx::setclscolor(grey, grey, grey);
        gfx::cls();
    }
    // One HUD frame on a cleared screen and what it drew.
    static Pixmap frame() {
        clear();
        drawhud();
        return gfx::grabpixmap(0, 0, 640, 480);
    }
    static void rgb(const Pixmap& pic, int x, int y, int& r, int& g, int& b) {
        const uint32_t c = pic.get(x, y);
        r = int(c >> 16 & 255);
        g = int(c >> 8 & 255);
        b = int(c & 255);
    }
    // Pixels of the rectangle that differ from the background, and of those
    // how many show some green beside red (the HUD's yellow) or none.
    struct Count {
        int drawn = 0, red = 0, yellow = 0, green = 0;
    };
    static Count count(const Pixmap& pic, int x0, int y0, int w, int h) {
        Count c;
        for (int y = y0; y < y0 + h; ++y)
            for (int x = x0; x < x0 + w; ++x) {
                int r, g, b;
                rgb(pic, x, y, r, g, b);
                if (r == grey && g == grey && b == grey) continue;
                ++c.drawn;
                if (r > grey + 20 && g <= grey + 2) ++c.red;
                if (r > grey + 20 && g > grey + 20) ++c.yellow;
                if (g > grey + 20 && r <= grey + 2) ++c.green;
            }
        return c;
    }
};

TEST_F(LivingHud, HealthTurnsRedAtThirtyAndBelow) {
    struct Case {
        int health;
        bool red;
    };
    for (const Case c : {Case{30, true}, Case{31, false}, Case{1, true}, Case{100, false}}) {
        SCOPED_TRACE(c.health);
        me().health = c.health;
        const Count digits = count(frame(), 29, 448, 70, 30);
        const Count sign = count(gfx::grabpixmap(0, 0, 640, 480), 3, 448, 26, 26);
        ASSERT_GT(digits.drawn, 20);
        ASSERT_GT(sign.drawn, 20);
        EXPECT_EQ(digits.yellow == 0, c.red);
        EXPECT_EQ(sign.yellow == 0, c.red);
        EXPECT_EQ(digits.red > 0, c.red);
    }
}

TEST_F(LivingHud, ArmourShowsANumberASpecialArmourOrNothing) {
    itemname[79] = "Light Armor";
    struct Case {
        int armor;
        bool drawn; // anything where the number or the texts stand
    };
    for (const Case c : {Case{200, true}, Case{201, true}, Case{206, true}, Case{207, false}, Case{-5, true}}) {
        SCOPED_TRACE(c.armor);
        me().armor = c.armor;
        const Pixmap pic = frame();
        EXPECT_EQ(count(pic, 137, 444, 90, 34).drawn > 0, c.drawn);
        EXPECT_GT(count(pic, 110, 448, 26, 26).drawn, 20); // the symbol always
    }
    // A negative number leaves its cells empty but for the 5.
    me().armor = -5;
    const Pixmap negative = frame();
    EXPECT_EQ(count(negative, 137, 444, 44, 34).drawn, 0);
}

TEST_F(LivingHud, TheScopeLeavesAClearSquareAtTheMouseAndHidesTheCursor) {
    hold(35, 10, 30, 2); // the AWP at zoom 2
    mousex = 40;
    mousey = 240;
    cursorkind = 0;
    const Pixmap pic = frame();
    int r, g, b;
    // The square runs from x -10 to 90: no rectangle left of it, and the
    // sight's round opening shows the view up to the screen's edge.
    rgb(pic, 10, 260, r, g, b);
    EXPECT_EQ(r, grey);
    rgb(pic, 60, 260, r, g, b);
    EXPECT_EQ(r, grey);
    // Black above, below and right of it.
    for (auto [x, y] : {std::pair{40, 185}, std::pair{40, 295}, std::pair{95, 240}, std::pair{600, 20}}) {
        rgb(pic, x, y, r, g, b);
        EXPECT_EQ(r + g + b, 0) << x << "," << y;
    }
    EXPECT_EQ(cursorkind, -1);
    // Unzoomed, nothing covers the view.
    me().weapon->mode = 0;
    cursorkind = 0;
    rgb(frame(), 600, 20, r, g, b);
    EXPECT_EQ(r, grey);
    EXPECT_EQ(cursorkind, 0);
}

TEST_F(LivingHud, MpHudZeroDrawsNoneOfItsElementsButTheOthers) {
    hold(30, 30, 90);
    cfg::markplayer = 1;
    me().bomb = 1;
    me().reload = 1;
    me().reloadtimer = Ttimer::set(500);
    cfg::mp_hud[1] = 0;
    const Pixmap pic = frame();
    EXPECT_EQ(count(pic, 0, 400, 640, 80).drawn, 0);  // health, armour, clock, ammunition, money
    EXPECT_EQ(count(pic, 0, 140, 100, 200).drawn, 0); // status icons
    EXPECT_GT(count(pic, 300, 220, 40, 40).drawn, 0); // the marker
    EXPECT_GT(count(pic, 269, 320, 103, 20).drawn, 0); // the reload bar
    cfg::mp_hud[1] = 127;
    EXPECT_GT(count(frame(), 0, 400, 640, 80).drawn, 0);
}

TEST_F(LivingHud, TheClockShowsOnlyInModesWithRounds) {
    for (int mode : {0, 1, 2, 3, 4}) {
        SCOPED_TRACE(mode);
        cfg::sv_gamemode[1] = uint8_t(mode);
        EXPECT_EQ(count(frame(), 248, 444, 120, 34).drawn > 0, gmrounds[size_t(mode)] == 1);
    }
}

TEST_F(LivingHud, AMoneyChangeTintsTheDigitsAndFadesInTwoHundredFrames) {
    struct Case {
        int amount;
        bool gain;
    };
    for (const Case c : {Case{300, true}, Case{-300, false}}) {
        SCOPED_TRACE(c.amount);
        Thud_msg::add_money(c.amount, 100);
        Count digits = count(frame(), 528, 413, 110, 30);
        ASSERT_GT(digits.drawn, 0);
        EXPECT_EQ(digits.yellow, 0);
        EXPECT_GT(c.gain ? digits.green : digits.red, 0);
        for (int i = 1; i < 199; ++i) drawhud();
        EXPECT_EQ(moneyflashdir, c.gain ? 1 : -1);
        // A second change restarts at full strength.
        Thud_msg::add_money(c.amount, 100);
        EXPECT_FLOAT_EQ(moneyflash, 100);
        for (int i = 0; i < 199; ++i) drawhud();
        EXPECT_NE(moneyflashdir, 0);
        drawhud();
        EXPECT_EQ(moneyflashdir, 0);
        EXPECT_EQ(moneyflash, 0);
        digits = count(frame(), 528, 413, 110, 30);
        EXPECT_EQ(digits.red + digits.green, 0);
        EXPECT_GT(digits.yellow, 0);
    }
}

TEST_F(LivingHud, TheBombCarrierOnABombSpotGetsOnePlantHint) {
    Te& spot = Te::add();
    spot.typ = ent_info_bombspot;
    spot.x = spot.y = 3;
    refreshtiles(0, 0, 1);
    ASSERT_EQ(Te::inzone(3, 3, ent_info_bombspot), 1);
    Tbind::Create("5", "slot5");
    Tbind::Create("mouse1", "attack");
    me().bomb = 1;
    for (int i = 0; i < 5; ++i) drawhud();
    ASSERT_EQ(hudcenterlist.size(), 1u);
    hudcenterlist.each([](Thud_msg& m) { EXPECT_EQ(m.txt[0], "Use [5] and [mouse1] to plant the bomb!"); });
    // Off the spot the hint goes away shortly.
    me().tilex = 12;
    for (int i = 0; i < 100 && !hudcenterlist.empty(); ++i) {
        clockms += 20;
        drawhud();
    }
    EXPECT_TRUE(hudcenterlist.empty());
    // Without ah no label, no hint.
    cfg::ah = 0;
    me().tilex = 3;
    drawhud();
    EXPECT_TRUE(hudcenterlist.empty());
}

TEST_F(LivingHud, ZoneIconsStackDownTheLeftEdge) {
    for (int typ : {ent_info_t, ent_info_rescuepoint}) {
        Te& e = Te::add();
        e.typ = typ;
        e.x = e.y = 3;
    }
    refreshtiles(0, 0, 1);
    me().defuse = 1;
    struct Case {
        const char* what;
        int team, nobuy, tilex;
        int icons;
    };
    const Case cases[] = {
        {"kit, buy zone and rescue point", 1, 0, 3, 3},
        {"the other team buys elsewhere", 2, 0, 3, 2},
        {"a map without buying", 1, 1, 3, 2},
        {"away from the zones", 1, 0, 15, 1},
        {"off the map", 1, 0, 25, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        me().team = c.team;
        nobuying = c.nobuy;
        me().tilex = c.tilex;
        const Pixmap pic = frame();
        for (int k = 0; k < 4; ++k) EXPECT_EQ(count(pic, 3, 150 + 29 * k, 26, 26).drawn > 0, k < c.icons) << k;
    }
}

TEST_F(LivingHud, TheReloadFlagEndsWhereNothingReloads) {
    struct Case {
        const char* what;
        int typ; // 0 nothing held
        int reload;
    };
    const Case cases[] = {
        {"a knife", 50, 0},
        {"a grenade", 51, 0},
        {"nothing held", 0, 0},
        {"a rifle", 30, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        me().weapon = nullptr;
        if (c.typ != 0) hold(c.typ, 1, 1);
        me().reload = 1;
        me().reloadtimer = Ttimer::set(itemreload[size_t(c.typ)] * 5 / 2);
        const Count bar = count(frame(), 269, 320, 103, 20);
        EXPECT_EQ(me().reload, c.reload);
        EXPECT_EQ(bar.drawn > 0, c.reload == 1);
    }
    // Half the time gone fills about half the bar.
    const Pixmap pic = gfx::grabpixmap(0, 0, 640, 480);
    EXPECT_GT(count(pic, 300, 325, 10, 10).yellow, 0);
    EXPECT_EQ(count(pic, 340, 325, 10, 10).yellow, 0);
}

TEST_F(LivingHud, TheFrameDrawsTheWindowsAndLetsHeldKeysGo) {
    const std::shared_ptr<Tgui_win> win = Tgui_win::Create("test", 100, 100, 200, 100);
    win->open(0, 0);
    heldshowscores = 1;
    heldattack = 1;
    drawhud();
    EXPECT_EQ(menuopen, 1);
    EXPECT_EQ(heldshowscores, 0);
    EXPECT_EQ(heldattack, 0);
    win->close(0);
    drawhud();
    EXPECT_EQ(menuopen, 0);
}

// With debugai the HUD draws the bots' view over it: here a bot's aim line.
TEST_F(LivingHud, DebugAiAddsTheBotsView) {
    Tpl& bot = addplayer(2, 2, 100);
    bot.bot = 1;
    viewx = viewy = 0;
    bot.x = 300;
    bot.y = 300;
    bot.ai_aim_x = bot.ai_aim_tx = 300;
    bot.ai_aim_y = bot.ai_aim_ty = 200;
    const Pixmap off = frame();
    cfg::debugai = 1;
    const Pixmap on = frame();
    int changed = 0;
    for (int y = 210; y < 290; ++y)
        for (int x = 298; x <= 302; ++x)
            if (on.get(x, y) != off.get(x, y)) ++changed;
    EXPECT_GT(changed, 40);
}

// A widget whose drawing frees the local player, as a menu row may.
struct Freeing : Tgui {
    void draw() override {
        if (localplayer != nullptr) Tpl::free(localplayer->id);
    }
};

TEST_F(LivingHud, ARowThatFreesTheLocalPlayerEndsNothingLater) {
    hold(30, 30, 90);
    const std::shared_ptr<Tgui_win> win = Tgui_win::Create("test", 100, 100, 200, 100);
    auto row = std::make_shared<Freeing>();
    row->visible = 1;
    row->parent = win.get();
    win->childs.push_back(row);
    win->open(0, 0);
    heldshowscores = 1;
    drawhud();
    EXPECT_EQ(localplayer, nullptr);
    win->close(0);
    drawhud();
}

// Whole layouts: a player with 100 health, 100 armour and 800 money at
// 1:45 on the clock, the marker on, holding what each picture names.
struct Layout {
    const char* name;
    std::function<void()> setup;
};

TEST_F(LivingHud, LayoutsLookAsTheirReferences) {
    itemname[56] = "Defuse Kit";
    const Layout layouts[] = {
        {"hud_living_rifle", [] { hold(30, 30, 90); }},
        {"hud_living_pistol", [] { hold(1, 12, 100); }},
        {"hud_living_knife", [] { hold(50, 0, 0); }},
        {"hud_living_grenade", [] { hold(51, 1, 0); }},
        {"hud_living_awp_zoom2",
         [] {
             hold(35, 10, 30, 2);
             mousex = 400;
             mousey = 200;
         }},
        {"hud_living_bombspot",
         [] {
             hold(55, 1, 0);
             me().bomb = 1;
             Te& spot = Te::add();
             spot.typ = ent_info_bombspot;
             spot.x = spot.y = 3;
             refreshtiles(0, 0, 1);
             Tbind::Create("5", "slot5");
             Tbind::Create("mouse1", "attack");
         }},
    };
    for (const Layout& l : layouts) {
        SCOPED_TRACE(l.name);
        me().weapon = nullptr;
        cfg::markplayer = 1;
        caretblink = 0;
        l.setup();
        EXPECT_TRUE(matchesreference(frame(), l.name));
    }
}

TEST_F(LivingHud, TheSlotPanelLooksAsItsReference) {
    hold(30, 30, 90);
    for (int typ : {32, 1, 50, 51, 52, 53, 89}) Titem::give(1, typ, -1, -1);
    Titem::give(1, 89, 0, 0)->ammoin = 0;
    struct Panel {
        const char* name;
        int slot, item;
    };
    for (const Panel& panel : {Panel{"hud_slots_primary", 1, 1}, Panel{"hud_slots_satchel", 6, 0},
                               Panel{"hud_slots_grenades", 4, 2}}) {
        SCOPED_TRACE(panel.name);
        slotsel = panel.slot;
        slotitem = panel.item;
        // The pictures turn while the panel is open: every picture starts upright.
        itemlist.each([](Titem& it) { it.rot = 0; });
        EXPECT_TRUE(matchesreference(frame(), panel.name));
    }
}

} // namespace
} // namespace fw::testing
