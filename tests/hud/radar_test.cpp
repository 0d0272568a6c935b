// The spectator's minimap and the living player's radar, drawn on an
// off-screen frame: the minimap's size and place, its picture of the tiles,
// the markers each viewer may see, the free camera moved by the mouse; the
// radar's blips by distance and direction, who shows on it, `mp_radar` 0.
#include "hud/radar.h"

#include "app/reset.h"
#include "base/framestate.h"
#include "base/state.h"
#include "core/media.h"
#include "core/settings.h"
#include "core/svsettings.h"
#include "game/hostages.h"
#include "game/items.h"
#include "game/player.h"
#include "gui/gui.h"
#include "gui/window.h"
#include "hud/deadhud.h"
#include "platform/gfx.h"
#include "platform/pixmap.h"
#include "rules/round.h"
#include "support/objectfixture.h"
#include "world/entities.h"
#include "world/map.h"
#include "world/tiles.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace fw::testing {
namespace {

struct rgb {
    int r, g, b;
};

class HudMaps : public ::testing::Test {
  protected:
    void SetUp() override {
        resetprocess();
        ASSERT_TRUE(gfx::opengraphics(640, 480, false, "radar")) << gfx::graphicserror();
        floormap(20, 20, 1); // 21 x 21 tiles
        hosting = 0;
        gamestate = gs_game;
        clockms = 0; // the view rectangle's pulse is dark
        caretblink = 0;
        clear();
    }
    void TearDown() override {
        gfx::closegraphics();
        resetprocess();
    }
    static void clear() {
        gfx::setclscolor(0, 0, 0);
        gfx::setviewport(0, 0, 640, 480);
        gfx::cls();
    }
    static rgb pixel(int x, int y) {
        const uint32_t c = gfx::grabpixmap(x, y, 1, 1).get(0, 0);
        return {int(c >> 16 & 0xFF), int(c >> 8 & 0xFF), int(c & 0xFF)};
    }
    static bool near(rgb a, rgb b) {
        return std::abs(a.r - b.r) <= 8 && std::abs(a.g - b.g) <= 8 && std::abs(a.b - b.b) <= 8;
    }
    static std::string show(rgb c) {
        return std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b);
    }
    static Tpl& player(int id, int team, float x, float y, int health = 100) {
        Tpl& p = playerat(id, team, x, y);
        p.health = health;
        return p;
    }
    // A white picture standing in for a HUD image.
    static gfx::ImageRef white(int w, int h) {
        gfx::ImageRef img = gfx::createimage(w, h, 1, gfx::DYNAMIC);
        Pixmap* pm = img->lock(0);
        for (uint32_t& p : pm->pixels) p = 0xFFFFFFFF;
        img->unlock(0);
        return img;
    }
};

// ---- Minimap --------------------------------------------------------------

TEST_F(HudMaps, TheMinimapScaleFollowsTheLongerSide) {
    struct Case {
        int w, h, scale, left;
    };
    const Case cases[] = {
        {20, 20, 5, 535}, {21, 5, 4, 552}, {5, 30, 4, 616}, {31, 31, 3, 544},
        {60, 2, 3, 457},  {61, 61, 2, 516}, {120, 9, 2, 398}, {121, 121, 1, 518},
    };
    for (const Case& c : cases) {
        mapwidth = c.w;
        mapheight = c.h;
        EXPECT_EQ(minimapscale(), c.scale) << c.w << " x " << c.h;
        EXPECT_EQ(640 - c.w * c.scale - c.scale, c.left) << c.w;
    }
}

