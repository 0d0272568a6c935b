// Windows and effects driven through the real input: drawing order and
// fades, modal windows, a click on a window behind, title-bar drags and
// their limits, the close button, the closing ghost and the lifetimes of the
// effects.
#include "base/framestate.h"
#include "base/state.h"
#include "core/settings.h"
#include "gui/gui.h"
#include "gui/guiprobe.h"
#include "gui/window.h"
#include "platform/input.h"
#include "support/guidriver.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace fw {
namespace {

using testing::addpopupprobe;
using testing::addprobe;

class GuiWindow : public testing::GuiDriver {
  protected:
    static std::shared_ptr<Tgui_win> openwindow(float x, float y, int w, int h, int modal = 0) {
        auto win = Tgui_win::Create("w", x, y, w, h);
        win->open(modal, 1);
        return win;
    }
    static int red(uint32_t rgb) { return int(rgb >> 16 & 0xFF); }
};

TEST_F(GuiWindow, AWindowDrawsItsBodyTitleBarAndCloseButton) {
    cfg::menu_gfx = 0;
    auto win = openwindow(100, 100, 300, 200);
    moveto(5, 5);
    frame();
    EXPECT_NEAR(red(pixel(250, 200)), 54, 3);  // level 60 at alpha 0.9
    EXPECT_NEAR(red(pixel(250, 120)), 100, 3); // the title bar's separator at level 100
    EXPECT_EQ(pixel(250, 302), 0u);            // below the window
    EXPECT_EQ(pixel(402, 200), 0u);
    // The rounded corners leave the outermost corner pixel out.
    EXPECT_LT(red(pixel(100, 100)), 40);
}

// Opening flashes the window bright, and it fades back by 30 levels a
// frame; a window behind the front one darkens by 10 a frame to -100.
TEST_F(GuiWindow, TheFrontWindowFadesInAndTheOthersDarken) {
    auto back = openwindow(20, 20, 100, 100);
    auto front = openwindow(300, 20, 100, 100);
    EXPECT_EQ(front->blendin, 255);
    frame();
    EXPECT_EQ(front->blendin, 225);
    EXPECT_EQ(back->blendin, -10);
    frames(20);
    EXPECT_EQ(front->blendin, 0);
    EXPECT_EQ(back->activefade, -100);
    EXPECT_EQ(back->blendin, -100);
    // Brought forward it comes back by 10 a frame.
    back->tofront(); // raising does not flash
    frame();
    EXPECT_EQ(back->activefade, -90);
    EXPECT_EQ(back->blendin, -90);
}

TEST_F(GuiWindow, ModalWindowsKeepTheFront) {
    auto other = openwindow(20, 20, 100, 100);
    auto modal = openwindow(300, 20, 100, 100, 1);
    EXPECT_EQ(guimodal.get(), modal.get());
    EXPECT_EQ(frontwindow(), modal.get());

    // Opened under a modal window: visible, but it stays at its place behind.
    auto late = Tgui_win::Create("late", 200, 200, 50, 50);
    std::rotate(guiwindows.begin(), guiwindows.end() - 1, guiwindows.end()); // made earlier
    late->open(0, 1);
    EXPECT_EQ(late->visible, 1);
    EXPECT_EQ(frontwindow(), modal.get());

    // Raising another window and a click on it are refused.
    other->tofront();
    EXPECT_EQ(frontwindow(), modal.get());
    moveto(50, 50);
    press();
    frame();
    EXPECT_EQ(frontwindow(), modal.get());
    EXPECT_EQ(guievent, 0);
    release();
    frame();

    // A second modal window takes over the modality without coming forward.
    auto second = Tgui_win::Create("second", 0, 300, 50, 50);
    std::rotate(guiwindows.begin(), guiwindows.end() - 1, guiwindows.end());
    second->open(1, 1);
    EXPECT_EQ(guimodal.get(), second.get());
    EXPECT_EQ(frontwindow(), modal.get());
    // Now the first can no longer hold the others back.
    other->tofront();
    EXPECT_EQ(frontwindow(), modal.get());
    second->close(0);
    EXPECT_EQ(guimodal, nullptr);
    other->tofront();
    EXPECT_EQ(frontwindow(), other.get());
}

// An owner that hides the modal window by its flag does not leave every
// other window blocked.
TEST_F(GuiWindow, AHiddenWindowDoesNotStayModal) {
    auto other = openwindow(20, 20, 100, 100);
    auto modal = openwindow(300, 20, 100, 100, 1);
    modal->visible = 0;
    frame();
    EXPECT_EQ(guimodal, nullptr);
    other->tofront();
    EXPECT_EQ(frontwindow(), other.get());

    // Swapped and closed-all windows let go of it too.
    modal->open(1, 1);
    modal->swap(*other);
    EXPECT_EQ(guimodal, nullptr);
    EXPECT_EQ(modal->visible, 0);
    EXPECT_EQ(other->visible, 1);
    modal->open(1, 1);
    addpopupprobe(0, 0, 10, 10);
    setguievent(modal.get());
    Tgui_win::closeall();
    EXPECT_EQ(guimodal, nullptr);
    EXPECT_TRUE(guipopups.empty());
    EXPECT_EQ(guifocus, nullptr);
    EXPECT_EQ(other->visible + modal->visible, 0);
}

// A press on a window behind brings it forward and may start a drag, but
// none of its widgets sees the press, in that frame or the next.
TEST_F(GuiWindow, AClickOnAWindowBehindBringsItForwardOnly) {
    auto back = openwindow(20, 20, 300, 300);
    auto button = addprobe(*back, 20, 40, 100, 50, guiev_click);
    auto front = openwindow(200, 200, 300, 200);
    auto hidden = addprobe(*front, 10, 30, 50, 50, guiev_click);
    moveto(60, 80); // over back's button, outside front
    press();
    frame();
    EXPECT_EQ(frontwindow(), back.get());
    EXPECT_EQ(guievent, guiev_grab);
    EXPECT_EQ(guifocus.get(), back.get());
    EXPECT_EQ(guidragx, 40);
    EXPECT_EQ(guidragy, 60);
    EXPECT_EQ(mousedown[1], 0); // the press was taken
    frame();
    EXPECT_EQ(button->presses, 0);
    release();
    frame();
    EXPECT_EQ(guievent, 0);
    EXPECT_EQ(button->presses, 0);
    // Where the windows overlap, the one now in front keeps the click.
    moveto(220, 240);
    press();
    frame();
    EXPECT_EQ(frontwindow(), back.get());
    release();
    frame();
    (void)hidden;
}

TEST_F(GuiWindow, ADragKeepsTheWindowReachableAndThePointerOnTheGrab) {
    struct Case {
        int tox, toy; // where the mouse is moved while held
        int wx, wy;   // where the window ends
        int px, py;   // where the pointer is put
    } cases[] = {
        {400, 300, 350, 290, 400, 300}, {-200, 50, -180, 40, -130, 50}, // 20 pixels of its width stay
        {700, 50, 620, 40, 670, 50},                                    // 20 pixels from the right edge
        {150, 0, 100, -5, 150, 5},                                      // the bar no higher than -5
        {150, 500, 100, 470, 150, 480},                                 // nor lower than 470
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tox);
        resetgui();
        resetwindows();
        auto win = openwindow(100, 100, 200, 100);
        moveto(150, 110); // the title bar: the grab is at (50, 10)
        press();
        frame();
        ASSERT_EQ(guievent, guiev_grab);
        moveto(c.tox, c.toy);
        frame();
        EXPECT_EQ(win->x, float(c.wx));
        EXPECT_EQ(win->y, float(c.wy));
        frame(); // the pointer move arrives with the next poll
        EXPECT_EQ(input::mousex(), c.px);
        EXPECT_EQ(input::mousey(), c.py);
        EXPECT_EQ(win->x, float(c.wx));
        release();
        frame();
        EXPECT_EQ(guievent, 0);
    }
}

