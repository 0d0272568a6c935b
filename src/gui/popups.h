// Context menus and combo boxes: the two pop-ups and the field that opens one.
//
// Pop-ups are not children of a window; they live in `guipopups`, are drawn
// above the front window and take the input alone while any is open. Any
// click closes them, and the closing click reaches nothing else that frame.
#pragma once

#include "gui/lists.h"

#include <memory>
#include <string>
#include <vector>

namespace fw {

// Where the last context menu was asked for; a text box copies the line at
// `cmopeny`.
extern int cmopenx, cmopeny;

// Where a context menu of `w` x `h` pixels asked for at (x, y) is placed:
// moved so that it keeps 5 pixels from every screen edge.
void placemenu(float& x, float& y, int w, int h);

// Which side a combo box's drop-down list opens on and how high it is, for
// `count` entries, `above` pixels of room above the field and `below` below.
// It shows at least one row, even without room for one.
struct Tdropdown {
    bool below = true;
    int height = 0;
};
Tdropdown dropdownplace(int count, int above, int below);

// A box of entries at a screen point; "" entries are separators. Choosing an
// entry reports event 10 with its text in `guieventtext`.
struct Tgui_cm : Tgui {
    std::vector<std::string> button;

    // A new menu in `guipopups` for the widget's window `parent`, sized to its
    // entries in the middle font and kept on the screen.
    static std::shared_ptr<Tgui_cm> Create(Tgui* parent, float x, float y, std::vector<std::string> entries);
    // The first open context menu, or null.
    static std::shared_ptr<Tgui_cm> getcm();
    void draw() override;
};

// A one-line field showing the chosen entry (`title`) with a "+" button; a
// press opens its drop-down list, and choosing there reports event 1 for
// the combo box.
struct Tgui_combo : Tgui {
    std::vector<std::string> combo;

    static std::shared_ptr<Tgui_combo> Create(Tgui* parent, std::vector<std::string> entries, float x,
                                              float y, int w);
    void reset(std::vector<std::string> entries, float x, float y, int w);
    // The index of the first entry equal to `title`; -1 for "" or none.
    int selid() const;
    // Chooses entry `index`; an index outside the entries changes nothing.
    void setid(int index);
    void draw() override;

  private:
    void opendropdown();
};

// A combo box's drop-down list, a popup placed relative to its combo box,
// with its own scroll bar (also a popup).
struct Tgui_clist : Tgui {
    std::shared_ptr<Tgui_vscr> vscr;
    std::vector<std::string> list;
    std::string sel;

    static std::shared_ptr<Tgui_clist> Create(Tgui* parent, float x, float y, int w, int h);
    void centersel();
    int selid() const;
    void draw() override;
};

// No context menu asked for yet.
void resetpopups();

} // namespace fw
