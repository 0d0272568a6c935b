// The map view's tools as a mapper uses them: the editor entered from a
// fresh program, the mouse and keys through the platform's event queue, the
// frames stepped on the test clock. The camera sits at the map's origin, so
// tile (x, y) lies under screen point (32x + 16, 32y + 16); the tools act
// right of the sidebar only.
#include "base/framestate.h"
#include "base/state.h"
#include "base/text.h"
#include "core/lang.h"
#include "core/settings.h"
#include "editor/edtools.h"
#include "editor/dialogs.h"
#include "editor/editor.h"
#include "editor/entereditor.h"
#include "editor/tools.h"
#include "gui/consolewindow.h"
#include "gui/popups.h"
#include "support/gamedriver.h"
#include "world/entities.h"
#include "world/map.h"
#include "world/maprefresh.h"
#include "world/tiles.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <tuple>
#include <vector>

namespace fw {
namespace {

using lines = std::vector<std::string>;

class EditorTools : public testing::GameDriver {
  protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(GameDriver::SetUp());
        ASSERT_NO_FATAL_FAILURE(entereditor());
        viewx = viewy = 0;
        cfg::editor_minimap = 0;
        step(2);
        floor = wall = -1;
        for (int f = 0; f <= tilecount; ++f) {
            const int cls = tileclassof(tilemode[size_t(f)]);
            if (cls == 1 && floor < 0 && f != 0) floor = f;
            if (cls == 0 && wall < 0) wall = f;
        }
        ASSERT_GE(floor, 0);
        ASSERT_GE(wall, 0);
        ASSERT_EQ(tileclassof(tilemode[0]), 1) << "a new map is walkable";
    }

    static int sx(int tx) { return tx * 32 + 16 - viewx; }
    static int sy(int ty) { return ty * 32 + 16 - viewy; }
    void over(int tx, int ty) { moveto(sx(tx), sy(ty)); }
    // A press over the tile in one frame, the release in the next.
    void clicktile(int tx, int ty, int button = 1) { click(sx(tx), sy(ty), button); }
    void brush(int frame, uint8_t modifier) {
        sbtilelist->sel = frame;
        sbtilelist->modifier = modifier;
        sbtilelist->data.reset();
    }
    static std::shared_ptr<Tgui_cm> openmenu() { return Tgui_cm::getcm(); }
    // Clicks the entry of the open context menu, as the mapper would.
    void choose(const std::string& entry) {
        const auto cm = openmenu();
        ASSERT_TRUE(cm) << "no context menu open";
        int ry = int(cm->y) + 3;
        for (const std::string& e : cm->button) {
            if (e == entry) {
                click(int(cm->x) + 20, ry + 8);
                return;
            }
            ry += e.empty() ? 5 : 18;
        }
        FAIL() << "no entry " << entry;
    }
    static std::string t(int n) { return langtexts[size_t(n)]; }
    static std::vector<Te*> entities() {
        std::vector<Te*> out;
        entlist.each([&](Te& e) { out.push_back(&e); });
        return out;
    }
    static Te& entity(int typ, int x, int y) {
        Te& e = Te::add();
        e.typ = typ;
        e.x = x;
        e.y = y;
        return e;
    }