// Outside the menu a grab raises the window and ends at once.
TEST_F(GuiWindow, InAGameTheTitleBarOnlyRaises) {
    gamestate = gs_game;
    auto win = openwindow(100, 100, 200, 100);
    moveto(150, 110);
    press();
    frame();
    EXPECT_EQ(guievent, guiev_grab);
    moveto(300, 300);
    frame();
    EXPECT_EQ(guievent, 0);
    EXPECT_EQ(win->x, 100.0f);
    release();
    frame();
}

// A window that cannot be moved still comes forward by a click, and that
// click's drag moves it, since the drag follows the focus.
TEST_F(GuiWindow, AnUnmovableWindowMovesOnlyByAClickFromBehind) {
    auto back = openwindow(20, 20, 200, 100);
    back->moveable = 0;
    auto front = openwindow(300, 300, 200, 100);
    moveto(100, 25);
    press();
    frame();
    ASSERT_EQ(frontwindow(), back.get());
    moveto(110, 35);
    frame();
    EXPECT_EQ(back->x, 30.0f);
    release();
    frame();
    // As the front window its bar no longer grabs.
    press();
    frame();
    EXPECT_EQ(guievent, 0);
    release();
    frame();
    (void)front;
}

TEST_F(GuiWindow, TheCloseButtonReportsOnReleaseAndTheOwnerCloses) {
    auto win = openwindow(100, 100, 200, 100);
    addpopupprobe(400, 400, 10, 10);
    moveto(100 + 200 - 26, 110); // over the cross
    press();
    frame();
    EXPECT_EQ(guievent, 0);
    frame();
    EXPECT_EQ(guievent, 0);
    release();
    frame();
    EXPECT_EQ(guievent, guiev_close);
    EXPECT_EQ(guifocus.get(), win.get());
    EXPECT_TRUE(guipopups.empty());
    EXPECT_EQ(win->visible, 1);
    frame();
    EXPECT_EQ(guievent, 0);
}

