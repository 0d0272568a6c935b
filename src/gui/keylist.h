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
    // Draws the rows and takes their clicks; while a row waits, runs getkey
    // once per frame and keeps the wheel from the scroll bars.
    void draw() override;
    // Takes this frame's input as the waiting row's new key: the lowest key
    // code 8 to 200 pressed, overridden by a mouse button (1 to 3), then the
    // wheel (290 away, 291 towards the user), then the console key (220).
    // Escape cancels the wait; a key bound elsewhere moves to this row.
    void getkey();

  private:
    // Whether `keylisten` still names a binding row of the rows read when
    // it began to wait.
    bool waiting() const;
    int listenreads = 0; // controlslistreads when the row began to wait
};

} // namespace fw
