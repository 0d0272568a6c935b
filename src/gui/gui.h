// The GUI toolkit's widget model and frame cycle.
//
// The GUI is immediate: every frame each open window draws itself and its
// children, and the same draw hit-tests the mouse and the keys and writes a
// small event record (`guievent`, `guifocus`, ...) that the caller of
// `drawgui` reads in that same frame. `updategui`, at the next frame begin,
// clears or keeps each event by fixed rules, drags a grabbed window, applies
// the wheel and blinks the caret.
//
// Ownership: widgets are created once and live for the run. A window owns
// its children (`childs`), `guipopups` owns the open popups, and the event
// record's references (`guifocus`, `guilastfocus`, `guiwheel`, `guimodal`)
// share ownership too, so a widget that a click closed or a rebuild replaced
// stays valid for as long as anything still names it. A widget's `parent`
// is a plain pointer: a parent outlives its children (windows are never
// freed while the program runs; only the process reset drops them, after
// clearing every reference).
//
// Input names: the frame's `mousedown`[b] is the press of this frame,
// `mousehit`[b] the held state, `mouseafterhit`[b] the release and
// `mousehitprev`[b] the held state of the previous frame (base/framestate.h).
//
// Conventions every widget draw keeps:
//  - its screen position is trunc(parent.x + x), trunc(parent.y + y)
//    (`screenx`, `screeny`); windows and context menus use their own x, y;
//  - it is hovered when the mouse lies in its rectangle, both edges
//    inclusive (`mousein`), and `guitop` is 1; popups do not need `guitop`
//    to show hover, but take clicks only while it is 1 (see below); widgets
//    that test `active` also need `active` 1;
//  - colours come from `guicolor` with a level (255 focused or pressed, 200
//    hover, 150 normal, 100 disabled text and separators, 80 disabled
//    buttons, 60 backgrounds, 0 dark fills) and the window's `blendin`;
//  - outlines are four 1-pixel bars (`guioutline`); buttons, icon buttons
//    and context menus leave the corner pixels out;
//  - drawing is alpha-blended at alpha 1 unless the widget says otherwise,
//    glows are additive.
//
// Popups are drawn in every visible window's pass, after its children, so
// that they end up above the front window. They take clicks only in the
// front window's pass, where `guitop` is 1; in the other passes they are
// drawn with `guitop` 0. So one click reaches a popup once, however many
// windows are open.
#pragma once

#include "base/reclist.h"
#include "platform/audio.h"

#include <memory>
#include <string>
#include <vector>

namespace fw {

// Widget kind codes (`typ`).
constexpr int gui_win = 1, gui_lbl = 2, gui_btn = 3, gui_ibtn = 4, gui_in = 5, gui_chk = 6, gui_opt = 7,
              gui_tab = 8, gui_tb = 9, gui_list = 10, gui_vscr = 15, gui_hscr = 16, gui_col = 20,
              gui_img = 21, gui_rot = 22, gui_cm = 24, gui_combo = 26, gui_clist = 27, gui_alist = 28;

// Event codes (`guievent`) and what the next `updategui` does with them.
constexpr int guiev_none = 0;
constexpr int guiev_click = 1;       // cleared, `caretpos` 0
constexpr int guiev_enter = 2;       // `guievent` 0 only: the input keeps the keyboard
constexpr int guiev_grab = 3;        // drags the window in the menu while held, else cleared
constexpr int guiev_close = 4;       // cleared
constexpr int guiev_edit = 5;        // kept until the left button is pressed anywhere
constexpr int guiev_vdrag = 6;       // kept while the left button is held
constexpr int guiev_hdrag = 7;       // kept while the left button is held
constexpr int guiev_press = 8;       // kept while held or held in the previous frame
constexpr int guiev_link = 9;        // cleared
constexpr int guiev_menu = 10;       // cleared, `guieventtext` ""
constexpr int guiev_rightclick = 11; // cleared, `guieventtext` ""

struct Tgui_win;

// The base of every widget.
struct Tgui : std::enable_shared_from_this<Tgui> {
    int typ = 0;       // kind code, set by each Create
    std::string title; // window title, caption, tooltip, chosen entry ...
    float x = 0;       // relative to the parent (a window's and a context menu's: screen)
    float y = 0;
    int w = 0;
    int h = 0;
    int active = 0;  // 1 enabled, 0 dimmed and deaf
    int visible = 0; // 1 shown; a window is open exactly while 1
    Tgui* parent = nullptr;
    // The children in creation and drawing order; only windows have any.
    std::vector<std::shared_ptr<Tgui>> childs;
    int blendin = 0;     // brightness offset of a window and its children
    float overblend = 0; // hover glow of buttons, 0 to 0.3
    // 1 for a widget that lives in `guipopups` (set by `addpopup`): once it
    // has left that list, references to it are dropped at the next
    // `updategui`.
    int popup = 0;

