// The tile palette: every tile of the loaded tileset in a grid of 25-pixel
// cells with a scroll bar beside it. The map editor's brush lives in it: a
// click on a cell picks that tile as the brush (event 1 with the palette),
// and the editor keeps the brush's modifier and display record here too.
#pragma once

#include "gui/lists.h"
#include "gui/widgets.h"
#include "world/tiles.h"

#include <functional>
#include <memory>

namespace fw {

constexpr int gui_tilelist = 19;
// The side of a palette cell: a 32-pixel tile shown at 25 pixels.
constexpr int tilecell = 25;

struct Tgui_tilelist : Tgui {
    // scr the first shown cell row, scrv the rows that fit, maxscr the cell
    // rows + 2 (two empty rows may be scrolled into view).
    std::shared_ptr<Tgui_vscr> vscr;
    int sel = 0;          // the picked tile frame
    uint8_t modifier = 0; // the brush's modifier byte; a pick resets it
    Tmap_d data;          // the brush's display record, filled and read by the editor
    // The selected cell's pulse angle in degrees, asked as it is drawn (the
    // editor's, set where the editor makes its palette). Empty: 0.
    std::function<int()> pulse;

    // w = cols x 25 + 18, h = rows x 25 + 2; the scroll bar is a sibling
    // at the palette's right.
    static std::shared_ptr<Tgui_tilelist> Create(Tgui* parent, float x, float y, int cols, int rows);
    void draw() override;
};

} // namespace fw
