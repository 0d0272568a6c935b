// The tile palette. Cells run across the rows from frame 0; rows above the
// scroll bar's first row are skipped with their frames counted, and the grid
// stops at the first row that would cross the palette's bottom.
#include "gui/tilelist.h"

#include "base/framestate.h"
#include "base/text.h"
#include "core/lang.h"
#include "gui/tooltip.h"
#include "platform/gfx.h"
#include "world/mapimages.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>

namespace fw {

namespace {

// 32-pixel tiles drawn as 25-pixel cells.
constexpr float cellscale = float(tilecell) / 32.0f;

} // namespace

// The bar hangs on `parent`, not on the palette, so its x repeats the palette's own x plus the
// grid width. Its `scrv` is the row count asked for here.
std::shared_ptr<Tgui_tilelist> Tgui_tilelist::Create(Tgui* parent, float x, float y, int cols, int rows) {
    auto widget = makechild<Tgui_tilelist>(parent, gui_tilelist, x, y);
    widget->w = cols * tilecell + 18;
    widget->h = rows * tilecell + 2;
    widget->vscr = Tgui_vscr::Create(parent, x + float(cols * tilecell + 1), y, rows * tilecell + 2);
    widget->vscr->scrv = rows;
    return widget;
}

void Tgui_tilelist::draw() {
    // A palette narrower than one cell has no grid to draw.
    const int cols = (w - 18) / tilecell;
    // This also keeps the row count below from dividing by zero.
    if (cols < 1) return;
    const int sx = screenx(), sy = screeny(), blend = parentblend();
    drawlistframe(sx, sy, w, h, blend, 0.5f, 0);

    const int64_t tiles = tilecount > 0 ? tilecount : 0;
    // Rounded up, so a part-filled last row counts: 101 tiles in 10 columns make 11 rows and a
    // `maxscr` of 13.
    const int rows = int((tiles + cols - 1) / cols);
    if (vscr) vscr->maxscr = rows + 2;
    const int first = vscr ? vscr->scr : 0;

    int64_t frame = 0;
    int64_t t = int64_t(sy) + 1;
    // The last y at which a whole cell still fits. With 4 rows h is 102, so the limit is sy + 77;
    // rows start at sy + 1, 26, 51 and 76, and the next one at 101 ends the loop.
    const int64_t bottom = int64_t(sy) + h - tilecell;
    for (int k = 0; k <= rows + 2; ++k) {
        if (k < first) {
            // Frame numbers must advance with the skipped rows: scrolled by 3 rows of 10, the
            // first cell drawn is frame 30.
            frame += cols;
            continue;
        }
        int64_t l = int64_t(sx) + 1;
        for (int c = 0; c < cols && frame <= tilecount; ++c, ++frame, l += tilecell) {
            const int f = int(frame);
            const bool hovered = guitop == 1 && mousein(int(l), int(t), tilecell, tilecell);
            gfx::setscale(cellscale, cellscale);
            gfx::setblend(gfx::Blend::Alpha);
            gfx::setalpha(1);
            const int level = hovered ? 255 : 200;
            gfx::setcolor(level, level, level);
            if (size_t(f) < tileimages.size()) gfx::drawimage(tileimages[size_t(f)], float(l), float(t));
            if (hovered) {
                if (mousedown[1] != 0) {
                    // The pick is stored before the `f == sel` test below, so the new cell is
                    // highlighted in the frame of the press.
                    sel = f;
                    modifier = 0;
                    guievent = guiev_click;
                    setguievent(this);
                }
                std::string tip = langtexts[544] + " #" + itos(f); // 544 "Tile"
                if (size_t(f) < tilemode.size()) tip += ", " + tilemodename(tilemode[size_t(f)]);
                tooltipshow = 1;
                tooltip = tip;
                // Added in 64 bits and clamped, because a mouse coordinate near the int limit
                // would overflow with the 5 added.
                tooltipx = int(std::clamp<int64_t>(int64_t(mousex) + 5, INT32_MIN, INT32_MAX));
                tooltipy = int(std::clamp<int64_t>(int64_t(mousey) + 5, INT32_MIN, INT32_MAX));
            }
            if (f == sel) {
                guicolorofs(255, 255, 0, blend);
                gfx::setblend(gfx::Blend::Light);
                const int angle = pulse ? pulse() : 0;
                // The absolute sine repeats every 180 degrees and never goes negative: alpha is 0
                // at 0 degrees, 0.25 at 30 and 0.5 at 90.
                gfx::setalpha(float(std::fabs(std::sin(double(angle) * M_PI / 180.0)) * 0.5));
                // The cell scale is still set, so 32 pixels come out as the cell's 25.
                gfx::drawrect(float(l), float(t), 32, 32);
                gfx::setblend(gfx::Blend::Alpha);
                gfx::setalpha(1);
            }
        }
        t += tilecell;
        if (t > bottom) break;
    }
    // The scale is drawing layer state and would otherwise shrink whatever is drawn next.
    gfx::setscale(1, 1);
}

} // namespace fw
