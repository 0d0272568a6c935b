// The spray logo picker of the options' player page: the chosen logo of the
// logos folder in a framed box, arrows to step through them and eight colour
// swatches.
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
    // "" the first logo, "prev" and "next" step with wrap-around, any other
    // name becomes `path`; loads the image and checks its size.
    void selectspray(const std::string& name);
};

// The red, green and blue of each spray colour.
extern const std::array<std::array<int, 3>, 8> spraycolors;

} // namespace fw
