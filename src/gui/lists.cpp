/*
 * Draws scroll bars and text lists and turns the pointer over them into a scroll position, a
 * selection and a GUI event. Owners, centersel and drags write a bar's scr; the bar's draw clamps
 * it and places the thumb, while a list reads it through firstrow, which clamps for itself because
 * the list is drawn before its bar. A drag therefore moves the rows one frame later. Both lists
 * share drawlist, which treats entries differently when given column offsets.
 */
#include "gui/lists.h"

#include "base/framestate.h"
#include "base/text.h"
#include "core/draw.h"
#include "gui/widgets.h"
#include "platform/gfx.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace fw {

namespace {

int narrow(int64_t v) {
    return static_cast<int>(std::clamp<int64_t>(v, INT_MIN, INT_MAX));
}

} // namespace

// The upper bound is applied last and so wins when the two conflict: scr = 5 with 10 rows and 17
// in view gives -7, not 0. With 40 rows, scr = 50 gives 23.
int clampscroll(int64_t scr, int maxscr, int scrv) {
    if (scr < 0) scr = 0;
    const int64_t last = int64_t(maxscr) - scrv;
    if (scr > last) scr = last;
    return narrow(scr);
}

// With scr = 90, maxscr = 100 and scrv = 17 but only 30 entries left, the cap at 30 gives 13. The
// final clamp lifts a negative result to 0, so callers can convert it to size_t without wrapping.
int firstrow(int scr, int maxscr, int scrv, int64_t count) {
    const int64_t rows = std::clamp<int64_t>(count, 0, INT_MAX);
    const int first = clampscroll(scr, static_cast<int>(std::min<int64_t>(maxscr, rows)), scrv);
    return narrow(std::clamp<int64_t>(first, 0, rows));
}

Tthumb thumbgeometry(int len, int scr, int maxscr, int scrv) {
    Tthumb t;
    const int64_t track = int64_t(len) - 4;
    const int64_t range = int64_t(maxscr) - scrv;
    // The rows all fit: the thumb fills the track between its 2-pixel margins, and the division by
    // range below is not reached with 0.
    if (range < 1) {
        t.len = narrow(track);
        t.pos = 2;
        return t;
    }
    // The thumb's share of the track is the view's share of the rows: len 340, 100 rows and 17 in
    // view give 336 * 17 / 100 = 57. At scr = 83 its pos is 281, so it ends at 338, 2 short of the
    // bar's end.
    int64_t n = maxscr > 0 ? track * scrv / maxscr : track;
    n = std::max<int64_t>(std::min(n, track), 12);
    t.len = narrow(n);
    // In doubles: an owner's `scr` may lie anywhere.
    const double pos = std::trunc(2.0 + double(track - n) * double(scr) / double(range));
    // Clamped while still a double, since converting an out-of-range double to an integer is
    // undefined.
    t.pos = narrow(static_cast<int64_t>(std::clamp(pos, double(INT_MIN), double(INT_MAX))));
    return t;
}

int dragscroll(int mouse, int start, int len, int thumblen, int maxscr, int scrv) {
    const int64_t room = int64_t(len) - thumblen;
    double f = 0;
    // For start = 100, len = 340 and a 57-pixel thumb, the fraction runs from 0 at mouse 128 to 1
    // at 411; mouse 270 gives about 0.50, which over a range of 83 is row 41.
    if (room != 0) f = (double(mouse) - (double(start) + thumblen / 2)) / double(room);
    f = std::clamp(f, 0.0, 1.0);
    const int64_t range = int64_t(maxscr) - scrv;
    return clampscroll(static_cast<int64_t>(std::trunc(double(range) * f)), maxscr, scrv);
}

// ---- Scroll bars ------------------------------------------------------------

void drawlistframe(int sx, int sy, int w, int h, int blend, float alpha, int level) {
    gfx::setblend(gfx::Blend::Alpha);
    gfx::setalpha(alpha);
    guicolor(level, blend);
    // w includes the 16-pixel bar: at w = 200 the edges are 184 wide and the bar begins at 184.
    gfx::drawrect(float(sx + 1), float(sy + 1), float(w - 17), float(h - 2));
    gfx::setalpha(1);
    guicolor(150, blend);
    gfx::drawrect(float(sx), float(sy), float(w - 16), 1);
    gfx::drawrect(float(sx), float(sy), 1, float(h - 1));
    gfx::drawrect(float(sx), float(sy + h - 1), float(w - 16), 1);
}

std::shared_ptr<Tgui_vscr> Tgui_vscr::Create(Tgui* parent, float x, float y, int h) {
    auto bar = newwidget<Tgui_vscr>(gui_vscr, parent, x, y, 0, h);
    bar->active = 1;
    if (parent && parent->typ == gui_win) parent->childs.push_back(bar);
    return bar;
}

