// The spray logo picker of the options' player page: the chosen logo of the
// logos folder in a framed box, arrows to step through them and eight colour
// swatches. The logos stepped through are the files of logos/ ending with
// ".bmp" in any case; a stored name of another kind is still shown.
#pragma once

#include "gui/widgets.h"
#include "platform/gfx.h"

#include <array>
#include <memory>
#include <string>

namespace fw {

constexpr int gui_spray = 11;

struct Tgui_spray : Tgui {
    std::string path;   // the chosen logo's file name inside logos/, "" none
    gfx::ImageRef image; // the loaded logo, empty when none could be loaded
    int color = 0;      // the chosen spray colour, 0 to 7
    // `blendin` flashes: 255 on every change, 30 less each drawn frame.
    // `active` 0 makes the picker read-only.

    static std::shared_ptr<Tgui_spray> Create(Tgui* parent, float x, float y);
    void draw() override;
    // Draws colour swatch i at (x, y); a click chooses it.
    void draw_col(int i, int x, int y);
    // "" the first logo, "prev" and "next" step with wrap-around (from a
    // logo that is gone, the first), any other name inside logos/ becomes
    // `path` (a name that would leave the folder counts as ""). Then loads
    // the image. A logo that is not 32 x 32 is passed over with a console
    // line: the step goes on to the next one that fits, a stored name of
    // that kind gives way to the first logo.
    void selectspray(const std::string& name);
};


} // namespace fw