    Tgui() = default;
    virtual ~Tgui() = default;
    Tgui(const Tgui&) = delete;
    Tgui& operator=(const Tgui&) = delete;

    // The per-frame draw and hit test. A bare `Tgui` draws nothing.
    virtual void draw() {}

    // Screen position: trunc(parent.x + x), trunc(parent.y + y); without a
    // parent its own x, y truncated.
    int screenx() const;
    int screeny() const;
    // The parent's `blendin` (a window's own for a window): the level offset
    // every colour of the widget takes.
    int parentblend() const;
    // A shared reference to this widget. Widgets that live as program
    // globals (not made by a Create) give a reference that owns nothing.
    std::shared_ptr<Tgui> ref();
};

// The scroll position every scroll bar has (Tgui_vscr and Tgui_hscr derive
// from it), so that the frame begin can turn the wheel's bar.
struct Tgui_bar : Tgui {
    int scr = 0;    // first row shown, or the slider's value
    int maxscr = 0; // rows in all
    int scrv = 0;   // rows that fit
};

// ---- The toolkit's state ---------------------------------------------------

// The open popups (context menus, a combo box's list and its scroll bar).
// Emptying it while it is walked is safe: the walk skips what was removed.
extern reclist<Tgui> guipopups;

extern int guievent;                       // event of this frame, 0 none
extern std::shared_ptr<Tgui> guifocus;     // the widget the event concerns; the keyboard's owner
extern std::shared_ptr<Tgui> guilastfocus; // `guifocus` before the last `setguievent`
extern std::string guieventtext;           // context-menu entry chosen (event 10)
extern std::string guilinktext;            // link clicked in a text box (event 9)
extern int guitop;                         // 1 while the widget drawn may take input
extern std::shared_ptr<Tgui_win> guimodal; // the modal window, null when none
extern int guidragx, guidragy;             // mouse minus window position when a drag began
extern std::shared_ptr<Tgui_bar> guiwheel; // the bar that takes this frame's wheel
extern int caretblink;                     // 1 while the caret shows; toggles every 300 ms
extern int caretblinktime;                 // clock of the last toggle
extern int caretpos;                       // caret of the focused text input

// ---- The frame cycle -------------------------------------------------------

// Frame begin, after the input was polled: caret, wheel, tooltip request,
// the event table, the drag; and drops references to popups that closed and
// a modal window that was hidden. An Escape pressed while popups are open
// closes them and is taken (`keyesc` 0).
void updategui();
// Draws every open window (the last one in front takes input), brings a
// clicked window behind forward, draws the effects and the tooltip. Called
// once a frame after the caller's own drawing.
void drawgui();
// `guilastfocus` := `guifocus`; `guifocus` := widget (may be null).
void setguievent(std::shared_ptr<Tgui> widget);
void setguievent(Tgui* widget);
// 1 when `guifocus` is a text input, else 1 when `guilastfocus` is one, else 0.
int guityping();
// 1 while the widget with the focus is a text input (key binds rest then).
int guifocusistextinput();

// ---- Helpers of every widget ------------------------------------------------

// A new visible widget of kind `typ` at (x, y) of `parent`, w x h, not yet
// added anywhere: the part every widget's Create shares.
template <class T> std::shared_ptr<T> newwidget(int typ, Tgui* parent, float x, float y, int w, int h) {
    auto widget = std::make_shared<T>();
    widget->typ = typ;
    widget->parent = parent;
    widget->x = x;
    widget->y = y;
    widget->w = w;
    widget->h = h;
    widget->visible = 1;
    return widget;
}

// Sets the drawing colour to the GUI colour (menu_red/green/blue) scaled by
// clamp(level + offset, 0, 255) / 255.
void guicolor(int level, int offset);
// Sets the drawing colour to (r, g, b) + offset, each held to 0..255.
void guicolorofs(int r, int g, int b, int offset);
// Whether the mouse lies in the rectangle, both edges inclusive.
bool mousein(int x, int y, int w, int h);
// A 1-pixel outline: the full rectangle, or with `cutcorners` the four
// corner pixels left out.
void guioutline(int x, int y, int w, int h, bool cutcorners);
// Asks for the text tooltip at the mouse this frame.
void requesttooltip(const std::string& text);
// Plays a GUI sound at full volume while menu_sfx is 1.
void guisound(const audio::SoundPtr& sound);
// Puts a popup into `guipopups` and marks it as one.
void addpopup(std::shared_ptr<Tgui> widget);
// Empties `guipopups`.
void clearpopups();

// Everything back to program start: no event, no focus, no popups.
void resetgui();

} // namespace fw