namespace {

// The thumb: a half-transparent body with light top and left edges and dark
// bottom and right edges, at (x, y) of `w` x `h` pixels.
void drawthumb(int x, int y, int w, int h, int blend) {
    guicolor(100, blend);
    gfx::setalpha(0.5f);
    gfx::drawrect(float(x), float(y), float(w), float(h));
    gfx::setalpha(1);
    gfx::drawrect(float(x), float(y), float(w), 1);
    gfx::drawrect(float(x), float(y), 1, float(h));
    guicolor(0, blend);
    gfx::drawrect(float(x + w - 1), float(y + 1), 1, float(h - 1));
    gfx::drawrect(float(x + 1), float(y + h - 1), float(w - 1), 1);
}

} // namespace

void Tgui_vscr::draw() {
    scr = clampscroll(scr, maxscr, scrv);
    const int sx = screenx(), sy = screeny(), blend = parentblend();
    gfx::setblend(gfx::Blend::Alpha);
    gfx::setalpha(1);
    bool hover = false;
    if (guitop == 1 && active == 1) {
        guiwheel = std::static_pointer_cast<Tgui_bar>(ref());
        hover = mousein(sx, sy, 16, h);
    }
    guicolor(150, blend);
    gfx::drawrect(float(sx), float(sy), 16, float(h));
    guicolor(hover || guifocus.get() == this ? 40 : 0, blend);
    gfx::drawrect(float(sx + 1), float(sy + 1), 14, float(h - 2));
    const Tthumb t = thumbgeometry(h, scr, maxscr, scrv);
    // Hover starts the drag; the event and focus test keeps it going once the pointer has left the
    // bar. t predates the change to scr, so the thumb follows on the next frame.
    if ((hover || (guievent == guiev_vdrag && guifocus.get() == this)) && mousehit[1]) {
        scr = dragscroll(mousey, sy, h, t.len, maxscr, scrv);
        guievent = guiev_vdrag;
        setguievent(this);
    }
    drawthumb(sx + 2, sy + t.pos, 12, t.len, blend);
}

std::shared_ptr<Tgui_hscr> Tgui_hscr::Create(Tgui* parent, float x, float y, int w) {
    auto bar = newwidget<Tgui_hscr>(gui_hscr, parent, x, y, w, 0);
    if (parent && parent->typ == gui_win) parent->childs.push_back(bar);
    return bar;
}

// Works like the vertical bar's draw along the other axis, but does not look at active.
void Tgui_hscr::draw() {
    scr = clampscroll(scr, maxscr, scrv);
    const int sx = screenx(), sy = screeny(), blend = parentblend();
    gfx::setblend(gfx::Blend::Alpha);
    gfx::setalpha(1);
    const bool hover = guitop == 1 && mousein(sx, sy, w, 16);
    guicolor(150, blend);
    gfx::drawrect(float(sx), float(sy), float(w), 16);
    guicolor(hover || guifocus.get() == this ? 40 : 0, blend);
    gfx::drawrect(float(sx + 1), float(sy + 1), float(w - 2), 14);
    const Tthumb t = thumbgeometry(w, scr, maxscr, scrv);
    if ((hover || (guievent == guiev_hdrag && guifocus.get() == this)) && mousehit[1]) {
        scr = dragscroll(mousex, sx, w, t.len, maxscr, scrv);
        guievent = guiev_hdrag;
        setguievent(this);
    }
    drawthumb(sx + t.pos, sy + 2, t.len, 12, blend);
}

// ---- Lists --------------------------------------------------------------------

int centerrow(const std::vector<std::string>& list, const std::string& sel, int scrv) {
    if (sel.empty()) return 0;
    int64_t n = int64_t(list.size());
    const int i = selindex(list, sel);
    // Index 30 with 17 rows in view gives 31 - 8 = 23. A selection missing from the list leaves n
    // at the list's size, which scrolls as if the last entry were selected.
    if (i >= 0) n = int64_t(i) + 1;
    return narrow(n - scrv / 2);
}

int selindex(const std::vector<std::string>& list, const std::string& sel) {
    if (sel.empty()) return -1;
    auto it = std::find(list.begin(), list.end(), sel);
    return it == list.end() ? -1 : narrow(it - list.begin());
}

std::shared_ptr<Tgui_list> Tgui_list::Create(Tgui* parent, float x, float y, int w, int h) {
    auto list = newwidget<Tgui_list>(gui_list, parent, x, y, w, h);
    list->addbar();
    return list;
}

