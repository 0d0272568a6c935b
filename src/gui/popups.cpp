/*
 * Builds, draws and closes the context menu, the combo box and its drop-down list, on a fixed
 * screen of 640 x 480. Create measures and places a pop-up and adds it to `guipopups`; from then
 * on draw does both the painting and the mouse handling, using the same row heights as the sizing
 * code. A press on a combo box builds a list with the box as its parent, and a click on a row
 * writes the text back into the box's `title`. Results leave through the shared `guievent` state,
 * after which the pop-ups are cleared and the input flushed.
 */
#include "gui/popups.h"

#include "base/framestate.h"
#include "base/reset.h"
#include "core/draw.h"
#include "core/media.h"
#include "core/settings.h"
#include "gui/window.h"
#include "platform/gfx.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

namespace fw {

int cmopenx, cmopeny;

namespace {

int truncint(double v) {
    // The clamp comes before the cast because converting a double outside the int range is
    // undefined. Truncation goes toward zero, so -3.7 gives -3.
    return static_cast<int>(std::clamp(std::trunc(v), -2147483648.0, 2147483647.0));
}

} // namespace

void placemenu(float& x, float& y, int w, int h) {
    if (x <= 5) x = 5;
    // With x 600 and w 100 the sum is 705, so x becomes 535. This test runs after the left one and
    // wins: a menu wider than 630 ends up with x below 5.
    if (x + w + 5 >= 640) x = float(635 - w);
    if (y <= 5) y = 5;
    if (y + h + 5 >= 480) y = float(475 - h);
}

Tdropdown dropdownplace(int count, int above, int below) {
    Tdropdown d;
    // 64-bit, since 20 times a large count would overflow an int. A negative count is taken as
    // zero.
    const int64_t full = int64_t(20) * std::max(count, 0);
    auto rows = [&](int room) {
        // Whole rows of the room less 5 pixels, and never none.
        const int64_t fit = int64_t(20) * ((int64_t(room) - 5) / 20);
        return static_cast<int>(std::max<int64_t>(std::min(full, fit), 20));
    };
    // Up to 5 pixels too few still count as enough for the full list, and below is preferred when
    // both sides fit. Ten entries need 200: with 150 below and 300 above, the list opens above at
    // 200. With only 120 above, neither side fits, so it opens below with 20 * (145 / 20) = 140,
    // seven rows.
    if (int64_t(below) + 5 >= full) {
        d.below = true;
        d.height = static_cast<int>(full);
    } else if (int64_t(above) + 5 >= full) {
        d.below = false;
        d.height = static_cast<int>(full);
    } else if (above < below) {
        d.below = true;
        d.height = rows(below);
    } else {
        d.below = false;
        d.height = rows(above);
    }
    return d;
}

// ---- Context menu ---------------------------------------------------------------

std::shared_ptr<Tgui_cm> Tgui_cm::Create(Tgui* parent, float x, float y, std::vector<std::string> entries) {
    auto cm = newwidget<Tgui_cm>(gui_cm, parent, x, y, 0, 0);
    cm->button = std::move(entries);
    // The point as asked for, stored before placemenu can move the menu.
    cmopenx = truncint(x);
    cmopeny = truncint(y);
    const FontRef before = gfx::getfont();
    // textwidth depends on the current font, so the entries are measured in the font draw uses;
    // the caller's font is put back afterwards.
    gfx::setfont(fontmid);
    int widest = 0, separators = 0, rows = 0;
    for (const auto& e : cm->button) {
        if (e.empty()) {
            ++separators;
        } else {
            ++rows;
            widest = std::max(widest, gfx::textwidth(e));
        }
    }
    gfx::setfont(before);
    cm->w = std::max(100, widest + 10);
    // Must match the steps in draw: 3 pixels of margin at top and bottom, 5 for a separator, 18
    // for an entry. Three entries and one separator give 6 + 5 + 54 = 65.
    cm->h = 6 + 5 * separators + 18 * rows;
    placemenu(cm->x, cm->y, cm->w, cm->h);
    addpopup(cm);
    return cm;
}

std::shared_ptr<Tgui_cm> Tgui_cm::getcm() {
    std::shared_ptr<Tgui_cm> found;
    // The callback returns false to end the walk at the first match. The cast relies on `typ`
    // being gui_cm only for Tgui_cm objects.
    guipopups.each([&](Tgui& p) {
        if (p.typ != gui_cm) return true;
        found = std::static_pointer_cast<Tgui_cm>(p.ref());
        return false;
    });
    return found;
}

void Tgui_cm::draw() {
    const auto keep = ref(); // a click below empties the popups
    const int sx = truncint(x), sy = truncint(y), blend = parentblend();
    gfx::setblend(gfx::Blend::Alpha);
    gfx::setscale(1, 1);
    guicolor(60, blendin);
    gfx::setalpha(0.9f);
    gfx::drawrect(float(sx + 1), float(sy + 1), float(w - 2), float(h - 2));
    gfx::setalpha(1);
    guicolor(150, blend);
    guioutline(sx, sy, w, h, true);
    gfx::setfont(fontmid);
    int ry = sy + 3;
    for (const std::string& entry : button) {
        if (entry.empty()) {
            guicolor(150, blend);
            gfx::drawrect(float(sx + 1), float(ry + 2), float(w - 2), 1);
            ry += 5;
            continue;
        }
        if (mousein(sx, ry, w, 17)) {
            guicolor(90, blend);
            gfx::drawrect(float(sx + 3), float(ry), float(w - 6), 18);
            guicolor(255, blend);
            gfx::drawtext(entry, float(sx + 5), float(ry));
            if (guitop == 1 && mousedown[1]) {
                guievent = guiev_menu;
                // Copied before the pop-ups are cleared. The loop then carries on over `button`,
                // which `keep` holds alive.
                guieventtext = entry;
                clearpopups();
                flushinput(1);
            }
        } else {
            guicolor(150, blend);
            gfx::drawtext(entry, float(sx + 5), float(ry));
        }
        ry += 18;
    }
    gfx::setfont(fontbig);
    // Any other click closes the menu and reaches nothing else.
    if (guitop == 1 && (mousedown[1] || mousedown[2])) {
        clearpopups();
        flushinput(1);
    }
}

// ---- Combo box --------------------------------------------------------------------

std::shared_ptr<Tgui_combo> Tgui_combo::Create(Tgui* parent, std::vector<std::string> entries, float x,
                                               float y, int w) {
    auto combo = newwidget<Tgui_combo>(gui_combo, parent, x, y, w, 20);
    combo->combo = std::move(entries);
    combo->active = 1;
    if (parent) parent->childs.push_back(combo);
    return combo;
}

// `title` stays as it was, so a text missing from the new entries is still shown until setid or a
// choice replaces it.
void Tgui_combo::reset(std::vector<std::string> entries, float nx, float ny, int nw) {
    combo = std::move(entries);
    x = nx;
    y = ny;
    w = nw;
    visible = 1;
}

int Tgui_combo::selid() const {
    return selindex(combo, title);
}

void Tgui_combo::setid(int index) {
    // Only the text is stored, not the index, so entries with equal text can't be told apart
    // afterwards.
    if (index >= 0 && size_t(index) < combo.size()) title = combo[size_t(index)];
}

void Tgui_combo::draw() {
    const int sx = screenx(), sy = screeny(), blend = parentblend();
    gfx::setblend(gfx::Blend::Alpha);
    gfx::setalpha(1);
    const bool hover = guitop == 1 && active == 1 && mousein(sx, sy, w, h);
    if (hover && mousedown[1]) {
        // Opening reports guiev_edit, not guiev_click, so a handler waiting for a choice doesn't
        // act yet. An empty box reports the press too but opens no list.
        guievent = guiev_edit;
        setguievent(this);
        guisound(snd_wpnmoveselect);
        if (!combo.empty()) opendropdown();
    }
    const bool focused = guifocus.get() == this;
    guicolor(focused ? 255 : hover ? 200 : active == 1 ? 150 : 100, blend);
    guioutline(sx, sy, w, h, false);
    gfx::setalpha(0.3f);
    guicolor(0, blend);
    gfx::drawrect(float(sx + 1), float(sy + 1), float(w - 17), float(h - 2));
    gfx::setalpha(1);
    guicolor(hover || focused ? 50 : 30, blend);
    gfx::drawrect(float(sx + w - 15), float(sy + 1), 14, float(h - 2));
    guicolor(80, blend);
    gfx::drawrect(float(sx + w - 16), float(sy + 1), 1, float(h - 2));
    guicolor(hover || focused ? 150 : 80, blend);
    gfx::drawtext("+", float(sx + w - 13), float(sy));
    guicolor(focused ? 255 : active == 1 ? 150 : 100, blend);
    // Limits the title to the part left of the button; the full screen is set again right after
    // drawing it.
    rect(sx, sy, w - 18, h);
    gfx::drawtext(title, float(sx + 2), float(sy - 1 + h / 2 - gfx::textheight(title) / 2));
    rect(0, 0, 640, 480);
    if (hover && !focused && !title.empty()) requesttooltip(title);
}

void Tgui_combo::opendropdown() {
    // The list opens on the side with room for all entries, else on the
    // larger side with as many whole rows as fit.
    const double py = parent ? parent->y : 0, px = parent ? parent->x : 0;
    const int above = truncint(py + y);
    const int below = truncint(480 - (py + y + 20));
    // The cap keeps 20 pixels per entry at no more than 2,000,000,000, which fits an int.
    const Tdropdown d = dropdownplace(int(std::min<size_t>(combo.size(), 100000000)), above, below);
    // The list is placed relative to the combo box, whose own position is relative to the window,
    // so only the window's offset goes in here. For a box at y 100 in a window at y 10, a list
    // below gets 30 and appears at 130, the field's lower edge.
    const int top = d.below ? truncint(py + 20) : truncint(py - d.height);
    auto list = Tgui_clist::Create(this, float(truncint(px)), float(top), w, d.height);
    list->list = combo;
    list->vscr->maxscr = static_cast<int>(list->list.size());
    list->sel = title;
    // Comes last because centering needs the entries, the selected text and the visible row count.
    list->centersel();
    if (cfg::menu_gfx > 0) Tgui_fx::Create(list.get(), 1);
}

// ---- Drop-down list -----------------------------------------------------------------

std::shared_ptr<Tgui_clist> Tgui_clist::Create(Tgui* parent, float x, float y, int w, int h) {
    auto list = newwidget<Tgui_clist>(gui_clist, parent, x, y, w, h);
    addpopup(list);
    // The bar gets the same parent as the list, not the list itself, so both positions are
    // measured from the same origin.
    list->vscr = Tgui_vscr::Create(parent, x + float(w - 16), y, h);
    list->vscr->scrv = h / 20;
    addpopup(list->vscr);
    return list;
}

void Tgui_clist::centersel() {
    if (vscr) vscr->scr = centerrow(list, sel, vscr->scrv);
}

int Tgui_clist::selid() const {
    return selindex(list, sel);
}

void Tgui_clist::draw() {
    const auto keep = ref(); // a click below empties the popups
    const int sx = screenx(), sy = screeny(), blend = parentblend();
    // Opaque: the widgets below must not show through the entries.
    drawlistframe(sx, sy, w, h, blend, 1.0f, 60);
    rect(sx + 1, sy + 1, w - 18, h - 2);
    const int first = vscr ? firstrow(vscr->scr, vscr->maxscr, vscr->scrv, int64_t(list.size())) : 0;
    // The last y at which a whole row still fits. With h 140 the rows start at offsets 0 to 120,
    // seven in all; the check follows the drawing, so one row appears even in a lower list.
    const int64_t bottom = int64_t(sy) + h - 20;
    int64_t ry = sy;
    for (size_t i = size_t(first); i < list.size(); ++i) {
        const int y = static_cast<int>(ry);
        const bool hover = mousein(sx, y, w - 18, 19);
        if (hover || list[i] == sel) {
            guicolor(90, blend);
            gfx::drawrect(float(sx + 1), float(y + 1), float(w - 17), 20);
            guicolor(255, blend);
        } else {
            guicolor(150, blend);
        }
        gfx::drawtext(list[i], float(sx + 5), float(y + 1));
        if (hover && guitop == 1 && mousedown[1] && parent) {
            // The choice goes straight into the combo box and the event names that box, so its
            // window never deals with the list.
            parent->title = list[i];
            guievent = guiev_click;
            setguievent(parent);
            clearpopups();
            flushinput(1);
        }
        ry += 20;
        if (ry > bottom) break;
    }
    rect(0, 0, 640, 480);
    gfx::setscale(1, 1);
    // A press off the list closes it; one on its scroll bar scrolls it.
    if (guitop != 1) return;
    // A left press outside the 16-pixel bar column closes the list. A right press closes it
    // anywhere, but only without a left press at the same time.
    if ((mousedown[1] && !mousein(sx + w - 16, sy, 16, h)) || (!mousedown[1] && mousedown[2])) {
        clearpopups();
        flushinput(1);
    }
}

void resetpopups() {
    clearvalues(cmopenx, cmopeny);
}
// A global object, so constructing it is what registers resetpopups for the console stage.
const resetat registeredpopups(resetstage::console, resetpopups);

} // namespace fw
