// The tile palette driven with the mouse over a tileset of solid tiles: which
// frames the cells show as the bar scrolls, what a click picks, the tooltip,
// and palettes too small for a cell or for their tiles.
#include "base/framestate.h"
#include "core/lang.h"
#include "gui/gui.h"
#include "gui/tilelist.h"
#include "gui/tooltip.h"
#include "gui/window.h"
#include "platform/gfx.h"
#include "platform/pixmap.h"
#include "support/guidriver.h"
#include "world/mapimages.h"
#include "world/tiles.h"

#include <gtest/gtest.h>

#include <string>

namespace fw {
namespace {

class TilePalette : public testing::GuiDriver {
  protected:
    void SetUp() override {
        GuiDriver::SetUp();
        if (HasFatalFailure()) return;
        langtexts[544] = "Tile";
        win = Tgui_win::Create("palette", 100, 50, 300, 420);
        win->open(0, 1);
        frames(10); // the opening flash fades
    }
    // A tileset of `count` pure green tiles; tile 3 is a water tile.
    static void tiles(int count) {
        tileimages.clear();
        Pixmap pm(32, 32);
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) pm.set(x, y, 0xFF00FF00u);
        for (int i = 0; i < count; ++i) tileimages.push_back(gfx::loadimage(pm, 0));
        tilecount = count - 1;
        tilemode.assign(size_t(count), mode_floor_dirt);
        if (count > 3) tilemode[3] = mode_floor_water;
    }
    // The palette at (10, 30) of the window: its cells start at screen (111, 81).
    std::shared_ptr<Tgui_tilelist> palette(int cols, int rows) {
        return Tgui_tilelist::Create(win.get(), 10, 30, cols, rows);
    }
    static int cellx(int col) { return 111 + 25 * col + 12; }
    static int celly(int row) { return 81 + 25 * row + 12; }
    // Whether the frame drawn last shows a tile (green) at the cell's centre,
    // the mouse elsewhere.
    bool tileat(int col, int row) {
        moveto(20, 470);
        frame();
        const uint32_t p = pixel(cellx(col) - 6, celly(row) - 6);
        return (p & 0xFF00FF) == 0 && (p >> 8 & 0xFF) >= 190;
    }
    // The frame number the tooltip names over the cell.
    std::string tipat(int col, int row) {
        moveto(cellx(col), celly(row));
        frames(2);
        return tooltipshow ? tooltip : "";
    }
    std::shared_ptr<Tgui_win> win;
};

TEST_F(TilePalette, GeometryAndScrollRange) {
    tiles(32);
    auto p = palette(5, 15);
    EXPECT_EQ(p->w, 5 * 25 + 18);
    EXPECT_EQ(p->h, 15 * 25 + 2);
    ASSERT_TRUE(p->vscr);
    EXPECT_EQ(p->vscr->x, 10.0f + 126);
    EXPECT_EQ(p->vscr->h, 377);
    EXPECT_EQ(p->vscr->scrv, 15);
    frame();
    EXPECT_EQ(p->vscr->maxscr, 7 + 2) << "ceil(31 / 5) rows and two more";
}

TEST_F(TilePalette, CellsRunAcrossTheRowsAndTheLastRowEndsEarly) {
    tiles(12);
    auto p = palette(5, 6);
    EXPECT_EQ(tipat(0, 0), "Tile #0, Floor - Dirt");
    EXPECT_EQ(tipat(3, 0), "Tile #3, Floor - Water");
    EXPECT_EQ(tipat(1, 2), "Tile #11, Floor - Dirt");
    EXPECT_TRUE(tileat(1, 2));
    EXPECT_FALSE(tileat(2, 2)) << "frame 12 is past the tileset";
    EXPECT_FALSE(tileat(0, 3));
    EXPECT_EQ(tipat(2, 2), "");
}

TEST_F(TilePalette, RowsAboveTheBarsFirstRowAreSkipped) {
    tiles(32);
    auto p = palette(5, 3);
    p->vscr->scr = 2;
    EXPECT_EQ(tipat(0, 0), "Tile #10, Floor - Dirt");
    EXPECT_EQ(tipat(4, 2), "Tile #24, Floor - Dirt");
    EXPECT_FALSE(tileat(0, 3)) << "no row crosses the palette's bottom";
    p->vscr->scr = 6;
    EXPECT_EQ(tipat(1, 0), "Tile #31, Floor - Dirt");
    EXPECT_FALSE(tileat(2, 0));
}

TEST_F(TilePalette, ASingleTileShowsOneCell) {
    tiles(1);
    auto p = palette(5, 4);
    EXPECT_TRUE(tileat(0, 0));
    EXPECT_FALSE(tileat(1, 0));
    frame();
    EXPECT_EQ(p->vscr->maxscr, 2);
}

TEST_F(TilePalette, AClickPicksTheTileAndResetsTheModifier) {
    tiles(32);
    auto p = palette(5, 15);
    p->modifier = 0x45;
    p->data.frame = 9;
    moveto(cellx(2), celly(1));
    frame();
    press();
    frame();
    EXPECT_EQ(p->sel, 7);
    EXPECT_EQ(p->modifier, 0);
    EXPECT_EQ(p->data.frame, 9) << "the display record is the editor's";
    EXPECT_EQ(guievent, guiev_click);
    EXPECT_EQ(guifocus.get(), p.get());
    release();
    frame();
    EXPECT_EQ(p->sel, 7);
}

TEST_F(TilePalette, APickReplacesAnEarlierEventOfTheFrame) {
    tiles(8);
    auto p = palette(5, 4);
    moveto(cellx(1), celly(1));
    frame();
    press();
    clock += 20;
    sys::test_setclock(clock);
    framebegin();
    guievent = guiev_menu;
    setguievent(win.get());
    drawgui();
    EXPECT_EQ(p->sel, 6);
    EXPECT_EQ(guievent, guiev_click);
    EXPECT_EQ(guifocus.get(), p.get());
}

// Narrower than one cell: nothing is drawn, nothing is picked, and no
// division by zero happens.
TEST_F(TilePalette, APaletteNarrowerThanACellDrawsNothing) {
    tiles(8);
    auto p = palette(0, 4);
    ASSERT_EQ(p->w, 18);
    p->w = 42;
    moveto(130, 83); // where cell 0 would be, right of the bar
    press();
    frame();
    EXPECT_EQ(p->sel, 0);
    EXPECT_EQ(guievent, guiev_none);
    release();
    EXPECT_FALSE(tileat(0, 0));
    EXPECT_EQ(p->vscr->maxscr, 0);
}

} // namespace
} // namespace fw