void Tgui_list::addbar() {
    // The list has to join childs before the bar is created, or the bar would come first in the
    // order.
    if (parent) parent->childs.push_back(ref());
    vscr = Tgui_vscr::Create(parent, x + float(w - 16), y, h);
    vscr->scrv = h / 20;
}

void Tgui_list::centersel() {
    if (vscr) vscr->scr = centerrow(list, sel, vscr->scrv);
}

int Tgui_list::selid() const {
    return selindex(list, sel);
}

void Tgui_list::selecttext(const std::string& text) {
    // This also remains for an empty text, which selindex does not look up.
    sel = "-1";
    if (selindex(list, text) >= 0) sel = text;
}

void Tgui_list::draw() {
    drawlist(nullptr);
}

void Tgui_list::drawlist(const std::vector<int>* columns) {
    const int sx = screenx(), sy = screeny(), blend = parentblend();
    drawlistframe(sx, sy, w, h, blend, 0.3f, 0);
    rect(sx + 1, sy + 1, w - 18, h - 2);

    // Rows stop once the next one would not fit wholly.
    const int64_t bottom = int64_t(sy) + h - 20;
    const int first = vscr ? firstrow(vscr->scr, vscr->maxscr, vscr->scrv, int64_t(list.size())) : 0;
    int64_t ry = sy;
    for (size_t i = size_t(first); i < list.size(); ++i) {
        const std::string& entry = list[i];
        const int y = narrow(ry);
        if (columns && !entry.empty() && entry[0] == ':') {
            // A group header: a bar fading downwards, never chosen.
            gfx::setblend(gfx::Blend::Light);
            for (int k = 0; k < 20; ++k) {
                guicolor(60 - 2 * k, blend);
                gfx::drawrect(float(sx + 1), float(y + 1 + k), float(w - 16), 1);
            }
            guicolor(200, blend);
            gfx::setblend(gfx::Blend::Alpha);
            gfx::drawtext(mid(entry, 2), float(sx + 5), float(y + 1));
        } else {
            // The width stops short of the bar at w - 16, so a press on the bar does not select
            // the row beside it.
            const bool hover = guitop == 1 && mousein(sx, y, w - 18, 19);
            const bool chosen = entry == sel;
            if (hover || chosen) {
                guicolor(255, blend);
                gfx::setblend(gfx::Blend::Light);
                gfx::setalpha(chosen ? 0.2f : 0.1f);
                gfx::drawrect(float(sx + 1), float(y + 1), float(w - 17), 20);
                gfx::setblend(gfx::Blend::Alpha);
                gfx::setalpha(1);
            } else {
                guicolor(150, blend);
            }
            if (columns) {
                const std::vector<std::string> parts = split(entry, "\xA6");
                // Parts beyond the given offsets are not drawn; an entry with fewer parts leaves
                // its last columns blank.
                for (size_t j = 0; j < parts.size() && j < columns->size(); ++j)
                    gfx::drawtext(parts[j], float(sx + (*columns)[j]), float(y + 1));
            } else {
                // A longer entry is squeezed into its row (as a button
                // squeezes its caption) rather than cut under the bar.
                gfx::setscale(squeezescale(gfx::textwidth(entry), w - 25), 1);
                gfx::drawtext(entry, float(sx + 5), float(y + 1));
                gfx::setscale(1, 1);
            }
            if (hover) {
                if (mousedown[1]) {
                    sel = entry;
                    guievent = guiev_click;
                    setguievent(this);
                } else if (mousedown[2]) {
                    sel = entry;
                    guievent = guiev_rightclick;
                    setguievent(this);
                }
            }
        }
        ry += 20;
        // Tested after drawing, so even a list under 20 pixels high shows one row. With h = 342
        // and sy = 0, bottom is 322: the 17 rows at 0 to 320 are drawn and 340 stops the loop.
        if (ry > bottom) break;
    }
    rect(0, 0, 640, 480);
    gfx::setscale(1, 1);
}

std::shared_ptr<Tgui_alist> Tgui_alist::Create(Tgui* parent, float x, float y, int w, int h,
                                               std::vector<int> offsets) {
    auto list = newwidget<Tgui_alist>(gui_alist, parent, x, y, w, h);
    list->offset = std::move(offsets);
    list->addbar();
    return list;
}

void Tgui_alist::draw() {
    drawlist(&offset);
    const int sx = screenx(), sy = screeny();
    gfx::setalpha(0.2f);
    guicolor(150, parentblend());
    // Starts at 1 because the first column needs no line to its left; each line stands 3 pixels
    // before its column's text.
    for (size_t j = 1; j < offset.size(); ++j)
        gfx::drawrect(float(sx + offset[j] - 3), float(sy + 1), 1, float(h - 2));
    gfx::setalpha(1);
    gfx::setscale(1, 1);
}

} // namespace fw
