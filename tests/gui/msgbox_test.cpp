// The message box as its owners use it: shown without waiting, answered by
// a click on a button, replaced while open, centred when it opens again.
#include "core/media.h"
#include "core/settings.h"
#include "gui/gui.h"
#include "gui/msgbox.h"
#include "gui/textbox.h"
#include "gui/widgets.h"
#include "gui/window.h"
#include "support/guidriver.h"

#include <gtest/gtest.h>

namespace fw {
namespace {

class GuiMsgbox : public testing::GuiDriver {};

TEST_F(GuiMsgbox, ItOpensCentredAndModalAndReturnsAtOnce) {
    auto other = Tgui_win::Create("other", 0, 0, 100, 100);
    other->open(0, 1);
    msgbox("Error", {"Something failed."}, "OK", "");
    ASSERT_TRUE(msgboxwin);
    EXPECT_EQ(msgboxwin->visible, 1);
    EXPECT_EQ(msgboxwin->x, 120.0f);
    EXPECT_EQ(msgboxwin->y, 90.0f);
    EXPECT_EQ(guimodal.get(), msgboxwin.get());
    EXPECT_EQ(frontwindow(), msgboxwin.get());
    other->tofront();
    EXPECT_EQ(frontwindow(), msgboxwin.get());
    // The frames go on; the box waits for its owner.
    frames(3);
    EXPECT_EQ(msgboxwin->visible, 1);
}

TEST_F(GuiMsgbox, ButtonsSitByTheirCaptions) {
    struct Case {
        const char *b1, *b2;
        int v1, v2;
        float x1;
    } cases[] = {
        {"OK", "", 1, 0, 284},
        {"Yes", "No", 1, 1, 179},
        {"", "Cancel", 0, 1, 179},
        {"", "", 0, 0, 179},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.b1) + "/" + c.b2);
        msgbox("Question", {"?"}, c.b1, c.b2);
        EXPECT_EQ(msgboxbtn1->title, c.b1);
        EXPECT_EQ(msgboxbtn2->title, c.b2);
        EXPECT_EQ(msgboxbtn1->visible, c.v1);
        EXPECT_EQ(msgboxbtn2->visible, c.v2);
        if (c.v1 == 1) {
            EXPECT_EQ(msgboxbtn1->x, c.x1);
        }
        EXPECT_EQ(msgboxbtn2->x, 284.0f);
    }
}

// The owner answers a click on the single button by closing the box.
TEST_F(GuiMsgbox, TheOwnerSeesTheClickAndClosesTheBox) {
    msgbox("Notice", {"Done."}, "OK", "");
    frames(12); // the opening flash is over
    const int bx = 120 + 284 + 50, by = 90 + 269 + 10;
    moveto(bx, by);
    frame();
    press();
    frame();
    release();
    frame();
    ASSERT_EQ(guievent, guiev_click);
    EXPECT_EQ(guifocus.get(), msgboxbtn1.get());
    EXPECT_EQ(msgboxwin->title, "Notice");
    msgboxwin->close(1);
    EXPECT_EQ(guimodal, nullptr);
    frame();
    EXPECT_EQ(guievent, 0);
}

TEST_F(GuiMsgbox, ASecondMessageReplacesTheFirstWhereItStands) {
    msgbox("First", {"one", "", "two"}, "Yes", "No");
    EXPECT_EQ(msgboxtext->size(), 3); // the empty entry is an empty row
    EXPECT_EQ(msgboxtext->links, 1);
    EXPECT_EQ(msgboxtext->border, 1);
    frames(12);
    msgboxwin->x = 50;
    msgboxwin->y = 60;
    msgbox("Second", {"three"}, "OK", "");
    EXPECT_EQ(msgboxwin->title, "Second");
    EXPECT_EQ(msgboxtext->size(), 1);
    EXPECT_EQ(msgboxbtn2->visible, 0);
    EXPECT_EQ(msgboxwin->x, 50.0f);
    EXPECT_EQ(msgboxwin->y, 60.0f);
    EXPECT_EQ(msgboxwin->blendin, 0); // not opened again: no flash
    EXPECT_EQ(guimodal.get(), msgboxwin.get());
}

// Dragged by the user, closed, and shown again: it is centred again.
TEST_F(GuiMsgbox, ItIsCentredAgainAfterADrag) {
    msgbox("Drag", {"me"}, "OK", "");
    frames(2);
    moveto(200, 100); // the title bar
    press();
    frame();
    moveto(300, 200);
    frame();
    release();
    frame();
    EXPECT_EQ(msgboxwin->x, 220.0f);
    EXPECT_EQ(msgboxwin->y, 190.0f);
    msgboxwin->close(0);
    msgbox("Again", {"centred"}, "OK", "");
    EXPECT_EQ(msgboxwin->x, 120.0f);
    EXPECT_EQ(msgboxwin->y, 90.0f);
}

// A line wider than the box is wrapped; a text with line breaks gives
// several rows.
TEST_F(GuiMsgbox, LongLinesAreWrappedInTheBox) {
    msgbox("Long", {std::string(200, 'w') + " end", "a\r\nb"}, "OK", "");
    EXPECT_GE(msgboxtext->size(), 4);
}

// Start-up and the server may report before any media or window exists.
TEST_F(GuiMsgbox, ItShowsBeforeMediaAndGraphicsExist) {
    resetmedia();
    gfx::closegraphics();
    msgbox("Early", {std::string(500, 'x'), "a\r\nb"}, "OK", "");
    EXPECT_EQ(msgboxwin->visible, 1);
    frames(2);
    EXPECT_EQ(msgboxwin->visible, 1);
}

} // namespace
} // namespace fw
