// The mouse-over information: which player, hostage, building or items the
// pass finds under the mouse and how it tells them (priority, smoke, the fog
// of war, teams, health colours, buildings on the host and on a client),
// the item list's lines, the boxes as drawn, and the spectator's click on
// the player found.
#include "hud/mouseover.h"

#include "base/gamemodes.h"
#include "base/state.h"
#include "base/text.h"
#include "core/lang.h"
#include "core/svsettings.h"
#include "game/dynobj.h"
#include "game/hostages.h"
#include "game/items.h"
#include "game/itemtable.h"
#include "game/player.h"
#include "game/projectiles.h"
#include "hud/deadhud.h"
#include "rules/round.h"
#include "support/guidriver.h"
#include "support/objectfixture.h"
#include "world/map.h"

#include <functional>
#include <string>
#include <vector>

namespace fw::testing {
namespace {

using lines = std::vector<std::string>;

class MouseOver : public GuiDriver {
  protected:
    void SetUp() override {
        GuiDriver::SetUp();
        initgamemodes();
        const std::pair<int, const char*> texts[] = {
            {762, "inf"},      {774, "Enemy"},   {775, "Teammate"},     {776, "Hostage"},
            {777, "$1 of $2"}, {778, "Upgrade"}, {798, "Planted bomb"}, {799, "empty"}};
        for (const auto& [n, t] : texts) langtexts[size_t(n)] = t;
        dotname[2] = "Turret";
        dotkind[2] = 1;
        dothealth[2] = 300;
        dotupgradepoints[2] = 200;
        dotname[9] = "Mine";
        dotkind[9] = 2;
        itemname[30] = "AK-47";
        itemammo[30] = 90;
        itemammoin[30] = 30;
        itemname[51] = "HE";
        itemammoin[51] = 1;
        itemname[55] = "Bomb";
        itemname[57] = "Kevlar";
        itemname[71] = "Blue Flag";
        gamestate = gs_game;
        hosting = 1;
        viewx = 100;
        viewy = 50;
        mousex = 200;
        mousey = 200;
    }
    // A player standing at map pixel (x, y).
    static Tpl& player(int id, int team, float x, float y, int health = 100) {
        Tpl& p = playerat(id, team, x, y);
        p.health = health;
        p.name = id == 1 ? "Me" : "Bob";
        return p;
    }
    // What the pass shows: "text r,g,b dy" per box, then "player N" and "items".
    static lines shown() {
        const Tmouseover m = findmouseover();
        lines out;
        for (const Tmousebox& b : m.boxes)
            out.push_back(b.text + " " + itos(b.r) + "," + itos(b.g) + "," + itos(b.b) + " " + itos(b.dy));
        if (m.player != 0) out.push_back("player " + itos(m.player));
        if (m.items) out.push_back("items");
        return out;
    }
};

// Under the mouse at view (200, 200) lies map pixel (300, 250). (Not named
// mx, my: those are the driver's own mouse position, 0 in these tests.)
constexpr float underx = 300, undery = 250;

TEST_F(MouseOver, ThePassFindsOneThingAndTellsItByTeamAndHealth) {
    struct Case {
        const char* name;
        std::function<void()> scene;
        lines want;
    };
    auto local = [](int team, int health = 100) { localplayer = &player(1, team, 0, 0, health); };
    const Case cases[] = {
        {"a teammate at 30",
         [&] {
             local(1);
             player(2, 1, underx, undery, 30);
         },
         {"Teammate: Bob 0,255,0 -25", "30% 255,152,0 25", "player 2"}},
        {"a teammate at 60",
         [&] {
             local(2);
             player(2, 3, underx, undery, 60);
         },
         {"Teammate: Bob 0,255,0 -25", "60% 203,255,0 25", "player 2"}},
        {"a teammate at 50",
         [&] {
             local(1);
             player(2, 1, underx, undery, 50);
         },
         {"Teammate: Bob 0,255,0 -25", "50% 254,254,0 25", "player 2"}},
        {"an enemy to the living",
         [&] {
             local(1);
             player(2, 2, underx + 19, undery - 19);
         },
         {"Enemy: Bob 255,0,0 -25", "player 2"}},
        {"an enemy's health to a dead spectator",
         [&] {
             local(1, 0);
             cfg::sv_specmode[1] = 1;
             player(2, 2, underx, undery, 80);
         },
         {"Enemy: Bob 255,0,0 -25", "80% 101,255,0 25", "player 2"}},
        {"without a local player",
         [&] { player(2, 2, underx, undery, 100); },
         {"Bob 255,255,0 -25", "100% 0,255,0 25", "player 2"}},
        {"to a spectator",
         [&] {
             local(0, 0);
             player(2, 1, underx, undery, 10);
         },
         {"Bob 255,255,0 -25", "10% 255,50,0 25", "player 2"}},
        {"everybody is an enemy without teams",
         [&] {
             cfg::sv_gamemode[1] = 1;
             local(1);
             player(2, 1, underx, undery);
         },
         {"Enemy: Bob 255,0,0 -25", "player 2"}},
        {"20 pixels away is too far",
         [&] {
             local(1);
             player(2, 1, underx + 20, undery);
         },
         {}},
        {"the dead, spectators and oneself are passed over",
         [&] {
             localplayer = &player(1, 1, underx, undery);
             player(2, 1, underx, undery, 0);
             player(3, 0, underx, undery, 100);
         },
         {}},
        {"an enemy in smoke hides everything under him",
         [&] {
             local(1);
             player(2, 2, underx, undery);
             Tpro& smoke = groundprojlist.make();
             smoke.typ = 53;
             smoke.x = underx + 30;
             smoke.y = undery;
             Thostage* h = Thostage::add(1, 0);
             h->health = 100;
             h->x = underx;
             h->y = undery;
             Titem::add(-1, 30, int(underx / 32), int(undery / 32));
         },
         {}},
        {"a teammate in smoke is told",
         [&] {
             local(1);
             player(2, 1, underx, undery, 100);
             Tpro& smoke = groundprojlist.make();
             smoke.typ = 53;
             smoke.x = underx;
             smoke.y = undery;
         },
         {"Teammate: Bob 0,255,0 -25", "100% 0,255,0 25", "player 2"}},
        {"a player in the fog is passed over for the hostage behind him",
         [&] {
             local(1);
             player(2, 2, underx, undery).fog = 1;
             Thostage* h = Thostage::add(1, 0);
             h->health = 45;
             h->x = underx;
             h->y = undery;
         },
         {"Hostage 255,255,0 -25", "45% 255,229,0 25"}},
        {"a hostage hides the building and items",
         [&] {
             Thostage* h = Thostage::add(1, 0);
             h->health = 100;
             h->x = underx;
             h->y = undery;
             Tdo::add(-1, 2, underx - 16, undery - 16);
             Titem::add(-1, 30, int(underx / 32), int(undery / 32));
         },
         {"Hostage 255,255,0 -25", "100% 0,255,0 25"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Tpl::freeall();
        Thostage::freeall();
        Tpro::freeall();
        Titem::freeall();
        dolist.freeall();
        cfg::sv_gamemode[1] = 0;
        cfg::sv_specmode[1] = 0;
        c.scene();
        localalive = localplayer != nullptr && localplayer->health > 0 && localplayer->team > 0 ? 1 : 0;
        EXPECT_EQ(shown(), c.want);
    }
}

// A building names its owner and side; its health is the share of its
// type's full health on the host (100% for a type whose full health is 0 or
// less) and the received value on a client, above 100 the upgrade.
TEST_F(MouseOver, BuildingsShowOwnerHealthAndUpgrade) {
    struct Case {
        const char* name;
        int hosting;
        int fullhealth;
        int health, upgrade, team, owner;
        lines want;
    };
    const Case cases[] = {
        {"host half health",
         1,
         300,
         150,
         100,
         1,
         0,
         {"Turret 255,25,0 -25", "50% 254,254,0 25", "Upgrade 50% 255,255,0 45"}},
        {"host owned", 1, 300, 300, 0, 2, 2, {"Turret of Bob 50,150,255 -25", "100% 0,255,0 25"}},
        {"host owner gone", 1, 300, 300, 0, 2, 9, {"Turret 50,150,255 -25", "100% 0,255,0 25"}},
        {"host neutral", 1, 300, 3, 0, 0, 0, {"Turret 255,255,0 -25", "1% 255,5,0 25"}},
        {"host almost dead shows 1%", 1, 300, 1, 0, 1, 0, {"Turret 255,25,0 -25", "1% 255,5,0 25"}},
        {"host odd side draws no name", 1, 300, 300, 0, 5, 0, {"100% 0,255,0 25"}},
        {"host table health 0", 1, 0, 250, 0, 1, 0, {"Turret 255,25,0 -25", "100% 0,255,0 25"}},
        {"host table health negative", 1, -20, 250, 0, 1, 0, {"Turret 255,25,0 -25", "100% 0,255,0 25"}},
        {"client upgrading",
         0,
         300,
         150,
         0,
         1,
         0,
         {"Turret 255,25,0 -25", "100% 0,255,0 25", "Upgrade 50% 255,255,0 45"}},
        {"client damaged", 0, 300, 40, 0, 2, 0, {"Turret 50,150,255 -25", "40% 255,203,0 25"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Tpl::freeall();
        dolist.freeall();
        hosting = c.hosting;
        dothealth[2] = c.fullhealth;
        player(2, 2, 0, 0);
        Tdo* o = Tdo::add(-1, 2, underx - 16 + 16,
                          undery - 16 - 16); // centre 16 pixels off on both axes
        o->health = c.health;
        o->upgrade = c.upgrade;
        o->team = c.team;
        o->player = c.owner;
        EXPECT_EQ(shown(), c.want);
    }
    // A mine is no building; 17 pixels off is too far.
    dolist.freeall();
    Tdo::add(-1, 9, underx - 16, undery - 16);
    Tdo::add(-1, 2, underx + 1, undery - 16);
    EXPECT_EQ(shown(), lines{});
}

// The items on the tile under the mouse, a line each, with their ammunition.
TEST_F(MouseOver, ItemLinesTellAmmunitionAndColour) {
    const int tx = int(underx / 32), ty = int(undery / 32);
    auto item = [&](int typ, int ammoin, int ammo) {
        Titem* it = Titem::add(-1, typ, tx, ty);
        it->ammoin = ammoin;
        it->ammo = ammo;
    };
    item(30, 12, 60);
    item(30, 0, 0);
    item(51, 1, 0);
    item(55, 0, 0);
    item(71, 0, 0);
    item(57, 0, 0);
    Titem::add(-1, 30, tx + 1, ty); // the next tile
    EXPECT_EQ(iteminfolines(),
              (lines{"yAK-47 (12|60)", "rAK-47 (empty)", "yHE (1)", "rBomb", "bBlue Flag", "yKevlar"}));
    cfg::mp_infammo[1] = 1;
    EXPECT_EQ(iteminfolines()[1], "yAK-47 (0|inf)");
    Tpl::freeall();
    EXPECT_EQ(shown(), lines{"items"});
    // The planted bomb blinks.
    Titem::freeall();
    item(63, 0, 0);
    clockms = 100; // sin(50 degrees) > 0
    EXPECT_EQ(iteminfolines(), lines{"rPlanted bomb"});
    clockms = 500; // sin(250 degrees) < 0
    EXPECT_EQ(iteminfolines(), lines{"yPlanted bomb"});
}

// A box is the text's width plus 8 and 16 high, centred on its point; the
// item list stacks its lines 16 apart from 12 above its point.
TEST_F(MouseOver, BoxesAreDrawnCentredOnTheirPoints) {
    // The frame begin takes the mouse from the platform: keep it where the
    // items below lie.
    moveto(200, 200);
    frame();
    drawtextbox("", 100, 100, 255, 255, 255);
    EXPECT_EQ(pixel(100, 100), 0u) << "an empty text draws nothing";
    gfx::setclscolor(255, 255, 255);
    gfx::cls();
    drawtextbox("Hostage", 200, 100, 255, 255, 0);
    gfx::setfont(fontsmall);
    int w = gfx::textwidth("Hostage");
    w += w % 2;
    const int h = gfx::textheight("Hostage") + gfx::textheight("Hostage") % 2;
    const uint32_t shade = pixel(200 - w / 2 + 5, 100 - h / 2 + 15);
    EXPECT_LT(shade & 0xFF, 0xC0u) << "the dark box under the text";
    EXPECT_EQ(pixel(200 - w / 2 - 6, 100), 0xFFFFFFu) << "left of the box";
    EXPECT_EQ(pixel(200 + w / 2 + 6, 100), 0xFFFFFFu) << "right of the box";
    EXPECT_EQ(pixel(200, 100 - 16), 0xFFFFFFu) << "above the box";

    gfx::cls();
    const int tx = int(underx / 32), ty = int(undery / 32);
    Titem::add(-1, 51, tx, ty)->ammoin = 1;
    Titem::add(-1, 30, tx, ty)->ammoin = 5;
    Titem::add(-1, 57, tx, ty);
    drawiteminfo(200, 300);
    EXPECT_LT(pixel(200, 288 + 47) & 0xFF, 0xC0u) << "three lines fill 48 pixels from y 288";
    EXPECT_EQ(pixel(200, 288 + 52), 0xFFFFFFu);
    EXPECT_EQ(pixel(200, 286), 0xFFFFFFu);
    // The widest line sets the width, whichever line it is: the side strips
    // reach 4 pixels beyond it on each side.
    gfx::setfont(fontsmall);
    int widest = gfx::textwidth("AK-47 (5|0)");
    widest += widest % 2;
    for (int side : {-1, 1}) {
        SCOPED_TRACE(side);
        EXPECT_LT(pixel(200 + side * (widest / 2 + 2), 312) & 0xFF, 0xC0u);
        EXPECT_EQ(pixel(200 + side * (widest / 2 + 6), 312), 0xFFFFFFu);
    }
}

// A dead local player's click on a player under the mouse follows him.
TEST_F(MouseOver, TheClickOnThePlayerFoundFollowsHim) {
    localplayer = &player(1, 1, 0, 0, 0);
    player(2, 1, 0, 0);
    localalive = 0;
    cfg::sv_specmode[1] = 1;
    // The real frame begin takes the mouse from the platform.
    moveto(200, 200);
    Tpl::get(2)->x = 200 + viewx;
    Tpl::get(2)->y = 200 + viewy;
    press();
    frame();
    drawmouseover();
    EXPECT_EQ(specview, 2);
    EXPECT_EQ(specid, 2);
}

} // namespace
} // namespace fw::testing