TEST_F(HudMaps, TheMinimapPictureHasATilePerPixelColouredByClass) {
    mapwidth = 4;
    mapheight = 1;
    makemapgrids();
    const int modes[] = {mode_floor_dirt, mode_floor_water, mode_wall, mode_obstacle, mode_deadly_normal};
    for (int x = 0; x <= 4; ++x) maptile.set(x, 0, modes[x]);
    for (int x = 0; x <= 4; ++x) maptile.set(x, 1, -5); // a mode outside the table counts as a wall
    buildminimap();
    ASSERT_NE(minimapimage, nullptr);
    ASSERT_EQ(minimapimage->width(), 5);
    ASSERT_EQ(minimapimage->height(), 2);
    const Pixmap* pm = minimapimage->pixels(0);
    const uint32_t want[] = {0xFF323232, 0xFF006496, 0xFFFFFFFF, 0xFF7D7D7D, 0xFFFF0000};
    for (int x = 0; x <= 4; ++x) {
        EXPECT_EQ(pm->get(x, 0), want[x]) << x;
        EXPECT_EQ(pm->get(x, 1), 0xFFFFFFFF) << x;
    }
    // The same size keeps the picture; another size makes a new one.
    const gfx::Image* first = minimapimage.get();
    buildminimap();
    EXPECT_EQ(minimapimage.get(), first);
    mapwidth = 9;
    makemapgrids();
    buildminimap();
    EXPECT_EQ(minimapimage->width(), 10);
}

// 21 x 21 tiles at scale 5: 105 x 105 pixels from x 535 to the screen's edge.
TEST_F(HudMaps, ASmallMapsMinimapTouchesTheRightEdge) {
    maptile.fill(mode_wall);
    buildminimap();
    cfg::sv_specmode[1] = 1;
    drawminimap();
    const rgb wall{191, 191, 191}; // white at alpha 0.75
    EXPECT_TRUE(near(pixel(535, 40), wall)) << show(pixel(535, 40));
    EXPECT_TRUE(near(pixel(639, 144), wall)) << show(pixel(639, 144));
    EXPECT_TRUE(near(pixel(534, 100), {0, 0, 0}));
    EXPECT_TRUE(near(pixel(600, 39), {0, 0, 0}));
    EXPECT_TRUE(near(pixel(600, 145), {0, 0, 0}));
    // The drawing state is back at the whole screen and scale 1.
    int x, y, w, h;
    gfx::getviewport(x, y, w, h);
    EXPECT_EQ(w, 640);
    float sx, sy;
    gfx::getscale(sx, sy);
    EXPECT_EQ(sx, 1.0f);
}

// What each viewer sees on the minimap, by sv_specmode and the viewer's side.
TEST_F(HudMaps, TheMinimapMarksWhatTheViewerMaySee) {
    enum { red1, blue2, foggy2, hostage, bomb, flagitem, homeflag, dompoint, count };
    const char* names[] = {"team 1", "team 2", "fogged team 2", "hostage", "bomb", "flag item", "home flag", "dom point"};
    struct Case {
        const char* what;
        int mode, localteam, gamemode;
        bool seen[count];
    };
    const Case cases[] = {
        {"mode 0: tiles only", 0, 0, 0, {}},
        {"mode 1 sees all", 1, 1, 0, {true, true, true, true, true, true, true, true}},
        {"mode 2, dead in team 1", 2, 1, 0, {true, false, false, false, true, true, true, true}},
        {"mode 2, team 0", 2, 0, 0, {true, true, false, false, false, true, true, true}},
        {"mode 2, no local player", 2, -1, 0, {true, true, false, false, false, true, true, true}},
        {"mode 2, dead in team 2", 2, 2, 0, {false, true, false, true, false, true, true, true}},
        {"mode 2 without teams", 2, 1, 1, {true, true, false, false, true, true, true, true}},
    };
    mission_bombspots = mission_ctfflags = mission_dompoints = 1;
    Titem::add(-1, 55, 10, 10);
    Titem::add(-1, 70, 12, 12);
    Te& flag = Te::add();
    flag.typ = ent_info_ctf_flag;
    flag.x = flag.y = 14;
    Te& dom = Te::add();
    dom.typ = ent_info_dom_point;
    dom.x = dom.y = 16;
    dom.ints[0] = 2;
    Thostage* h = Thostage::add(1);
    h->x = h->y = 8 * 32 + 5;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        localplayer = nullptr;
        playerlist.freeall();
        player(1, 1, 2 * 32 + 5, 2 * 32 + 5);
        player(2, 2, 4 * 32 + 5, 4 * 32 + 5);
        player(3, 2, 6 * 32 + 5, 6 * 32 + 5).fog = 1;
        if (c.localteam >= 0) localplayer = &player(9, c.localteam, 0, 0, 0);
        cfg::sv_specmode[1] = uint8_t(c.mode);
        cfg::sv_gamemode[1] = uint8_t(c.gamemode);
        clear();
        drawminimap();
        const bool teams = c.gamemode == 0;
        const rgb want[count] = {teams ? rgb{255, 25, 0} : rgb{0, 255, 0},  teams ? rgb{50, 150, 255} : rgb{0, 255, 0},
                                 teams ? rgb{50, 150, 255} : rgb{0, 255, 0}, {255, 255, 0},
                                 {255, 0, 0},                               {150, 0, 0},
                                 {150, 0, 0},                               {0, 0, 150}};
        // The bomb's X crosses the middle of its tile; the others fill theirs.
        const int tiles[count] = {2, 4, 6, 8, 10, 12, 14, 16};
        for (int i = 0; i < count; ++i) {
            const int x = 535 + tiles[i] * 5 + 2 + (i == bomb ? 2 : 0), y = 40 + tiles[i] * 5 + 2 + (i == bomb ? 2 : 0);
            const rgb got = pixel(x, y);
            EXPECT_EQ(near(got, want[i]), c.seen[i]) << names[i] << ": " << show(got);
            if (!c.seen[i]) {
                EXPECT_TRUE(near(got, {0, 0, 0})) << names[i] << ": " << show(got);
            }
        }
    }
}

