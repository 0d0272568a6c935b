// The key binding list driven as a player drives it: a click makes a row
// wait, the next key, button, wheel turn or console key binds it, Escape
// cancels, a key bound elsewhere moves, and a reread of controls.lst while
// a row waits ends the wait.
#include "base/framestate.h"
#include "base/state.h"
#include "core/binds.h"
#include "core/controlslist.h"
#include "core/keys.h"
#include "gui/gui.h"
#include "gui/keylist.h"
#include "gui/window.h"
#include "support/guidriver.h"
#include "support/tempfolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace fw::testing {
namespace {

// Rows: 0 heading, 1 Forward (W), 2 Back (S), 3 Fire (mouse 1), 4 heading, 5 Chat.
const char* const controlslst = "\"blank\" \"Movement\"\r\n"
                                "\"+forward\"\t\"Forward\"\r\n"
                                "\"+back\" \"Back\"\r\n"
                                "\"+attack\" \"Fire\"\r\n"
                                "\"blank\" \"Other\"\r\n"
                                "\"messagemode\" \"Chat\"\r\n";

class MenuKeys : public GuiDriver {
  protected:
    void SetUp() override {
        GuiDriver::SetUp();
        if (HasFatalFailure()) return;
        initkeynames();
        sysfolder = temp.path();
        temp.put("controls.lst", controlslst);
        Tbind::Create("w", "+forward");
        Tbind::Create("s", "+back");
        Tbind::Create("mouse1", "+attack");
        loadcontrolslist();
        ASSERT_EQ(controlkeys, (std::vector<int>{0, 87, 83, 1, 0, 0}));
        win = Tgui_win::Create("controls", 100, 50, 400, 420);
        keys = Tgui_keys::Create(win.get(), 10, 30); // rows from screen y 80, x 110..343
        win->open(0, 1);
        frames(10);
    }
    static int rowy(int i) { return 80 + 20 * i + 10; }
    // A click on row i, which makes it wait.
    void waiton(int i) {
        click(200, rowy(i));
        ASSERT_EQ(keys->keylisten, i);
    }

