// The frame cycle: the event table as the user's press, hold and release
// reach it, the GUI colour, the tooltip's timing and place, popups in each
// window's pass, and walks of lists that change while they are walked.
#include "base/framestate.h"
#include "base/state.h"
#include "base/timer.h"
#include "core/settings.h"
#include "gui/gui.h"
#include "gui/guiprobe.h"
#include "gui/tooltip.h"
#include "gui/window.h"
#include "support/guidriver.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

namespace fw {
namespace {

using testing::addpopupprobe;
using testing::addprobe;
using testing::Probe;

class GuiFrame : public testing::GuiDriver {
  protected:
    std::shared_ptr<Tgui_win> openwindow(float x, float y, int w, int h) {
        auto win = Tgui_win::Create("w", x, y, w, h);
        win->open(0, 1);
        return win;
    }
};

// The frame's names: the press is `mousedown` for exactly one frame, the
// held state is `mousehit`, the release `mouseafterhit`. Swapped, every
// widget would act on holding instead of pressing.
TEST_F(GuiFrame, PressHoldAndReleaseKeepTheirNames) {
    moveto(10, 10);
    struct Step {
        int pressed, released; // SDL events before the frame
        int down, hit, after;  // mousedown, mousehit, mouseafterhit of button 1
    } steps[] = {
        {1, 0, 1, 1, 0}, // pressed this frame, and held
        {0, 0, 0, 1, 0}, // held only
        {0, 1, 0, 0, 1}, // released this frame
        {0, 0, 0, 0, 0},
    };
    int n = 0;
    for (const Step& s : steps) {
        if (s.pressed) press();
        if (s.released) release();
        frame();
        EXPECT_EQ(mousedown[1], s.down) << "frame " << n;
        EXPECT_EQ(mousehit[1], s.hit) << "frame " << n;
        EXPECT_EQ(mouseafterhit[1], s.after) << "frame " << n;
        ++n;
    }
}

// Each event is set by a press in frame 1; the button is held in frame 2,
// released before frame 3, and frame 4 and 5 are quiet: what is left of it
// after each frame begin.
TEST_F(GuiFrame, EventsAreClearedOrKeptByTheTable) {
    struct Case {
        int code;
        int state;
        int hold, release, after, later; // guievent after frames 2 to 5
        bool focuskept;                  // guifocus still the widget after frame 2
    } cases[] = {
        {guiev_click, gs_menu, 0, 0, 0, 0, false}, {guiev_enter, gs_menu, 0, 0, 0, 0, true},
        {guiev_grab, gs_menu, 3, 0, 0, 0, true},   {guiev_grab, gs_game, 0, 0, 0, 0, false},
        {guiev_close, gs_menu, 0, 0, 0, 0, false}, {guiev_edit, gs_menu, 5, 5, 5, 5, true},
        {guiev_vdrag, gs_menu, 6, 0, 0, 0, true},  {guiev_hdrag, gs_menu, 7, 0, 0, 0, true},
        {guiev_press, gs_menu, 8, 8, 0, 0, true},  {guiev_link, gs_menu, 0, 0, 0, 0, false},
        {guiev_menu, gs_menu, 0, 0, 0, 0, false},  {guiev_rightclick, gs_menu, 0, 0, 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        resetgui();
        resetwindows();
        gamestate = c.state;
        auto win = openwindow(100, 100, 300, 200);
        auto probe = addprobe(*win, 50, 50, 40, 20, c.code);
        // A grab names the window, as the title bar does.
        probe->onpress = [&](Probe&) {
            if (c.code == guiev_grab) setguievent(win.get());
            guieventtext = "entry";
            caretpos = 7;
        };
        Tgui* widget = c.code == guiev_grab ? static_cast<Tgui*>(win.get()) : probe.get();
        moveto(160, 160);
        frame();
        press();
        frame();
        ASSERT_EQ(guievent, c.code);
        frame();
        EXPECT_EQ(guievent, c.hold);
        EXPECT_EQ(guifocus.get() == widget, c.focuskept);
        if (c.code == guiev_click) {
            EXPECT_EQ(caretpos, 0);
        }
        if (c.code == guiev_menu || c.code == guiev_rightclick) {
            EXPECT_EQ(guieventtext, "");
        }
        release();
        frame();
        EXPECT_EQ(guievent, c.release);
        frame();
        EXPECT_EQ(guievent, c.after);
        frame();
        EXPECT_EQ(guievent, c.later);
        if (c.code == guiev_edit) {
            // A press anywhere ends the edit focus in the frame of the press.
            moveto(5, 5);
            press();
            frame();
            EXPECT_EQ(guievent, 0);
            EXPECT_EQ(guifocus, nullptr);
            EXPECT_EQ(guilastfocus.get(), probe.get());
            release();
            frame();
        }
    }
}

// Clicking the edit focus' own widget again ends it and sets it anew in the
// same frame.
TEST_F(GuiFrame, APressOnTheFocusedWidgetSetsTheEditFocusAgain) {
    auto win = openwindow(100, 100, 300, 200);
    auto probe = addprobe(*win, 50, 50, 40, 20, guiev_edit);
    click(160, 160);
    ASSERT_EQ(guievent, guiev_edit);
    press();
    frame();
    EXPECT_EQ(guievent, guiev_edit);
    EXPECT_EQ(guifocus.get(), probe.get());
    EXPECT_EQ(probe->presses, 2);
}

TEST_F(GuiFrame, TheGuiColourScalesByTheClampedLevel) {
    cfg::menu_red = 200;
    cfg::menu_green = 100;
    cfg::menu_blue = 50;
    struct Case {
        int level, offset;
        int r, g, b;
    } cases[] = {
        {255, 0, 200, 100, 50},
        {255, -100, 121, 60, 30}, // 155/255 of the colour
        {0, 255, 200, 100, 50},
        {150, 200, 200, 100, 50}, // clamped to 255
        {0, 0, 0, 0, 0},
        {-50, 10, 0, 0, 0},
        {INT_MAX, INT_MAX, 200, 100, 50},
        {INT_MIN, INT_MIN, 0, 0, 0},
    };
    for (const Case& c : cases) {
        guicolor(c.level, c.offset);
        int r, g, b;
        gfx::getcolor(r, g, b);
        EXPECT_EQ(r, c.r) << c.level << " " << c.offset;
        EXPECT_EQ(g, c.g) << c.level << " " << c.offset;
        EXPECT_EQ(b, c.b) << c.level << " " << c.offset;
    }
    struct Ofs {
        int r, g, b, offset;
        int wr, wg, wb;
    } ofs[] = {
        {250, 10, -5, 10, 255, 20, 5},
        {100, 100, 100, -150, 0, 0, 0},
        {INT_MAX, 0, INT_MIN, INT_MAX, 255, 255, 0},
    };
    for (const Ofs& c : ofs) {
        guicolorofs(c.r, c.g, c.b, c.offset);
        int r, g, b;
        gfx::getcolor(r, g, b);
        EXPECT_EQ(r, c.wr);
        EXPECT_EQ(g, c.wg);
        EXPECT_EQ(b, c.wb);
    }
}

// Whether anything bright was drawn inside the rectangle.
bool lit(const Pixmap& pm, int x0, int y0, int x1, int y1) {
    for (int y = std::max(0, y0); y < std::min(pm.height, y1); ++y)
        for (int x = std::max(0, x0); x < std::min(pm.width, x1); ++x)
            if ((pm.get(x, y) & 0xFF) > 150) return true;
    return false;
}

TEST_F(GuiFrame, TheTooltipShowsOnTheTwentiethStillFrame) {
    cfg::menu_gfx = 0; // no opening flash under the tooltip
    auto win = openwindow(100, 100, 300, 200);
    auto probe = addprobe(*win, 50, 50, 40, 20);
    probe->title = "Hello";
    probe->asksfortip = true;
    moveto(160, 160); // the tip would be at (175, 165)
    frame();          // the mouse arrives: a frame of movement
    EXPECT_EQ(tooltiptime, 0);
    for (int i = 1; i <= 19; ++i) {
        frame();
        EXPECT_FALSE(lit(shot(), 175, 165, 215, 181)) << "frame " << i;
    }
    frame();
    EXPECT_EQ(tooltiptime, 20);
    EXPECT_TRUE(lit(shot(), 175, 165, 215, 181));
    // A move starts the count again.
    moveto(161, 160);
    frame();
    EXPECT_EQ(tooltiptime, 0);
    EXPECT_EQ(tooltipshow, 0);
    EXPECT_FALSE(lit(shot(), 176, 165, 216, 181));
    // So does leaving the widget.
    frames(25);
    moveto(10, 10);
    frame();
    EXPECT_EQ(tooltiptime, 0);
}

TEST_F(GuiFrame, TheTooltipKeepsFivePixelsInsideTheScreen) {
    gfx::setfont(fontsmall);
    const std::string text = "A tooltip of some width";
    const int w = gfx::textwidth(text);
    struct Case {
        int reqx, reqy; // where it was asked for
        int x, y;       // where its text begins
    } cases[] = {
        {100, 100, 100, 100}, {630, 100, 635 - w, 100},         {100, 470, 100, 459},
        {-40, -40, 5, 5},     {INT_MAX, INT_MAX, 635 - w, 459},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reqx);
        gfx::cls();
        tooltipkind = 0;
        tooltip = text;
        tooltipx = c.reqx;
        tooltipy = c.reqy;
        drawtooltip();
        const Pixmap pm = shot();
        EXPECT_TRUE(lit(pm, c.x, c.y, c.x + w, c.y + 16));
        EXPECT_FALSE(lit(pm, 0, 0, c.x - 1, 480));
        EXPECT_FALSE(lit(pm, c.x + w + 1, 0, 640, 480));
        EXPECT_FALSE(lit(pm, 0, c.y + 17, 640, 480));
        EXPECT_FALSE(lit(pm, 0, 0, 640, c.y - 1));
    }
}

// Two open windows draw the popups in each pass, but a click on a popup is
// taken once, in the front window's pass.
TEST_F(GuiFrame, PopupsAreDrawnInEachWindowsPassAndTakeAClickOnce) {
    auto back = openwindow(20, 20, 200, 200);
    auto front = openwindow(300, 20, 200, 200);
    auto popup = addpopupprobe(100, 300, 100, 50);
    moveto(150, 320);
    frame();
    EXPECT_EQ(popup->draws, 2);
    EXPECT_EQ(menuopen, 2);
    press();
    frame();
    EXPECT_EQ(popup->draws, 4);
    EXPECT_EQ(popup->presses, 1);
}

// While popups are open the windows' children take no input.
TEST_F(GuiFrame, OpenPopupsTakeTheInputFromTheChildren) {
    auto win = openwindow(20, 20, 300, 300);
    auto child = addprobe(*win, 10, 30, 100, 100, guiev_click);
    auto popup = addpopupprobe(400, 400, 50, 50);
    moveto(50, 70);
    press();
    frame();
    EXPECT_EQ(child->draws, 1);
    EXPECT_EQ(child->presses, 0);
    EXPECT_EQ(guievent, 0);
    (void)popup;
}

// A popup that empties the popups on its click (as every popup does) is
// the last one used in that pass: the others are neither drawn nor clicked
// after their removal, and none is skipped while the list stands.
TEST_F(GuiFrame, EmptyingThePopupsWhileTheyAreDrawnStopsAtTheClick) {
    auto win = openwindow(20, 20, 300, 300);
    auto first = addpopupprobe(400, 100, 50, 50);
    auto second = addpopupprobe(400, 100, 50, 50);
    auto third = addpopupprobe(400, 300, 50, 50);
    moveto(420, 120);
    frame();
    EXPECT_EQ(first->draws, 1);
    EXPECT_EQ(second->draws, 1);
    EXPECT_EQ(third->draws, 1);
    first->onpress = [](Probe&) { clearpopups(); };
    press();
    frame();
    EXPECT_EQ(first->presses, 1);
    EXPECT_EQ(second->draws, 1);
    EXPECT_EQ(second->presses, 0);
    EXPECT_EQ(third->draws, 1);
    EXPECT_TRUE(guipopups.empty());
}

// A handler that rebuilds the window frees the widget whose press runs it:
// the widget stays valid while the walk and the event record still name it,
// and the children added by the rebuild are drawn from the next frame.
TEST_F(GuiFrame, AWidgetReplacedWhileItsPressRunsStaysValid) {
    auto win = openwindow(20, 20, 300, 300);
    auto old = addprobe(*win, 10, 30, 100, 30, guiev_click);
    std::weak_ptr<Tgui> weak = old;
    std::shared_ptr<Probe> fresh;
    old->onpress = [&](Probe& self) {
        self.title = "pressed";
        win->childs.clear();
        fresh = addprobe(*win, 10, 30, 100, 30, guiev_click);
    };
    old.reset();
    moveto(50, 60);
    press();
    frame();
    EXPECT_EQ(guievent, guiev_click);
    ASSERT_FALSE(weak.expired());
    EXPECT_EQ(guifocus->title, "pressed");
    EXPECT_EQ(fresh->draws, 0);
    release();
    frame();
    EXPECT_EQ(fresh->draws, 1);
    EXPECT_EQ(guilastfocus.get(), weak.lock().get());
    setguievent(nullptr);
    EXPECT_TRUE(weak.expired()); // let go once nothing names it
}

// A title-bar grab moves the front window behind a closed one while the
// windows are drawn: each open window is still drawn once, the new order
// counts from the next frame.
TEST_F(GuiFrame, AWindowMovedWhileTheWindowsAreDrawnIsDrawnOnce) {
    auto a = openwindow(20, 20, 200, 200);
    auto b = openwindow(300, 20, 200, 200);
    auto closed = Tgui_win::Create("closed", 0, 0, 10, 10);
    auto pa = addprobe(*a, 20, 30, 10, 10);
    auto pb = addprobe(*b, 20, 30, 10, 10);
    moveto(350, 25); // b's title bar
    press();
    frame();
    EXPECT_EQ(guievent, guiev_grab);
    EXPECT_EQ(guifocus.get(), b.get());
    EXPECT_EQ(pa->draws, 1);
    EXPECT_EQ(pb->draws, 1);
    EXPECT_EQ(menuopen, 2);
    ASSERT_GE(guiwindows.size(), 3u);
    EXPECT_EQ(guiwindows.back().get(), b.get());
    EXPECT_EQ(guiwindows[guiwindows.size() - 2].get(), closed.get());
}

TEST_F(GuiFrame, WithNoWindowOpenNothingIsCountedAndTheTypingTestLooksAtBothFoci) {
    frame();
    EXPECT_EQ(menuopen, 0);
    EXPECT_EQ(debugkey, -1);
    auto input = std::make_shared<Probe>();
    input->typ = gui_in;
    auto other = std::make_shared<Probe>();
    other->typ = gui_btn;
    struct Case {
        std::shared_ptr<Tgui> focus, last;
        int typing, focustyping;
    } cases[] = {
        {nullptr, nullptr, 0, 0}, {input, nullptr, 1, 1}, {other, input, 1, 0},
        {other, other, 0, 0},     {nullptr, input, 1, 0},
    };
    for (const Case& c : cases) {
        guifocus = c.focus;
        guilastfocus = c.last;
        EXPECT_EQ(guityping(), c.typing);
        EXPECT_EQ(guifocusistextinput(), c.focustyping);
    }
}

// The caret blinks every 300 ms of the frame clock.
TEST_F(GuiFrame, TheCaretTogglesAfterThreeHundredMilliseconds) {
    frame();
    const int start = caretblink;
    const int32_t toggled = caretblinktime;
    int frames = 0;
    while (caretblink == start && frames < 100) {
        frame();
        ++frames;
    }
    EXPECT_EQ(clocksub(caretblinktime, toggled), 320); // the first 20 ms frame past 300
}

} // namespace
} // namespace fw