// The ghost of a 300-pixel-high window shrinks to 32 pixels about its
// middle while it fades out over 10 frames.
TEST_F(GuiWindow, TheCloseGhostShrinksToThirtyTwoInTenFrames) {
    auto win = openwindow(100, 50, 400, 300);
    frame();
    win->close(1);
    ASSERT_EQ(guifxlist.size(), 1u);
    Tgui_fx* ghost = nullptr;
    guifxlist.each([&](Tgui_fx& fx) { ghost = &fx; });
    const int heights[] = {240, 192, 153, 122, 97, 77, 61, 48, 38};
    for (int h : heights) {
        frame();
        ASSERT_EQ(guifxlist.size(), 1u);
        EXPECT_EQ(ghost->h, h);
        EXPECT_NEAR(ghost->y + float(ghost->h) / 2, 200.0f, 2.5f); // halves truncate
    }
    frame();
    EXPECT_TRUE(guifxlist.empty());
}

TEST_F(GuiWindow, EffectsLiveTheirFramesAndEndDuringTheWalk) {
    struct Case {
        int kind, frames;
    } cases[] = {{0, 10}, {1, 10}, {2, 10}, {3, 67}, {4, 67}, {5, 50}};
    for (const Case& c : cases) {
        Tgui_fx::clear();
        Tgui_fx& fx = Tgui_fx::Create(nullptr, c.kind);
        fx.w = fx.h = 20;
        fx.x = fx.y = 100;
        fx.r = 255;
        if (c.kind == 4) fx.w = 'A';
        int n = 0;
        while (!guifxlist.empty() && n < 200) {
            frame();
            ++n;
        }
        EXPECT_EQ(n, c.frames) << "kind " << c.kind;
    }
    // One that ends in the middle of the walk leaves the others drawn.
    Tgui_fx::Create(nullptr, 1).alpha = 1;
    Tgui_fx::Create(nullptr, 1).alpha = 0.05f;
    Tgui_fx::Create(nullptr, 1).alpha = 1;
    frame();
    ASSERT_EQ(guifxlist.size(), 2u);
    guifxlist.each([](Tgui_fx& fx) { EXPECT_NEAR(fx.alpha, 0.9f, 1e-5); });
}

