// The editor as a mapper drives it: entered from a fresh program, its frame
// stepped by the main loop on the test clock, keys, clicks and the window's
// close request through the platform's event queue.
#include "base/framestate.h"
#include "base/state.h"
#include "base/text.h"
#include "core/lang.h"
#include "core/settings.h"
#include "editor/editor.h"
#include "editor/entereditor.h"
#include "gui/consolewindow.h"
#include "gui/menu.h"
#include "gui/msgbox.h"
#include "gui/textinput.h"
#include "hud/radar.h"
#include "support/gamedriver.h"
#include "world/entities.h"
#include "world/map.h"
#include "world/tiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace fw {
namespace {

using lines = std::vector<std::string>;

// The fixture puts a test inside the running editor: the driver's own set-up, a new map by
// entereditor, then two frames. Test bodies change the editor's globals or send input through the
// driver, and call step() so that a frame acts on it before they look at the result.
class Editor : public testing::GameDriver {
  protected:
    void SetUp() override {
        // A fatal assertion leaves just the function it stands in, so without this wrapper a
        // failed base set-up would still go on to enter the editor.
        ASSERT_NO_FATAL_FAILURE(GameDriver::SetUp());
        ASSERT_NO_FATAL_FAILURE(entereditor());
        step(2);
    }
    // Presses the left button over the widget's middle in one frame and
    // releases it in the next.
    void clickon(const std::shared_ptr<Tgui>& widget) {
        // A missing widget ends this helper with a fatal failure, but the calling test body goes
        // on after it.
        ASSERT_TRUE(widget);
        // The point is in screen coordinates: a widget at screen x 100 with a width of 50 is
        // clicked at x 125.
        click(widget->screenx() + widget->w / 2, widget->screeny() + widget->h / 2);
    }
    // The message box is shared, so being visible is not enough; its title tells the quit question
    // from another one. The pointer is tested first because it may still be null.
    bool quitquestionopen() const { return msgboxwin && msgboxwin->visible == 1 && msgboxwin->title == langtexts[22]; }
};

TEST_F(Editor, EnteringMakesANewMapOnTheTilesTab) {
    // Everything set from here on differs from what a new map should give, so each later
    // expectation fails if newmap() leaves the old value. The last map's name and the camera are
    // the two that must survive.
    edlastmap = "kept";
    sbtilelist->sel = 7;
    sbtilelist->modifier = 0x45;
    sbtilelist->data.frame = 3;
    sidebartab(2);
    sidebarmode(2);
    edpickmode = 102;
    mapframe.set(3, 3, 9);
    viewx = 1234;
    // The file turns the grid off while the variable below is on, so a 0 afterwards can only come
    // from running the file.
    folder.put("sys/editor.cfg", "editor_grid 0\r\n");
    cfg::editor_grid = 1;
    newmap();
    EXPECT_EQ(gamestate, gs_editor);
    // The map's size is kept as its highest tile index: 50 tiles run from 0 to 49, which is why
    // the minimap further down is 50 wide.
    EXPECT_EQ(mapwidth, 49);
    EXPECT_EQ(mapheight, 49);
    EXPECT_EQ(tileset, "fwndnorm.bmp");
    EXPECT_EQ(tilecount, 31) << "the shipped tileset under the editor's name";
    EXPECT_EQ(loadtileinfo(), 1) << "with its information file";
    EXPECT_EQ(mapframe.get(3, 3), 0);
    EXPECT_EQ(sidebarwin.visible, 1);
    EXPECT_EQ(edtab(), 0);
    EXPECT_EQ(edmode(), 0);
    EXPECT_EQ(sbtilelist->visible, 1);
    EXPECT_EQ(sbentlist->visible, 0);
    EXPECT_EQ(sbtilelist->sel, 0);
    EXPECT_EQ(sbtilelist->modifier, 0);
    EXPECT_EQ(sbtilelist->data.frame, 0);
    EXPECT_EQ(edpickmode, 0);
    EXPECT_EQ(sbentcategory->title, langtext(433).front());
    // This has to be a fatal check, since front() on an empty list is undefined.
    ASSERT_FALSE(sbentlist->list.empty());
    EXPECT_EQ(sbentlist->sel, sbentlist->list.front());
    EXPECT_EQ(edlastmap, "kept");
    EXPECT_EQ(viewx, 1234) << "the camera is not moved";
    EXPECT_EQ(cfg::editor_grid, 0) << "the settings file ran";
    ASSERT_TRUE(minimapimage) << "the minimap was built";
    EXPECT_EQ(minimapimage->width(), 50);
}

// Keys held for one frame, with or without a widget holding the keyboard:
// the camera's step.
TEST_F(Editor, CameraKeys) {
    // The focus cases differ in how the keyboard is taken: by a mouse button held on a sidebar
    // button, or by the console's input line.
    enum Focus { none, pressedbutton, textinput };
    struct Case {
        const char* what;
        std::vector<SDL_Scancode> keys;
        Focus focus;
        // The expected change of viewx and viewy in one frame; 0 where a focused widget keeps the
        // keys from the camera.
        int dx, dy;
    };
    // Left beats right and up beats down, also between the letters and the arrows: D alone gives
    // 16, D with left gives -16.
    const Case cases[] = {
        {"left with right scrolls left", {SDL_SCANCODE_LEFT, SDL_SCANCODE_RIGHT}, none, -16, 0},
        {"up with down scrolls up", {SDL_SCANCODE_UP, SDL_SCANCODE_DOWN}, none, 0, -16},
        {"right and down", {SDL_SCANCODE_RIGHT, SDL_SCANCODE_DOWN}, none, 16, 16},
        {"A", {SDL_SCANCODE_A}, none, -16, 0},
        {"D", {SDL_SCANCODE_D}, none, 16, 0},
        {"W", {SDL_SCANCODE_W}, none, 0, -16},
        {"S", {SDL_SCANCODE_S}, none, 0, 16},
        {"D with left", {SDL_SCANCODE_D, SDL_SCANCODE_LEFT}, none, -16, 0},
        {"a button held down", {SDL_SCANCODE_LEFT, SDL_SCANCODE_UP}, pressedbutton, 0, 0},
        {"the console's input line", {SDL_SCANCODE_RIGHT}, textinput, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        viewx = viewy = 0;
        if (c.focus == pressedbutton) {
            // The press is not released here. The button must stay held while the camera keys are
            // measured, or it would lose the keyboard too early.
            moveto(sbtiles->screenx() + 5, sbtiles->screeny() + 5);
            press();
            step();
            ASSERT_EQ(guifocus.get(), sbtiles.get());
        } else if (c.focus == textinput) {
            toggleconsole();
            step();
            ASSERT_EQ(guifocus.get(), coninput.get());
        }
        // The frames that gave the widget its focus have run since the first reset, so the camera
        // is zeroed again and only the held keys count.
        viewx = viewy = 0;
        for (SDL_Scancode k : c.keys) key(k, true);
        step();
        EXPECT_EQ(viewx, c.dx);
        EXPECT_EQ(viewy, c.dy);
        step();
        // No new key event arrived before this frame, so the second step, from -16 to -32 for
        // left, comes from the key's held state.
        EXPECT_EQ(viewx, 2 * c.dx) << "a step every frame while held";
        for (SDL_Scancode k : c.keys) key(k, false);
        if (c.focus == pressedbutton) {
            // The mouse leaves the button before the release, so the release does not land on it.
            moveto(400, 300);
            release();
        } else if (c.focus == textinput) {
            toggleconsole();
        }
        step(2);
        // A widget left with the keyboard would swallow the next case's keys, so the test stops
        // here instead of reporting misleading failures.
        ASSERT_EQ(guifocus, nullptr);
    }
}

TEST_F(Editor, HomeRecentresWhateverHasTheKeyboard) {
    // The open console holds the keyboard, the same state that stops the arrow keys in CameraKeys;
    // Home has to work in spite of it.
    toggleconsole();
    step();
    viewx = viewy = 5000;
    presskey(SDL_SCANCODE_HOME);
    EXPECT_EQ(viewx, -395);
    EXPECT_EQ(viewy, -240);
}

TEST_F(Editor, KeysOneToThreeChooseAToolUnlessTypingInAnInput) {
    presskey(SDL_SCANCODE_2);
    // Key 2 picks the second tool: option index 1 and pick mode 101. Key 1 further down gives
    // index 0 and mode 100.
    EXPECT_EQ(edpickmode, 101);
    EXPECT_EQ(edtooldrag, 0);
    EXPECT_EQ(edtab(), 2);
    EXPECT_EQ(sbtooloption->sel, 1);
    EXPECT_EQ(sbtooloption->visible, 1);

    // The effects of key 2 are undone, so that key 3 acting in spite of the console would show in
    // both the mode and the tab.
    edpickmode = 0;
    sidebartab(0);
    toggleconsole();
    step();
    presskey(SDL_SCANCODE_3);
    EXPECT_EQ(edpickmode, 0);
    EXPECT_EQ(edtab(), 0);
    toggleconsole();
    // Frames run with the input closed and no key pressed: a digit remembered from the typing
    // would choose its tool here.
    step(2);
    EXPECT_EQ(edpickmode, 0) << "a digit typed into the input does not act later";
    presskey(SDL_SCANCODE_1);
    EXPECT_EQ(edpickmode, 100);
    EXPECT_EQ(sbtooloption->sel, 0);
}

TEST_F(Editor, GTogglesTheGridUnlessTyping) {
    // Two presses take the value from 1 to 0 and back. The third, made with the console open, must
    // leave it at 1.
    cfg::editor_grid = 1;
    presskey(SDL_SCANCODE_G);
    EXPECT_EQ(cfg::editor_grid, 0);
    presskey(SDL_SCANCODE_G);
    EXPECT_EQ(cfg::editor_grid, 1);
    toggleconsole();
    step();
    presskey(SDL_SCANCODE_G);
    EXPECT_EQ(cfg::editor_grid, 1);
}

TEST_F(Editor, EscapeAsksAndOnlyRaisesAnOpenQuestion) {
    presskey(SDL_SCANCODE_ESCAPE);
    ASSERT_TRUE(quitquestionopen());
    EXPECT_EQ(guimodal, msgboxwin);
    EXPECT_EQ(msgboxlines, langtext(497));
    // The marker replaces the question's text. Asking anew would write langtext(497) over it, so
    // its survival shows that the open box was reused.
    msgboxlines = {"kept"};
    presskey(SDL_SCANCODE_ESCAPE);
    EXPECT_TRUE(quitquestionopen());
    EXPECT_EQ(msgboxlines, lines{"kept"}) << "only brought to the front";
    // No: the box closes and the editor goes on.
    clickon(msgboxbtn2);
    EXPECT_EQ(msgboxwin->visible, 0);
    EXPECT_EQ(gamestate, gs_editor);
    EXPECT_EQ(sidebarwin.visible, 1);
}

TEST_F(Editor, YesLeavesForTheMenuAndReenteringStartsANewMap) {
    // Option 1 is chosen so that the return to option 0 on leaving can be seen.
    presskey(SDL_SCANCODE_2); // tools option 1
    // A marked tile tells the old map from a new one: it must still be 6 in the menu and 0 after
    // the next newmap().
    mapframe.set(4, 4, 6);
    clickon(sbquit);
    ASSERT_TRUE(quitquestionopen());
    // The fade starts far above the limit checked below, so a low value proves that leaving
    // restarted it.
    menufade = 2.0f;
    // The click is spelled out with one frame for the press and one for the release, so the fade
    // is read after just these two frames.
    moveto(msgboxbtn1->screenx() + 5, msgboxbtn1->screeny() + 5);
    press();
    step();
    release();
    step();
    EXPECT_EQ(gamestate, gs_menu);
    EXPECT_EQ(sbtooloption->sel, 0);
    EXPECT_EQ(sidebarwin.visible, 0);
    EXPECT_EQ(msgboxwin->visible, 0);
    EXPECT_EQ(guimodal, nullptr);
    EXPECT_LT(menufade, 0.5f) << "the menu fades in anew";
    EXPECT_EQ(mapframe.get(4, 4), 6) << "the map stays until the next load";

    newmap();
    step();
    EXPECT_EQ(gamestate, gs_editor);
    EXPECT_EQ(mapwidth, 49);
    EXPECT_EQ(mapframe.get(4, 4), 0);
    EXPECT_FALSE(quitquestionopen());
}

TEST_F(Editor, TheWindowsCloseRequestAsksTheQuitQuestion) {
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    // SDL_PushEvent returns 1 when the event was queued, 0 when a filter dropped it and a negative
    // value on an error.
    ASSERT_EQ(SDL_PushEvent(&quit), 1);
    step();
    EXPECT_EQ(gamestate, gs_editor);
    EXPECT_TRUE(quitquestionopen());
}

TEST_F(Editor, TheConsoleWorksInTheEditor) {
    // The grid starts on, so the typed command has something to change.
    cfg::editor_grid = 1;
    presskey(SDL_SCANCODE_GRAVE);
    ASSERT_EQ(guifocus, coninput);
    type("editor_grid 0");
    step(14);
    tap(SDL_SCANCODE_RETURN);
    step(2);
    EXPECT_EQ(cfg::editor_grid, 0);
    EXPECT_EQ(coninput->txt, "");
    EXPECT_EQ(guifocus, coninput) << "the line keeps the keyboard";
}

TEST_F(Editor, AWindowsCloseBoxClosesIt) {
    toggleconsole();
    step();
    ASSERT_EQ(conwin->visible, 1);
    // The close box sits in the title bar, so the click is measured from the window's right edge
    // and top.
    click(conwin->screenx() + conwin->w - 26, conwin->screeny() + 8);
    EXPECT_EQ(conwin->visible, 0);
    EXPECT_EQ(gamestate, gs_editor);
}

TEST_F(Editor, ThePulseMovesFiveDegreesAFrame) {
    edpulse = 350;
    step();
    // The angle wraps at a full turn: 350 gives 355, and the next step gives 0 and not 360.
    EXPECT_EQ(edpulse, 355);
    step();
    EXPECT_EQ(edpulse, 0);
}

TEST_F(Editor, ACameraStepClosesOpenPopups) {
    // A bare widget is enough as a popup. The first frame runs without a camera key to show that
    // passing time alone does not close it.
    addpopup(std::make_shared<Tgui>());
    step();
    EXPECT_FALSE(guipopups.empty()) << "no step, no change";
    key(SDL_SCANCODE_UP, true);
    step();
    key(SDL_SCANCODE_UP, false);
    EXPECT_TRUE(guipopups.empty());
}

TEST_F(Editor, EscapeWithAPopupOpenOnlyClosesThePopup) {
    addpopup(std::make_shared<Tgui>());
    presskey(SDL_SCANCODE_ESCAPE);
    EXPECT_TRUE(guipopups.empty());
    EXPECT_FALSE(quitquestionopen());
}

// Without the entity drawing of the frame nothing is under the mouse.
TEST_F(Editor, TheEntityUnderTheMouseIsForgottenEachFrame) {
    Te& e = Te::add();
    e.x = e.y = 3;
    // edhoverent is a weak reference and the entity stays in the list, so the null below means
    // that the frame cleared it, not that the entity died.
    edhoverent = entlist.share(&e);
    cfg::editor_entities = 0;
    step();
    EXPECT_EQ(edhoverent.lock(), nullptr);
}

// ---- The sidebar ------------------------------------------------------------------

TEST_F(Editor, TabsShowTheirPagesAndModesAreExclusive) {
    // A picker is left running so that the change of tab has one to cancel; a change of mode is
    // tested the same way further down.
    edpickmode = 2;
    clickon(sbentities);
    EXPECT_EQ(edtab(), 1);
    EXPECT_EQ(edpickmode, 0);
    EXPECT_EQ(sbentlist->visible, 1);
    // The scroll bar is a widget of its own and has to be shown and hidden together with its list.
    EXPECT_EQ(sbentlist->vscr->visible, 1);
    EXPECT_EQ(sbentcategory->visible, 1);
    EXPECT_EQ(sbtilelist->visible, 0);
    EXPECT_EQ(sbtilelist->vscr->visible, 0);
    EXPECT_EQ(sbpaint->visible, 0);
    EXPECT_EQ(sbrotation->visible, 0);
    clickon(sbtools);
    EXPECT_EQ(edtab(), 2);
    for (const auto& w : std::vector<std::shared_ptr<Tgui>>{sbtooloption, sbexportscale, sbexport, sbshiftmap})
        EXPECT_EQ(w->visible, 1);
    EXPECT_EQ(sbentlist->visible, 0);
    EXPECT_EQ(sbexportscale->title, langtext(438)[2]) << "the third scale at first";
    clickon(sbtiles);
    EXPECT_EQ(edtab(), 0);
    // A selected button has sel 1, so a sum of 0 means that neither of the other two is still
    // marked.
    EXPECT_EQ(sbentities->sel + sbtools->sel, 0);
    edpickmode = 1;
    clickon(sbfill);
    EXPECT_EQ(edmode(), 2);
    EXPECT_EQ(sbpaint->sel + sbrect->sel, 0);
    EXPECT_EQ(edpickmode, 0);
    // The two setters treat a bad number differently: an unknown mode is ignored, while an unknown
    // tab leaves none selected, so edtab() gives -1 and the pages are hidden.
    sidebarmode(7);
    EXPECT_EQ(edmode(), 2) << "no such mode";
    sidebartab(3);
    EXPECT_EQ(edtab(), -1);
    EXPECT_EQ(sbtilelist->visible + sbentlist->visible + sbtooloption->visible, 0);
}

TEST_F(Editor, TheEntityListForAllCategoriesIsGroupedByPrefix) {
    const std::vector<std::string> prefixes = {"inf", "env", "gen", "fun", "tri"};
    // Gives the place of a name's prefix in the expected order, or -1 for a name that belongs to
    // no group and must not be listed.
    auto group = [&](const std::string& name) {
        const auto at = std::find(prefixes.begin(), prefixes.end(), lower(left(name, 3)));
        return at == prefixes.end() ? -1 : int(at - prefixes.begin());
    };
    const std::vector<std::string>& list = sbentlist->list;
    size_t expected = 0;
    for (const std::string& name : entname)
        if (!name.empty() && group(name) >= 0) ++expected;
    EXPECT_EQ(list.size(), expected);
    EXPECT_EQ(sbentlist->vscr->maxscr, int(expected));
    // If no neighbour pair steps down, the groups are contiguous and in order; the two checks
    // after the loop add that the first and last group are present.
    for (size_t i = 1; i < list.size(); ++i) {
        EXPECT_GE(group(list[i]), 0) << list[i];
        EXPECT_LE(group(list[i - 1]), group(list[i])) << list[i - 1] << " before " << list[i];
    }
    EXPECT_EQ(group(list.front()), 0);
    EXPECT_EQ(group(list.back()), 4);
}

// Other categories match the first three letters of their text, or as many
// as it has, in any case.
TEST_F(Editor, ACategoryMatchesTheLettersItHas) {
    // The head is what the names are compared with: "Environment" is cut to "env", "Fu" stays at
    // two letters, and an empty category matches every named type.
    struct Case {
        std::string category, head;
    } cases[] = {{"Environment", "env"}, {"TRIGGERS", "tri"}, {"Fu", "fu"}, {"g", "g"}, {"", ""}, {"xyz", "xyz"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.category);
        // The list is scrolled beforehand, so the filter has to bring it back to the top.
        sbentlist->vscr->scr = 4;
        entityfilter(c.category);
        std::vector<std::string> want;
        for (const std::string& name : entname)
            if (!name.empty() && lower(left(name, int(c.head.size()))) == c.head) want.push_back(name);
        EXPECT_EQ(sbentlist->list, want);
        // With no match the selection must become empty, or a name from the previous filter would
        // stay chosen.
        EXPECT_EQ(sbentlist->sel, want.empty() ? "" : want.front());
        EXPECT_EQ(sbentlist->vscr->scr, 0);
    }
}

TEST_F(Editor, TheBrightnessButtonCyclesThroughElevenCaptions) {
    // 0x42 is the blend 0x40 plus 2 turns in the lowest two bits. The brightness bits between them
    // are 0, which is captioned 100%.
    sbtilelist->modifier = 0x42; // a blend turned twice
    step();
    std::vector<std::string> captions = {sbbrightness->title};
    for (int i = 0; i < 10; ++i) {
        clickon(sbbrightness);
        captions.push_back(sbbrightness->title);
    }
    EXPECT_EQ(captions, (lines{"100%", "10%", "20%", "30%", "40%", "50%", "60%", "70%", "80%", "90%", "100%"}));
    // Ten clicks bring the brightness back to its start, so the whole value returns unless a step
    // has spilled into the turn or the blend.
    EXPECT_EQ(sbtilelist->modifier, 0x42);
}

TEST_F(Editor, TheRotationButtonTurnsTheBrush) {
    sbtilelist->modifier = 0x40 | 0x0C; // a blend at 30 percent
    std::vector<int> frames;
    for (int i = 0; i < 4; ++i) {
        clickon(sbrotation);
        frames.push_back(sbrotation->frame);
    }
    // The frame is 15 plus the turn: four clicks give turns 1, 2, 3 and 0. The wrap must not carry
    // into the brightness bits 0x0C.
    EXPECT_EQ(frames, (std::vector<int>{16, 17, 18, 15}));
    EXPECT_EQ(sbtilelist->modifier, 0x4C);
}

TEST_F(Editor, ThePaletteClickedWithTheTileDialogClosedChangesOnlyTheBrush) {
    sbtilelist->modifier = 5;
    const auto before = mapframe.data();
    const std::vector<std::shared_ptr<Tgui_win>> windows = guiwindows;
    // Behind a border of 1 the palette has cells of 25 pixels, five to a row. The click hits
    // column 2 of row 1, which is tile 1 * 5 + 2 = 7.
    click(sbtilelist->screenx() + 1 + 25 * 2 + 12, sbtilelist->screeny() + 1 + 25 + 12);
    EXPECT_EQ(sbtilelist->sel, 7);
    EXPECT_EQ(sbtilelist->modifier, 0);
    EXPECT_EQ(mapframe.data(), before);
    EXPECT_EQ(edtab(), 0);
    // visible is 0 or 1, so the sum counts the open windows; a dialog opened by the click would
    // make it 2.
    int open = 0;
    for (const auto& w : guiwindows) open += w->visible;
    EXPECT_EQ(open, 1) << "the sidebar alone";
}

} // namespace
} // namespace fw