// A carried bomb is never marked; a dropped flag blinks, a flag at home and a
// domination point do not.
TEST_F(HudMaps, TheMinimapBlinksOnlyWhatLiesOnTheGround) {
    mission_bombspots = mission_ctfflags = 1;
    cfg::sv_specmode[1] = 1;
    player(1, 1, 5 * 32, 5 * 32);
    Titem::give(1, 55, 0, 0);
    Titem::add(-1, 70, 12, 12);
    Te& flag = Te::add();
    flag.typ = ent_info_ctf_flag;
    flag.x = flag.y = 14;
    for (int blink : {0, 1}) {
        caretblink = blink;
        clear();
        drawminimap();
        EXPECT_TRUE(near(pixel(535 + 10 * 5 + 4, 40 + 10 * 5 + 4), {0, 0, 0})) << blink;
        EXPECT_EQ(near(pixel(535 + 12 * 5 + 2, 40 + 12 * 5 + 2), {150, 0, 0}), blink == 0);
        EXPECT_TRUE(near(pixel(535 + 14 * 5 + 2, 40 + 14 * 5 + 2), {150, 0, 0})) << blink;
    }
}

// Holding the left button on the minimap brings the pointed tile to the
// middle of the screen and switches to the free camera; nothing later in the
// frame sees that mouse.
TEST_F(HudMaps, TheMouseOnTheMinimapMovesTheFreeCamera) {
    struct Case {
        const char* what;
        int mode, x, y, held, covered, event;
        bool moves, takesmouse;
    };
    const Case cases[] = {
        {"held on it", 1, 600, 100, 1, 0, 0, true, true},
        {"only over it", 1, 600, 100, 0, 0, 0, false, true},
        {"below it", 1, 600, 146, 1, 0, 0, false, false},
        {"left of it", 1, 534, 100, 1, 0, 0, false, false},
        {"mode 0", 0, 600, 100, 1, 0, 0, false, false},
        {"mode 2", 2, 600, 100, 1, 0, 0, false, false},
        {"under a window", 1, 600, 100, 1, 1, 0, false, false},
        {"a GUI event", 1, 600, 100, 1, 0, 1, false, false},
    };
    auto win = Tgui_win::Create("w", 500, 50, 200, 200);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        cfg::sv_specmode[1] = uint8_t(c.mode);
        win->visible = c.covered;
        guievent = c.event;
        mousex = c.x;
        mousey = c.y;
        mousedown[1] = c.held;
        viewx = viewy = 7;
        specview = 2;
        drawminimap();
        EXPECT_EQ(viewx, c.moves ? ((600 - 535) / 5 - 10) * 32 - 16 : 7);
        EXPECT_EQ(viewy, c.moves ? ((100 - 40) / 5 - 6) * 32 - 16 : 7);
        EXPECT_EQ(specview, c.moves ? 1 : 2);
        EXPECT_EQ(mousex, c.takesmouse ? 0 : c.x);
    }
    win->visible = 0;
    guievent = 0;
}

