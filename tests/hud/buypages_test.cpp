// The buy pages as the menu widget draws them: number keys firing item rows
// that buy through the rules on a host's map with buy zones (a dimmed row's
// number used up without a purchase, a server's own lists, the category
// rows, close); the picture of page 21 with the item panel, and the buy key
// and clicks on a game hosted on a shipped map.
#include "hud/buymenu.h"

#include "app/reset.h"
#include "base/framestate.h"
#include "base/state.h"
#include "core/lang.h"
#include "core/svsettings.h"
#include "game/items.h"
#include "game/itemmedia.h"
#include "game/itemtable.h"
#include "game/player.h"
#include "gui/window.h"
#include "hud/hudmsg.h"
#include "hud/gamemenu.h"
#include "hud/gamewindows.h"
#include "hud/hudpages.h"
#include "rules/round.h"
#include "rules/team.h"
#include "support/gamedriver.h"
#include "support/objectfixture.h"
#include "support/screencompare.h"
#include "world/entities.h"
#include "world/map.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace fw::testing {
namespace {

// The buy zones of both teams cover tile (3, 4).
constexpr float pagesinx = 3 * 32 + 16, pagesiny = 4 * 32 + 16;

class BuyPages : public ::testing::Test {
  protected:
    void SetUp() override { fresh(); }
    void TearDown() override { resetprocess(); }
    static void fresh() {
        objectmap(9, 9, 50000, 3);
        defineitems();
        initentitytypes();
        entityat(ent_info_t, 3, 4);
        entityat(ent_info_ct, 3, 4);
        cfg::sv_gamemode = {0, 0};
        cfg::mp_buytime = {1.5f, 1.5f};
        cfg::mp_buymenu = {"", "", ""};
        cfg::mp_unbuyable = "";
        phasetimer.time = clockms;
        gamestate = gs_game;
        initgamemenu();
        hudmenu.parent = &hudmenuwin;
        hudmenuwin.x = 20;
        hudmenuwin.y = 20;
        hudmenuwin.w = 600;
        hudmenuwin.h = 440;
        hudmenuwin.visible = 1;
    }
    static Tpl& me(int team) {
        Tpl& p = playerat(1, team, pagesinx, pagesiny);
        p.money = 16000;
        localplayer = &p;
        localalive = 1;
        return p;
    }
    // Draws the page once with number `key` pressed.
    static void press(int page, int key) {
        hudmenu.menu = page;
        debugkey = key;
        guitop = 0;
        drawbuypages(hudmenu, 20, 20, 440);
    }
    // What the local player owns of the types, as "type" words.
    static std::string owned() {
        std::string out;
        for (int t = 1; t < itemtypecount; ++t) {
            const bool has = Titem::counttypeatplayer(1, t) > 0 || (t == 56 && localplayer->defuse != 0) ||
                             (t == 57 && localplayer->armor > 0);
            if (!has) continue;
            if (!out.empty()) out += " ";
            out += std::to_string(t);
        }
        return out;
    }
};

TEST_F(BuyPages, NumberKeysBuyTheRowsItem) {
    struct Case {
        const char* what;
        const char* buymenu;
        int team, bombspots, page, key;
        const char* owns; // after the press
        int keyleft;      // debugkey after the draw: -1 when a row took it
    };
    const Case cases[] = {
        {"a pistol", "", 2, 1, 21, 2, "2", -1},
        {"the terrorists' first SMG", "", 1, 1, 23, 1, "23", -1},
        {"the rifles' second group", "", 2, 1, 24, 4, "34", -1},
        {"defuse kit on a map with bomb spots", "", 2, 1, 26, 6, "56", -1},
        {"defuse kit without bomb spots: dimmed", "", 2, 0, 26, 6, "", -1},
        {"shield for team 1: dimmed", "", 1, 1, 26, 8, "", -1},
        {"kevlar", "", 1, 1, 26, 1, "57", -1},
        {"no row of that number", "", 2, 1, 22, 5, "", 5},
        {"a server's list", "1,2|10", 2, 1, 21, 2, "2", -1},
        {"a server's second group", "1,2|10", 2, 1, 22, 1, "10", -1},
        {"a server's missing group", "1,2|10", 2, 1, 23, 1, "", 1},
        {"invalid ids use no key", "0,5,999,6", 2, 1, 21, 2, "6", -1},
        {"the ninth of twelve", "1,2,3,4,5,6,10,11,20,21,22,23", 2, 1, 21, 9, "20", -1},
        {"no tenth row", "1,2,3,4,5,6,10,11,20,21,22,23", 2, 1, 21, 0, "", -1},
    };
    for (const Case& c : cases) {
        fresh();
        me(c.team);
        mission_bombspots = c.bombspots;
        cfg::mp_buymenu[1] = c.buymenu;
        press(c.page, c.key);
        EXPECT_EQ(owned(), c.owns) << c.what;
        EXPECT_EQ(debugkey, c.keyleft) << c.what;
        EXPECT_EQ(hudmenu.menu, c.page) << c.what;
    }
}

TEST_F(BuyPages, CategoryRowsAmmunitionAndClose) {
    Tpl& p = me(1);
    press(20, 4);
    EXPECT_EQ(hudmenu.menu, 24);
    press(20, 8);
    EXPECT_EQ(hudmenu.menu, 26);
    // Ammunition for the rifle bought before.
    press(24, 2);
    ASSERT_EQ(owned(), "30");
    itemlist.each([](Titem& it) { it.ammo = 0; });
    const int money = p.money;
    press(20, 6);
    EXPECT_EQ(p.money, money - itemprice[61]);
    EXPECT_EQ(hudmenu.menu, 20);
    // 0 closes the menu.
    hudmenuwin.visible = 1;
    press(21, 0);
    EXPECT_EQ(hudmenuwin.visible, 0);
    EXPECT_EQ(hudmenu.menu, 21);
}

TEST_F(BuyPages, WithoutALocalPlayerNoRowReadsOne) {
    // The buyer gone (kicked by a buy hook, the map changed): every page and
    // number draws and buys nothing; page 24 has only its back and close rows.
    me(2);
    playerlist.free(localplayer);
    localplayer = nullptr;
    for (int page = 20; page <= 26; ++page)
        for (int key = 1; key <= 9; ++key) {
            hudmenuwin.visible = 1;
            press(page, key);
            if (page == 24) {
                EXPECT_EQ(debugkey, key);
            }
        }
    EXPECT_TRUE(itemlist.empty());
}

// --- on a hosted game ---

class BuyMenuGame : public GameDriver {
  protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(GameDriver::SetUp());
        ASSERT_NO_FATAL_FAILURE(host("cs_harbor"));
        // The widget is the menu window's child once the in-game windows
        // are built; a build without them still draws it there.
        if (hudmenu.parent == nullptr) {
            hudmenu.typ = gui_hudmen;
            hudmenu.parent = &hudmenuwin;
            hudmenu.visible = 1;
            hudmenuwin.childs.push_back(hudmenu.ref());
        }
    }
    // Clicks row `y` of the menu window (rows at x 16, 240 wide). The frames
    // draw the windows over the game as the menu loop does: the game frame
    // takes over the windows' drawing with the full HUD.
    void row(int y) {
        moveto(20 + 16 + 100, 20 + y + 12);
        press(1);
        GuiDriver::frame();
        release(1);
        GuiDriver::frame();
    }
};