TEST_F(GuiWindow, AnEffectOfAWidgetStartsAtItsScreenPlace) {
    auto win = openwindow(100, 50, 400, 300);
    auto child = addprobe(*win, 20, 30, 40, 10);
    const Tgui_fx& flash = Tgui_fx::Create(child.get(), 1);
    EXPECT_EQ(flash.x, 120.0f);
    EXPECT_EQ(flash.y, 80.0f);
    EXPECT_EQ(flash.w, 40);
    EXPECT_EQ(flash.alpha, 1.0f);
    const Tgui_fx& ghost = Tgui_fx::Create(win.get(), 0);
    EXPECT_EQ(ghost.x, 100.0f);
    EXPECT_EQ(ghost.h, 300);
}

TEST_F(GuiWindow, WithoutMenuEffectsNothingFlashesOrLingers) {
    cfg::menu_gfx = 0;
    auto win = openwindow(100, 50, 400, 300);
    EXPECT_EQ(win->blendin, 0);
    win->close(1);
    EXPECT_TRUE(guifxlist.empty());
    EXPECT_EQ(win->visible, 0);
}

TEST_F(GuiWindow, ClosingTakesTheFocusFromItsChildren) {
    auto win = openwindow(100, 50, 400, 300);
    auto child = addprobe(*win, 20, 30, 40, 10);
    child->overblend = 0.3f;
    setguievent(child.get());
    win->close(0);
    EXPECT_EQ(guifocus, nullptr);
    EXPECT_EQ(guilastfocus.get(), child.get());
    EXPECT_EQ(child->overblend, 0.0f);
    // Closing a closed window changes nothing.
    win->close(1);
    EXPECT_TRUE(guifxlist.empty());
}

TEST_F(GuiWindow, CoversCountsOpenWindowsWithTheirEdges) {
    auto win = openwindow(100, 50, 400, 300);
    auto closed = Tgui_win::Create("closed", 0, 0, 640, 480);
    struct Case {
        int x, y, covered;
    } cases[] = {{100, 50, 1}, {500, 350, 1}, {501, 350, 0}, {99, 60, 0}, {300, 200, 1}, {10, 10, 0}};
    for (const Case& c : cases) EXPECT_EQ(Tgui_win::covers(c.x, c.y), c.covered) << c.x << "," << c.y;
}

TEST_F(GuiWindow, TheLoadingTitleCyclesItsDots) {
    auto win = openwindow(100, 50, 400, 300);
    win->loading = 1;
    int dots[5] = {};
    for (int i = 1; i <= 72; ++i) {
        frame();
        if (i % 18 == 0) dots[i / 18] = win->loading_dots;
    }
    EXPECT_EQ(dots[1], 1);
    EXPECT_EQ(dots[2], 2);
    EXPECT_EQ(dots[3], 3);
    EXPECT_EQ(dots[4], 0);
}

// References keep a closed popup alive while they name it, and let go of it
// at the next frame begin.
TEST_F(GuiWindow, AReferenceToAClosedPopupIsDroppedAtTheNextFrame) {
    auto win = openwindow(100, 50, 400, 300);
    std::weak_ptr<Tgui> weak;
    {
        auto popup = addpopupprobe(10, 10, 10, 10);
        weak = popup;
        setguievent(popup.get());
        guiwheel = nullptr;
    }
    clearpopups();
    ASSERT_FALSE(weak.expired()); // still named by the focus
    EXPECT_EQ(guifocus->typ, 0);
    frame();
    EXPECT_EQ(guifocus, nullptr);
    EXPECT_TRUE(weak.expired());
}

} // namespace
} // namespace fw