    int floor = -1, wall = -1;
};

// ---- The tiles tab ------------------------------------------------------------------

TEST_F(EditorTools, PaintingFollowsTheDragEveryFrame) {
    brush(wall, 0x05);
    over(6, 5);
    press();
    step();
    over(7, 5);
    step();
    over(8, 6);
    step();
    release();
    over(9, 6);
    step(2);
    for (const auto& [x, y] : {std::pair{6, 5}, std::pair{7, 5}, std::pair{8, 6}}) {
        EXPECT_EQ(mapframe.get(x, y), wall) << x << "," << y;
        EXPECT_EQ(mapmod.get(x, y), 0x05);
        EXPECT_EQ(maptile.get(x, y), tilemode[size_t(wall)]) << "refreshed at once";
    }
    EXPECT_EQ(mapframe.get(7, 6), 0) << "not passed over";
    EXPECT_EQ(mapframe.get(9, 6), 0) << "released";

    // Off the map nothing is painted, and the map keeps its size.
    viewx = -640;
    over(-6, 5);
    press();
    step();
    release();
    step();
    EXPECT_EQ(mapwidth, 49);
}

TEST_F(EditorTools, TheToolsActOnlyOverTheUncoveredMapView) {
    brush(wall, 0);
    struct Case {
        const char* what;
        int x, y;
        bool console;
        bool paints;
    } cases[] = {
        {"the open map view", 300, 300, false, true},
        {"over the sidebar", 150, 300, false, false},
        {"under the console window", -1, -1, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int x = c.x, y = c.y;
        if (c.console) {
            toggleconsole();
            step();
            x = conwin->screenx() + 200;
            y = conwin->screeny() + 60;
        }
        const int tx = x / 32, ty = y / 32;
        mapframe.set(tx, ty, 0);
        moveto(x, y);
        press();
        step();
        release();
        step();
        EXPECT_EQ(mapframe.get(tx, ty) == wall, c.paints);
        if (c.console) toggleconsole();
        step();
    }
}

TEST_F(EditorTools, TheRectangleWaitsForItsSecondCornerOrARightClick) {
    sidebarmode(1);
    brush(wall, 0);
    clicktile(6, 4);
    EXPECT_EQ(edrectpending, 1);
    EXPECT_EQ(edselx1, 6);
    EXPECT_EQ(edsely1, 4);
    sidebartab(1);
    step();
    sidebartab(0);
    EXPECT_EQ(edrectpending, 1) << "a tab switch keeps the corner";
    // A right click drops the corner and picks nothing.
    mapframe.set(9, 9, floor);
    clicktile(9, 9, 2);
    EXPECT_EQ(edrectpending, 0);
    EXPECT_EQ(sbtilelist->sel, wall);
    EXPECT_EQ(mapframe.get(6, 4), 0);

    clicktile(8, 7);
    clicktile(6, 5);
    EXPECT_EQ(edrectpending, 0);
    EXPECT_EQ(edselx2, 6);
    EXPECT_EQ(edsely2, 5);
    for (int x = 5; x <= 9; ++x)
        for (int y = 4; y <= 8; ++y)
            EXPECT_EQ(mapframe.get(x, y) == wall, x >= 6 && x <= 8 && y >= 5 && y <= 7) << x << "," << y;
    EXPECT_EQ(maptile.get(7, 6), tilemode[size_t(wall)]);

    // Without a corner the right click picks the tile.
    clicktile(9, 9, 2);
    EXPECT_EQ(sbtilelist->sel, floor);

    // Corners off the map are moved onto its edge.
    brush(wall, 0);
    viewx = -320;
    viewy = -32;
    clicktile(-3, -1);
    EXPECT_EQ(edrectpending, 1);
    EXPECT_EQ(edselx1, 0);
    EXPECT_EQ(edsely1, 0);
    viewx = viewy = 32 * 50;
    clicktile(55, 60);
    EXPECT_EQ(edselx2, 49);
    EXPECT_EQ(edsely2, 49);
    EXPECT_EQ(mapframe.get(49, 49), wall);
    EXPECT_EQ(mapframe.get(0, 0), wall);
}

TEST_F(EditorTools, TheFillModeFillsFromTheClickedTile) {
    sidebarmode(2);
    // A wall ring round (10..12, 10..12); the fill from outside leaves its inside.
    for (int i = 9; i <= 13; ++i) {
        mapframe.set(i, 9, wall);
        mapframe.set(i, 13, wall);
        mapframe.set(9, i, wall);
        mapframe.set(13, i, wall);
    }
    mapframe.set(11, 11, floor);
    brush(floor, 0);
    clicktile(6, 6);
    EXPECT_EQ(mapframe.get(0, 0), floor);
    EXPECT_EQ(mapframe.get(49, 49), floor);
    EXPECT_EQ(mapframe.get(10, 10), 0) << "inside the ring";
    EXPECT_EQ(mapframe.get(11, 9), wall);
    // A right click picks.
    clicktile(11, 9, 2);
    EXPECT_EQ(sbtilelist->sel, wall);
    // A fill off the map changes nothing.
    viewx = -640;
    clicktile(-5, 5);
    EXPECT_EQ(mapframe.get(0, 5), floor);
}

TEST_F(EditorTools, AMiddleClickTurnsTheTileInEveryMode) {
    for (int mode = 0; mode < 3; ++mode) {
        SCOPED_TRACE(mode);
        sidebarmode(mode);
        brush(floor, 0);
        mapmod.set(7, 7, 0x46);
        std::vector<int> seen;
        for (int i = 0; i < 3; ++i) {
            clicktile(7, 7, 3);
            seen.push_back(mapmod.get(7, 7));
        }
        EXPECT_EQ(seen, (std::vector<int>{0x47, 0x44, 0x45}));
        EXPECT_EQ(mapframe.get(7, 7), 0) << "nothing painted";
    }
    viewx = -640;
    clicktile(-2, 3, 3); // off the map: nothing to turn, nothing breaks
    EXPECT_EQ(mapmod.get(0, 3), 0);
}

// A right click takes the tile into the brush; a second one on the same
// tile, which now looks like the brush, opens the tile menu.
TEST_F(EditorTools, PickingTwiceOpensTheTileMenu) {
    mapframe.set(8, 6, floor);
    mapmod.set(8, 6, 0x40 | 0x0C | 2);
    mapdisplay.set(8, 6, std::make_shared<Tmap_d>());
    mapdisplay.at(8, 6)->frame = 13;
    brush(wall, 1);
    sbtilelist->data.frame = 7;
    clicktile(8, 6, 2);
    EXPECT_EQ(sbtilelist->sel, floor);
    EXPECT_EQ(sbtilelist->modifier, 0x4E);
    EXPECT_EQ(sbtilelist->data.frame, 13);
    EXPECT_FALSE(openmenu());

    clicktile(8, 6, 2);
    const auto cm = openmenu();
    ASSERT_TRUE(cm);
    EXPECT_EQ(edtilemenux, 8);
    EXPECT_EQ(edtilemenuy, 6);
    const std::string r = t(465) + ": ", b = t(527) + ": ";
    EXPECT_EQ(cm->button, (lines{r + t(467), r + t(470), r + t(468), r + t(469), "", b + "100%", b + "90%", b + "80%",
                                 b + "70%", b + "60%", b + "50%", b + "40%", b + "30%", b + "20%", b + "10%", "",
                                 t(475)}));

    // A tile without a record resets the brush's.
    clicktile(16, 12, 2); // closes the menu and reaches nothing else
    ASSERT_FALSE(openmenu());
    EXPECT_EQ(sbtilelist->sel, floor);
    mapframe.set(9, 6, wall);
    clicktile(9, 6, 2);
    ASSERT_FALSE(openmenu());
    EXPECT_EQ(sbtilelist->sel, wall);
    EXPECT_EQ(sbtilelist->data.frame, 0);
    // Off the map nothing is picked.
    viewx = -640;
    clicktile(-3, 6, 2);
    EXPECT_EQ(sbtilelist->sel, wall);
    EXPECT_FALSE(openmenu());
}

TEST_F(EditorTools, TheTileMenusEntriesTurnAndDimTheTile) {
    struct Case {
        std::string entry;
        uint8_t before, after;
    };
    const std::string r = t(465) + ": ", b = t(527) + ": ";
    const Case cases[] = {
        {r + t(467), 0x47, 0x44}, {r + t(470), 0x44, 0x45}, {r + t(468), 0x84, 0x86}, {r + t(469), 0x00, 0x03},
        {b + "100%", 0x27, 0x03}, {b + "10%", 0x03, 0x07}, {b + "50%", 0xC1, 0xD5}, {b + "90%", 0x00, 0x24},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        mapframe.set(8, 6, floor);
        mapmod.set(8, 6, c.before);
        brush(floor, c.before);
        clicktile(8, 6, 2);
        ASSERT_TRUE(openmenu());
        choose(c.entry);
        EXPECT_FALSE(openmenu());
        EXPECT_EQ(mapmod.get(8, 6), c.after);
        EXPECT_EQ(sbtilelist->modifier, c.after) << "a brush of the tile's frame follows";
    }
    // A brush of another frame keeps its modifier; a rotation name the menu
    // does not know turns up.
    mapmod.set(8, 6, 0x02);
    edtilemenux = 8;
    edtilemenuy = 6;
    brush(wall, 0x01);
    edmenuentry(r + "sideways");
    EXPECT_EQ(mapmod.get(8, 6), 0x00);
    edmenuentry(r + lower(t(469)));
    EXPECT_EQ(mapmod.get(8, 6), 0x03) << "the name in any case";
    EXPECT_EQ(sbtilelist->modifier, 0x01);
    // A tile off the map is left alone.
    edtilemenux = -1;
    edmenuentry(b + "20%");
    edmenuentry(r + t(470));
    EXPECT_EQ(mapmod.get(0, 6), 0);
    // The blend entry opens the blend dialog for the tile.
    edtilemenux = 8;
    mapmod.set(8, 6, 0x00);
    brush(floor, 0x00);
    clicktile(8, 6, 2);
    blendwin.visible = 0;
    choose(t(475));
    EXPECT_EQ(blendwin.visible, 1);
    EXPECT_EQ(blendwin.x, 283) << "placed free";
}

// ---- The entities tab ------------------------------------------------------------------

TEST_F(EditorTools, ALeftClickPlacesOrEditsAnEntity) {
    sidebartab(1);
    struct Case {
        const char* what;
        std::string selected;
        int typ;
        int picker; // the picker its defaults start
    } cases[] = {{"a named type", "Env_Light", ent_env_light, 2},
                 {"no such type", "Nothing_Here", 0, 0},
                 {"no selection", "", 0, 0}};
    int x = 6;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sbentlist->sel = c.selected;
        clicktile(x, 5);
        Te* e = Te::get(x, 5);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->typ, c.typ);
        // With its type's defaults; a light picks its radius next, which a
        // right click ends.
        EXPECT_EQ(edpickmode, c.picker);
        if (c.picker != 0) {
            EXPECT_EQ(e->ints[0], 100);
            clicktile(x, 5, 2);
            EXPECT_EQ(edpickmode, 0);
            EXPECT_FALSE(openmenu());
        }
        ++x;
    }
    EXPECT_EQ(entlist.size(), 3u);

