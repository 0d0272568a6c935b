/*
 * Shows the console's line store in a window and opens or closes that window. On each draw the
 * output box compares the store with its own copy, drops the rows of lines that left and wraps
 * those that came. Until buildconsolewindow() has made the window, toggling only flushes the
 * input.
 */
#include "gui/consolewindow.h"

#include "base/framestate.h"
#include "base/reset.h"
#include "base/state.h"
#include "core/conlog.h"
#include "core/lang.h"
#include "core/media.h"
#include "gui/menuwindows.h"
#include "gui/textmeasure.h"

#include <algorithm>
#include <utility>

namespace fw {

std::shared_ptr<Tgui_win> conwin;

// shown and rowsof run in parallel, one entry per store line, so both must be pushed and popped
// together.
void Tconsolebox::follow() {
    // The box emptied from outside (its context menu) empties the console.
    if (lines.empty() && !shown.empty()) conlines.clear();
    if (shown != conlines) {
        // The store drops lines at its front and adds them at its back: find
        // how many of the lines shown are gone, so that the rest stay wrapped.
        size_t gone = 0;
        // With shown A B C and conlines B C D, gone stops at 1 and only D is wrapped; with no
        // match it reaches shown.size() and all rows go. The size test must come first, or
        // std::equal could read past the end of conlines.
        while (gone < shown.size() &&
               !(shown.size() - gone <= conlines.size() &&
                 std::equal(shown.begin() + std::ptrdiff_t(gone), shown.end(), conlines.begin())))
            ++gone;
        for (size_t i = 0; i < gone; ++i) {
            // After an outside emptying rowsof still counts rows that lines no longer has, hence
            // the cap.
            const size_t rows = std::min(size_t(rowsof.front()), lines.size());
            lines.erase(lines.begin(), lines.begin() + std::ptrdiff_t(rows));
            rowsof.pop_front();
            shown.pop_front();
        }
        Tcharwidths widths(small == 1 ? fontsmall : fontbig);
        for (size_t i = shown.size(); i < conlines.size(); ++i) {
            std::vector<std::string> pieces = wrapline(conlines[i], static_cast<long long>(w) - 24, widths);
            rowsof.push_back(int(pieces.size()));
            for (std::string& p : pieces) lines.push_back(std::move(p));
            shown.push_back(conlines[i]);
        }
        // A box keeps at most tbmaxlines rows: the oldest lines' go first.
        while (lines.size() > size_t(tbmaxlines) && !rowsof.empty()) {
            // The cut may fall inside a line: one with 5 rows, 2 too many, keeps 3 and stays in
            // shown.
            const size_t rows = std::min(size_t(rowsof.front()), lines.size() - size_t(tbmaxlines));
            lines.erase(lines.begin(), lines.begin() + std::ptrdiff_t(rows));
            rowsof.front() -= int(rows);
            if (rowsof.front() == 0) {
                rowsof.pop_front();
                shown.pop_front();
            }
        }
        update();
    }
    if (conscrolldown == 1 && vscr) {
        vscr->scr = vscr->maxscr;
        conscrolldown = 0;
    }
}

void Tconsolebox::draw() {
    follow();
    Tgui_tb::draw();
}

void buildconsolewindow() {
    rebuildwindows({&conwin}, [] {
        conwin = Tgui_win::Create(langtexts[1], 200, 10, 550, 450); // 1 "Console"
        // The new box has an empty shown, so its first follow() wraps the whole store instead of
        // clearing it.
        auto box = newwidget<Tconsolebox>(gui_tb, conwin.get(), 16, 25, 518, 384);
        conwin->childs.push_back(box);
        box->vscr = Tgui_vscr::Create(conwin.get(), 16 + 518 - 16, 25, 384);
        box->border = 1;
        box->small = 1;
        box->update();
        conbox = std::move(box);
        coninput = Tgui_in::Create(conwin.get(), 16, 414, 518, 20);
    });
}

void toggleconsole() {
    flushinput(1);
    if (!conwin) return;
    if (conwin->visible == 0) {
        conwin->x = 5;
        conwin->y = 5;
        conwin->open(0, 0);
        // Counts the window as open at once; drawgui() recounts from 0.
        menuopen += 1;
        coninput->visible = 1;
        setguievent(coninput);
    } else {
        conwin->close(1);
    }
}

void menuconsolekey() {
    if (keyconsole == 1) toggleconsole();
}

bool gameconsolekey() {
    if (keyconsole != 1 || !conwin || conwin->visible == 0 || guifocusistextinput() == 0) return false;
    toggleconsole();
    return true;
}

void resetconsolewindow() {
    clearvalues(conwin);
}
const resetat registeredconsolewindow(resetstage::console, resetconsolewindow);

} // namespace fw
