// The colour field, the image view and the angle dial, mostly of the map
// editor's dialogs.
//
// A colour field shows its colour and reports a click like a button (event
// 1 once pressed and released over it), so that its owner can let the user
// pick another. The dial sets `rot` in degrees, 0 up and clockwise positive
// to 180, counter-clockwise negative to -180, by dragging its needle; a right
// click steps it through the four main directions.
#pragma once

#include "gui/gui.h"
#include "platform/gfx.h"

#include <memory>
#include <string>

namespace fw {

// The dial's angle of a pointer at (dx, dy) from its centre (y down): whole
// degrees clockwise from up, truncated, -180 to 180.
int dialangle(int dx, int dy);
// The next main direction of a right click: 0 to 90, 90 to 180, 180 to -90,
// anything else to 0.
int dialstep(int rot);

struct Tgui_col : Tgui {
    int r = 0, g = 0, b = 0; // the colour, 0 to 255 each

    static std::shared_ptr<Tgui_col> Create(Tgui* parent, float x, float y, int w, int h);
    void draw() override;
    void reset(float x, float y, int w, int h);
};

struct Tgui_img : Tgui {
    gfx::ImageRef img; // null draws nothing
    int frame = 0;
    float xs = 1, ys = 1; // horizontal and vertical scale

    static std::shared_ptr<Tgui_img> Create(Tgui* parent, gfx::ImageRef image, float x, float y,
                                            const std::string& title);
    void draw() override;
    void reset(gfx::ImageRef image, float x, float y);
};

// Always 100 x 100 pixels; its w and h stay 0.
struct Tgui_rot : Tgui {
    int rot = 0; // degrees: 0 up, 90 right, -90 left, 180 or -180 down

    static std::shared_ptr<Tgui_rot> Create(Tgui* parent, float x, float y);
    void draw() override;
};

} // namespace fw