    // A click on an entity opens its dialog, unless a shift key is held.
    entpropwin.visible = 0;
    clicktile(6, 5);
    EXPECT_EQ(entpropwin.visible, 1);
    EXPECT_EQ(ededitx, 6);
    EXPECT_EQ(ededity, 5);
    entpropwin.visible = 0;
    key(SDL_SCANCODE_LSHIFT, true);
    clicktile(7, 5);
    key(SDL_SCANCODE_LSHIFT, false);
    step();
    EXPECT_EQ(entpropwin.visible, 0);
    EXPECT_EQ(entlist.size(), 3u);

    // Placing does not test the map's bounds.
    sbentlist->sel = "Info_CT";
    viewx = -640;
    viewy = -640;
    clicktile(-8, -12);
    Te* off = Te::get(-8, -12);
    ASSERT_NE(off, nullptr);
    EXPECT_EQ(off->typ, ent_info_ct);
}

TEST_F(EditorTools, TheEntityMenuOffersWhatTheTileAllows) {
    sidebartab(1);
    entity(ent_info_t, 6, 5);
    clicktile(6, 5, 2);
    ASSERT_TRUE(openmenu());
    EXPECT_EQ(openmenu()->button, (lines{t(517), "", t(519), t(520), t(521), "", t(523), t(524), t(525), t(526)}));
    EXPECT_EQ(edmenux, 6);
    EXPECT_EQ(edmenuy, 5);
    clicktile(16, 12); // closes the menu and reaches nothing else
    EXPECT_FALSE(openmenu());
    EXPECT_EQ(Te::get(16, 12), nullptr);

    clicktile(7, 5, 2);
    ASSERT_TRUE(openmenu());
    EXPECT_EQ(openmenu()->button, lines{t(518)});
    clicktile(16, 12, 2);
    edclipboard = Te::copy(*Te::get(6, 5));
    clicktile(7, 5, 2);
    ASSERT_TRUE(openmenu());
    EXPECT_EQ(openmenu()->button, (lines{t(518), t(522)}));
}

