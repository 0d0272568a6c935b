#include "gui/window.h"

#include "base/reset.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace fw {

namespace {

// Built on first use, so that windows defined in any file can register
// while the program's globals are made, and outlives them.
std::vector<Tgui_win*>& allwindows() {
    static std::vector<Tgui_win*> list;
    return list;
}

} // namespace

std::vector<std::shared_ptr<Tgui>> guipopups;

Tgui_win::Tgui_win(std::string wintitle, float winx, float winy, int winw, int winh) {
    title = std::move(wintitle);
    x = winx;
    y = winy;
    w = winw;
    h = winh;
    typ = 1;
    allwindows().push_back(this);
}

Tgui_win::~Tgui_win() {
    std::erase(allwindows(), this);
}

// Stand-in: also starts the window's opening effect, moves it to (x, y)
// unless both are 0 and gives it the top of the window order (src/gui).
void Tgui_win::open(int, int) {
    visible = 1;
}
// Stand-in: also runs the closing effect when asked and hands the input
// focus back (src/gui).
void Tgui_win::close(int) {
    visible = 0;
}
// Stand-in: moves the window to the top of the window order (src/gui). With
// a single order of nothing, nothing changes.
void Tgui_win::tofront() {}
// Stand-in: also gives `other` this window's place and the top of the
// window order (src/gui).
void Tgui_win::swap(Tgui_win& other) {
    visible = 0;
    other.visible = 1;
}
// Stand-in: also empties the open pop-up menus and hands the focus back
// (src/gui).
void Tgui_win::closeall() {
    for (Tgui_win* win : allwindows()) win->visible = 0;
}

int Tgui_win::covers(int px, int py) {
    // In doubles, so that no window size a caller sets can overflow the sums.
    const double mx = px, my = py;
    for (const Tgui_win* win : allwindows())
        if (win->visible == 1 && mx >= win->x && mx <= double(win->x) + win->w && my >= win->y &&
            my <= double(win->y) + win->h)
            return 1;
    return 0;
}

// Where the option dialogs and the game information window open.
Tgui_win optionswin("", 20, 20, 600, 440);
Tgui_win serveroptionswin("", 20, 20, 600, 440);
Tgui_win gameinfowin("", 20, 20, 600, 440);

void resetwindows() {
    for (Tgui_win* win : {&optionswin, &serveroptionswin, &gameinfowin}) win->visible = 0;
    clearvalues(guipopups);
}

} // namespace fw