    TempDir temp;
    std::shared_ptr<Tgui_win> win;
    std::shared_ptr<Tgui_keys> keys;
};

TEST_F(MenuKeys, GetkeyTakesTheFramesInput) {
    struct Case {
        const char* what;
        std::function<void()> input;
        int key; // Forward's key afterwards
        bool waits;
    };
    auto keystroke = [this](std::vector<SDL_Scancode> scs) {
        return [this, scs] {
            for (SDL_Scancode sc : scs) tap(sc);
        };
    };
    // Presses away from the list, in the window's empty right part.
    auto buttons = [this](std::vector<int> bs) {
        return [this, bs] {
            moveto(450, 300);
            for (int b : bs) press(b);
        };
    };
    const std::vector<Case> cases = {
        {"a letter", keystroke({SDL_SCANCODE_Q}), 81, false},
        {"the lowest code of several", keystroke({SDL_SCANCODE_Z, SDL_SCANCODE_TAB, SDL_SCANCODE_A}), 9, false},
        {"an arrow", keystroke({SDL_SCANCODE_UP}), 38, false},
        {"Enter", keystroke({SDL_SCANCODE_RETURN}), 13, false},
        {"Delete", keystroke({SDL_SCANCODE_DELETE}), 46, false},
        {"a modifier", keystroke({SDL_SCANCODE_LSHIFT}), 160, false},
        {"Escape cancels", keystroke({SDL_SCANCODE_ESCAPE}), 87, false},
        {"Escape with a letter cancels", keystroke({SDL_SCANCODE_A, SDL_SCANCODE_ESCAPE}), 87, false},
        {"left button", buttons({1}), 1, false},
        {"right button", buttons({2}), 2, false},
        {"middle button", buttons({3}), 3, false},
        {"the later button wins", buttons({3, 1, 2}), 3, false},
        {"a button over a key",
         [&] {
             tap(SDL_SCANCODE_Q);
             buttons({2})();
         },
         2, false},
        {"wheel away", [this] { wheel(1); }, 290, false},
        {"wheel towards", [this] { wheel(-1); }, 291, false},
        {"the wheel over a button",
         [&] {
             buttons({1})();
             wheel(1);
         },
         290, false},
        {"console key", keystroke({SDL_SCANCODE_GRAVE}), 220, false},
        {"the console key over the wheel",
         [this] {
             wheel(1);
             tap(SDL_SCANCODE_GRAVE);
         },
         220, false},
        {"nothing", [] {}, 87, true},
    };
    for (const Case& c : cases) {
        waiton(1);
        c.input();
        frame();
        EXPECT_EQ(controlkeys[1], c.key) << c.what;
        EXPECT_EQ(keys->keylisten, c.waits ? 1 : -1) << c.what;
        for (int b = 1; b <= 3; ++b) release(b);
        tap(SDL_SCANCODE_ESCAPE); // ends a wait left over
        frames(2);
        ASSERT_EQ(keys->keylisten, -1) << c.what;
        controlkeys = {0, 87, 83, 1, 0, 0};
    }
}

TEST_F(MenuKeys, AKeyBoundElsewhereMovesToTheWaitingRow) {
    waiton(2);
    tap(SDL_SCANCODE_W);
    frame();
    EXPECT_EQ(controlkeys, (std::vector<int>{0, 0, 87, 1, 0, 0}));
    waiton(5);
    click(200, rowy(5)); // the waiting row itself: mouse 1, taken from Fire
    EXPECT_EQ(controlkeys, (std::vector<int>{0, 0, 87, 0, 0, 1}));
    EXPECT_EQ(keys->keylisten, -1);
}

TEST_F(MenuKeys, HeadingsNeverWaitAndAnotherRowTakesTheWait) {
    for (int heading : {0, 4}) {
        click(200, rowy(heading));
        EXPECT_EQ(keys->keylisten, -1) << heading;
    }
    waiton(1);
    waiton(3); // a click on another row moves the wait and binds nothing
    EXPECT_EQ(controlkeys, (std::vector<int>{0, 87, 83, 1, 0, 0}));
}

// A reread of controls.lst while a row waits, shorter or the same length,
// ends the wait: the next key binds nothing.
TEST_F(MenuKeys, ARereadWhileARowWaitsEndsTheWait) {
    for (const char* lst : {"\"+forward\" \"Forward\"\n", controlslst}) {
        waiton(3);
        temp.put("controls.lst", lst);
        loadcontrolslist();
        const std::vector<int> before = controlkeys;
        frame();
        EXPECT_EQ(keys->keylisten, -1) << lst;
        tap(SDL_SCANCODE_Q);
        frame();
        EXPECT_EQ(controlkeys, before) << lst;
        temp.put("controls.lst", controlslst);
        loadcontrolslist();
        frame();
    }
    // A read that fails keeps the rows, and the wait with them.
    waiton(2);
    std::filesystem::remove(temp.at("controls.lst"));
    loadcontrolslist();
    frame();
    EXPECT_EQ(keys->keylisten, 2);
}

// While a row waits the list cannot scroll, so the wheel binds instead; a
// row scrolled out of view still takes its key.
TEST_F(MenuKeys, TheWheelBindsWhileARowWaitsAndScrollsOtherwise) {
    std::string lst;
    for (int i = 0; i < 40; ++i) lst += "\"cmd" + std::to_string(i) + "\" \"Row " + std::to_string(i) + "\"\n";
    temp.put("controls.lst", lst);
    loadcontrolslist();
    keys->vscr->maxscr = 40;
    waiton(1);
    moveto(200, rowy(8));
    wheel(-2);
    frame();
    EXPECT_EQ(controlkeys[1], 291);
    EXPECT_EQ(keys->vscr->scr, 0) << "the turn that bound did not scroll";
    frame();
    wheel(-2);
    frame();
    EXPECT_GT(keys->vscr->scr, 0) << "no row waits: the wheel scrolls";
    const int scr = keys->vscr->scr;
    click(200, rowy(0));
    ASSERT_EQ(keys->keylisten, scr);
    keys->vscr->scr = 23; // the waiting row is out of view
    frame();
    tap(SDL_SCANCODE_F);
    frame();
    EXPECT_EQ(controlkeys[size_t(scr)], 70);
}

} // namespace
} // namespace fw::testing
