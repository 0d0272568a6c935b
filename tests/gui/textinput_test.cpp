// The text input as a user types into it: the caret under a click, typing,
// the editing keys, the clipboard keys, pastes, Tab and Enter, the console's
// circumflex rule, password masks and inactive inputs.
#include "base/framestate.h"
#include "core/lang.h"
#include "core/media.h"
#include "core/settings.h"
#include "gui/gui.h"
#include "gui/litpixels.h"
#include "gui/popups.h"
#include "gui/textinput.h"
#include "gui/textmeasure.h"
#include "gui/tooltip.h"
#include "gui/window.h"
#include "platform/sys.h"
#include "support/guidriver.h"

#include <gtest/gtest.h>

#include <string>

namespace fw {
namespace {

class GuiInput : public testing::GuiDriver {
  protected:
    void SetUp() override {
        GuiDriver::SetUp();
        if (HasFatalFailure()) return;
        win = Tgui_win::Create("input", 100, 100, 400, 200);
        win->open(0, 1);
        frames(10);
        cfg::menu_gfx = 0;                                     // no click flashes over the pixels the tests read
        in = Tgui_in::Create(win.get(), 10, 30, 200, 20); // screen 110..310, 130..150
    }
    // Typed text reaches the input one character a frame.
    void typetext(const std::string& utf8, int chars) {
        type(utf8.c_str());
        frames(chars + 1);
    }
    void ctrl(SDL_Scancode sc, SDL_Keycode sym) {
        tap(sc, sym, KMOD_LCTRL);
        frames(2);
    }
    void focus() {
        click(sx() + 1, sy() + 10);
        ASSERT_EQ(guifocus, in);
    }
    int sx() const { return in->screenx(); }
    int sy() const { return in->screeny(); }
    std::shared_ptr<Tgui_win> win;
    std::shared_ptr<Tgui_in> in;
};

// The 2-pixel edges give the start and the end; inside, the left half of a
// character (rounded up) puts the caret before it, the right half after it.
TEST_F(GuiInput, CaretGoesUnderTheClick) {
    in->txt = "WiW";
    Tcharwidths widths(fontbig);
    const int w0 = widths.of('W'), w1 = widths.of('i');
    const int c0 = sx() + 2, c1 = c0 + w0, c2 = c1 + w1;
    struct Case {
        int x, caret;
    } cases[] = {
        {sx(), 0},       {sx() + 2, 0},          {sx() + 200 - 2, 3},
        {sx() + 200, 3}, {c0 + (w0 + 1) / 2, 0}, {c0 + (w0 + 1) / 2 + 1, 1},
        {c1, 1},         {c1 + (w1 + 1) / 2, 1}, {c1 + (w1 + 1) / 2 + 1, 2},
        {c2 + w0, 3},    {c2 + w0 + 20, 3},
    };
    for (const Case& c : cases) {
        click(c.x, sy() + 10);
        EXPECT_EQ(guievent, guiev_edit);
        EXPECT_EQ(guifocus, in);
        EXPECT_EQ(caretpos, c.caret) << "click at " << c.x - sx();
    }
}

// A text wider than the field scrolls one character at a time until the
// caret is at most 4 pixels right of the middle or the rest fits; Home goes
// back to the start and the text scrolls back.
TEST_F(GuiInput, TypingIntoAFullFieldScrolls) {
    in->w = 100;
    focus();
    const Pixmap empty = shot(sx() + 1, sy() + 1, 98, 18);
    typetext("abcdefghijabcdefghijabcdefghij", 30);
    EXPECT_EQ(in->txt, "abcdefghijabcdefghijabcdefghij");
    EXPECT_EQ(caretpos, 30);
    Tcharwidths widths(fontbig);
    Tinputview view = inputview(in->txt, caretpos, in->w, true, widths);
    EXPECT_GT(view.first, 0);
    EXPECT_LE(view.caretx, 100 - 4) << "the end in view";
    EXPECT_EQ(widths.text(std::string_view(in->txt).substr(size_t(view.first))) <= 96, true);
    const Pixmap end = shot(sx() + 1, sy() + 1, 98, 18);
    for (int i = 0; i < 10; ++i) {
        tap(SDL_SCANCODE_LEFT);
        frame();
    }
    frame();
    EXPECT_EQ(caretpos, 20);
    view = inputview(in->txt, caretpos, in->w, true, widths);
    EXPECT_GT(view.first, 0);
    EXPECT_LE(view.caretx, 100 / 2 - 4) << "the caret just left of the middle";
    EXPECT_GT(view.caretx, 100 / 2 - 4 - widths.of('j') - 1);
    tap(SDL_SCANCODE_HOME);
    frames(2);
    EXPECT_EQ(caretpos, 0);
    EXPECT_EQ(inputview(in->txt, caretpos, in->w, true, widths).first, 0);
    const Pixmap start = shot(sx() + 1, sy() + 1, 98, 18);
    EXPECT_NE(start.pixels, end.pixels);
    EXPECT_NE(start.pixels, empty.pixels);
}

TEST_F(GuiInput, EditingKeysAtTheEnds) {
    in->txt = "abc";
    focus();
    EXPECT_EQ(caretpos, 0);
    tap(SDL_SCANCODE_BACKSPACE);
    frames(2);
    EXPECT_EQ(in->txt, "abc") << "Backspace at the start";
    tap(SDL_SCANCODE_END);
    frames(2);
    EXPECT_EQ(caretpos, 3);
    tap(SDL_SCANCODE_DELETE);
    frames(2);
    EXPECT_EQ(in->txt, "abc") << "Delete at the end";
    tap(SDL_SCANCODE_BACKSPACE);
    frames(2);
    EXPECT_EQ(in->txt, "ab");
    EXPECT_EQ(caretpos, 2);
    tap(SDL_SCANCODE_HOME);
    frames(2);
    tap(SDL_SCANCODE_DELETE);
    frames(2);
    EXPECT_EQ(in->txt, "b");
    EXPECT_EQ(caretpos, 0);
    tap(SDL_SCANCODE_RIGHT);
    frames(2);
    EXPECT_EQ(caretpos, 1);
    tap(SDL_SCANCODE_RIGHT);
    frames(2);
    EXPECT_EQ(caretpos, 1) << "not past the end";
    typetext("x", 1);
    tap(SDL_SCANCODE_LEFT);
    frames(2);
    typetext("y", 1);
    EXPECT_EQ(in->txt, "byx");
}

// Ctrl+C copies, Ctrl+X cuts, Ctrl+V replaces the whole text; a password
// field never puts its text on the clipboard.
TEST_F(GuiInput, ClipboardKeys) {
    in->txt = "hello";
    focus();
    ctrl(SDL_SCANCODE_C, SDLK_c);
    EXPECT_EQ(sys::getclipboard(), "hello");
    EXPECT_EQ(in->txt, "hello");
    in->txt = "cut me";
    ctrl(SDL_SCANCODE_X, SDLK_x);
    EXPECT_EQ(sys::getclipboard(), "cut me");
    EXPECT_EQ(in->txt, "");
    EXPECT_EQ(caretpos, 0);
    in->txt = "old text";
    ctrl(SDL_SCANCODE_V, SDLK_v);
    EXPECT_EQ(in->txt, "cut me");
    EXPECT_EQ(caretpos, 6);

    ASSERT_TRUE(sys::setclipboard("before"));
    in->txt = "secret";
    in->pw = 1;
    ctrl(SDL_SCANCODE_C, SDLK_c);
    EXPECT_EQ(sys::getclipboard(), "before");
    ctrl(SDL_SCANCODE_X, SDLK_x);
    EXPECT_EQ(sys::getclipboard(), "before");
    EXPECT_EQ(in->txt, "");
}

// A paste into the one-line input stops at the first line break, drops
// other control characters and keeps at most 4,096 characters.
TEST_F(GuiInput, PastesStayOneBoundedLine) {
    struct Case {
        std::string clip, txt;
    } cases[] = {
        {"first\r\nsecond", "first"},
        {"first\nsecond", "first"},
        {"a\tb\x01"
         "c\x7F"
         "d",
         "abc\x7F"
         "d"},
        {"\xE9t\xE9", "\xE9t\xE9"},
        {"\nlater", ""},
    };
    focus();
    for (const Case& c : cases) {
        ASSERT_TRUE(sys::setclipboard(c.clip));
        ctrl(SDL_SCANCODE_V, SDLK_v);
        EXPECT_EQ(in->txt, c.txt);
        EXPECT_EQ(caretpos, static_cast<int>(c.txt.size()));
    }
    ASSERT_TRUE(sys::setclipboard(std::string(1 << 20, 'x')));
    ctrl(SDL_SCANCODE_V, SDLK_v);
    EXPECT_EQ(in->txt, std::string(inputmaxchars, 'x'));
    EXPECT_EQ(caretpos, inputmaxchars);
    typetext("y", 1);
    EXPECT_EQ(in->txt.size(), size_t(inputmaxchars)) << "typing keeps the bound too";
    tap(SDL_SCANCODE_HOME);
    frames(2);
    EXPECT_EQ(caretpos, 0);
}

// Typing takes Latin-1 characters (é arrives as 0xE9 and is drawn); control
// characters other than the editing keys are ignored.
TEST_F(GuiInput, TypesLatinOneAndIgnoresControls) {
    focus();
    const int before = testing::litpixels(shot(sx() + 1, sy() + 1, 198, 18));
    typetext("\xC3\xA9", 1);
    EXPECT_EQ(in->txt, "\xE9");
    EXPECT_GT(testing::litpixels(shot(sx() + 1, sy() + 1, 198, 18)), before);
    ctrl(SDL_SCANCODE_B, SDLK_b); // Ctrl+B: character 2
    EXPECT_EQ(in->txt, "\xE9");
}

// Tab gives the keyboard to the next input of the front window without an
// event, so a click on empty space keeps it; a click into an input gives it
// with event 5, which the next click anywhere clears.
TEST_F(GuiInput, TabAndClickFocus) {
    auto second = Tgui_in::Create(win.get(), 10, 70, 200, 20);
    auto hidden = Tgui_in::Create(win.get(), 10, 110, 200, 20);
    hidden->visible = 0;
    second->txt = "two";
    tap(SDL_SCANCODE_TAB);
    frames(2);
    EXPECT_EQ(guifocus, in);
    EXPECT_EQ(guievent, 0);
    tap(SDL_SCANCODE_TAB);
    frames(2);
    EXPECT_EQ(guifocus, second);
    EXPECT_EQ(caretpos, 3);
    tap(SDL_SCANCODE_TAB);
    frames(2);
    EXPECT_EQ(guifocus, in) << "round to the first, past the hidden one";
    click(450, 250);
    EXPECT_EQ(guifocus, in) << "a click on empty space keeps a tabbed focus";
    typetext("t", 1);
    EXPECT_EQ(in->txt, "t");

    click(sx() + 150, sy() + 10);
    EXPECT_EQ(guievent, guiev_edit);
    click(450, 250);
    EXPECT_EQ(guievent, 0);
    EXPECT_EQ(guifocus, nullptr);
    typetext("u", 1);
    EXPECT_EQ(in->txt, "t");
}

TEST_F(GuiInput, EnterReportsOneFrameAndKeepsTheKeyboard) {
    focus();
    tap(SDL_SCANCODE_RETURN);
    frame();
    EXPECT_EQ(guievent, guiev_enter);
    EXPECT_EQ(guifocus, in);
    frame();
    EXPECT_EQ(guievent, 0);
    EXPECT_EQ(guifocus, in);
    typetext("go", 2);
    EXPECT_EQ(in->txt, "go");
}

// Ten characters a frame, as a fast typist or a slow frame brings them:
// every one reaches the field in order, Backspace among them acts where it
// stands, an Enter acts in the frame that took what was typed before it (two
// in one frame act in two), and what follows a Tab goes to the field the
// Tab gives the keyboard to.
TEST_F(GuiInput, EveryCharacterTypedReachesTheFieldInOrderAtTenAFrame) {
    auto second = Tgui_in::Create(win.get(), 10, 70, 200, 20);
    focus();
    const std::string text = "abcdefghijklmnopqrstuvwxyz0123456789";
    for (size_t at = 0; at < text.size(); at += 10) {
        const bool last = at + 10 >= text.size();
        type(text.substr(at, 10).c_str());
        if (last) tap(SDL_SCANCODE_RETURN);
        frame();
        EXPECT_EQ(in->txt, text.substr(0, at + 10)) << at;
        EXPECT_EQ(guievent == guiev_enter, last) << at;
    }

    in->txt.clear();
    caretpos = 0;
    type("abx");
    tap(SDL_SCANCODE_BACKSPACE);
    type("c");
    tap(SDL_SCANCODE_RETURN);
    type("de");
    tap(SDL_SCANCODE_RETURN);
    frame();
    EXPECT_EQ(in->txt, "abc") << "what follows the Enter waits";
    EXPECT_EQ(guievent, guiev_enter);
    frame();
    EXPECT_EQ(in->txt, "abcde");
    EXPECT_EQ(guievent, guiev_enter) << "the second Enter";
    frame();
    EXPECT_NE(guievent, guiev_enter);

    in->txt.clear();
    caretpos = 0;
    type("one");
    tap(SDL_SCANCODE_TAB);
    type("two");
    frames(2);
    EXPECT_EQ(in->txt, "one");
    EXPECT_EQ(second->txt, "two");
    EXPECT_EQ(guifocus, second);
}

// The console key's circumflex does not start the console's input line, and
// a circumflex vowel typed first loses its accent there; anywhere else, and
// after the first character, they are typed as they are.
TEST_F(GuiInput, ConsoleCircumflexRule) {
    auto other = Tgui_in::Create(win.get(), 10, 70, 200, 20);
    coninput = in;
    struct Case {
        bool console;
        std::string before, typed, after;
    } cases[] = {
        {true, "", "^", ""},         {true, "", "\xC3\xA2", "a"},
        {true, "", "\xC3\x82", "A"}, {true, "", "\xC3\x8A", "E"},
        {true, "", "\xC3\x8E", "I"}, {true, "", "\xC3\x94", "O"},
        {true, "", "\xC3\x9B", "U"}, {true, "", "\xC3\xAA", "e"},
        {true, "", "\xC3\xAE", "i"}, {true, "", "\xC3\xB4", "o"},
        {true, "", "\xC3\xBB", "u"}, {true, "", "\xC3\xA4", "\xE4"},
        {true, "x", "^", "x^"},      {true, "x", "\xC3\xA2", "x\xE2"},
        {false, "", "^", "^"},       {false, "", "\xC3\xA2", "\xE2"},
    };
    for (const Case& c : cases) {
        const auto& target = c.console ? in : other;
        target->txt = c.before;
        setguievent(target);
        caretpos = static_cast<int>(c.before.size());
        typetext(c.typed, 1);
        EXPECT_EQ(target->txt, c.after) << c.console << " '" << c.before << "' + " << c.typed;
    }
}

TEST_F(GuiInput, InactiveInputTakesNothing) {
    in->active = 0;
    in->txt = "still";
    click(sx() + 50, sy() + 10);
    EXPECT_EQ(guievent, 0);
    EXPECT_EQ(guifocus, nullptr);
    setguievent(in); // even given the keyboard by its owner
    typetext("z", 1);
    tap(SDL_SCANCODE_BACKSPACE);
    frames(2);
    EXPECT_EQ(in->txt, "still");
    // Drawn at level 100 and without a caret: dimmer than the same text active.
    const int dim = testing::litpixels(shot(sx() + 1, sy() + 1, 198, 18), 0x70);
    in->active = 1;
    setguievent(nullptr);
    frame();
    EXPECT_LT(dim, testing::litpixels(shot(sx() + 1, sy() + 1, 198, 18), 0x70));
}

// A password shows one "*" per character, asks for no tooltip and throws no
// flying characters.
TEST_F(GuiInput, PasswordIsMasked) {
    auto plain = Tgui_in::Create(win.get(), 10, 70, 200, 20);
    plain->txt = "*****";
    in->txt = "abcde";
    in->pw = 1;
    cfg::menu_gfx = 2;
    moveto(sx() + 30, sy() + 10);
    frames(25);
    EXPECT_EQ(tooltipshow, 0);
    const Pixmap masked = shot(sx() + 1, sy() + 1, 198, 18);
    const Pixmap stars = shot(plain->screenx() + 1, plain->screeny() + 1, 198, 18);
    EXPECT_EQ(masked.pixels, stars.pixels);
    focus();
    tap(SDL_SCANCODE_END);
    frames(2);
    const size_t effects = guifxlist.size();
    tap(SDL_SCANCODE_BACKSPACE);
    frame();
    EXPECT_EQ(in->txt, "abcd");
    EXPECT_EQ(guifxlist.size(), effects);
}

// A right click opens the four clipboard entries at the pointer.
TEST_F(GuiInput, RightClickOpensItsMenu) {
    langtexts[223] = "Clear";
    langtexts[224] = "Cut";
    langtexts[225] = "Copy";
    langtexts[226] = "Paste";
    moveto(sx() + 20, sy() + 5);
    press(2);
    frame();
    EXPECT_EQ(guievent, guiev_rightclick);
    EXPECT_EQ(guifocus, in);
    auto cm = Tgui_cm::getcm();
    ASSERT_TRUE(cm);
    EXPECT_EQ(cm->button, (std::vector<std::string>{"Clear", "Cut", "Copy", "Paste"}));
    EXPECT_EQ(cmopenx, sx() + 20);
    EXPECT_EQ(cmopeny, sy() + 5);
}

} // namespace
} // namespace fw
