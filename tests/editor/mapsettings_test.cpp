// The tile properties dialog's modes and what the map settings dialog
// changes: the background, and the tileset an existing map is painted with.
#include "base/text.h"
#include "core/lang.h"
#include "core/settings.h"
#include "editor/dialogs.h"
#include "editor/editor.h"
#include "editor/entereditor.h"
#include "gui/msgbox.h"
#include "platform/files.h"
#include "platform/gfx.h"
#include "platform/pixmap.h"
#include "support/gamedriver.h"
#include "world/entities.h"
#include "world/map.h"
#include "world/mapimages.h"
#include "world/tilefx.h"
#include "world/tiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace fw {
namespace {

namespace fs = std::filesystem;
using lines = std::vector<std::string>;

class EditorMapSettings : public testing::GameDriver {
  protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(GameDriver::SetUp());
        ASSERT_NO_FATAL_FAILURE(entereditor());
        step(2);
        ASSERT_EQ(tileset, "fwndnorm.bmp");
        ASSERT_EQ(tilecount, 31);
    }
    void clickon(const std::shared_ptr<Tgui>& widget) {
        ASSERT_TRUE(widget);
        ASSERT_EQ(widget->visible, 1);
        click(widget->screenx() + std::max(widget->w, 8) / 2, widget->screeny() + std::max(widget->h, 8) / 2);
    }
    bool box(int title) const {
        return msgboxwin && msgboxwin->visible == 1 && msgboxwin->title == langtexts[size_t(title)];
    }
    bool nobox() const { return !msgboxwin || msgboxwin->visible == 0; }
    // gfx/tiles a folder of the test's own beside the shipped tilesets, with
    // "small.png": two tiles, red and blue.
    void owntiles() {
        const fs::path run = FW_RUN_DIR;
        fs::remove("gfx");
        fs::create_directory("gfx");
        for (const auto& e : fs::directory_iterator(run / "gfx"))
            if (e.path().filename() != "tiles")
                fs::create_symlink(e.path(), fs::path("gfx") / e.path().filename());
        fs::create_directory("gfx/tiles");
        for (const auto& e : fs::directory_iterator(run / "gfx/tiles"))
            fs::create_symlink(e.path(), fs::path("gfx/tiles") / e.path().filename());
        Pixmap small(64, 32, 0xFFC80000u);
        for (int y = 0; y < 32; ++y)
            for (int x = 32; x < 64; ++x) small.set(x, y, 0xFF0000C8u);
        ASSERT_TRUE(savepng(small, "gfx/tiles/small.png", 9));
    }
};

// ---- Tile modes ---------------------------------------------------------------------

TEST_F(EditorMapSettings, ShowingATileWithItsMode) {
    tilemode[3] = mode_floor_water;
    tilemode[4] = 7; // a mode the dialog has no entry for
    struct Case {
        int tile;
        int before, after; // the chosen entry
        const char* caption;
    } cases[] = {
        {3, 0, 9, "Tile #3, Floor - Water"},
        {4, 2, 2, "Tile #4, Unknown Behavior"},
        {40, 2, 4, "Tile #40"},
        {0, 9, 1, "Tile #0, Obstacle"},
    };
    tilemode[0] = mode_obstacle;
    langtexts[544] = "Tile";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tile);
        tilepropmode->sel = c.before;
        tilepropimage->img = nullptr;
        edtilemodeshow(c.tile);
        EXPECT_EQ(sbtilelist->sel, c.tile) << "the brush's tile";
        EXPECT_EQ(tilepropimage->img, tilesetimg);
        EXPECT_EQ(tilepropimage->frame, c.tile);
        EXPECT_EQ(tilepropmode->sel, c.after);
        EXPECT_EQ(tilepropnumber->title, c.caption);
    }
}

