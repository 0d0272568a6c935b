// Scroll bars and lists driven as a user drives them: presses and drags on
// the bars, the wheel, clicks on rows; and the clamps that keep every first
// row inside its list whatever the owner wrote.
#include "base/framestate.h"
#include "gui/gui.h"
#include "gui/lists.h"
#include "gui/litpixels.h"
#include "gui/window.h"
#include "support/guidriver.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

namespace fw {
namespace {

class GuiLists : public testing::GuiDriver {
  protected:
    void SetUp() override {
        GuiDriver::SetUp();
        if (HasFatalFailure()) return;
        win = Tgui_win::Create("lists", 100, 50, 400, 380);
        win->open(0, 1);
        frames(10); // the opening flash fades
    }
    // A list at (x, y) of the window holding `n` entries "e0", "e1", ...
    std::shared_ptr<Tgui_list> makelist(float x, float y, int w, int h, int n) {
        auto l = Tgui_list::Create(win.get(), x, y, w, h);
        for (int i = 0; i < n; ++i) l->list.push_back(std::string("e").append(std::to_string(i)));
        l->vscr->maxscr = n;
        return l;
    }
    std::shared_ptr<Tgui_win> win;
};

TEST(GuiScrollMath, ThumbLengthAndPlace) {
    struct Case {
        int len, scr, maxscr, scrv;
        int thumb, pos;
    } cases[] = {
        {104, 0, 5, 10, 100, 2},      // fewer rows than fit: the whole track
        {104, 0, 10, 10, 100, 2},     // exactly as many
        {104, 0, 20, 10, 50, 2},      // half the rows fit: half the track, at the top
        {104, 10, 20, 10, 50, 52},    // at the last row: at the bottom
        {104, 5, 20, 10, 50, 27},     // half way
        {104, 0, 1000, 10, 12, 2},    // never shorter than 12
        {104, 990, 1000, 10, 12, 90}, // and still ends at the track's end
        {12, 3, 10, 1, 12, 0},        // a bar shorter than the thumb: no division by zero
    };
    for (const Case& c : cases) {
        const Tthumb t = thumbgeometry(c.len, c.scr, c.maxscr, c.scrv);
        EXPECT_EQ(t.len, c.thumb) << c.len << " " << c.scr << "/" << c.maxscr;
        EXPECT_EQ(t.pos, c.pos) << c.len << " " << c.scr << "/" << c.maxscr;
    }
}

// Owners write `scr`, `maxscr` and `scrv` freely; the first row to index
// stays inside the list.
TEST(GuiScrollMath, FirstRowStaysInsideTheList) {
    struct Case {
        int scr, maxscr, scrv, count, first;
    } cases[] = {
        {-5, 10, 4, 10, 0},      {3, 10, 4, 10, 3},      {9, 10, 4, 10, 6},
        {90, 100, 4, 10, 6},     {2, 3, 4, 3, 0},        {INT_MAX, INT_MAX, INT_MIN, 10, 10},
        {INT_MIN, 10, 4, 10, 0}, {5, INT_MIN, 4, 10, 0}, {5, 10, 4, 0, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(firstrow(c.scr, c.maxscr, c.scrv, c.count), c.first)
            << c.scr << " " << c.maxscr << " " << c.scrv << " " << c.count;
}

// A press on the track jumps the thumb's centre to the pointer; the drag
// goes on while held, also off the bar, and ends with the release.
TEST_F(GuiLists, ThumbFollowsThePressAndTheDrag) {
    auto bar = Tgui_vscr::Create(win.get(), 20, 40, 104); // screen x 120..136, y 90..194
    bar->maxscr = 20;
    bar->scrv = 10;
    moveto(128, 90 + 2 + 25); // the middle of a thumb at the top
    press();
    frame();
    EXPECT_EQ(guievent, guiev_vdrag);
    EXPECT_EQ(guifocus, bar);
    EXPECT_EQ(bar->scr, 0);
    moveto(300, 194); // far off the bar, at its bottom
    frame();
    EXPECT_EQ(bar->scr, 10);
    EXPECT_EQ(guievent, guiev_vdrag);
    moveto(300, 90 + 2 + 25 + 25);
    frame();
    EXPECT_EQ(bar->scr, 5);
    release();
    frame();
    EXPECT_EQ(guievent, 0);
    moveto(128, 90);
    frame();
    EXPECT_EQ(bar->scr, 5) << "no drag without the button";
}

TEST_F(GuiLists, HorizontalBarIsASlider) {
    auto bar = Tgui_hscr::Create(win.get(), 20, 40, 204); // screen x 120..324, y 90..106
    bar->maxscr = 101;
    bar->scrv = 1;
    moveto(324, 98);
    press();
    frame();
    EXPECT_EQ(guievent, guiev_hdrag);
    EXPECT_EQ(bar->scr, 100);
    moveto(0, 300);
    frame();
    EXPECT_EQ(bar->scr, 0);
    release();
    frame();
    EXPECT_EQ(guievent, 0);
}

// A bar exactly as long as its shortest thumb leaves the thumb no room: the
// drag's fraction is 0 there, not a division by zero.
TEST_F(GuiLists, BarAsLongAsItsThumbDragsToTheTop) {
    auto bar = Tgui_vscr::Create(win.get(), 20, 40, 12);
    bar->maxscr = 10;
    bar->scrv = 1;
    bar->scr = 5;
    moveto(128, 101);
    press();
    frame();
    EXPECT_EQ(guievent, guiev_vdrag);
    EXPECT_EQ(bar->scr, 0);
}

// With fewer rows than fit, the thumb fills the track, and neither a drag
// nor the wheel moves the list off its first row.
TEST_F(GuiLists, ShortListDoesNotScroll) {
    auto l = makelist(10, 30, 200, 100, 3);
    l->vscr->scr = 0;
    const Tthumb t = thumbgeometry(l->vscr->h, l->vscr->scr, l->vscr->maxscr, l->vscr->scrv);
    EXPECT_EQ(t.len, 96);
    moveto(100 + 10 + 200 - 8, 50 + 30 + 90);
    press();
    frame();
    release();
    frame();
    wheel(-3);
    frame();
    frame();
    EXPECT_LE(l->vscr->scr, 0);
    click(120, 50 + 30 + 5);
    EXPECT_EQ(l->sel, "e0");
}

// The wheel goes to the bar drawn last in the front window, wherever the
// pointer is.
TEST_F(GuiLists, WheelScrollsTheListDrawnLast) {
    auto first = makelist(10, 30, 150, 100, 50);
    auto second = makelist(200, 30, 150, 100, 50);
    moveto(130, 100); // over the first list
    frame();
    wheel(-2);
    frame();
    frame();
    EXPECT_EQ(first->vscr->scr, 0);
    EXPECT_EQ(second->vscr->scr, 2);
    wheel(5);
    frame();
    frame();
    EXPECT_EQ(second->vscr->scr, 0) << "held at the top";
}

// The wheel's sum and the bar's rows are taken wide: no owner's numbers
// make them overflow.
TEST_F(GuiLists, WheelSumsCannotOverflow) {
    auto bar = Tgui_vscr::Create(win.get(), 20, 40, 100);
    bar->maxscr = INT_MAX;
    bar->scr = INT_MAX - 1;
    frame();
    wheel(-5);
    frames(2);
    EXPECT_EQ(bar->scr, INT_MAX);
    bar->scrv = INT_MIN;
    wheel(-5);
    frames(2);
    EXPECT_EQ(bar->scr, INT_MAX);
    bar->scr = INT_MIN + 1;
    bar->scrv = 0;
    wheel(5);
    frames(2);
    EXPECT_EQ(bar->scr, 0);
}

// Rows are 20 pixels; the last row that would not fit wholly is not drawn,
// so a 95-pixel list shows 4 rows, and the space below them takes no click.
TEST_F(GuiLists, NinetyFivePixelListShowsFourRows) {
    auto l = makelist(10, 30, 200, 95, 10);
    EXPECT_EQ(l->vscr->scrv, 4);
    const int top = 50 + 30;
    click(150, top + 65);
    EXPECT_EQ(l->sel, "e3");
    click(150, top + 85);
    EXPECT_EQ(l->sel, "e3") << "a fifth row is not there";
    // What the rows drew: text in the fourth row, nothing in the fifth.
    const Pixmap fourth = shot(115, top + 62, 60, 16);
    const Pixmap fifth = shot(115, top + 82, 60, 12);
    EXPECT_GT(testing::litpixels(fourth), 0);
    EXPECT_EQ(testing::litpixels(fifth), 0);
}

TEST_F(GuiLists, PressAndRightPressSelectARow) {
    auto l = makelist(10, 30, 200, 100, 10);
    l->vscr->scr = 2;
    moveto(150, 50 + 30 + 25);
    press();
    frame();
    EXPECT_EQ(guievent, guiev_click);
    EXPECT_EQ(guifocus, l);
    EXPECT_EQ(l->sel, "e3");
    release();
    frame();
    moveto(150, 50 + 30 + 45);
    press(2);
    frame();
    EXPECT_EQ(guievent, guiev_rightclick);
    EXPECT_EQ(l->sel, "e4");
}

TEST_F(GuiLists, SelectionByText) {
    auto l = makelist(10, 30, 200, 100, 4);
    l->list.push_back("e1"); // a duplicate
    l->selecttext("e1");
    EXPECT_EQ(l->sel, "e1");
    EXPECT_EQ(l->selid(), 1) << "the first of equal entries";
    l->selecttext("absent");
    EXPECT_EQ(l->sel, "-1");
    EXPECT_EQ(l->selid(), -1);
    l->list.push_back("-1");
    EXPECT_EQ(l->selid(), 5) << "unless an entry is literally -1";
    l->sel = "";
    EXPECT_EQ(l->selid(), -1);
}

// `centersel` may leave the first row outside the list; the bar's draw and
// the rows clamp it, and a list that shrank shows its last page.
TEST_F(GuiLists, FirstRowIsClampedBeforeIndexing) {
    auto l = makelist(10, 30, 200, 200, 10); // 10 rows fit
    l->sel = "e2";
    l->centersel();
    EXPECT_EQ(l->vscr->scr, 3 - 5);
    frame();
    EXPECT_EQ(l->vscr->scr, 0);

    auto big = makelist(10, 250, 200, 80, 100); // 4 rows fit
    big->vscr->scr = 90;
    big->list.resize(10); // the owner has not lowered maxscr yet
    moveto(150, 50 + 250 + 5);
    press();
    frame();
    EXPECT_EQ(big->sel, "e6") << "the last page";
    release();
    frame();
    big->vscr->scr = INT_MAX;
    big->vscr->maxscr = INT_MIN;
    frame();
    click(150, 50 + 250 + 5);
    EXPECT_EQ(big->sel, "e0");
}

// Entries split at the broken bar into columns; headers are drawn but
// cannot be chosen; parts beyond the offsets are not drawn.
TEST_F(GuiLists, ColumnListSplitsEntriesAndSkipsHeaders) {
    auto l = Tgui_alist::Create(win.get(), 10, 30, 300, 100, {5, 150});
    l->list = {":Group", "left\xA6right\xA6hidden", "two\xA6parts"};
    l->vscr->maxscr = 3;
    click(200, 50 + 30 + 5);
    EXPECT_EQ(guievent, 0);
    EXPECT_EQ(l->sel, "");
    moveto(200, 50 + 30 + 25);
    press();
    frame();
    EXPECT_EQ(guievent, guiev_click);
    EXPECT_EQ(l->sel, "left\xA6right\xA6hidden");
    EXPECT_EQ(l->selid(), 1);
    release();
    moveto(0, 0);
    frame();
    frame();
    // The second column is drawn at its offset: lit pixels right of 250 in
    // the row of "two", none where a third part would start.
    EXPECT_GT(testing::litpixels(shot(100 + 10 + 150, 50 + 30 + 42, 40, 16)), 0);
    EXPECT_EQ(testing::litpixels(shot(100 + 10 + 200, 50 + 30 + 22, 80, 16)), 0);
}

} // namespace
} // namespace fw
