// The simple widgets menus are built from: labels, text buttons, icon
// buttons, check boxes, option groups and tab bars.
//
// Each is a child of a window, drawn by it every frame and hit-tested in the
// same draw (gui/gui.h). A button reports a click (event 1) only when the
// left button went down and came up over it; while held it reports event 8.
// A check box toggles on the press and reports nothing: owners read `state`.
// Option groups and tab bars report event 1 on the press and keep their
// choice in `sel`.
#pragma once

#include "gui/gui.h"

#include <memory>
#include <string>
#include <vector>

namespace fw {

// newwidget, appended to the parent's children (with no parent it is added
// nowhere).
template <class T> std::shared_ptr<T> makechild(Tgui* parent, int typ, float x, float y) {
    auto widget = newwidget<T>(typ, parent, x, y, 0, 0);
    if (parent) parent->childs.push_back(widget);
    return widget;
}

// What every `reset` does besides its own fields: the new place, shown again
// (a language switch reuses widgets).
void moveandshow(Tgui& widget, float x, float y);

// The horizontal scale that fits a text `textw` pixels wide into `room`
// pixels: 1 when it fits, else room / textw, but never below `floor` (a
// text narrower than that is left to a clip) nor below 0.
float squeezescale(int textw, int room, float floor = 0);

// A line of text; never reacts to the mouse. Given a width (`w` above 0),
// a longer text is squeezed into it, as a button squeezes its caption.
struct Tgui_lbl : Tgui {
    static std::shared_ptr<Tgui_lbl> Create(Tgui* parent, const std::string& text, float x, float y);
    void draw() override;
    // New text and place, shown again (a language switch reuses widgets).
    void reset(const std::string& text, float x, float y);
};

// A text button, optionally with a progress bar behind its text.
struct Tgui_btn : Tgui {
    int progress = 0; // percent of the bar, 0 for none

    static std::shared_ptr<Tgui_btn> Create(Tgui* parent, const std::string& text, float x, float y, int w,
                                            int h);
    void draw() override;
};

// A 20 x 20 button showing one frame of guiicons, with its title as tooltip.
// It has no disabled state.
struct Tgui_ibtn : Tgui {
    int frame = 0; // the icon frame, negative for none
    int sel = 0;   // 1 while shown as selected (a chosen tab or mode)

    static std::shared_ptr<Tgui_ibtn> Create(Tgui* parent, float x, float y, int frame,
                                             const std::string& tooltiptext);
    void draw() override;
};

// A check box with its text; the text takes clicks too. Given a width (`w`
// above 0), a longer text is squeezed into it beside the box.
struct Tgui_chk : Tgui {
    int state = 0; // 1 ticked

    static std::shared_ptr<Tgui_chk> Create(Tgui* parent, const std::string& text, float x, float y);
    void draw() override;
    void reset(const std::string& text, float x, float y);
};

// Round options in rows of 20 pixels, one chosen.
struct Tgui_opt : Tgui {
    std::vector<std::string> opt; // the option texts, one per row
    int sel = 0;                  // the chosen option's index

    static std::shared_ptr<Tgui_opt> Create(Tgui* parent, const std::vector<std::string>& options, float x,
                                            float y);
    void draw() override;
    void reset(const std::vector<std::string>& options, float x, float y);
};

// Tabs left to right, 21 pixels high; the chosen one is open towards its
// page below.
struct Tgui_tab : Tgui {
    std::vector<std::string> tab; // the tab texts
    int sel = 0;                  // the chosen tab's index

    static std::shared_ptr<Tgui_tab> Create(Tgui* parent, const std::vector<std::string>& tabs, float x,
                                            float y);
    void draw() override;
};

// What text buttons, icon buttons and colour fields share; `hovered` as the
// widget worked it out. Pressed: hovered, the left button held and the
// widget has the focus.
bool buttonpressed(const Tgui& widget, bool hovered);
// While hovered: a left press gives event 8 with the widget, a release while
// it has the focus event 1 and (with menu_gfx) a click flash.
void buttonevents(Tgui& widget, bool hovered);
// The hover glow of a button: `overblend` grows by 0.03 a frame while hovered
// (to 0.3) and fades by 0.01 otherwise; while above 0 guishade is drawn
// additively across the button.
void buttonglow(Tgui& widget, bool hovered, int sx, int sy);

} // namespace fw
