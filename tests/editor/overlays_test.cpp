// The editor's overlays of the map view as a mapper sees them: the status
// line, the rectangle's readout, the tile cursor and the minimap, in the
// real editor frame with the mouse moved through the platform's queue.
#include "base/framestate.h"
#include "core/lang.h"
#include "core/settings.h"
#include "editor/editor.h"
#include "editor/entereditor.h"
#include "editor/edtools.h"
#include "hud/radar.h"
#include "support/gamedriver.h"
#include "world/entities.h"
#include "world/map.h"
#include "world/maprefresh.h"
#include "world/tiles.h"

#include <gtest/gtest.h>

#include <string>

namespace fw::testing {
namespace {

class EditorOverlays : public GameDriver {
  protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(GameDriver::SetUp());
        ASSERT_NO_FATAL_FAILURE(entereditor());
        cfg::editor_minimap = 1;
        viewx = viewy = 0;
        step(1);
    }
    // The mouse at a screen point for the next frame.
    void mouseat(int x, int y) {
        moveto(x, y);
        step(1);
    }
    static Te& entity(int typ, int x, int y) {
        Te& e = Te::add();
        e.typ = typ;
        e.x = x;
        e.y = y;
        return e;
    }
    static std::string position(const std::string& xy) { return langtexts[542] + " " + xy; }
    static std::string tile(int frame) { return "  -  " + langtexts[544] + " #" + std::to_string(frame); }
};

TEST_F(EditorOverlays, TheStatusLineNamesTheTileUnderTheMouse) {
    mapframe.set(9, 7, 5);
    struct Case {
        int viewx, viewy, mx, my;
        std::string text;
    } cases[] = {
        {0, 0, 300, 240, position("9|7") + tile(5)},
        {0, 0, 320, 255, position("10|7") + tile(0)},
        {-320, 0, 300, 100, position("-1|3")},   // map pixel -20
        {-352, -32, 320, 32, position("-1|0")}, // map pixel -32 lies on tile -1
        {-353, 0, 320, 32, position("-2|1")},
        {1568, 1568, 300, 20, position("58|49")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        viewx = c.viewx;
        viewy = c.viewy;
        mouseat(c.mx, c.my);
        EXPECT_EQ(edstatustext(), c.text);
    }
}

TEST_F(EditorOverlays, TheStatusLineCountsTheHoveredEntityFromTheEnd) {
    Te& first = entity(ent_info_t, 1, 1);
    Te& middle = entity(ent_info_ct, 2, 1);
    Te& last = entity(ent_env_light, 3, 1);
    mouseat(300, 240);
    const std::string base = position("9|7") + tile(0);
    struct Case {
        Te* hover;
        int level;
    } cases[] = {{&first, 3}, {&middle, 2}, {&last, 1}};
    for (const Case& c : cases) {
        edhoverent = entlist.share(c.hover);
        EXPECT_EQ(edstatustext(), base + "  -  " + entname[size_t(c.hover->typ)] + " (" + langtexts[543] + " " +
                                      std::to_string(c.level) + ")");
    }
    edhoverent = entlist.share(&middle);
    Te::free(1, 1);
    EXPECT_EQ(edstatustext(), base + "  -  " + entname[ent_info_ct] + " (" + langtexts[543] + " 2)") << "one gone";
}

TEST_F(EditorOverlays, TheSidebarAndTheMinimapHideTheStatusLine) {
    struct Case {
        const char* what;
        int minimap, mx, my;
        bool shown;
    } cases[] = {
        {"over the sidebar", 1, 60, 300, false},
        {"on the minimap", 1, 600, 10, false},
        {"on the minimap's corner", 1, 590, 49, false},
        {"below the minimap", 1, 600, 50, true},
        {"left of the minimap", 1, 589, 10, true},
        {"where the minimap is switched off", 0, 600, 10, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        cfg::editor_minimap = c.minimap;
        mouseat(c.mx, c.my);
        // The minimap takes the mouse for the rest of its frame; the line
        // reads it as frame begin left it.
        mousex = c.mx;
        mousey = c.my;
        EXPECT_EQ(edstatustext().empty(), !c.shown);
    }
}

TEST_F(EditorOverlays, TheRectangleReadoutAndItsSecondCorner) {
    struct Case {
        int x1, y1, mx, my;
        int x2, y2;
        const char* readout;
    } cases[] = {
        {9, 7, 300, 240, 9, 7, "1 x 1"},
        {5, 5, 200, 280, 6, 8, "2 x 4"},
        {40, 40, 300, 470, 9, 14, "32 x 27"},
        {0, 0, 630, 470, 19, 14, "20 x 15"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.readout);
        edselx1 = c.x1;
        edsely1 = c.y1;
        mouseat(c.mx, c.my);
        edselframe();
        EXPECT_EQ(edselx2, c.x2);
        EXPECT_EQ(edsely2, c.y2);
        EXPECT_EQ(edselreadout(), c.readout);
    }
    // Beyond the map the corner stays on its edge.
    viewx = viewy = -5000;
    edselx1 = edsely1 = 3;
    edselframe();
    EXPECT_EQ(edselx2, 0);
    EXPECT_EQ(edsely2, 0);
    viewx = viewy = 50000;
    edselframe();
    EXPECT_EQ(edselx2, 49);
    EXPECT_EQ(edsely2, 49);
}

// The tile cursor lights the tile under the mouse yellow, and only there.
TEST_F(EditorOverlays, TheCursorLightsTheTileUnderTheMouse) {
    mouseat(330, 250); // tile (10, 7): pixels 320..351, 224..255
    auto yellow = [](uint32_t p) { return (p >> 16) > 100 && ((p >> 8) & 255) > 100 && (p & 255) == 0; };
    struct Case {
        int x, y;
        bool lit;
    } cases[] = {{320, 224, true}, {351, 255, true}, {352, 240, false}, {319, 240, false}, {330, 256, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + ", " + std::to_string(c.y));
        gfx::setviewport(0, 0, 640, 480);
        gfx::setclscolor(0, 0, 0);
        gfx::cls();
        edcursor();
        EXPECT_EQ(yellow(pixel(c.x, c.y)), c.lit);
        EXPECT_EQ(pixel(c.x, c.y) == 0, !c.lit);
    }
}

TEST_F(EditorOverlays, TheMinimapShowsTilesAndEntitiesInTheTopRightCorner) {
    ASSERT_EQ(edresize(3, 3, 0), 0);
    ASSERT_TRUE(minimapimage);
    EXPECT_EQ(minimapimage->width(), 3);
    EXPECT_EQ(minimapimage->height(), 3);
    Te& on = entity(ent_info_t, 2, 0);
    entity(ent_info_ct, 5, 1); // off the map: skipped
    entity(ent_info_ct, -1, 0);
    maptile.set(1, 1, mode_wall);
    maptile.set(0, 2, mode_floor_water);
    maptile.set(1, 2, mode_deadly_normal);
    maptile.set(2, 2, mode_obstacle);
    auto at = [](int x, int y) { return minimapimage->pixels(0)->get(x, y); };
    const auto& c = entcolor[size_t(on.typ)];
    const uint32_t entitycolour = 0xFF000000u | uint32_t(c[0]) << 16 | uint32_t(c[1]) << 8 | uint32_t(c[2]);
    for (int entities : {1, 0}) {
        SCOPED_TRACE(entities);
        cfg::editor_entities = entities;
        edminimap();
        EXPECT_EQ(at(1, 1), 0xFFFFFFFFu);
        EXPECT_EQ(at(0, 2), 0xFF006496u);
        EXPECT_EQ(at(1, 2), 0xFFFF0000u);
        EXPECT_EQ(at(2, 2), 0xFF7D7D7Du);
        EXPECT_EQ(at(2, 0), entities == 1 ? entitycolour : at(0, 0));
    }
    // Drawn at x 637..639 of the screen: only there does a frame with the
    // minimap differ from one without it.
    mouseat(300, 300);
    const Pixmap with = shot(630, 0, 10, 6);
    cfg::editor_minimap = 0;
    step(1);
    const Pixmap without = shot(630, 0, 10, 6);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 10; ++x) {
            SCOPED_TRACE(std::to_string(630 + x) + ", " + std::to_string(y));
            EXPECT_EQ(with.get(x, y) != without.get(x, y), x >= 7 && y < 3);
        }
}

TEST_F(EditorOverlays, HoldingTheButtonOnTheMinimapMovesTheCamera) {
    // The top-left pixel of a 50 x 50 map's minimap is at (590, 0).
    struct Case {
        int mx, my;
        int vx, vy;
    } cases[] = {{590, 0, -12 * 32, -6 * 32}, {639, 49, 37 * 32, 43 * 32}, {600, 20, -2 * 32, 14 * 32}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.mx) + ", " + std::to_string(c.my));
        moveto(c.mx, c.my);
        press();
        step(1);
        EXPECT_EQ(viewx, c.vx);
        EXPECT_EQ(viewy, c.vy);
        release();
        step(1);
    }
    // Under a held button the map view's tools never see the minimap's point.
    EXPECT_EQ(mousex, 0);
    EXPECT_EQ(mousey, 0);
}

} // namespace
} // namespace fw::testing
