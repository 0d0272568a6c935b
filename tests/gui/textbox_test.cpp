// The text box: wrapping to its width, the lines that `add` makes of a text,
// links, the line copy at the context menu's height, the rows in view and
// texts far larger than a box shows.
#include "base/color.h"
#include "base/framestate.h"
#include "core/lang.h"
#include "core/media.h"
#include "core/settings.h"
#include "gui/gui.h"
#include "gui/litpixels.h"
#include "gui/popups.h"
#include "gui/textbox.h"
#include "gui/textmeasure.h"
#include "gui/window.h"
#include "platform/sys.h"
#include "support/guidriver.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace fw {
namespace {

class GuiTextBox : public testing::GuiDriver {
  protected:
    void SetUp() override {
        GuiDriver::SetUp();
        if (HasFatalFailure()) return;
        win = Tgui_win::Create("text", 50, 50, 540, 400);
        win->open(0, 1);
        frames(10);
        cfg::menu_gfx = 0;
    }
    std::shared_ptr<Tgui_tb> makebox(int w, int h) { return Tgui_tb::Create(win.get(), 10, 30, w, h); }
    static std::vector<std::string> linesof(const Tgui_tb& box) {
        return {box.lines.begin(), box.lines.end()};
    }
    std::shared_ptr<Tgui_win> win;
};

using Lines = std::vector<std::string>;

// Wrapped once, when added, to the width less 24 pixels in the box's font.
TEST_F(GuiTextBox, WrapsToItsWidth) {
    Tcharwidths widths(fontbig);
    auto w = [&](const char* s) { return static_cast<int>(widths.text(s)) + 24; };
    const std::string red = colorprefix(255, 0, 0);
    struct Case {
        std::string line;
        int boxw;
        Lines lines;
    } cases[] = {
        {"abcdef", w("abcdef"), {"abcdef"}},
        {"abcdef", w("abcdef") - 1, {"abcde", "f"}},
        {"aaa bbb", w("aaa b"), {"aaa", "bbb"}},
        {"aaa-bbb", w("aaa-b"), {"aaa", "bbb"}},
        {"aaa/bbb", w("aaa/b"), {"aaa", "bbb"}},
        {"one two three", w("one two th"), {"one two", "three"}},
        {"abcdabcdab", w("abcd"), {"abcd", "abcd", "ab"}},
        {red + "aaa bbb", w("aaa b"), {red + "aaa", red + "bbb"}},
        {"", 100, {""}},
    };
    for (const Case& c : cases) {
        auto box = makebox(c.boxw, 100);
        box->addline(c.line);
        EXPECT_EQ(linesof(*box), c.lines) << c.line << " in " << c.boxw;
        EXPECT_EQ(box->vscr->maxscr, static_cast<int>(c.lines.size()));
    }
}

// Every line feed ends a line and takes a carriage return before it along;
// nothing else is lost, and a text ending in a line break adds no empty line.
TEST_F(GuiTextBox, AddMakesALinePerLineFeed) {
    struct Case {
        std::string text;
        Lines lines;
    } cases[] = {
        {"a\r\nb\r\nc", {"a", "b", "c"}},
        {"a\r\nb\r\n", {"a", "b"}},
        {"server\ninfo\nnews", {"server", "info", "news"}},
        {"\nfirst", {"", "first"}},
        {"a\n\nb", {"a", "", "b"}},
        {"a\rb", {"a\rb"}},
        {"a\r\r\nb", {"a\r", "b"}},
        {"\r\n", {""}},
        {"", {}},
    };
    for (const Case& c : cases) {
        auto box = makebox(400, 100);
        box->add(c.text);
        EXPECT_EQ(linesof(*box), c.lines) << ::testing::PrintToString(c.text);
    }
}

TEST_F(GuiTextBox, LinesCharsScrolltoAndFiles) {
    auto box = makebox(400, 100);
    box->add("alpha\n" + colorprefix(1, 2, 3) + "beta\ngamma");
    EXPECT_EQ(box->size(), 3);
    EXPECT_EQ(box->chars(), 5 + 14 + 5);
    box->scrollto("amm");
    EXPECT_EQ(box->vscr->scr, 2);
    box->scrollto("absent");
    EXPECT_EQ(box->vscr->scr, 2);
    EXPECT_EQ(box->loadfile("/nonexistent/help.txt", 1), 0);
    EXPECT_EQ(box->size(), 0);
    box->clear();
    EXPECT_EQ(box->vscr->maxscr, 0);
}

// A link runs from its opening mark through the closing one (or to the end
// of the line); a press inside it reports its text, one outside does not.
TEST_F(GuiTextBox, LinksAreClickedInsideTheirSpans) {
    auto box = makebox(500, 200);
    box->links = 1;
    box->add("see \xBBhelp\xAB now\ngo \xBBthere");
    Tcharwidths widths(fontbig);
    const int sx = box->screenx(), sy = box->screeny();
    const int x0 = sx + 4 + static_cast<int>(widths.text("see "));
    const int x1 = x0 + static_cast<int>(widths.text("\xBBhelp\xAB"));
    struct Case {
        int x, y;
        int event;
        std::string link;
    } cases[] = {
        {x0, sy + 10, guiev_link, "help"},
        {x1, sy + 10, guiev_link, "help"},
        {x0 - 1, sy + 10, 0, ""},
        {x1 + 1, sy + 10, 0, ""},
        {x0 + 5, sy, 0, ""},      // on the row's top edge
        {x0 + 5, sy + 20, 0, ""}, // the next row's top
        {sx + 4 + static_cast<int>(widths.text("go ")) + 3, sy + 30, guiev_link, "there"},
    };
    for (const Case& c : cases) {
        guilinktext = "";
        moveto(c.x, c.y);
        press();
        frame();
        EXPECT_EQ(guievent, c.event) << c.x - sx << "," << c.y - sy;
        EXPECT_EQ(guilinktext, c.link) << c.x - sx << "," << c.y - sy;
        if (c.event) {
            EXPECT_EQ(guifocus, box);
        }
        release();
        frame();
    }
    // Hovered, the span turns yellow.
    moveto(x0 + 2, sy + 10);
    frames(2);
    int yellow = 0;
    const Pixmap span = shot(x0, sy, x1 - x0, 20);
    for (uint32_t p : span.pixels)
        yellow += ((p >> 16) & 0xFF) > 0xC0 && ((p >> 8) & 0xFF) > 0xC0 && (p & 0xFF) < 0x40;
    EXPECT_GT(yellow, 0);
}

// The line copied is the first shown line whose bottom reaches the height
// where the context menu opened, without its colour prefix; below the last
// line, the last line.
TEST_F(GuiTextBox, CopylineTakesTheLineAtTheMenusHeight) {
    auto box = makebox(400, 200);
    box->add("one\n" + colorprefix(255, 0, 0) + "two\nthree");
    const int sy = box->screeny();
    struct Case {
        int y;
        std::string copied;
    } cases[] = {
        {sy + 5, "one"}, {sy + 20, "one"}, {sy + 21, "two"}, {sy + 45, "three"}, {sy + 150, "three"}};
    for (const Case& c : cases) {
        moveto(box->screenx() + 50, c.y);
        press(2);
        frame();
        ASSERT_EQ(guievent, guiev_rightclick);
        EXPECT_EQ(cmopeny, c.y);
        release(2);
        frame();
        Tgui_tb::copyline(dynamic_cast<Tgui_tb*>(guilastfocus.get()));
        EXPECT_EQ(sys::getclipboard(), c.copied) << c.y - sy;
        clearpopups();
    }
    Tgui_tb::copyall(box.get());
    EXPECT_EQ(sys::getclipboard(), "one\r\ntwo\r\nthree\r\n");
    Tgui_tb::copyline(nullptr);
    Tgui_tb::copyall(nullptr);
}

TEST_F(GuiTextBox, ConsoleBoxOffersToEmptyIt) {
    langtexts[220] = "Copy line";
    langtexts[221] = "Copy all";
    langtexts[222] = "Clear";
    auto box = makebox(400, 200);
    conbox = box;
    click(box->screenx() + 50, box->screeny() + 50, 2);
    auto cm = Tgui_cm::getcm();
    ASSERT_TRUE(cm);
    EXPECT_EQ(cm->button, (Lines{"Clear", "", "Copy line", "Copy all"}));
    clearpopups();
    conbox = nullptr;
    click(box->screenx() + 50, box->screeny() + 50, 2);
    cm = Tgui_cm::getcm();
    ASSERT_TRUE(cm);
    EXPECT_EQ(cm->button, (Lines{"Copy line", "Copy all"}));
}

// In the small font a 140-pixel box shows 10 lines and its bar's page is 10.
TEST_F(GuiTextBox, SmallBoxOf140PixelsShowsTen) {
    auto box = makebox(400, 140);
    box->small = 1;
    box->update();
    EXPECT_EQ(box->vscr->scrv, 10);
    for (int i = 0; i < 30; ++i) box->addline("line " + std::to_string(i) + " WWWWWWWW");
    frames(2);
    const int sx = box->screenx(), sy = box->screeny();
    EXPECT_GT(testing::litpixels(shot(sx + 4, sy + 9 * 14, 100, 13)), 0) << "the tenth row";
    EXPECT_EQ(testing::litpixels(shot(sx + 4, sy + 141, 100, 14)), 0) << "nothing below the box";
    box->vscr->scr = 1000;
    frames(2);
    EXPECT_EQ(box->vscr->scr, 20) << "the last page";
    EXPECT_GT(testing::litpixels(shot(sx + 4, sy + 9 * 14, 100, 13)), 0);
}

// A megabyte line wraps in time linear in its length into lines that each
// fit, of which the box keeps the newest 5,000; no character but the
// dropped break characters is lost.
TEST_F(GuiTextBox, MegabyteLine) {
    std::string text;
    for (int i = 0; text.size() < (1u << 20); ++i)
        text += "word" + std::to_string(i % 1000) + (i % 7 ? " " : "-");
    auto box = makebox(300, 200);
    box->addline(text);
    ASSERT_EQ(box->size(), tbmaxlines);
    Tcharwidths widths(fontbig);
    std::string tail;
    for (const auto& l : box->lines) {
        EXPECT_LE(widths.text(l), 300 - 24);
        tail += l;
    }
    std::string squeezed;
    for (char c : text)
        if (c != ' ' && c != '-') squeezed += c;
    std::string kept;
    for (char c : tail)
        if (c != ' ' && c != '-') kept += c;
    EXPECT_EQ(squeezed.substr(squeezed.size() - kept.size()), kept);
    box->vscr->scr = tbmaxlines - 5;
    frames(2);

    auto word = makebox(300, 200);
    word->addline(std::string(1 << 20, 'x'));
    EXPECT_EQ(word->size(), tbmaxlines);
    EXPECT_EQ(word->lines.back(), std::string(word->lines.back().size(), 'x'));
    frame();
}

// 100,000 lines leave the newest 5,000, and the box still draws only the
// rows in view.
TEST_F(GuiTextBox, HundredThousandLinesKeepTheNewest) {
    std::string text;
    for (int i = 0; i < 100000; ++i) text += "line " + std::to_string(i) + "\r\n";
    auto box = makebox(400, 200);
    box->add(text);
    EXPECT_EQ(box->size(), tbmaxlines);
    EXPECT_EQ(box->lines.front(), "line 95000");
    EXPECT_EQ(box->lines.back(), "line 99999");
    EXPECT_EQ(box->vscr->maxscr, tbmaxlines);
    box->vscr->scr = tbmaxlines;
    frames(2);
    EXPECT_EQ(box->vscr->scr, tbmaxlines - box->vscr->scrv);
}

} // namespace
} // namespace fw
