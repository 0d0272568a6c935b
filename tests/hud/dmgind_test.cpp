// The damage indicator's arrows and their fading, and the wrench's building
// preview choosing the tile to build on.
#include "hud/dmgind.h"

#include "app/reset.h"
#include "base/framestate.h"
#include "base/state.h"
#include "core/media.h"
#include "game/player.h"
#include "platform/gfx.h"
#include "platform/pixmap.h"
#include "rules/build.h"
#include "support/objectfixture.h"
#include "world/map.h"
#include "world/tiles.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace fw::testing {
namespace {

class HudAids : public ::testing::Test {
  protected:
    void SetUp() override {
        resetprocess();
        ASSERT_TRUE(gfx::opengraphics(640, 480, false, "aids")) << gfx::graphicserror();
        hudarrowimg = white(24, 16);
        hudarrowimg->midhandle();
        hudbuildhelperimg = white(82, 82);
        clear();
    }
    void TearDown() override {
        gfx::closegraphics();
        resetprocess();
    }
    static gfx::ImageRef white(int w, int h) {
        gfx::ImageRef img = gfx::createimage(w, h, 1, gfx::DYNAMIC);
        Pixmap* pm = img->lock(0);
        for (uint32_t& p : pm->pixels) p = 0xFFFFFFFF;
        img->unlock(0);
        return img;
    }
    static void clear() {
        gfx::setclscolor(0, 0, 0);
        gfx::setviewport(0, 0, 640, 480);
        gfx::cls();
    }
    static uint32_t pixel(int x, int y) { return gfx::grabpixmap(x, y, 1, 1).get(0, 0) & 0xFFFFFF; }
};

// Sector i points i x 22.5 degrees clockwise from up, 50 pixels from the
// screen's centre.
TEST_F(HudAids, EachSectorDrawsItsArrowAroundTheCentre) {
    struct Case {
        int sector, x, y;
    };
    const Case cases[] = {{0, 320, 190}, {4, 370, 240}, {8, 320, 290}, {12, 270, 240}, {2, 355, 205}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sector);
        cleardmgindicator();
        dmgsectors[c.sector] = 1.0f;
        clear();
        drawdmgindicator();
        EXPECT_EQ(pixel(c.x, c.y), 0xFF0000u);
        EXPECT_EQ(pixel(320, 240), 0u); // nothing at the centre
    }
}

// A hit shows for 50 drawn frames, fading all the while; clearing ends it.
TEST_F(HudAids, ASectorFadesInFiftyFrames) {
    dmgsectors[5] = 1.0f;
    dmgsectors[9] = 0.5f;
    int frames5 = 0, frames9 = 0;
    float last = 2;
    while (dmgsectors[5] > 0 && frames5 < 100) {
        EXPECT_LT(dmgsectors[5], last);
        last = dmgsectors[5];
        if (dmgsectors[9] > 0) ++frames9;
        drawdmgindicator();
        ++frames5;
    }
    EXPECT_EQ(frames5, 50);
    EXPECT_EQ(frames9, 25);
    EXPECT_EQ(dmgsectors[9], 0.0f);
    dmgsectors[0] = dmgsectors[15] = 1.0f;
    cleardmgindicator();
    for (float s : dmgsectors) EXPECT_EQ(s, 0.0f);
}

// The preview marks the player's tile in yellow and the tile under the mouse
// in green where a building may stand, red where not, and chooses it; with a
// window open it neither draws nor chooses.
TEST_F(HudAids, ThePreviewChoosesTheTileUnderTheMouse) {
    floormap(20, 20, 1);
    maptile.set(4, 6, mode_wall);
    Tpl& p = playerlist.make();
    p.id = 1;
    p.team = 1;
    p.health = 100;
    p.x = p.y = 5 * 32 + 16;
    p.tilex = p.tiley = 5;
    localplayer = &p;
    clockms = 720; // full strength: |sin(90 degrees)|
    struct Case {
        const char* what;
        int mx, my, windows;
        int bx, by;
        uint32_t colour; // at the chosen helper's corner away from the player
    };
    const Case cases[] = {
        {"a free tile", 6 * 32 + 3, 6 * 32 + 3, 0, 6, 6, 0x00FF00},
        {"a wall", 4 * 32 + 3, 6 * 32 + 3, 0, 4, 6, 0xFF0000},
        {"two tiles away", 7 * 32 + 3, 5 * 32 + 3, 0, 7, 5, 0xFF0000},
        {"a window open", 6 * 32 + 3, 4 * 32 + 3, 1, 7, 5, 0x000000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        clear();
        mousex = c.mx;
        mousey = c.my;
        menuopen = c.windows;
        drawbuildpreview();
        EXPECT_EQ(buildx, c.bx);
        EXPECT_EQ(buildy, c.by);
        // The chosen tile's helper, where the player's own does not reach.
        const int cx = c.mx / 32 * 32 - 25, cy = c.my / 32 * 32 - 25;
        const int px = cx > 5 * 32 ? cx + 80 : cx + 1, py = cy > 5 * 32 ? cy + 80 : cy + 1;
        EXPECT_EQ(pixel(px, py), c.colour);
        // The player's own tile.
        EXPECT_EQ(pixel(5 * 32 + 16, 5 * 32 + 16) & 0xFF0000, c.windows == 0 ? 0xFF0000u : 0u);
    }
}

} // namespace
} // namespace fw::testing
