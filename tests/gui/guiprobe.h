// A test widget for the GUI's own tests: it counts its draws, hovers and
// presses, reports a chosen event on a left press, and can run a step of the
// test at that moment.
#pragma once

#include "base/framestate.h"
#include "gui/gui.h"

#include <functional>
#include <memory>

namespace fw::testing {

struct Probe : Tgui {
    int code = 0; // event reported on a left press, 0 none
    int draws = 0, hovers = 0, presses = 0;
    std::function<void(Probe&)> onpress;
    bool asksfortip = false; // requests its title as tooltip while hovered

    void draw() override {
        ++draws;
        // Popups show hover without `guitop`, widgets of windows need it;
        // both take clicks only while it is 1.
        const bool over = mousein(screenx(), screeny(), w, h);
        if (!over || (popup == 0 && guitop != 1)) return;
        ++hovers;
        if (asksfortip) requesttooltip(title);
        if (guitop != 1 || mousedown[1] == 0) return;
        ++presses;
        if (code != 0) {
            guievent = code;
            setguievent(this);
        }
        if (onpress) onpress(*this);
    }
};

// A probe child of `parent` (relative position), visible.
inline std::shared_ptr<Probe> addprobe(Tgui& parent, float x, float y, int w, int h, int code = 0) {
    auto p = std::make_shared<Probe>();
    p->parent = &parent;
    p->x = x;
    p->y = y;
    p->w = w;
    p->h = h;
    p->code = code;
    p->visible = 1;
    p->active = 1;
    parent.childs.push_back(p);
    return p;
}

// A probe popup at a screen position.
inline std::shared_ptr<Probe> addpopupprobe(float x, float y, int w, int h) {
    auto p = std::make_shared<Probe>();
    p->x = x;
    p->y = y;
    p->w = w;
    p->h = h;
    p->visible = 1;
    addpopup(p);
    return p;
}

} // namespace fw::testing