// ---- Radar ----------------------------------------------------------------

class HudRadar : public HudMaps {
  protected:
    void SetUp() override {
        HudMaps::SetUp();
        hudradarimg = white(105, 105);
        cfg::mp_radar[1] = 1;
        cfg::drawradar = 1;
        localplayer = &player(1, 1, 1000, 1000);
        localalive = 1;
    }
    // The inner square of a 4 x 4 blip whose corner is (x, y).
    static rgb blip(int x, int y) { return pixel(x + 1, y + 1); }
};

TEST_F(HudRadar, BlipsLieByDirectionAndDistance) {
    struct Case {
        const char* what;
        float dx, dy;
        int bx, by;
    };
    const Case cases[] = {
        {"same place: the centre", 0, 0, 52, 52},
        {"1000 right: the rim", 1000, 0, 102, 52},
        {"1000 up: the rim", 0, -1000, 52, 2},
        {"400 down: the rim", 0, 400, 52, 102},
        {"80 left", -80, 0, 42, 52},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (Tpl::get(2) != nullptr) Tpl::free(2);
        player(2, 1, 1000 + c.dx, 1000 + c.dy);
        clear();
        drawradarblips();
        EXPECT_TRUE(near(blip(c.bx, c.by), {200, 200, 255})) << show(blip(c.bx, c.by));
    }
}

TEST_F(HudRadar, OnlyTeammatesAndFlagCarriersShow) {
    struct Case {
        const char* what;
        int team, flag, bomb, gamemode;
        rgb inner;
    };
    const Case cases[] = {
        {"teammate", 1, 0, 0, 0, {200, 200, 255}},
        {"enemy", 2, 0, 0, 0, {0, 70, 0}}, // the radar's own picture
        {"enemy with a flag", 2, 1, 0, 0, {255, 0, 0}},
        {"teammate with the bomb", 1, 0, 1, 0, {255, 128, 0}},
        {"anybody without teams", 2, 0, 0, 1, {200, 200, 255}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (Tpl::get(2) != nullptr) Tpl::free(2);
        Tpl& p = player(2, c.team, 1080, 1000);
        p.flag = c.flag;
        p.bomb = c.bomb;
        cfg::sv_gamemode[1] = uint8_t(c.gamemode);
        clear();
        drawradarblips();
        EXPECT_TRUE(near(blip(62, 52), c.inner)) << show(blip(62, 52));
    }
}

TEST_F(HudRadar, NothingShowsWithoutTheServersRadar) {
    player(2, 1, 1080, 1000);
    cfg::mp_radar[1] = 0;
    for (int setting : {1, 2}) {
        cfg::drawradar = uint8_t(setting);
        clear();
        drawradarblips();
        EXPECT_TRUE(near(pixel(10, 52), {0, 0, 0})) << setting;
        EXPECT_TRUE(near(blip(62, 52), {0, 0, 0})) << setting;
    }
    // With it: the background in either look.
    cfg::mp_radar[1] = 1;
    cfg::drawradar = 1;
    clear();
    drawradarblips();
    EXPECT_TRUE(near(pixel(10, 52), {0, 70, 0})) << show(pixel(10, 52));
    cfg::drawradar = 2;
    clear();
    drawradarblips();
    EXPECT_TRUE(near(pixel(10, 52), {0, 198, 0})) << show(pixel(10, 52));
}

// A player freed earlier in the frame is skipped: the lists are read as they
// are now.
TEST_F(HudRadar, AFreedPlayerIsNotDrawn) {
    player(2, 1, 1080, 1000);
    Tpl::free(2);
    drawradarblips();
    EXPECT_TRUE(near(blip(62, 52), {0, 70, 0}));
    localplayer = nullptr;
    Tpl::free(1);
    clear();
    drawradarblips(); // no local player: the background only
    EXPECT_TRUE(near(pixel(10, 52), {0, 70, 0}));
}

} // namespace
} // namespace fw::testing