// Choosing an entry in the open dialog stores its mode for the brush's tile
// and shows it; an entry outside the sixteen stores nothing.
TEST_F(EditorMapSettings, ChoosingAModeStoresItForTheTile) {
    clickon(sbtileprops);
    ASSERT_EQ(tilepropwin.visible, 1);
    step(12);
    sbtilelist->sel = 5;
    struct Case {
        int entry, mode;
        const char* name;
    } cases[] = {
        {4, 0, "Floor - Soundless"}, {0, 1, "Wall"}, {9, 14, "Floor - Water"}, {15, 53, "Deadly - Abyss"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        tilemode[5] = 12;
        click(tilepropmode->screenx() + 6, tilepropmode->screeny() + 20 * c.entry + 8);
        EXPECT_EQ(tilepropmode->sel, c.entry);
        EXPECT_EQ(tilemode[5], c.mode);
        EXPECT_TRUE(tilepropnumber->title.ends_with(std::string("#5, ") + c.name)) << tilepropnumber->title;
    }
    for (int entry : {-1, 16}) {
        SCOPED_TRACE(entry);
        tilepropmode->sel = entry;
        edtilemodeset(5);
        EXPECT_EQ(tilemode[5], 53);
    }
    tilepropmode->sel = 0;
    edtilemodeset(int(tilemode.size())); // past the tileset
    EXPECT_EQ(tilemode.size(), size_t(tilecount) + 1);
}

// ---- The background -------------------------------------------------------------------

// The dialog's background reaches the map: a name without a point is a JPEG,
// a shipped picture loads, a missing one leaves only the name; a name that
// would leave gfx/backgrounds is refused with a message, since no map load
// would keep it.
TEST_F(EditorMapSettings, TheBackgroundFieldsReachTheMap) {
    struct Case {
        const char* input;
        const char* name; // back_img afterwards
        bool loaded;
        bool refused;
    } cases[] = {
        {"", "", false, false},
        {"stars", "stars.jpg", true, false},
        {"clouds.jpg", "clouds.jpg", true, false},
        {"water", "water.jpg", true, false},
        {"sky", "sky.jpg", false, false},
        {"../stars", "before.jpg", true, true},
        {"/etc/hosts", "before.jpg", true, true},
        {"a//stars.jpg", "before.jpg", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        back_img = "before.jpg";
        backimage = gfx::createimage(4, 4, 1, 0);
        const gfx::ImageRef before = backimage;
        clickon(sbmapsettings);
        ASSERT_EQ(mapsetwin.visible, 1);
        EXPECT_EQ(mapsetbackimg->txt, "before.jpg");
        mapsetbackimg->txt = c.input;
        clickon(mapsetok);
        EXPECT_EQ(mapsetwin.visible, 0);
        EXPECT_EQ(back_img, c.name);
        EXPECT_EQ(backimage != nullptr, c.loaded);
        if (c.refused) {
            EXPECT_EQ(backimage, before) << "the map keeps its background";
            ASSERT_TRUE(box(34));
            EXPECT_EQ(msgboxlines.at(0), "The background '" + std::string(c.input) +
                                             (instr(c.input, ".") ? "" : ".jpg") +
                                             "' is not a file inside gfx/backgrounds.");
            clickon(msgboxbtn2);
        } else {
            EXPECT_TRUE(nobox());
            if (c.loaded) {
                EXPECT_NE(backimage, before);
                EXPECT_EQ(backimage->width(), 256);
            }
        }
    }
}

TEST_F(EditorMapSettings, ColourAndScrollingReachTheMap) {
    struct Case {
        int r, g, b;
        const char *x, *y;
        int tile;
        int wantx, wanty;
    } cases[] = {{10, 20, 30, "12abc", "-3", 1, 12, -3}, {266, 0, 255, "x", "", 0, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        clickon(sbmapsettings);
        mapsetbackcolor->r = c.r;
        mapsetbackcolor->g = c.g;
        mapsetbackcolor->b = c.b;
        mapsetscrollx->txt = c.x;
        mapsetscrolly->txt = c.y;
        mapsetscrolltile->state = c.tile;
        clickon(mapsetok);
        EXPECT_EQ(back_rgb[0], c.r & 255);
        EXPECT_EQ(back_rgb[1], c.g);
        EXPECT_EQ(back_rgb[2], c.b);
        EXPECT_EQ(back_scrollx, c.wantx);
        EXPECT_EQ(back_scrolly, c.wanty);
        EXPECT_EQ(back_scrolltile, c.tile);
    }
}

// The shipped backgrounds are what the browser offers for a map's background.
TEST_F(EditorMapSettings, TheBrowserOffersTheShippedBackgrounds) {
    clickon(sbmapsettings);
    clickon(mapsetbackimg);
    ASSERT_EQ(browsewin.visible, 1);
    EXPECT_EQ(edbrowsefolder, "gfx/backgrounds");
    std::vector<std::string> listed = browselist->list;
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(listed, (lines{"[< Parent Dir]", "clouds.jpg", "stars.jpg", "water.jpg"}));
    for (const char* name : {"clouds.jpg", "stars.jpg", "water.jpg"}) {
        SCOPED_TRACE(name);
        const Pixmap pm = loadpixmap(std::string("gfx/backgrounds/") + name);
        ASSERT_EQ(pm.width, 256);
        ASSERT_EQ(pm.height, 256);
    }
}

// ---- The tileset ------------------------------------------------------------------------

TEST_F(EditorMapSettings, TheSameTilesetChangesNothing) {
    mapframe.set(3, 3, 30);
    tilemode[3] = mode_floor_water;
    sbtilelist->sel = 5;
    sbtilelist->modifier = 6;
    const gfx::ImageRef tiles = tilesetimg;
    edtileset("fwndnorm.bmp");
    EXPECT_EQ(mapframe.get(3, 3), 30);
    EXPECT_EQ(tilemode[3], mode_floor_water);
    EXPECT_EQ(sbtilelist->sel, 5);
    EXPECT_EQ(sbtilelist->modifier, 6);
    EXPECT_EQ(tilesetimg, tiles) << "not loaded again";
    EXPECT_TRUE(nobox());
}

// Tiles the smaller tileset lacks become tile 0; the modes start at 0 and
// the brush at tile 0; the blend pictures are made from the new tiles.
TEST_F(EditorMapSettings, ASmallerTilesetTurnsTheTilesItLacksIntoTileZero) {
    ASSERT_NO_FATAL_FAILURE(owntiles());
    cfg::tileanimations = 1; // blends have pictures
    for (int f = 0; f <= 31; ++f) mapframe.set(f, 0, uint8_t(f));
    // A blend on tile (0, 1) towards its right neighbour.
    mapframe.set(1, 1, 1);
    mapmod.set(0, 1, 64);
    auto record = std::make_shared<Tmap_d>();
    record->frame = 2;
    mapdisplay.set(0, 1, record);
    Ttileblend::ini(1);
    ASSERT_TRUE(record->img);
    tilemode[1] = mode_wall;
    sbtilelist->sel = 7;
    edtileset("small.png");
    EXPECT_TRUE(nobox());
    EXPECT_EQ(tileset, "small.png");
    EXPECT_EQ(tilecount, 1);
    EXPECT_EQ(tilemode, (std::vector<int>{0, 0}));
    EXPECT_EQ(sbtilelist->sel, 0);
    for (int f = 0; f <= 31; ++f) EXPECT_EQ(mapframe.get(f, 0), f <= 1 ? f : 0) << f;
    EXPECT_EQ(mapframe.get(1, 1), 1);
    EXPECT_EQ(maptile.get(1, 1), 0) << "the modes of the map's tiles follow";
    ASSERT_TRUE(record->img);
    const Pixmap* blend = record->img->pixels(0);
    ASSERT_NE(blend, nullptr);
    for (uint32_t p : blend->pixels) ASSERT_EQ(p >> 8 & 255, 0u) << "only red and blue mixed";
}

// A tileset that does not load leaves the map as it was, on the tileset it
// had, and says so.
TEST_F(EditorMapSettings, ATilesetThatDoesNotLoadKeepsTheMap) {
    edresize(70, 60, 0);
    mapframe.set(60, 50, 30);
    Te::add().typ = ent_info_t;
    tilemode[3] = mode_floor_water;
    sbtilelist->sel = 9;
    sbtilelist->modifier = 4;
    for (const char* name : {"missing.png", "../tiles/fwndnorm.bmp"}) {
        SCOPED_TRACE(name);
        edtileset(name);
        EXPECT_EQ(tileset, "fwndnorm.bmp");
        EXPECT_EQ(tilecount, 31);
        EXPECT_EQ(mapwidth, 69);
        EXPECT_EQ(mapheight, 59);
        EXPECT_EQ(mapframe.get(60, 50), 30);
        EXPECT_EQ(entlist.size(), 1u);
        EXPECT_EQ(tilemode[3], mode_floor_water);
        EXPECT_EQ(sbtilelist->sel, 9);
        EXPECT_EQ(sbtilelist->modifier, 4);
        ASSERT_TRUE(box(34));
        ASSERT_EQ(msgboxlines.size(), 2u);
        EXPECT_TRUE(msgboxlines[0].starts_with(std::string("The tileset 'gfx/tiles/") + name + "'"))
            << msgboxlines[0];
        EXPECT_EQ(msgboxlines[1], "The map keeps its tileset 'fwndnorm.bmp'.");
        clickon(msgboxbtn2);
    }
}

// When not even the map's own tileset loads any more, a fresh map on the
// default tileset takes its place, so the editor always has a tileset.
TEST_F(EditorMapSettings, WithoutAnyTilesetThatLoadsAFreshMapTakesItsPlace) {
    edresize(70, 60, 0);
    Te::add().typ = ent_info_t;
    tileset = "gone.png";
    edtileset("missing.png");
    EXPECT_EQ(tileset, "fwndnorm.bmp");
    EXPECT_EQ(mapwidth, 49);
    EXPECT_EQ(mapheight, 49);
    EXPECT_EQ(entlist.size(), 0u);
    ASSERT_TRUE(box(34));
    EXPECT_EQ(msgboxlines, langtext(545));
    EXPECT_EQ(guimodal, msgboxwin);
}

} // namespace
} // namespace fw