TEST_F(BuyMenuGame, PageTwentyOneWithTheUspsPanel) {
    localplayer->team = 2;
    localplayer->money = 400;
    Tgui_win::closeall();
    hudmenu.menu = 21;
    hudmenuwin.open(0, 1);
    moveto(20 + 16 + 100, 20 + 30 + 12);
    for (int i = 0; i < 3; ++i) GuiDriver::frame();
    EXPECT_EQ(hudmenu.overn, 1);
    EXPECT_TRUE(matchesreference(shot(), "buypage21"));
}

TEST_F(BuyMenuGame, TheBuyKeyAndClicksBuyAPistol) {
    // The host's player chooses team 1 early in the round and spawns; he
    // stands on his team's spawn, in the buy time, with money and no
    // weapon.
    ASSERT_NO_FATAL_FAILURE(step(3));
    changeteam(localid(), 1, 0, 1, 0, 0);
    ASSERT_NO_FATAL_FAILURE(step());
    ASSERT_NE(localplayer, nullptr);
    ASSERT_EQ(localalive, 1);
    ASSERT_EQ(localplayer->team, 1);
    const Te* spawn = nullptr;
    entlist.each([&](Te& e) {
        if (e.typ == ent_info_t && spawn == nullptr) spawn = &e;
    });
    ASSERT_NE(spawn, nullptr);
    localplayer->x = float(spawn->x * 32 + 16);
    localplayer->y = float(spawn->y * 32 + 16);
    localplayer->tilex = spawn->x;
    localplayer->tiley = spawn->y;
    localplayer->money = 1000;
    // Without the pistol his spawn gave him, so that he can buy it.
    localplayer->freeweapons();
    phasetimer.time = clockms;
    Tgui_win::closeall();
    ASSERT_NO_FATAL_FAILURE(step());

    const int money = localplayer->money;
    presskey(SDL_SCANCODE_B);
    EXPECT_EQ(hudmenuwin.visible, 1);
    EXPECT_EQ(hudmenu.menu, 20);
    row(30); // pistols
    EXPECT_EQ(hudmenu.menu, 21);
    row(60); // the Glock
    ASSERT_NE(localplayer, nullptr);
    EXPECT_EQ(Titem::counttypeatplayer(localplayer->id, 2), 1);
    EXPECT_EQ(localplayer->money, money - itemprice[2]);
    // The buy is in the money queue too.
    bool shown = false;
    hudmoneylist.each([&](Thud_msg& m) {
        if (m.txt[0] == std::to_string(itemprice[2]) && m.r[0] == 255) shown = true;
    });
    EXPECT_TRUE(shown);
}

} // namespace
} // namespace fw::testing
