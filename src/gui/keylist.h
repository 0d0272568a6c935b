// The key binding list of the options' controls page: one row per action of
// controls.lst (core/controlslist.h) with its key; a clicked row waits for
// the next key, mouse button or wheel turn.
#pragma once

#include "gui/lists.h"
#include "gui/widgets.h"

#include <memory>

namespace fw {

constexpr int gui_keys = 12;

struct Tgui_keys : Tgui {
    std::shared_ptr<Tgui_vscr> vscr; // scr the first shown row, scrv 17, maxscr the rows
    int keylisten = -1;              // the row waiting for a key, -1 none

    static std::shared_ptr<Tgui_keys> Create(Tgui* parent, float x, float y);
    void draw() override;
    // Takes this frame's input as the waiting row's new key.
    void getkey();
};

} // namespace fw
