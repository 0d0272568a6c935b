// Context menus and combo boxes: where they open, how big they are, what a
// click on them reports and that every click closes them once.
#include "base/framestate.h"
#include "core/settings.h"
#include "gui/gui.h"
#include "gui/lists.h"
#include "gui/popups.h"
#include "gui/window.h"
#include "support/guidriver.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace fw {
namespace {

class GuiPopups : public testing::GuiDriver {
  protected:
    void SetUp() override {
        GuiDriver::SetUp();
        if (HasFatalFailure()) return;
        win = Tgui_win::Create("popups", 100, 100, 400, 300);
        win->open(0, 1);
        frames(10);
    }
    static int popupcount() { return static_cast<int>(guipopups.size()); }
    std::shared_ptr<Tgui_win> win;
};

// Kept 5 pixels from every edge: asked for at (630, 470), a menu 120 wide
// and 60 high (three entries) opens at (515, 415).
TEST_F(GuiPopups, ContextMenuKeepsOnTheScreen) {
    const std::string wide(16, 'W'); // wider than 90 pixels in the middle font
    auto cm = Tgui_cm::Create(win.get(), 630, 470, {wide, "b", "c"});
    EXPECT_EQ(cmopenx, 630);
    EXPECT_EQ(cmopeny, 470);
    EXPECT_EQ(cm->h, 60);
    EXPECT_GT(cm->w, 100);
    EXPECT_EQ(cm->x, 635 - cm->w);
    EXPECT_EQ(cm->y, 415);

    float fx = 630, fy = 470;
    placemenu(fx, fy, 120, 60);
    EXPECT_EQ(fx, 515);
    EXPECT_EQ(fy, 415);
    fx = fy = 2;
    placemenu(fx, fy, 120, 60);
    EXPECT_EQ(fx, 5);
    EXPECT_EQ(fy, 5);

    auto narrow = Tgui_cm::Create(win.get(), 200, 200, {"a", "", "b"});
    EXPECT_EQ(narrow->w, 100) << "entries below 90 pixels";
    EXPECT_EQ(narrow->h, 6 + 5 + 2 * 18) << "a separator is 5 pixels";
    EXPECT_EQ(Tgui_cm::getcm(), cm);
}

// An entry reports event 10 with its text; a separator or a click outside
// closes the menu without an event, and the closing click reaches nothing
// under it.
TEST_F(GuiPopups, ContextMenuClicks) {
    auto list = Tgui_list::Create(win.get(), 10, 30, 300, 200);
    list->list = {"under"};
    list->vscr->maxscr = 1;
    auto open = [&] { return Tgui_cm::Create(win.get(), 150, 150, {"first", "", "second"}); };

    open();
    moveto(170, 150 + 3 + 18 + 5 + 5); // on "second"
    press();
    frame();
    EXPECT_EQ(guievent, guiev_menu);
    EXPECT_EQ(guieventtext, "second");
    EXPECT_EQ(popupcount(), 0);
    release();
    frame();
    EXPECT_EQ(guieventtext, "");

    open();
    moveto(170, 150 + 3 + 18 + 2); // on the separator
    press();
    frame();
    EXPECT_EQ(guievent, 0);
    EXPECT_EQ(popupcount(), 0);
    release();
    frame();

    open();
    moveto(120, 135); // outside, over the list's first row
    press();
    frame();
    EXPECT_EQ(popupcount(), 0);
    EXPECT_EQ(guievent, 0);
    EXPECT_EQ(list->sel, "") << "the closing click reaches nothing else";
    release();
    frame();

    open();
    moveto(300, 300);
    press(2);
    frame();
    EXPECT_EQ(popupcount(), 0) << "a right click closes it too";
}

// In the middle of the screen 30 entries do not fit on either side: the
// list opens towards the larger room, whole rows, at most that room less 5.
TEST_F(GuiPopups, ComboWithThirtyEntriesOpensTowardsTheLargerSide) {
    std::vector<std::string> entries;
    for (int i = 0; i < 30; ++i) entries.push_back("entry " + std::to_string(i));
    auto combo = Tgui_combo::Create(win.get(), entries, 20, 90, 200); // screen y 190
    click(150, 200);
    EXPECT_EQ(guievent, guiev_edit);
    EXPECT_EQ(guifocus, combo);
    ASSERT_EQ(popupcount(), 2) << "the list and its scroll bar";
    std::shared_ptr<Tgui_clist> list;
    guipopups.each([&](Tgui& p) {
        if (p.typ == gui_clist) list = std::static_pointer_cast<Tgui_clist>(p.ref());
    });
    ASSERT_TRUE(list);
    const int below = 480 - (190 + 20);
    EXPECT_EQ(list->h % 20, 0);
    EXPECT_LE(list->h, below - 5);
    EXPECT_GT(list->h, below - 5 - 20);
    EXPECT_EQ(list->screeny(), 210) << "right under the field";
    EXPECT_EQ(list->screenx(), 120);
    EXPECT_EQ(list->vscr->maxscr, 30);
    EXPECT_EQ(list->vscr->scrv, list->h / 20);

    // Its scroll bar scrolls it and keeps it open; a row chooses.
    moveto(120 + 200 - 8, 210 + list->h - 3);
    press();
    frame();
    EXPECT_EQ(popupcount(), 2);
    EXPECT_EQ(list->vscr->scr, 30 - list->vscr->scrv);
    release();
    frame();
    moveto(150, 215);
    press();
    frame();
    EXPECT_EQ(guievent, guiev_click);
    EXPECT_EQ(guifocus, combo);
    EXPECT_EQ(combo->title, "entry " + std::to_string(30 - list->vscr->scrv));
    EXPECT_EQ(combo->selid(), 30 - list->vscr->scrv);
    EXPECT_EQ(popupcount(), 0);
}

// The chosen entry opens centred and highlighted.
TEST_F(GuiPopups, ComboOpensAtTheChosenEntry) {
    std::vector<std::string> entries;
    for (int i = 0; i < 30; ++i) entries.push_back("entry " + std::to_string(i));
    auto combo = Tgui_combo::Create(win.get(), entries, 20, 90, 200);
    combo->setid(11);
    EXPECT_EQ(combo->title, "entry 11");
    combo->setid(30);
    combo->setid(-1);
    EXPECT_EQ(combo->title, "entry 11") << "indices outside change nothing";
    click(150, 200);
    std::shared_ptr<Tgui_clist> list;
    guipopups.each([&](Tgui& p) {
        if (p.typ == gui_clist) list = std::static_pointer_cast<Tgui_clist>(p.ref());
    });
    ASSERT_TRUE(list);
    EXPECT_EQ(list->sel, "entry 11");
    EXPECT_EQ(list->selid(), 11);
    EXPECT_EQ(list->vscr->scr, 12 - list->vscr->scrv / 2);
}

// The open list hides what lies under it: over the bright outline of the
// combo box below it shows the same colour as over the window's plain
// background.
TEST_F(GuiPopups, AnOpenDropDownListHidesTheWidgetsBelowIt) {
    auto combo = Tgui_combo::Create(win.get(), {"one", "two", "three", "four"}, 20, 90, 200); // screen y 190
    Tgui_combo::Create(win.get(), {"other"}, 20, 130, 200); // outline at screen y 230
    frame();
    const uint32_t outline = pixel(300, 230), plain = pixel(300, 222);
    ASSERT_NE(outline, plain) << "the widget below shows before the list opens";
    click(150, 200);
    ASSERT_EQ(popupcount(), 2);
    frame();
    EXPECT_EQ(pixel(300, 230), pixel(300, 222));
    // Escape closes the list and nothing else sees it.
    tap(SDL_SCANCODE_ESCAPE);
    frame();
    EXPECT_EQ(popupcount(), 0);
    EXPECT_EQ(keyesc, 0);
    EXPECT_EQ(combo->title, "");
    tap(SDL_SCANCODE_ESCAPE);
    frame();
    EXPECT_NE(keyesc, 0) << "without a list open Escape is the window's again";
}

TEST_F(GuiPopups, ComboWithoutEntriesOpensNothing) {
    auto combo = Tgui_combo::Create(win.get(), {}, 20, 90, 200);
    click(150, 200);
    EXPECT_EQ(guievent, guiev_edit);
    EXPECT_EQ(guifocus, combo);
    EXPECT_EQ(popupcount(), 0);
    EXPECT_EQ(combo->selid(), -1);
}

// The drop-down's side and height for the room around the field; without
// room for a row it still shows one.
TEST(GuiDropdown, SideAndHeight) {
    struct Case {
        int count, above, below;
        bool down;
        int height;
    } cases[] = {
        {5, 100, 300, true, 100},   // fits below
        {5, 300, 50, false, 100},   // fits only above
        {30, 190, 270, true, 260},  // fits nowhere: the larger side, whole rows
        {30, 270, 190, false, 260}, //
        {3, 10, 10, false, 20},     // no room for a row: one row
        {3, -50, -40, true, 20},    // a field off the screen
        {0, 100, 100, true, 0},
    };
    for (const Case& c : cases) {
        const Tdropdown d = dropdownplace(c.count, c.above, c.below);
        EXPECT_EQ(d.below, c.down) << c.count << " " << c.above << " " << c.below;
        EXPECT_EQ(d.height, c.height) << c.count << " " << c.above << " " << c.below;
    }
}

} // namespace
} // namespace fw
