// GUI windows and the short-lived effects drawn over them.
//
// A window is the only top-level widget: it draws its body, title bar and
// close button, then its children, then (while any are open) the popups. It
// is opened and closed, never destroyed. `guiwindows` holds every window in
// drawing order, so its last visible one is the front window that takes
// input; opening, raising, a title-bar grab and a click on a window behind
// move a window to the end. `drawgui` walks a copy of that order, so a move
// made while it draws counts from the next frame.
//
// Windows come two ways: made by `Tgui_win::Create` (owned by the list), or
// defined as program globals (`Tgui_win hudmenuwin(...)`), which register
// themselves for the life of the program and keep their place in the order
// of registration across a process reset.
//
// Effects (`Tgui_fx`) live in `guifxlist`, a record list: a finished effect
// removes itself while the list is walked.
#pragma once

#include "gui/gui.h"

#include <memory>
#include <string>
#include <vector>

namespace fw {

struct Tgui_win : Tgui {
    int activefade = 0;   // 0 normal down to -100 while behind the front window
    int xbutton = 0;      // 1: the title bar has a close button
    int moveable = 0;     // 1: the title bar can be grabbed
    int loading = 0;      // 1: the title shows the spinner and cycling dots
    int loading_rot = 0;  // spinner angle
    int loading_dots = 0; // dots after the title, 0 to 3

    // A window defined as a program global: closed, with a close button and
    // a grabbable title bar, registered at the end of `guiwindows` for the
    // life of the program.
    Tgui_win(std::string wintitle, float winx, float winy, int winw, int winh);
    ~Tgui_win() override;
    Tgui_win(const Tgui_win&) = delete;
    Tgui_win& operator=(const Tgui_win&) = delete;

    // A new closed window with a close button and a grabbable title bar,
    // appended to `guiwindows`, which owns it.
    static std::shared_ptr<Tgui_win> Create(std::string wintitle, float winx, float winy, int winw, int winh);

    void draw() override;
    // Shows the window and brings it to the front (unless another window is
    // modal); modal 1 makes it the modal window; silent 1 plays no sound.
    void open(int modal, int silent);
    // Hides the window; fx 1 with the closing ghost and sound.
    void close(int fx);
    // Brings the window to the front unless another window is modal.
    void tofront();
    // Hides this window at once and opens `other` silently, not modal.
    void swap(Tgui_win& other);
    // Hides every window and drops the popups, the modal window and the focus.
    static void closeall();
    // A left press on a window behind the front one brings it forward (and
    // may start a drag), reaching none of its widgets. Once a frame, after
    // all windows are drawn.
    static void activate();
    // 1 when some open window contains the screen point (edges count as
    // inside), else 0.
    static int covers(int px, int py);

  private:
    bool global = false; // defined as a program global, not made by Create
    struct unlisted {};
    Tgui_win(unlisted, std::string wintitle, float winx, float winy, int winw, int winh);
};

// Every window in drawing order; the last visible one is in front.
extern std::vector<std::shared_ptr<Tgui_win>>& guiwindows;

// Moves a window to the end of `guiwindows` (the front).
void windowtofront(const Tgui_win& win);
// The front window: the last visible one, null when none is open.
Tgui_win* frontwindow();
// Draws the window body (rounded corners and the fill between them) of a
// window or its closing ghost at (x, y), w x h, in the current colour.
void drawwindowbody(float x, float y, int w, int h);

// The kinds of a short-lived effect over all windows: the ghost of a
// closing window, a click flash, an option's round flash, a falling
// particle, a flying character (`w` its code) and a blinking highlight.
enum guifxkinds : int {
    guifx_ghost = 0,
    guifx_click = 1,
    guifx_optionflash = 2,
    guifx_particle = 3,
    guifx_character = 4,
    guifx_highlight = 5,
};

// A short-lived effect over all windows, of a `guifxkinds` kind.
struct Tgui_fx {
    float x = 0, y = 0;
    int w = 0, h = 0;
    float alpha = 0; // remaining opacity; the effect ends at 0 or below
    int typ = 0;
    int r = 0, g = 0, b = 0;
    float xs = 0, ys = 0;
    float rot = 0, rots = 0;

    // A new effect of `kind` at full opacity in `guifxlist`; with a widget,
    // its size and (for every kind but 0) its screen position.
    static Tgui_fx& Create(const Tgui* widget, int kind);
    // Moves the effect one frame on and draws it, or ends it once spent.
    void draw();
    // Ends every effect.
    static void clear();
};

extern reclist<Tgui_fx> guifxlist;

// The game information window.
extern Tgui_win gameinfowin;

// Windows made by Create dropped, the global ones closed, unfaded and back
// in their order of registration, no effects: as at program start.
void resetwindows();

} // namespace fw