// Every entry of the entity menu, chosen in the menu on tile (6, 5) of the
// list A (6, 5), B (7, 5), C (8, 5).
TEST_F(EditorTools, TheEntityMenusEntries) {
    sidebartab(1);
    struct Case {
        int entry;
        bool onentity;
        std::string order; // the list's names afterwards, "N" a new entity
        bool clipped;      // the clipboard holds A afterwards
    };
    const Case cases[] = {
        {517, true, "ABC", false},
        {518, false, "BCN", false},
        {519, true, "BC", false},
        {520, true, "BC", true},
        {521, true, "ABC", true},
        {522, false, "BCA", true},
        {523, true, "BCA", false},
        {524, true, "BAC", false},
        {525, true, "ABC", false},
        {526, true, "ABC", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        Te::freeall();
        edclipboard.reset();
        Te& a = entity(ent_info_bombspot, 6, 5);
        a.name = "A";
        entity(ent_info_t, 7, 5).name = "B";
        entity(ent_info_t, 8, 5).name = "C";
        if (c.entry == 522) {
            edclipboard = Te::copy(a);
            Te::free(6, 5);
        }
        if (c.entry == 518) {
            Te::free(6, 5);
            sbentlist->sel = entname[ent_info_bombspot];
        }
        entpropwin.visible = 0;
        clicktile(6, 5, 2);
        ASSERT_TRUE(openmenu());
        ASSERT_EQ(openmenu()->button.front(), c.onentity ? t(517) : t(518));
        choose(t(c.entry));
        std::string order;
        for (Te* e : entities()) order += e->name.empty() ? "N" : e->name;
        EXPECT_EQ(order, c.order);
        EXPECT_EQ(edclipboard != nullptr && edclipboard->name == "A", c.clipped);
        EXPECT_EQ(entpropwin.visible, c.entry == 517 ? 1 : 0) << "only the properties entry opens the dialog";
        if (c.entry == 518) {
            // A new bomb spot with its defaults, picking its radius.
            ASSERT_NE(Te::get(6, 5), nullptr);
            EXPECT_EQ(Te::get(6, 5)->ints[0], 500);
            EXPECT_EQ(edpickmode, 2);
            edpickmode = 0;
        }
        if (c.entry == 522) {
            ASSERT_NE(Te::get(6, 5), nullptr);
            EXPECT_NE(Te::get(6, 5), edclipboard.get()) << "a copy is pasted";
        }
    }
    // The entries do nothing once their entity is gone.
    edmenux = 30;
    edmenuy = 30;
    const size_t n = entlist.size();
    for (int entry : {517, 519, 520, 521, 523, 524, 525, 526}) edmenuentry(t(entry));
    EXPECT_EQ(entlist.size(), n);
}

// Ctrl+X, Ctrl+C, Ctrl+V, Backspace and Delete over the tile at (6, 5), with
// an Info_T named "A" there or nothing.
TEST_F(EditorTools, KeysCutCopyPasteAndRemove) {
    sidebartab(1);
    struct Case {
        const char* what;
        SDL_Scancode key;
        SDL_Keycode sym;
        Uint16 mod;
        bool entityhere, clipboardfull;
        bool after;   // an entity stands on the tile afterwards
        bool clipped; // the clipboard holds "A" afterwards
    };
    const Case cases[] = {
        {"cut", SDL_SCANCODE_X, SDLK_x, KMOD_LCTRL, true, false, false, true},
        {"cut nothing", SDL_SCANCODE_X, SDLK_x, KMOD_LCTRL, false, false, false, false},
        {"copy", SDL_SCANCODE_C, SDLK_c, KMOD_LCTRL, true, false, true, true},
        {"paste", SDL_SCANCODE_V, SDLK_v, KMOD_LCTRL, false, true, true, true},
        {"paste over an entity", SDL_SCANCODE_V, SDLK_v, KMOD_LCTRL, true, true, true, true},
        {"paste an empty clipboard", SDL_SCANCODE_V, SDLK_v, KMOD_LCTRL, false, false, false, false},
        {"backspace", SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE, KMOD_NONE, true, false, false, false},
        {"delete", SDL_SCANCODE_DELETE, SDLK_DELETE, KMOD_NONE, true, false, false, false},
        {"delete nothing", SDL_SCANCODE_DELETE, SDLK_DELETE, KMOD_NONE, false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Te::freeall();
        edclipboard.reset();
        Te& a = entity(ent_info_t, 6, 5);
        a.name = "A";
        if (c.clipboardfull) edclipboard = Te::copy(a);
        if (!c.entityhere) Te::free(6, 5);
        over(6, 5);
        step();
        tap(c.key, c.sym, c.mod);
        step();
        Te* e = Te::get(6, 5);
        EXPECT_EQ(e != nullptr, c.after);
        EXPECT_EQ(edclipboard != nullptr && edclipboard->name == "A", c.clipped);
        EXPECT_LE(entlist.size(), 1u);
        if (e && c.clipboardfull) {
            EXPECT_NE(e, edclipboard.get());
        }
    }
}

// Keys typed into a text field are the field's, whatever lies under the mouse.
TEST_F(EditorTools, KeysTypedIntoTheConsoleLeaveTheEntitiesAlone) {
    sidebartab(1);
    toggleconsole();
    step();
    ASSERT_EQ(guifocus, coninput);
    // A tile of the map view beside the console window.
    int x = -1, y = -1;
    for (int ty = 2; ty <= 13 && x < 0; ++ty)
        for (int tx = 6; tx <= 17 && x < 0; ++tx)
            if (Tgui_win::covers(sx(tx), sy(ty)) == 0) {
                x = tx;
                y = ty;
            }
    ASSERT_GE(x, 0) << "the console window covers the map view";
    entity(ent_info_t, x, y);
    over(x, y);
    type("a");
    step();
    for (auto [sc, sym, mod] : {std::tuple{SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE, KMOD_NONE},
                                std::tuple{SDL_SCANCODE_DELETE, SDLK_DELETE, KMOD_NONE},
                                std::tuple{SDL_SCANCODE_X, SDLK_x, KMOD_LCTRL}}) {
        tap(sc, sym, Uint16(mod));
        step();
    }
    EXPECT_NE(Te::get(x, y), nullptr);
    EXPECT_EQ(edclipboard, nullptr);
}

// ---- The pickers ------------------------------------------------------------------------

// An entity on (6, 5), whose tile centre is at screen (208, 176); the mouse
// pressed at (280, 272), on tile (8, 8), 120 pixels from that centre.
TEST_F(EditorTools, ThePickersWriteTheirParameters) {
    sidebartab(1);
    struct Case {
        const char* what;
        int mode, typ;
        int button;
        std::array<int, 4> ints; // afterwards, parameters 0 to 3
    };
    const Case cases[] = {
        {"teleport target", 1, ent_func_teleport, 1, {8, 8, 0, 0}},
        {"radius of a light", 2, ent_env_light, 1, {120, 0, 0, 0}},
        {"radius of a bomb spot", 2, ent_info_bombspot, 1, {120, 0, 0, 0}},
        {"size of a room", 3, ent_env_room, 1, {0, 0, 3, 4}},
        {"size of any type", 3, ent_info_t, 1, {0, 0, 3, 4}},
        {"a right click ends the picker", 1, ent_func_teleport, 2, {0, 0, 0, 0}},
        {"the target picker takes teleports only", 1, ent_env_light, 1, {0, 0, 0, 0}},
        {"the radius picker takes two types", 2, ent_env_room, 1, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Te::freeall();
        Te& e = entity(c.typ, 6, 5);
        edpickmode = c.mode;
        edpickx = 6;
        edpicky = 5;
        edpickw = 2;
        edpickh = 3;
        moveto(280, 272);
        press(c.button);
        step();
        EXPECT_EQ(edpickmode, 0);
        EXPECT_EQ(mousehit[c.button], 0) << "the click was flushed";
        release(c.button);
        step();
        EXPECT_EQ((std::array<int, 4>{e.ints[0], e.ints[1], e.ints[2], e.ints[3]}), c.ints);
        EXPECT_EQ(entlist.size(), 1u) << "the click placed nothing";
        EXPECT_FALSE(Tgui_cm::getcm());
    }
}

TEST_F(EditorTools, APickerEndsWithoutItsEntityOrOffTheMap) {
    sidebartab(1);
    over(12, 12);
    edpickmode = 2;
    edpickx = 20;
    edpicky = 20;
    step();
    EXPECT_EQ(edpickmode, 0);

    // A teleport target off the map is no target.
    Te& e = entity(ent_func_teleport, 6, 5);
    e.ints[0] = 1;
    e.ints[1] = 2;
    edpickmode = 1;
    edpickx = 6;
    edpicky = 5;
    viewx = -640;
    clicktile(-3, 5);
    EXPECT_EQ(edpickmode, 0);
    EXPECT_EQ(e.ints[0], 1);
    EXPECT_EQ(e.ints[1], 2);

    // A size picker's parameters outside the ten write nothing; the mouse
    // left of the entity gives 1 x 1.
    viewx = 0;
    e.typ = ent_env_room;
    edpickmode = 3;
    edpickw = 0;
    edpickh = 10;
    clicktile(5, 4);
    EXPECT_EQ(edpickmode, 0);
    EXPECT_EQ(e.ints[0], 1);
    EXPECT_EQ(e.ints[1], 2);
}

// ---- The tools tab ---------------------------------------------------------------------

TEST_F(EditorTools, TheMeasurementsDragFromAStartTile) {
    presskey(SDL_SCANCODE_1);
    ASSERT_EQ(edtab(), 2);
    struct Case {
        const char* what;
        int option;
        int startx, starty;
        bool starts;
    } cases[] = {
        {"distance anywhere", 0, -3, 5, true},
        {"path length on the map", 1, 6, 5, true},
        {"path length not off it", 1, -3, 5, false},
        {"path search on a floor", 2, 6, 5, true},
        {"path search not on a wall", 2, 8, 8, false},
    };
    mapframe.set(8, 8, wall);
    refreshtiles(1, 1, 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sbtooloption->sel = c.option;
        edtooldrag = 0;
        viewx = c.startx < 0 ? -640 : 0;
        clicktile(c.startx, c.starty);
        EXPECT_EQ(edtooldrag, c.starts ? 1 : 0);
        if (!c.starts) continue;
        EXPECT_EQ(edpickx, c.startx);
        EXPECT_EQ(edpicky, c.starty);
        viewx = 0;
        over(10, 9);
        step(3);
        EXPECT_EQ(edtooldrag, 1) << "the drag waits for the next press";
        clicktile(10, 9, c.option == 1 ? 2 : 1);
        EXPECT_EQ(edtooldrag, 0);
    }
}

TEST_F(EditorTools, WhatTheMeasurementsShow) {
    // A wall column at x 10 from y 0 to 48: around it by its foot.
    for (int y = 0; y <= 48; ++y) mapframe.set(10, y, wall);
    // A closed cell at (30, 30).
    for (const auto& [x, y] : {std::pair{29, 30}, std::pair{31, 30}, std::pair{30, 29}, std::pair{30, 31}})
        mapframe.set(x, y, wall);
    refreshtiles(1, 1, 1);
    struct Case {
        const char* what;
        int option;
        int sx, sy, tx, ty;
        std::string shown;
    };
    const Case cases[] = {
        {"distance", 0, 2, 2, 5, 6, "( 160 / 5 )"},
        {"distance from off the map", 0, -3, 0, 0, 4, "( 160 / 5 )"},
        {"distance to itself", 0, 4, 4, 4, 4, "( 0 / 0 )"},
        {"path length", 1, 5, 5, 8, 5, "( 4 )"},
        {"path length around the wall", 1, 9, 0, 11, 0, "( 101 )"},
        {"path length off the map", 1, 5, 5, 50, 5, t(538)},
        {"path length into the cell", 1, 5, 5, 30, 30, t(535)},
        {"path search", 2, 5, 5, 8, 5, "( 3 )"},
        {"path search off the map", 2, 5, 5, 5, -1, t(538)},
        {"path search to a wall", 2, 5, 5, 10, 5, t(539)},
        {"path search into the cell", 2, 5, 5, 30, 30, t(535)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        edpickx = c.sx;
        edpicky = c.sy;
        EXPECT_EQ(edmeasure(c.option, c.tx, c.ty), c.shown);
    }
}

TEST_F(EditorTools, TheBlendDragBlendsTheStartTileTowardTheMouse) {
    presskey(SDL_SCANCODE_2);
    sbtooloption->sel = 3;
    struct Case {
        const char* what;
        int tx, ty;
        int modifier; // of tile (8, 8) afterwards, which starts at 0x87 with record 0x1A
        int frame;
    };
    const Case cases[] = {
        {"up", 8, 4, 0x84 | 0x40, 0}, {"up-right", 12, 2, 0xC4, 1}, {"right", 9, 8, 0xC4, 2},
        {"down-right", 12, 12, 0xC4, 3}, {"down", 8, 9, 0xC4, 4}, {"down-left", 7, 13, 0xC4, 5},
        {"left", 5, 8, 0xC4, 6}, {"up-left", 5, 5, 0xC4, 7},
        {"released on the start", 8, 8, 0x87 & ~0x40, 0x1A},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        mapmod.set(8, 8, 0x87 | 0x40);
        mapdisplay.set(8, 8, std::make_shared<Tmap_d>());
        mapdisplay.at(8, 8)->frame = 0x1A;
        edtooldrag = 0;
        over(8, 8);
        press();
        step();
        ASSERT_EQ(edtooldrag, 1);
        over(c.tx, c.ty);
        step(2);
        EXPECT_EQ(mapmod.get(8, 8), 0x87 | 0x40) << "nothing while held";
        release();
        step();
        EXPECT_EQ(edtooldrag, 0);
        EXPECT_EQ(mapmod.get(8, 8), c.modifier);
        ASSERT_TRUE(mapdisplay.get(8, 8));
        EXPECT_EQ(mapdisplay.get(8, 8)->frame, c.frame);
    }
    // A blend needs a record, which the drag makes; it starts on floor only.
    mapdisplay.set(8, 8, nullptr);
    mapmod.set(8, 8, 0);
    over(8, 8);
    press();
    step();
    over(8, 7);
    release();
    step();
    ASSERT_TRUE(mapdisplay.get(8, 8));
    EXPECT_EQ(mapmod.get(8, 8), 0x40);
    mapframe.set(10, 10, wall);
    refreshtiles(1, 1, 1);
    over(10, 10);
    press();
    step();
    EXPECT_EQ(edtooldrag, 0);
    release();
    step();
}

// ---- Entities off the map --------------------------------------------------------------

// Pasted and placed beside and far off the map, removed again: the map's
// tile data around them stays right and nothing reads outside the grids.
TEST_F(EditorTools, EntitiesOffTheMapAreKeptAndRemovedSafely) {
    sidebartab(1);
    Te& b = entity(ent_env_breakable, 3, 3);
    b.ints[6] = 1;
    edclipboard = Te::copy(b);
    Te::free(3, 3);
    refreshtiles(1, 1, 1);
    const std::vector<int> modes = maptile.data();
    for (const auto& [x, y] : {std::pair{-1, 0}, std::pair{50, 49}, std::pair{-2, -2}, std::pair{-40000, 7},
                                std::pair{INT32_MAX, INT32_MIN}, std::pair{INT32_MIN, 0}}) {
        SCOPED_TRACE(std::to_string(x) + "," + std::to_string(y));
        edpaste(x, y);
        ASSERT_NE(Te::get(x, y), nullptr);
        EXPECT_EQ(maptile.data(), modes) << "nothing on the map changed";
        EXPECT_TRUE(edremoveentity(x, y));
        EXPECT_EQ(Te::get(x, y), nullptr);
        EXPECT_EQ(maptile.data(), modes);
    }
    // On the map's edge the breakable does change its tile, and its
    // removal puts it back.
    edpaste(49, 0);
    EXPECT_NE(maptile.get(49, 0), modes[size_t(49 * 50)]);
    edremoveentity(49, 0);
    EXPECT_EQ(maptile.data(), modes);
}

// The entity under the mouse is forgotten when it is freed, before the next
// frame's drawing names another.
TEST_F(EditorTools, AFreedEntityIsNoLongerUnderTheMouse) {
    sidebartab(1);
    entity(ent_info_t, 9, 9);
    over(9, 9);
    step();
    ASSERT_TRUE(edhoverent.lock());
    const std::shared_ptr<Te> held = edhoverent.lock(); // as a walk would keep it
    Te::free(9, 9);
    EXPECT_EQ(edhoverent.lock(), nullptr);
    entity(ent_info_t, 9, 9);
    step();
    ASSERT_TRUE(edhoverent.lock());
    Te::freeall();
    EXPECT_EQ(edhoverent.lock(), nullptr);
}

} // namespace
} // namespace fw
