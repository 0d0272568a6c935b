// The colour field, the image view and the angle dial.
#include "gui/imagewidgets.h"

#include "base/framestate.h"
#include "base/text.h"
#include "gui/tooltip.h"
#include "gui/widgets.h"

#include <cmath>
#include <numbers>

namespace fw {

// Passing dx first and negating dy measures clockwise from up. A pointer 10 left of and 30 above
// the centre gives atan2(-10, 30), about -18.4 degrees, cut towards zero to -18; the centre itself
// gives 0.
int dialangle(int dx, int dy) {
    // atan2 of whole pixels is finite and within -180..180 degrees.
    return int(std::atan2(double(dx), double(-dy)) * 180.0 / std::numbers::pi);
}

// The default closes the cycle for -90 and also catches angles left by a drag: from 37 the first
// right click goes to 0, the next to 90.
int dialstep(int rot) {
    switch (rot) {
    case 0:
        return 90;
    case 90:
        return 180;
    case 180:
        return -90;
    default:
        return 0;
    }
}

// ---- Colour field ---------------------------------------------------------------

std::shared_ptr<Tgui_col> Tgui_col::Create(Tgui* parent, float x, float y, int w, int h) {
    auto field = makechild<Tgui_col>(parent, gui_col, x, y);
    field->w = w;
    field->h = h;
    return field;
}

void Tgui_col::reset(float newx, float newy, int neww, int newh) {
    w = neww;
    h = newh;
    moveandshow(*this, newx, newy);
}

void Tgui_col::draw() {
    const int sx = screenx(), sy = screeny(), blend = parentblend();
    const bool hovered = guitop == 1 && mousein(sx, sy, w, h);
    gfx::setblend(gfx::Blend::Alpha);
    gfx::setalpha(1);
    guicolor(guifocus.get() == this ? 255 : hovered ? 200 : 150, blend);
    guioutline(sx, sy, w, h, false);
    gfx::setalpha(0.5f);
    guicolor(0, blend);
    // Each layer is inset one pixel further, which leaves a dark ring between outline and colour:
    // for w = 20 they are 20, 18 and 16 wide.
    gfx::drawrect(float(sx + 1), float(sy + 1), float(w - 2), float(h - 2));
    gfx::setalpha(1);
    guicolorofs(r, g, b, blend);
    gfx::drawrect(float(sx + 2), float(sy + 2), float(w - 4), float(h - 4));
    // The sheen along the top and left inner edges.
    guicolor(255, blend);
    gfx::setblend(gfx::Blend::Light);
    gfx::setalpha(0.25f);
    gfx::drawrect(float(sx + 2), float(sy + 2), float(w - 4), 1);
    // Starts one row below the top strip so that the corner pixel is not lit twice; h - 5 then
    // ends it level with the colour.
    gfx::drawrect(float(sx + 2), float(sy + 3), 1, float(h - 5));
    buttonevents(*this, hovered);
}

// ---- Image view -----------------------------------------------------------------

std::shared_ptr<Tgui_img> Tgui_img::Create(Tgui* parent, gfx::ImageRef image, float x, float y,
                                           const std::string& title) {
    auto view = makechild<Tgui_img>(parent, gui_img, x, y);
    view->title = title;
    view->img = std::move(image);
    return view;
}

// Leaves frame, xs and ys as they were, so they go on to apply to the new image.
void Tgui_img::reset(gfx::ImageRef image, float newx, float newy) {
    img = std::move(image);
    moveandshow(*this, newx, newy);
}

void Tgui_img::draw() {
    if (!img) return;
    gfx::setblend(gfx::Blend::Alpha);
    gfx::setalpha(1);
    guicolor(255, parentblend());
    gfx::setrotation(0);
    gfx::setscale(xs, ys);
    gfx::drawimage(img, float(screenx()), float(screeny()), frame);
    // The scale is shared drawing state; left at xs and ys it would stretch later drawing that
    // sets none.
    gfx::setscale(1, 1);
}

// ---- Angle dial -------------------------------------------------------------------

std::shared_ptr<Tgui_rot> Tgui_rot::Create(Tgui* parent, float x, float y) {
    return makechild<Tgui_rot>(parent, gui_rot, x, y);
}

void Tgui_rot::draw() {
    constexpr int size = 100, centre = 50, needle = 45;
    const int sx = screenx(), sy = screeny(), blend = parentblend();
    const bool hovered = guitop == 1 && mousein(sx, sy, size, size);
    const int level = hovered ? 255 : 150;

    gfx::setblend(gfx::Blend::Alpha);
    gfx::setalpha(1);
    gfx::setscale(1, 1);
    guicolor(level, blend);
    gfx::drawoval(float(sx), float(sy), size, size);
    guicolor(0, blend);
    gfx::drawoval(float(sx + 1), float(sy + 1), size - 2, size - 2);
    guicolor(level, blend);
    const double a = double(rot) * std::numbers::pi / 180.0;
    // With 0 up and clockwise positive, sine gives x and minus cosine gives y: rot = 90 ends the
    // needle 45 pixels right of the centre.
    gfx::drawline(float(sx + centre), float(sy + centre), float(double(sx + centre) + needle * std::sin(a)),
                  float(double(sy + centre) - needle * std::cos(a)));

    // Input comes after drawing, so a new angle moves the needle on the next frame. A drag has no
    // effect while the pointer is outside the 100 x 100 box.
    if (!hovered) return;
    if (mousedown[1] != 0) {
        guievent = guiev_edit;
        setguievent(this);
    }
    // mousedown marks the press, mousehit the button being held. While another widget has the
    // focus, a held button passing over the dial leaves rot alone.
    if (mousehit[1] != 0 && guifocus.get() == this) {
        rot = dialangle(mousex - (sx + centre), mousey - (sy + centre));
        // The angle shows at once beside the dial while the needle moves,
        // not after the usual rest of the mouse.
        mousedx = mousedy = 0;
        tooltiptime = 20;
        tooltipshow = 1;
        tooltipkind = 0;
        tooltip = itos(rot) + "\xB0";
        tooltipx = sx + 105;
        tooltipy = sy + 45;
    }
    if (mousedown[2] != 0) rot = dialstep(rot);
}

} // namespace fw
