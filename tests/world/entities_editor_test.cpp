// The entity markers of the editor's map view, read back from the off-screen
// target: which entities the view takes in, the marker's pieces, the entity
// under the mouse with its tooltip, the space bar, windows and pop-ups that
// take the hover away, and the zone shapes of each kind.
#include "mapfixture.h"
#include "platform/gfx_fixture.h"

#include "base/framestate.h"
#include "core/media.h"
#include "core/settings.h"
#include "editor/editor.h"
#include "gui/tooltip.h"
#include "gui/window.h"
#include "platform/input.h"
#include "support/calllog.h"
#include "world/entities.h"
#include "world/map.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace fw::testing {
namespace {

class EntEditor : public MapFixture {
  protected:
    static constexpr int W = 320, H = 240;

    void SetUp() override {
        MapFixture::SetUp();
        ASSERT_TRUE(gfx::opengraphics(W, H, false, "enteditor")) << gfx::graphicserror();
        // Ten white icon frames; the disc stays away unless a test wants it,
        // so that zone shapes show on black.
        Pixmap sheet(160, 16, 0xFFFFFFFFu);
        guiicons = gfx::loadanimimage(sheet, 16, 16, 0, 10, 0);
        shadowimg = nullptr;
        viewx = viewy = 0;
        mousex = mousey = -1000; // nowhere near a marker
        // The sidebar's entities tab, not selected.
        sbentities = Tgui_ibtn::Create(nullptr, 0, 0, 9, "");
        blank(0);
    }
    static void blank(int grey) {
        gfx::setviewport(0, 0, W, H);
        gfx::setclscolor(grey, grey, grey);
        gfx::cls();
    }
    static void space(bool down) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.key.keysym.scancode = SDL_SCANCODE_SPACE;
        e.key.keysym.sym = SDLK_SPACE;
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
        input::poll();
        ASSERT_EQ(input::keydown(input::key_space), down);
    }
    static void mouseon(int tx, int ty, int dx = 10, int dy = 10) {
        mousex = tx * 32 - viewx + dx;
        mousey = ty * 32 - viewy + dy;
    }
    static Te* hovered() { return edhoverent.lock().get(); }
    // A trigger line from the entity to one named after its row at tile
    // (40, y), far right of the view: drawn, it runs along the entity's row
    // to the screen's right edge.
    static void linkright(Te& e) {
        e.trigger = "row" + std::to_string(e.y);
        bool named = false;
        entlist.each([&](const Te& f) { named = named || f.name == e.trigger; });
        if (!named) addentity(ent_info_t, 40, e.y).name = e.trigger;
        Ted_tr::update();
    }
    // Whether the line of linkright shows at the right edge of the view.
    static bool linkshown(const Pixmap& s, int ty) {
        const int y = ty * 32 + 16;
        for (int dy : {-1, 0, 1})
            if (near(s.get(W - 10, y + dy), {50, 100, 127}, 4)) return true;
        return false;
    }
    static Pixmap shot() { return gfx::grabpixmap(0, 0, W, H); }
};

TEST_F(EntEditor, TheViewTakesInTheTilesFromItsCornerToOneBeyondItsSizeInclusive) {
    // vx = viewx / 32 rounded towards zero; the view spans vx .. vx + w.
    struct Case {
        int viewx, tx;
        bool shown;
    } cases[] = {
        {0, 20, true},   // the tile just right of the last column is still in
        {0, 21, false},  //
        {0, 0, true},    //
        {64, 1, false},  // left of vx = 2
        {64, 22, true},  //
        {-40, -1, true}, // -40 / 32 rounds to -1, not -2
        {-40, -2, false},
    };
    for (const auto& c : cases) {
        entlist.freeall();
        viewx = c.viewx;
        viewy = 0;
        Te& e = addentity(ent_info_vip, c.tx, 15); // the bottom row vy + h is inclusive too
        mouseon(c.tx, 15);
        tooltipshow = 0; // the GUI clears it every frame
        EXPECT_EQ(Te::drawineditor(20, 15), 0);
        EXPECT_EQ(hovered(), c.shown ? &e : nullptr) << c.viewx << " " << c.tx;
        EXPECT_EQ(tooltipshow, c.shown ? 1 : 0) << c.viewx << " " << c.tx;
    }
    // The row below the view is out.
    entlist.freeall();
    viewx = 0;
    addentity(ent_info_vip, 3, 16);
    mouseon(3, 16);
    Te::drawineditor(20, 15);
    EXPECT_EQ(hovered(), nullptr);
}

