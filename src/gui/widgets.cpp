// Labels, buttons, icon buttons, check boxes, option groups and tab bars.
//
// Every draw works out the hover from the mouse of the frame. Buttons and
// tab bars draw first and act on the press or release after, so a new tab
// shows from the next frame; check boxes and options act on the press
// before they draw, so the new tick or choice shows at once.
#include "gui/widgets.h"

#include "base/framestate.h"
#include "core/media.h"
#include "core/settings.h"
#include "gui/window.h"
#include "platform/gfx.h"

#include <algorithm>
#include <cstdint>

namespace fw {

namespace {

void textat(const std::string& text, int x, int y) {
    gfx::drawtext(text, float(x), float(y));
}

void box(int x, int y, int w, int h) {
    gfx::drawrect(float(x), float(y), float(w), float(h));
}

void oval(int x, int y, int w, int h) {
    gfx::drawoval(float(x), float(y), float(w), float(h));
}

// Puts back plain alpha blending at full opacity. Code that switches to Light or lowers the alpha
// calls it before the next text or box is drawn, which would otherwise inherit those settings.
void alphablend() {
    gfx::setblend(gfx::Blend::Alpha);
    gfx::setalpha(1);
}

// A click flash over a 12 x 12 mark at (x, y): a square for check boxes, a
// round one for options.
void markflash(const Tgui& widget, int kind, int x, int y) {
    // With menu effects turned off no flash is created; the tick or choice itself does not depend
    // on it.
    if (cfg::menu_gfx <= 0) return;
    // The position and size are set on the returned effect so that the flash covers only the mark,
    // not the text beside it.
    Tgui_fx& fx = Tgui_fx::Create(&widget, kind);
    fx.x = float(x);
    fx.y = float(y);
    fx.w = fx.h = 12;
}

} // namespace

// Shared by the `reset` methods. It touches only position and visibility, so a widget's width,
// state or choice survives a reset.
void moveandshow(Tgui& widget, float x, float y) {
    widget.x = x;
    widget.y = y;
    widget.visible = 1;
}

// The horizontal scale that makes a text `textw` wide fit into `room`, never enlarging it. A text
// of 200 in a room of 100 gives 0.5; with a `floor` of 0.7 it gives 0.7 and the text runs over the
// room.
float squeezescale(int textw, int room, float floor) {
    if (textw <= room) return 1;
    // The 0 catches a negative room, as from a button narrower than its 4-pixel margin, which
    // would otherwise give a negative scale.
    return std::max({float(room) / float(textw), floor, 0.0f});
}

// Whether to draw the button pushed in. Besides the held mouse button it asks for `guifocus`, so
// sliding onto a widget that does not have it, with the button held down, does not push that
// widget in.
bool buttonpressed(const Tgui& widget, bool hovered) {
    return hovered && mousehit[1] != 0 && guifocus.get() == &widget;
}

// Reports a press when the mouse goes down over the widget and a click when it is released there.
// The release counts only while the widget has `guifocus`, so letting go outside it cancels the
// click.
void buttonevents(Tgui& widget, bool hovered) {
    if (!hovered) return;
    // If press and release fall into the same frame, the press is the one reported.
    if (mousedown[1] != 0) {
        guievent = guiev_press;
        setguievent(&widget);
    } else if (mouseafterhit[1] != 0 && guifocus.get() == &widget) {
        guievent = guiev_click;
        setguievent(&widget);
        if (cfg::menu_gfx > 0) Tgui_fx::Create(&widget, 1);
    }
}

// Fades the highlight in and out, one step per call, so it must be called once per frame even when
// not hovered. It takes about 10 frames to reach 0.3 and about 30 to fade from there, with the
// progress kept in `overblend`.
void buttonglow(Tgui& widget, bool hovered, int sx, int sy) {
    if (hovered)
        widget.overblend = std::min(widget.overblend + 0.03f, 0.3f);
    else
        widget.overblend = std::max(widget.overblend - 0.01f, 0.0f);
    if (widget.overblend <= 0) return;
    gfx::setblend(gfx::Blend::Light);
    guicolor(255, widget.parentblend());
    gfx::setalpha(widget.overblend);
    // Stretches the shade across the inside of the frame, counting the image as 10 pixels wide: a
    // button 102 wide gives a scale of 10.
    gfx::setscale(float(widget.w - 2) / 10.0f, 1);
    gfx::drawimage(guishade, float(sx + 1), float(sy + 1));
    gfx::setscale(1, 1);
    // The callers go on to draw a title or icon and rely on plain alpha here.
    alphablend();
}

// ---- Label ------------------------------------------------------------------

std::shared_ptr<Tgui_lbl> Tgui_lbl::Create(Tgui* parent, const std::string& text, float x, float y) {
    auto lbl = makechild<Tgui_lbl>(parent, gui_lbl, x, y);
    lbl->title = text;
    lbl->active = 1;
    return lbl;
}

void Tgui_lbl::reset(const std::string& text, float newx, float newy) {
    title = text;
    moveandshow(*this, newx, newy);
}

void Tgui_lbl::draw() {
    alphablend();
    guicolor(active == 1 ? 150 : 100, parentblend());
    // Without a width there is nothing to fit into, so the text is drawn at full size.
    if (w <= 0) {
        textat(title, screenx(), screeny());
        return;
    }
    gfx::setscale(squeezescale(gfx::textwidth(title), w), 1);
    textat(title, screenx(), screeny());
    // The scale stays set in the drawing layer, so every squeezed text is followed by a return to
    // 1.
    gfx::setscale(1, 1);
}

// ---- Text button ------------------------------------------------------------

std::shared_ptr<Tgui_btn> Tgui_btn::Create(Tgui* parent, const std::string& text, float x, float y, int w,
                                           int h) {
    auto btn = makechild<Tgui_btn>(parent, gui_btn, x, y);
    btn->title = text;
    btn->w = w;
    btn->h = h;
    btn->active = 1;
    return btn;
}

// Draws from back to front: dark inside, outline, progress, glow, title. Events come last, so the
// look of a frame does not depend on what its own press or release sets off.
void Tgui_btn::draw() {
    const int sx = screenx(), sy = screeny(), blend = parentblend();
    // An inactive button never counts as hovered, which also keeps it from looking pressed or
    // raising events.
    const bool hovered = guitop == 1 && active == 1 && mousein(sx, sy, w, h);
    const bool pressed = buttonpressed(*this, hovered);

    gfx::setblend(gfx::Blend::Alpha);
    gfx::setalpha(0.3f);
    guicolor(0, blend);
    box(sx + 1, sy + 1, w - 2, h - 2);
    gfx::setalpha(1);
    guicolor(active == 1 ? 150 : 100, blend);
    guioutline(sx, sy, w, h, true);

    if (progress > 0) {
        gfx::setblend(gfx::Blend::Light);
        guicolor(255, blend);
        gfx::setalpha(0.1f);
        // `progress` is a percentage of the inside width: 50 on a button 102 wide fills 50 pixels.
        gfx::drawrect(float(sx + 1), float(sy + 1), float(progress) / 100.0f * float(w - 2), float(h - 2));
        alphablend();
    }
    buttonglow(*this, hovered, sx, sy);

    if (hovered)
        guicolor(pressed ? 255 : 200, blend);
    else
        guicolor(active == 1 ? 150 : 80, blend);
    const int tw = gfx::textwidth(title);
    // Leaves 2 pixels free on either side of the title.
    const float s = squeezescale(tw, w - 4);
    const int shift = pressed ? 1 : 0;
    gfx::setscale(s, 1);
    // Centres by the squeezed width, not the measured one. With w 100 and a title 192 wide the
    // scale is 0.5, so the text is 96 wide and starts at sx + 2. A pressed button moves its title
    // 1 pixel right and down.
    textat(title, sx + w / 2 - int(s * float(tw) / 2) + shift,
           sy + h / 2 - gfx::textheight(title) / 2 - 1 + shift);
    gfx::setscale(1, 1);

    buttonevents(*this, hovered);
}

// ---- Icon button --------------------------------------------------------------

std::shared_ptr<Tgui_ibtn> Tgui_ibtn::Create(Tgui* parent, float x, float y, int frame,
                                             const std::string& tooltiptext) {
    auto btn = makechild<Tgui_ibtn>(parent, gui_ibtn, x, y);
    btn->frame = frame;
    btn->title = tooltiptext;
    btn->w = btn->h = 20;
    return btn;
}

void Tgui_ibtn::draw() {
    const int sx = screenx(), sy = screeny(), blend = parentblend();
    // `active` is not consulted here, unlike in the text button.
    const bool hovered = guitop == 1 && mousein(sx, sy, w, h);

    gfx::setblend(gfx::Blend::Alpha);
    gfx::setalpha(0.5f);
    guicolor(0, blend);
    box(sx + 1, sy + 1, w - 2, h - 2);
    gfx::setalpha(1);
    guicolor(sel == 1 ? 255 : 150, blend);
    guioutline(sx, sy, w, h, true);
    buttonglow(*this, hovered, sx, sy);
    // A negative frame leaves the button without an icon; the rest of it works as usual.
    if (frame >= 0) {
        guicolor(hovered || sel == 1 ? 255 : 150, blend);
        gfx::drawimage(guiicons, float(sx + 2), float(sy + 2), frame);
    }
    buttonevents(*this, hovered);
    // Asked for again in every hovered frame, because a tooltip request holds for one frame only.
    if (hovered) requesttooltip(title);
}

// ---- Check box ------------------------------------------------------------------

std::shared_ptr<Tgui_chk> Tgui_chk::Create(Tgui* parent, const std::string& text, float x, float y) {
    auto chk = makechild<Tgui_chk>(parent, gui_chk, x, y);
    chk->title = text;
    chk->active = 1;
    return chk;
}

// The tick is kept: a caller that reuses the box for something else sets `state` itself.
void Tgui_chk::reset(const std::string& text, float newx, float newy) {
    title = text;
    moveandshow(*this, newx, newy);
}

void Tgui_chk::draw() {
    const int sx = screenx(), sy = screeny(), blend = parentblend();
    // Given a width, a longer text is squeezed into what the box leaves.
    const float squeeze = w > 0 ? squeezescale(gfx::textwidth(title), w - 19) : 1;
    // The squeezed width, so that the clickable area ends with the visible text. With w 119 and a
    // text 200 wide the squeeze is 0.5, giving 100 pixels of text and an area of 119.
    const int tw = int(float(gfx::textwidth(title)) * squeeze);
    const bool hovered = guitop == 1 && active == 1 && mousein(sx, sy, 19 + tw, 16);
    alphablend();
    // The toggle comes first, so the box shows its new state in the frame of
    // the press.
    if (hovered && mousedown[1] != 0) {
        // Wrapping: a state taken from a map file may be the most negative int.
        state = int(1u - uint32_t(state));
        // A toggle sets no `guievent`, unlike an option or a tab; the change is found in `state`.
        markflash(*this, 1, sx + 2, sy + 2);
        guisound(snd_wpnselect);
    }
    const int level = hovered ? 255 : active == 1 ? 150 : 100;
    guicolor(level, blend);
    gfx::setscale(squeeze, 1);
    textat(title, sx + 19, sy - 2);
    gfx::setscale(1, 1);
    // Two filled squares make the outline: the bright one of 12 pixels shows as a 1-pixel rim
    // round the dark one of 10.
    box(sx + 2, sy + 2, 12, 12);
    guicolor(0, blend);
    box(sx + 3, sy + 3, 10, 10);
    // Only the value 1 shows a tick, not just any value other than 0.
    if (state == 1) {
        guicolor(level, blend);
        gfx::drawimage(guiicons, float(sx), float(sy), 0);
    }
}

// ---- Option group -----------------------------------------------------------------

std::shared_ptr<Tgui_opt> Tgui_opt::Create(Tgui* parent, const std::vector<std::string>& options, float x,
                                           float y) {
    auto group = makechild<Tgui_opt>(parent, gui_opt, x, y);
    group->opt = options;
    return group;
}

// `sel` is kept, even when the new list is shorter; an index past the end matches no option, so no
// dot shows.
void Tgui_opt::reset(const std::vector<std::string>& options, float newx, float newy) {
    opt = options;
    moveandshow(*this, newx, newy);
}

void Tgui_opt::draw() {
    const int sx = screenx(), sy = screeny(), blend = parentblend();
    alphablend();
    for (size_t i = 0; i < opt.size(); ++i) {
        // Rows are 20 pixels apart but only 16 of them react, so the 4 pixels between two options
        // pick nothing. The third option starts at sy + 40.
        const int ry = sy + 20 * int(i);
        const bool hovered = guitop == 1 && mousein(sx, ry, 18 + gfx::textwidth(opt[i]), 16);
        if (hovered && mousedown[1] != 0) {
            // Choosing the option that is already chosen still flashes, sounds and raises the
            // click event.
            sel = int(i);
            markflash(*this, 2, sx + 2, ry + 2);
            guisound(snd_wpnselect);
            guievent = guiev_click;
            setguievent(this);
        }
        const int level = hovered ? 255 : 150;
        guicolor(level, blend);
        textat(opt[i], sx + 19, ry - 2);
        oval(sx + 2, ry + 2, 12, 12);
        guicolor(0, blend);
        oval(sx + 3, ry + 3, 10, 10);
        // The dot lies inside the dark disc, leaving 2 pixels of it visible all round.
        if (sel == int(i)) {
            guicolor(level, blend);
            oval(sx + 5, ry + 5, 6, 6);
        }
    }
}

// ---- Tab bar ------------------------------------------------------------------------

std::shared_ptr<Tgui_tab> Tgui_tab::Create(Tgui* parent, const std::vector<std::string>& tabs, float x,
                                           float y) {
    auto bar = makechild<Tgui_tab>(parent, gui_tab, x, y);
    bar->tab = tabs;
    return bar;
}

void Tgui_tab::draw() {
    const int sx = screenx(), sy = screeny(), blend = parentblend();
    alphablend();
    // The running offset of the next tab. Each takes its text width plus 12, so texts of 30 and 40
    // put the second tab at 42 and the end of the bar at 94.
    int ox = 0;
    for (size_t i = 0; i < tab.size(); ++i) {
        const int tw = gfx::textwidth(tab[i]);
        const bool chosen = sel == int(i);
        const int tx = sx + ox;
        guicolor(100, blend);
        // A short piece of base line in front of each tab, which closes the gap to the tab before
        // it.
        box(tx, sy + 20, 3, 1);
        guicolor(chosen ? 100 : 80, blend);
        box(tx + 3, sy, tw + 9, 1);
        box(tx + 2, sy + 1, 1, 19);
        box(tx + tw + 12, sy + 1, 1, 19);
        // The area stops short of the next tab's, so one mouse position never hits two tabs.
        const bool hovered = guitop == 1 && mousein(tx + 2, sy, tw + 8, 20);
        const int texty = sy + 10 - gfx::textheight(tab[i]) / 2;
        if (chosen) {
            guicolor(255, blend);
            gfx::setblend(gfx::Blend::Light);
            gfx::setalpha(0.3f);
            gfx::setscale(float(tw + 9) / 10.0f, 1);
            gfx::drawimage(guishade, float(tx + 3), float(sy + 1));
            gfx::setscale(1, 1);
            alphablend();
            textat(tab[i], tx + 7, texty);
        } else {
            guicolor(100, blend);
            // Only tabs that are not chosen get a base line; the gap under the chosen one makes it
            // look joined to the page below.
            box(tx + 2, sy + 20, tw + 10, 1);
            guicolor(hovered ? 255 : 150, blend);
            textat(tab[i], tx + 7, texty);
        }
        if (hovered && mousedown[1] != 0) {
            // A tab reports its click on the press, without waiting for the release as buttons do.
            guievent = guiev_click;
            setguievent(this);
            sel = int(i);
            guisound(snd_wpnmoveselect);
        }
        ox += tw + 12;
    }
    guicolor(100, blend);
    // Ends the base line after the last tab. With no tabs at all, this piece is all that is drawn.
    box(sx + ox, sy + 20, 3, 1);
}

} // namespace fw
