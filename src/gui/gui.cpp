// The GUI's state and frame cycle: the event record and its table, the drag
// of a grabbed window, the wheel, the caret, and `drawgui`'s order of
// windows, effects and tooltip. See gui.h for the conventions.
#include "gui/gui.h"

#include "base/framestate.h"
#include "base/reset.h"
#include "base/state.h"
#include "base/timer.h"
#include "core/cmdline.h"
#include "core/media.h"
#include "core/settings.h"
#include "gui/tooltip.h"
#include "gui/window.h"
#include "platform/gfx.h"
#include "platform/input.h"
#include "world/sound.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

namespace fw {

reclist<Tgui> guipopups;
int guievent;
std::shared_ptr<Tgui> guifocus;
std::shared_ptr<Tgui> guilastfocus;
std::string guieventtext;
std::string guilinktext;
int guitop;
std::shared_ptr<Tgui_win> guimodal;
int guidragx, guidragy;
std::shared_ptr<Tgui_bar> guiwheel;
int caretblink;
int caretblinktime;
int caretpos;

namespace {

// The caret shows and hides every this many milliseconds.
constexpr int32_t caretperiod = 300;
// A dragged window keeps this much of its width on the screen, and its
// title bar between these heights.
constexpr int64_t dragkeep = 20;
constexpr int64_t dragtop = -5;
constexpr int64_t dragbottom = 470;

// A position from the widgets' floats truncated toward zero; NaN is 0 and
// far-off values are held where sums with sizes stay inside an int.
int screenint(double v) {
    if (std::isnan(v)) return 0;
    return static_cast<int>(std::clamp(v, -1.0e6, 1.0e6));
}

int clampint(int64_t v) {
    return static_cast<int>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

// The frame's event is over: no event and no focus.
void clearevent() {
    guievent = guiev_none;
    setguievent(nullptr);
}

// A reference to a popup that has left `guipopups` lets go of it.
template <class T> void dropclosedpopup(std::shared_ptr<T>& ref) {
    if (ref && ref->popup == 1 && !guipopups.live(ref.get())) ref.reset();
}

// The grabbed window follows the mouse, keeps 20 pixels on the screen and
// its title bar reachable, and the pointer is put back on the grab point.
void dragwindow(Tgui_win& win) {
    int64_t nx = int64_t(mousex) - guidragx;
    int64_t ny = int64_t(mousey) - guidragy;
    if (nx + win.w < dragkeep)
        nx = dragkeep - win.w;
    else if (nx + dragkeep > 640)
        nx = 640 - dragkeep;
    if (ny < dragtop)
        ny = dragtop;
    else if (ny + 10 > 480)
        ny = dragbottom;
    win.x = float(nx);
    win.y = float(ny);
    input::movemouse(clampint(nx + guidragx + originx), clampint(ny + guidragy + originy));
}

// The wheel's turn moves the bar, held to its rows; sums in 64 bits.
void turnwheel(Tgui_bar& bar, int delta) {
    if (delta == 0) return;
    int64_t scr = int64_t(bar.scr) + delta;
    const int64_t last = int64_t(bar.maxscr) - bar.scrv;
    if (scr < 0)
        scr = 0;
    else if (scr > last)
        scr = last;
    bar.scr = clampint(scr);
}

// The event of the previous frame, cleared or kept.
void ageevent() {
    switch (guievent) {
    case guiev_none:
        return;
    case guiev_click:
        clearevent();
        caretpos = 0;
        return;
    case guiev_enter:
        guievent = guiev_none; // the input keeps the keyboard
        return;
    case guiev_grab: {
        if (gamestate != gs_menu || mousehit[1] == 0) {
            clearevent();
            return;
        }
        auto* win = guifocus && guifocus->typ == gui_win ? static_cast<Tgui_win*>(guifocus.get()) : nullptr;
        if (!win) {
            guievent = guiev_none;
            return;
        }
        dragwindow(*win);
        return;
    }
    case guiev_edit:
        if (mousedown[1] != 0) clearevent();
        return;
    case guiev_vdrag:
    case guiev_hdrag:
        if (mousehit[1] == 0) clearevent();
        return;
    case guiev_press:
        if (mousehit[1] == 0 && mousehitprev[1] == 0) clearevent();
        return;
    case guiev_menu:
    case guiev_rightclick:
        clearevent();
        guieventtext.clear();
        return;
    default: // 4, 9 and codes of no meaning here
        clearevent();
        return;
    }
}

// drawgui's copy of the window order, kept between frames for its memory.
std::vector<std::shared_ptr<Tgui_win>> drawing;

} // namespace

int Tgui::screenx() const {
    return screenint(parent ? double(parent->x) + x : double(x));
}

int Tgui::screeny() const {
    return screenint(parent ? double(parent->y) + y : double(y));
}

int Tgui::parentblend() const {
    return parent ? parent->blendin : blendin;
}

std::shared_ptr<Tgui> Tgui::ref() {
    if (auto owned = weak_from_this().lock()) return owned;
    // A program global: it outlives every reference, so none needs to own it.
    return std::shared_ptr<Tgui>(std::shared_ptr<Tgui>{}, this);
}

void setguievent(std::shared_ptr<Tgui> widget) {
    guilastfocus = std::move(guifocus);
    guifocus = std::move(widget);
}

void setguievent(Tgui* widget) {
    setguievent(widget ? widget->ref() : nullptr);
}

int guityping() {
    if (guifocus && guifocus->typ == gui_in) return 1;
    return guilastfocus && guilastfocus->typ == gui_in ? 1 : 0;
}

int guifocusistextinput() {
    return guifocus && guifocus->typ == gui_in ? 1 : 0;
}

void updategui() {
    if (guimodal && guimodal->visible != 1) guimodal.reset();
    dropclosedpopup(guifocus);
    dropclosedpopup(guilastfocus);
    dropclosedpopup(guiwheel);

    if (clocksub(clockms, caretblinktime) > caretperiod) {
        caretblinktime = clockms;
        caretblink = 1 - caretblink;
    }
    if (guiwheel) {
        turnwheel(*guiwheel, wheeldelta);
        guiwheel.reset();
    }
    tooltipshow = 0;
    ageevent();
    // Escape closes an open drop-down list or context menu, and only that:
    // neither the window below nor the menu or game behind it sees it.
    if (keyesc != 0 && !guipopups.empty()) {
        clearpopups();
        keyesc = 0;
    }
}

void drawgui() {
    menuopen = 0;
    const Tgui_win* front = frontwindow();
    drawing.assign(guiwindows.begin(), guiwindows.end());
    for (const auto& win : drawing) {
        if (win->visible != 1) continue;
        guitop = win.get() == front ? 1 : 0;
        win->draw();
        menuopen += 1;
    }
    drawing.clear();

    Tgui_win::activate();

    gfx::setfont(fontbig);
    guifxlist.each([](Tgui_fx& fx) { fx.draw(); });
    gfx::setrotation(0);

    if (mousedx != 0 || mousedy != 0) tooltipshow = 0;
    if (tooltipshow == 1) {
        if (tooltiptime < INT32_MAX) tooltiptime += 1;
    } else {
        tooltiptime = 0;
        tooltipkind = 0;
    }
    if (tooltiptime > 19) drawtooltip();

    debugkey = -1;
}

void guicolor(int level, int offset) {
    const int64_t v = std::clamp<int64_t>(int64_t(level) + offset, 0, 255);
    gfx::setcolor(int(cfg::menu_red * v / 255), int(cfg::menu_green * v / 255), int(cfg::menu_blue * v / 255));
}

void guicolorofs(int r, int g, int b, int offset) {
    auto c = [offset](int v) { return int(std::clamp<int64_t>(int64_t(v) + offset, 0, 255)); };
    gfx::setcolor(c(r), c(g), c(b));
}

bool mousein(int x, int y, int w, int h) {
    return mousex >= x && int64_t(mousex) <= int64_t(x) + w && mousey >= y &&
           int64_t(mousey) <= int64_t(y) + h;
}

void guioutline(int x, int y, int w, int h, bool cutcorners) {
    const float fx = float(x), fy = float(y);
    if (cutcorners) {
        gfx::drawrect(fx + 1, fy, float(w - 2), 1);
        gfx::drawrect(fx, fy + 1, 1, float(h - 2));
        gfx::drawrect(fx + 1, fy + float(h - 1), float(w - 2), 1);
        gfx::drawrect(fx + float(w - 1), fy + 1, 1, float(h - 2));
    } else {
        gfx::drawrect(fx, fy, float(w - 1), 1);
        gfx::drawrect(fx, fy, 1, float(h - 1));
        gfx::drawrect(fx, fy + float(h - 1), float(w), 1);
        gfx::drawrect(fx + float(w - 1), fy, 1, float(h - 1));
    }
}

void requesttooltip(const std::string& text) {
    tooltipshow = 1;
    tooltip = text;
    tooltipx = clampint(int64_t(mousex) + 15);
    tooltipy = clampint(int64_t(mousey) + 5);
}

void guisound(const audio::SoundPtr& sound) {
    if (cfg::menu_sfx == 1) playsound(sound, 1.0f);
}

void addpopup(std::shared_ptr<Tgui> widget) {
    if (!widget) return;
    widget->popup = 1;
    guipopups.add(std::move(widget));
}

void clearpopups() {
    guipopups.freeall();
}

void resetgui() {
    clearvalues(guipopups, guievent, guifocus, guilastfocus, guieventtext, guilinktext, guitop, guimodal);
    clearvalues(guidragx, guidragy, guiwheel, caretblink, caretblinktime, caretpos, drawing);
}
const resetat registeredgui(resetstage::console, resetgui);

} // namespace fw