TEST_F(EntEditor, AMarkerIsADiscTheTypesIconAPulsingRingAndItsStrength) {
    shadowimg = gfx::loadimage(Pixmap(16, 16, 0xFFFFFFFFu), 0);
    // At tile (3, 2) sx + sy is 160: a pulse of 290 puts the ring's sine at
    // 450 degrees (full), 20 at 180 (none).
    struct Case {
        int entities, pulse;
        Rgb icon, disconly, ring;
    } cases[] = {
        {1, 20, {228, 255, 100}, {40, 40, 40}, {40, 40, 40}},
        {1, 290, {228, 255, 100}, {40, 40, 40}, {104, 167, 40}},
        {0, 20, {164, 228, 100}, {70, 70, 70}, {70, 70, 70}},
    };
    for (const auto& c : cases) {
        entlist.freeall();
        addentity(ent_env_object, 3, 2);
        cfg::editor_entities = c.entities;
        edpulse = c.pulse;
        blank(100);
        Te::drawineditor(20, 15);
        const Pixmap s = shot();
        const int sx = 96, sy = 64;
        // The icon at (sx + 8, sy + 8), light in the type's colour 128,255,0.
        EXPECT_TRUE(near(s.get(sx + 10, sy + 10), c.icon, 3)) << c.entities << " " << c.pulse;
        // The disc (scale 1.2 from sx + 17) reaches past the ring (0.8).
        EXPECT_TRUE(near(s.get(sx + 33, sy + 33), c.disconly, 3)) << c.entities << " " << c.pulse;
        EXPECT_TRUE(near(s.get(sx + 27, sy + 27), c.ring, 3)) << c.entities << " " << c.pulse;
        // Nothing beyond the disc.
        EXPECT_TRUE(near(s.get(sx + 40, sy + 40), {100, 100, 100}, 1));
    }
}

TEST_F(EntEditor, TheLastHoveredEntityInTheListWinsAndNamesItsTypeInTheTooltip) {
    addentity(ent_info_t, 4, 3);
    Te& second = addentity(ent_env_light, 4, 3);
    addentity(ent_info_ct, 9, 3);
    for (int dx : {0, 32}) { // both edges of the tile count
        mouseon(4, 3, dx, 32 - dx);
        tooltipshow = 0;
        Te::drawineditor(20, 15);
        EXPECT_EQ(hovered(), &second) << dx;
        EXPECT_EQ(tooltipshow, 1);
        EXPECT_EQ(tooltip, "Env_Light");
        EXPECT_EQ(tooltipx, mousex + 5);
        EXPECT_EQ(tooltipy, mousey + 5);
    }
    // Each frame starts without one; off every marker none is set.
    mouseon(4, 3, 33, 10);
    Te::drawineditor(20, 15);
    EXPECT_EQ(hovered(), nullptr);
    // An entity freed from the list is not held for the editor.
    mouseon(4, 3);
    Te::drawineditor(20, 15);
    ASSERT_EQ(hovered(), &second);
    entlist.free(&second);
    EXPECT_EQ(hovered(), nullptr);
}

TEST_F(EntEditor, AnEntityTypeWithoutANameShowsAnEmptyTooltip) {
    for (int typ : {7, 96, 200, -3}) {
        entlist.freeall();
        Te& e = addentity(typ, 2, 2);
        mouseon(2, 2);
        tooltip = "left over";
        Te::drawineditor(20, 15);
        EXPECT_EQ(hovered(), &e) << typ;
        EXPECT_EQ(tooltip, "") << typ;
    }
}

