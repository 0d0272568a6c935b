// Scroll bars and the two text lists.
//
// A scroll bar holds a first row (`scr`) over `maxscr` rows of which `scrv`
// fit. Owners write all three freely, so every reader clamps `scr` before it
// indexes a row, and the arithmetic on them is done wide enough that no
// value an owner, the wheel or a drag produces can overflow. A list shows its
// entries from the first row on in 20-pixel rows and keeps the selection as
// a text, so that it survives refills.
#pragma once

#include "gui/gui.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace fw {

// ---- Scroll arithmetic ----------------------------------------------------

// `scr` raised to 0, then lowered to `maxscr` - `scrv`. With fewer rows than
// fit the result is negative, which the owners read as 0.
int clampscroll(int64_t scr, int maxscr, int scrv);
// The first row to index in a list of `count` rows: the clamp above over at
// most `count` rows, and never below 0, so a shrunken list shows its last
// page even before its owner lowers `maxscr`.
int firstrow(int scr, int maxscr, int scrv, int64_t count);

// The thumb along a track of `len` pixels (the bar's h or w): its length and
// its offset from the bar's start.
struct Tthumb {
    int len = 0;
    int pos = 0;
};
Tthumb thumbgeometry(int len, int scr, int maxscr, int scrv);
// The first row for the pointer at `mouse` while the thumb is dragged along a
// bar starting at `start`: the thumb's centre follows the pointer. A bar no
// longer than its thumb gives fraction 0.
int dragscroll(int mouse, int start, int len, int thumblen, int maxscr, int scrv);

// The frame of a box with a scroll bar on its right: the background at
// `alpha` and `level` left of the bar, then the top, left and bottom edges
// at level 150 (the bar is the right edge).
void drawlistframe(int sx, int sy, int w, int h, int blend, float alpha, int level);

// ---- Scroll bars ------------------------------------------------------------

// The vertical bar, 16 pixels wide: a press on its track jumps the thumb's
// centre to the pointer and the drag goes on while the button is held
// (event 6). The last active bar drawn in the front window takes the wheel.
struct Tgui_vscr : Tgui_bar {
    // Added to the parent's children when the parent is a window.
    static std::shared_ptr<Tgui_vscr> Create(Tgui* parent, float x, float y, int h);
    void draw() override;
};

// The horizontal bar, 16 pixels high, used alone as a slider (event 7). It
// never takes the wheel.
struct Tgui_hscr : Tgui_bar {
    static std::shared_ptr<Tgui_hscr> Create(Tgui* parent, float x, float y, int w);
    void draw() override;
};

// ---- Lists --------------------------------------------------------------------

// A list of texts in 20-pixel rows with one selected entry. Its scroll bar is
// a sibling drawn after it; the owner keeps `vscr->maxscr` at the number of
// entries. A press on a row selects it (event 1), a right press too (event 11).
struct Tgui_list : Tgui {
    std::shared_ptr<Tgui_vscr> vscr;
    std::vector<std::string> list;
    std::string sel; // the selected entry's text, "" for none

    static std::shared_ptr<Tgui_list> Create(Tgui* parent, float x, float y, int w, int h);
    void draw() override;
    // Scrolls so that the selected entry is in the middle (not clamped here:
    // the bar's draw and the rows clamp it).
    void centersel();
    // The index of the first entry equal to `sel`; -1 for none.
    int selid() const;
    // Selects the entry equal to `text`; "-1" when there is none. No scrolling.
    void selecttext(const std::string& text);

  protected:
    // Joins the parent's children and makes the scroll bar beside the list.
    void addbar();
    // The frame, the rows from the first shown one and their clicks; with
    // `columns` as a column list.
    void drawlist(const std::vector<int>* columns);
};

// A list whose entries are split at "\xA6" into columns drawn at `offset`;
// an entry beginning with ":" is a group header that cannot be chosen.
struct Tgui_alist : Tgui_list {
    std::vector<int> offset;

    static std::shared_ptr<Tgui_alist> Create(Tgui* parent, float x, float y, int w, int h,
                                              std::vector<int> offsets);
    void draw() override;
};

// The rows of `centersel` for a selection `sel` among `list` with `scrv` rows in view.
int centerrow(const std::vector<std::string>& list, const std::string& sel, int scrv);
// The index of the first entry equal to `sel`; -1 for "" or none.
int selindex(const std::vector<std::string>& list, const std::string& sel);

} // namespace fw