TEST_F(EntEditor, TheSpaceBarShowsEveryZoneButNoTooltip) {
    sbentities->sel = 1;
    addentity(ent_env_hurt, 1, 1).ints = {0, 0, 2, 1};
    addentity(ent_info_nobuildings, 5, 3).ints = {1, 2};
    linkright(addentity(ent_info_vip, 30, 5)); // out of view: no zone, no links
    linkright(*Te::get(1, 1));
    linkright(*Te::get(5, 3));
    space(true);
    Te::drawineditor(20, 15);
    const Pixmap s = shot();
    EXPECT_TRUE(near(s.get(32 + 40, 32 + 10), {13, 25, 0}, 3));  // hurt area, 128,255,0 at 0.1
    EXPECT_TRUE(near(s.get(160 + 10, 96 + 50), {25, 25, 0}, 3)); // area of 1 x 2 tiles
    EXPECT_EQ(tooltipshow, 0);
    EXPECT_EQ(hovered(), nullptr);
    EXPECT_TRUE(linkshown(s, 1));
    EXPECT_TRUE(linkshown(s, 3));
    EXPECT_FALSE(linkshown(s, 5));

    // Released, only the entity under the mouse shows its zone.
    space(false);
    blank(0);
    mouseon(5, 3);
    Te::drawineditor(20, 15);
    const Pixmap t = shot();
    EXPECT_TRUE(near(t.get(32 + 40, 32 + 10), {0, 0, 0}, 0));
    EXPECT_TRUE(near(t.get(160 + 10, 96 + 50), {25, 25, 0}, 3));
    EXPECT_FALSE(linkshown(t, 1));
    EXPECT_TRUE(linkshown(t, 3));
}

TEST_F(EntEditor, WindowsOverTheMouseAndOpenPopupsTakeTheHoverAway) {
    Tgui_win dialog("dialog", 0, 0, 0, 0);
    struct Case {
        const char* what;
        float wx, wy;
        int ww, wh;
        bool open, popup, tab;
        bool hover, tooltipset, zone;
    } cases[] = {
        {"nothing open", 0, 0, 0, 0, false, false, true, true, true, true},
        {"tab not chosen", 0, 0, 0, 0, false, false, false, true, true, false},
        {"window over the mouse", 150, 90, 100, 100, true, false, true, false, false, false},
        {"its edge over the mouse", 170, 106, 100, 100, true, false, true, false, false, false},
        {"window elsewhere", 0, 200, 100, 30, true, false, true, true, true, true},
        {"window closed", 150, 90, 100, 100, false, false, true, true, true, true},
        // A pop-up keeps the entity under the mouse but shows neither
        // tooltip nor zone.
        {"popup open", 0, 0, 0, 0, false, true, true, true, false, false},
    };
    for (const auto& c : cases) {
        entlist.freeall();
        Te& e = addentity(ent_info_bombspot, 5, 3);
        e.ints[0] = 40;
        linkright(e);
        dialog.x = c.wx;
        dialog.y = c.wy;
        dialog.w = c.ww;
        dialog.h = c.wh;
        dialog.visible = c.open ? 1 : 0;
        clearpopups();
        if (c.popup) addpopup(std::make_shared<Tgui>());
        sbentities->sel = c.tab ? 1 : 0;
        tooltipshow = 0;
        mouseon(5, 3); // (170, 106)
        blank(0);
        Te::drawineditor(20, 15);
        const bool zone = rgbof(shot().get(160 - 50, 96 + 10)).r > 0; // in the square radius of 2 tiles
        EXPECT_EQ(hovered() == &e, c.hover && !c.popup) << c.what;
        EXPECT_EQ(tooltipshow == 1, c.tooltipset) << c.what;
        EXPECT_EQ(zone, c.zone) << c.what;
        EXPECT_EQ(linkshown(shot(), 3), c.zone) << c.what;
    }
    dialog.visible = 0;
}

TEST_F(EntEditor, TheTeleportersLineHidesWhileItsOwnTargetIsPicked) {
    sbentities->sel = 1;
    space(true);
    addentity(ent_func_teleport, 1, 1).ints = {6, 1};
    struct Case {
        int mode, pickx, picky;
        bool line;
    } cases[] = {
        {0, 0, 0, true},
        {1, 1, 1, false}, // the picker draws its own line
        {1, 2, 1, true},  // picking for another teleporter
        {2, 1, 1, true},  // picking a radius
    };
    for (const auto& c : cases) {
        edpickmode = c.mode;
        edpickx = c.pickx;
        edpicky = c.picky;
        blank(0);
        Te::drawineditor(20, 15);
        const Pixmap s = shot();
        // From the tile centre (48, 48) to the target's (208, 48), 3 wide,
        // in the teleporter's colour at full strength.
        for (int x : {100, 150, 200})
            EXPECT_TRUE(near(s.get(x, 48), c.line ? Rgb{255, 128, 255} : Rgb{0, 0, 0}, 3))
                << c.mode << " " << c.pickx << " " << x;
        EXPECT_TRUE(near(s.get(150, 53), {0, 0, 0}, 0));
    }
}

TEST_F(EntEditor, EachKindOfZoneHasItsShapeAndColour) {
    sbentities->sel = 1;
    guiicons = nullptr; // the zones alone
    constexpr Rgb none{0, 0, 0}, yellow{25, 25, 0}, green{13, 25, 0};
    // One entity at tile (4, 3): sx = 128, sy = 96, centre (144, 112).
    struct Case {
        int typ;
        std::array<int, 10> ints;
        int pickmode;
        std::vector<std::pair<std::pair<int, int>, Rgb>> pixels;
    } cases[] = {
        // Radius 2 tiles: a square from (64, 32) of 160 x 160.
        {ent_info_t, {}, 0, {{{66, 34}, yellow}, {{222, 190}, yellow}, {{62, 34}, none}, {{226, 100}, none}}},
        {ent_info_rescuepoint, {}, 0, {{{98, 66}, yellow}, {{94, 66}, none}}},
        // A bomb spot adds its explosion radius in its own colour.
        {ent_info_bombspot,
         {40},
         0,
         {{{144, 112}, {51, 51, 0}}, {{144, 150}, {51, 51, 0}}, {{70, 40}, yellow}}},
        {ent_info_bombspot, {40}, 2, {{{144, 112}, yellow}, {{144, 150}, yellow}}},
        {ent_info_bombspot, {-40}, 0, {{{144, 112}, yellow}}},
        // Areas of int0 x int1 tiles from the entity's own tile.
        {ent_info_noweather,
         {2, 1},
         0,
         {{{130, 100}, yellow}, {{190, 126}, yellow}, {{194, 100}, none}, {{130, 130}, none}}},
        {ent_env_room, {1, 2}, 0, {{{130, 156}, yellow}, {{162, 100}, none}}},
        {ent_env_lightstripe, {0, 3}, 0, {{{130, 100}, none}}},
        {ent_info_teamgate, {1, 1, 0}, 0, {{{140, 110}, yellow}}},
        {ent_info_teamgate, {1, 1, 1}, 0, {{{140, 110}, {25, 0, 0}}}},
        {ent_info_teamgate, {1, 1, 2}, 0, {{{140, 110}, {0, 0, 25}}}},
        // Env_Hurt keeps its size in int2 x int3.
        {ent_env_hurt, {5, 5, 1, 2}, 0, {{{140, 150}, green}, {{170, 110}, none}}},
        // A light's range around the tile centre, hidden while a radius is picked.
        {ent_env_light, {30}, 0, {{{144, 112}, green}, {{144, 140}, green}, {{144, 146}, none}}},
        {ent_env_light, {30}, 2, {{{144, 112}, none}}},
        // Kinds without a zone draw nothing.
        {ent_env_sprite, {64, 64}, 0, {{{144, 112}, none}, {{170, 140}, none}}},
    };
    for (const auto& c : cases) {
        entlist.freeall();
        addentity(c.typ, 4, 3).ints = c.ints;
        edpickmode = c.pickmode;
        mouseon(4, 3, 31, 31); // away from the pixels looked at
        blank(0);
        Te::drawineditor(20, 15);
        const Pixmap s = shot();
        for (const auto& [at, want] : c.pixels)
            EXPECT_TRUE(near(s.get(at.first, at.second), want, 3))
                << entname[size_t(c.typ)] << " mode " << c.pickmode << " at " << at.first << "," << at.second;
    }
}

TEST_F(EntEditor, HugeParametersFromAMapDrawOffScreenWithoutFault) {
    sbentities->sel = 1;
    space(true);
    viewx = 2147483647 - 100;
    viewy = -2147483647;
    const int tx = viewx / 32 + 1, ty = viewy / 32 + 1;
    for (int typ : {ent_func_teleport, ent_info_bombspot, ent_env_light, ent_info_noweather, ent_env_hurt})
        addentity(typ, tx, ty).ints = {2147483647, -2147483647 - 1, 2147483647, 2147483647};
    addentity(ent_info_t, 2147483647, ty).name = "far";
    entlist.each([](Te& e) { e.trigger = "far"; });
    Ted_tr::update();
    ASSERT_EQ(Ted_tr::lines().size(), 6u);
    EXPECT_EQ(Te::drawineditor(2147483647, 2147483647), 0);
}

} // namespace
} // namespace fw::testing
