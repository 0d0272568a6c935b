// Feeds synthetic SDL events through the real queue and poll(), with the
// offscreen video driver, so no window or display is needed.
#include "platform/input.h"
#include "support/scopedenv.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

namespace fw {
namespace {

// Each test queues events with the static helpers, calls input::poll() to let the input layer take
// them in, then reads the result through the query functions. Nothing pushed shows up before that
// poll. The input state lives outside the fixture object, so it outlasts a test and has to be
// reset by hand.
class Input : public ::testing::Test {
  protected:
    // Counted starts and stops of SDL's video, so that a window the drawing
    // layer holds stays open.
    void SetUp() override {
        // The count is SDL's own: each SDL_InitSubSystem needs one SDL_QuitSubSystem, and video
        // shuts down when the last holder lets go.
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        input::poll(); // whatever the driver queued at start-up
        // Comes after the poll, so that whatever the start-up events changed is wiped as well.
        input::test_reset();
    }
    void TearDown() override {
        input::test_reset();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    // The off-screen driver unless the environment names one.
    const char* const given = std::getenv("SDL_VIDEODRIVER");
    // Members are built before SetUp runs, so the variable is in place when SDL picks its driver.
    // It must stay declared below given, which its initialiser reads.
    testing::ScopedEnv driver{"SDL_VIDEODRIVER", given ? given : "offscreen"};

    // Carries both the key's place (scancode) and the layout's symbol (sym). Tests that care only
    // about the place leave sym unknown. A failed assertion in a helper ends the helper, not the
    // calling test.
    static void key(SDL_Scancode sc, bool down, SDL_Keycode sym = SDLK_UNKNOWN, Uint16 mod = KMOD_NONE,
                    bool repeat = false) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.key.repeat = repeat ? 1 : 0;
        e.key.keysym.scancode = sc;
        e.key.keysym.sym = sym;
        e.key.keysym.mod = mod;
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    }
    static void text(const char* utf8) {
        SDL_Event e{};
        e.type = SDL_TEXTINPUT;
        // Copies one byte less than the array holds, leaving room for the terminator; strncpy
        // fills the rest of a shorter text with zeros.
        std::strncpy(e.text.text, utf8, sizeof e.text.text - 1);
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    }
    static void button(Uint8 b, bool down, int x, int y) {
        SDL_Event e{};
        e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        e.button.button = b;
        e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.button.x = x;
        e.button.y = y;
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    }
    // A flipped event has its sign reversed when it is read: y = 1 with flipped set counts as one
    // notch down, the same as a plain y = -1.
    static void wheel(int y, bool flipped = false) {
        SDL_Event e{};
        e.type = SDL_MOUSEWHEEL;
        e.wheel.y = y;
        e.wheel.direction = flipped ? SDL_MOUSEWHEEL_FLIPPED : SDL_MOUSEWHEEL_NORMAL;
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    }
    static void window(Uint8 event) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = event;
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    }
    // Reads until getchar() gives 0, its answer for an empty queue, so the queue is used up
    // afterwards. The cast turns a code such as 0xE9 back into a single byte for comparing with
    // string literals.
    static std::string drain() {
        std::string s;
        while (int c = input::getchar()) s += static_cast<char>(c);
        return s;
    }
};

TEST_F(Input, PhysicalKeysMapToTheProgramsKeyCodes) {
    struct Case {
        SDL_Scancode sc;
        int code;
    };
    // Letters and digits use their ASCII codes, 65 for A and 48 for 0. Left and right Shift, Ctrl
    // and Alt stay apart, while Return and the keypad's Enter share 13.
    const Case cases[] = {
        {SDL_SCANCODE_A, 65},
        {SDL_SCANCODE_Z, 90},
        {SDL_SCANCODE_0, 48},
        {SDL_SCANCODE_1, 49},
        {SDL_SCANCODE_9, 57},
        {SDL_SCANCODE_F1, 112},
        {SDL_SCANCODE_F12, 123},
        {SDL_SCANCODE_LEFT, 37},
        {SDL_SCANCODE_UP, 38},
        {SDL_SCANCODE_RIGHT, 39},
        {SDL_SCANCODE_DOWN, 40},
        {SDL_SCANCODE_KP_0, 96},
        {SDL_SCANCODE_KP_5, 101},
        {SDL_SCANCODE_KP_9, 105},
        {SDL_SCANCODE_KP_MULTIPLY, 106},
        {SDL_SCANCODE_KP_PLUS, 107},
        {SDL_SCANCODE_KP_MINUS, 109},
        {SDL_SCANCODE_KP_PERIOD, 110},
        {SDL_SCANCODE_KP_DIVIDE, 111},
        {SDL_SCANCODE_KP_ENTER, 13},
        {SDL_SCANCODE_RETURN, 13},
        {SDL_SCANCODE_ESCAPE, 27},
        {SDL_SCANCODE_BACKSPACE, 8},
        {SDL_SCANCODE_TAB, 9},
        {SDL_SCANCODE_SPACE, 32},
        {SDL_SCANCODE_PAGEUP, 33},
        {SDL_SCANCODE_PAGEDOWN, 34},
        {SDL_SCANCODE_END, 35},
        {SDL_SCANCODE_HOME, 36},
        {SDL_SCANCODE_INSERT, 45},
        {SDL_SCANCODE_DELETE, 46},
        {SDL_SCANCODE_LSHIFT, 160},
        {SDL_SCANCODE_RSHIFT, 161},
        {SDL_SCANCODE_LCTRL, 162},
        {SDL_SCANCODE_RCTRL, 163},
        {SDL_SCANCODE_LALT, 164},
        {SDL_SCANCODE_RALT, 165},
        {SDL_SCANCODE_LGUI, 91},
        {SDL_SCANCODE_RGUI, 92},
        {SDL_SCANCODE_SEMICOLON, 186},
        {SDL_SCANCODE_EQUALS, 187},
        {SDL_SCANCODE_COMMA, 188},
        {SDL_SCANCODE_MINUS, 189},
        {SDL_SCANCODE_PERIOD, 190},
        {SDL_SCANCODE_SLASH, 191},
        {SDL_SCANCODE_BACKSLASH, 192},
        {SDL_SCANCODE_LEFTBRACKET, 219},
        {SDL_SCANCODE_GRAVE, 220},
        {SDL_SCANCODE_RIGHTBRACKET, 221},
        {SDL_SCANCODE_APOSTROPHE, 222},
        {SDL_SCANCODE_NONUSBACKSLASH, 226},
    };
    // The cases share one input state, so each must leave it clean: reading keyhits() resets the
    // count and the release clears the held state. Otherwise the second key with code 13 would
    // count 2 presses instead of 1.
    for (const Case& c : cases) {
        SCOPED_TRACE(SDL_GetScancodeName(c.sc));
        key(c.sc, true);
        input::poll();
        EXPECT_TRUE(input::keydown(c.code));
        EXPECT_EQ(input::keyhits(c.code), 1);
        key(c.sc, false);
        input::poll();
        EXPECT_FALSE(input::keydown(c.code));
        input::flushkeys(); // control characters some of these queue
    }
}

TEST_F(Input, PressCountsResetWhenReadAndRepeatsAreNoPress) {
    key(SDL_SCANCODE_B, true);
    key(SDL_SCANCODE_B, true, SDLK_b, KMOD_NONE, true); // auto-repeat
    key(SDL_SCANCODE_B, false);
    key(SDL_SCANCODE_B, true);
    // One poll takes in all four events in order: press, repeat, release, press. That makes two
    // presses, and the key ends up held.
    input::poll();
    EXPECT_TRUE(input::keydown(66));
    EXPECT_EQ(input::keyhits(66), 2);
    EXPECT_EQ(input::keyhits(66), 0);
    EXPECT_TRUE(input::keydown(66)); // reading counts leaves the held state alone
    // Codes outside the range of keys are answered with false or 0 and must not index past the
    // state tables.
    EXPECT_FALSE(input::keydown(0));
    EXPECT_FALSE(input::keydown(300));
    EXPECT_EQ(input::keyhits(-1), 0);
}

TEST_F(Input, MouseButtonsPositionAndWheel) {
    struct Case {
        Uint8 sdl;
        int button;
    };
    // SDL numbers the middle button 2 and the right one 3; the program has them the other way
    // round, so a plain pass-through would fail here.
    for (Case c : {Case{SDL_BUTTON_LEFT, 1}, Case{SDL_BUTTON_RIGHT, 2}, Case{SDL_BUTTON_MIDDLE, 3}}) {
        SCOPED_TRACE(c.button);
        button(c.sdl, true, 10 * c.button, 20 * c.button);
        input::poll();
        EXPECT_TRUE(input::mousedown(c.button));
        // Mouse buttons also answer as key codes 1 to 3, next to the keyboard's.
        EXPECT_TRUE(input::keydown(c.button));
        EXPECT_EQ(input::mousex(), 10 * c.button);
        EXPECT_EQ(input::mousey(), 20 * c.button);
        EXPECT_EQ(input::mousehits(c.button), 1);
        EXPECT_EQ(input::mousehits(c.button), 0);
        button(c.sdl, false, 0, 0);
        input::poll();
        EXPECT_FALSE(input::mousedown(c.button));
    }
    button(4, true, 1, 1); // side buttons have no code
    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    motion.motion.x = 633;
    motion.motion.y = 477;
    SDL_PushEvent(&motion);
    wheel(2);
    wheel(1, true); // a flipped notch towards the user, as reported by a "natural" scroller
    input::poll();
    EXPECT_EQ(input::mousex(), 633);
    EXPECT_EQ(input::mousey(), 477);
    // The wheel position adds up: 2 notches up and 1 flipped notch make 2 - 1 = 1. The hit counts
    // keep the directions apart, 2 up and 1 down.
    EXPECT_EQ(input::mousez(), 1);
    EXPECT_EQ(input::keyhits(input::key_wheelup), 2);
    EXPECT_EQ(input::keyhits(input::key_wheeldown), 1);
    wheel(-3);
    input::poll();
    // Reading the position does not reset it, so the next poll goes on from 1: 1 - 3 = -2.
    EXPECT_EQ(input::mousez(), -2);
    input::flushmouse();
    EXPECT_EQ(input::mousez(), 0);
    // The wheel's hits are read through keyhits() but belong to the mouse, so flushmouse() clears
    // them.
    EXPECT_EQ(input::keyhits(input::key_wheeldown), 0);
    EXPECT_EQ(input::mousex(), 633); // the pointer stays where it is
}

TEST_F(Input, TypedTextArrivesAsLatin1) {
    text("a\xC3\xA9");    // "a" and e-acute
    text("\xE2\x82\xAC"); // the euro sign lies beyond Latin-1: dropped
    text("\xC3\xBF!");    // y-diaeresis, the last Latin-1 character
    text("\xFF\xC3");     // malformed: dropped
    input::poll();
    // C3 A9 decodes to 0xE9 and C3 BF to 0xFF, so four bytes remain of the four texts, in the
    // order they were sent.
    EXPECT_EQ(drain(), "a\xE9\xFF!");
    EXPECT_EQ(input::getchar(), 0);
}

TEST_F(Input, EditingKeysAndCtrlLettersQueueControlCharacters) {
    key(SDL_SCANCODE_BACKSPACE, true, SDLK_BACKSPACE);
    key(SDL_SCANCODE_BACKSPACE, true, SDLK_BACKSPACE, KMOD_NONE, true); // repeats type again
    key(SDL_SCANCODE_RETURN, true, SDLK_RETURN);
    key(SDL_SCANCODE_KP_ENTER, true, SDLK_KP_ENTER);
    key(SDL_SCANCODE_TAB, true, SDLK_TAB);
    key(SDL_SCANCODE_ESCAPE, true, SDLK_ESCAPE);
    key(SDL_SCANCODE_C, true, SDLK_c, KMOD_LCTRL);
    key(SDL_SCANCODE_V, true, SDLK_v, KMOD_RCTRL);
    key(SDL_SCANCODE_X, true, SDLK_x, KMOD_LCTRL | KMOD_LSHIFT);
    key(SDL_SCANCODE_W, true, SDLK_z, KMOD_LCTRL); // a layout whose W place is Z: its letter counts
    key(SDL_SCANCODE_C, true, 0x441, KMOD_LCTRL);  // a Cyrillic layout: the key's place counts
    key(SDL_SCANCODE_C, true, SDLK_c, KMOD_LCTRL | KMOD_LALT); // Ctrl+Alt types nothing
    key(SDL_SCANCODE_C, true, SDLK_c);                         // plain letters come as text, not here
    input::poll();
    // Ctrl with a letter gives the letter's place in the alphabet: C is 0x03, V 0x16, X 0x18 and Z
    // 0x1A. Thirteen presses leave eleven characters, since the last two queue nothing.
    EXPECT_EQ(drain(), std::string("\x08\x08\x0D\x0D\x09\x1B\x03\x16\x18\x1A\x03"));
}

TEST_F(Input, FlushEmptiesKeysOrMouse) {
    key(SDL_SCANCODE_A, true);
    text("xy");
    button(SDL_BUTTON_LEFT, true, 5, 5);
    wheel(1);
    input::poll();
    input::flushkeys();
    // The flush drops the held state although no release event has come.
    EXPECT_FALSE(input::keydown(65));
    EXPECT_EQ(input::keyhits(65), 0);
    EXPECT_EQ(input::getchar(), 0);
    EXPECT_TRUE(input::mousedown(1)); // the mouse is flushed on its own
    EXPECT_EQ(input::mousez(), 1);
    input::flushmouse();
    EXPECT_FALSE(input::mousedown(1));
    EXPECT_EQ(input::mousehits(1), 0);
    EXPECT_EQ(input::mousez(), 0);
}

TEST_F(Input, FocusAndCloseRequests) {
    // The state after test_reset(): focused, with no request to close.
    EXPECT_TRUE(input::active());
    EXPECT_FALSE(input::closerequested());
    window(SDL_WINDOWEVENT_FOCUS_LOST);
    input::poll();
    EXPECT_FALSE(input::active());
    window(SDL_WINDOWEVENT_FOCUS_GAINED);
    window(SDL_WINDOWEVENT_CLOSE);
    input::poll();
    EXPECT_TRUE(input::active());
    EXPECT_TRUE(input::closerequested());
    EXPECT_FALSE(input::closerequested()); // asked once, reported once
    // SDL_QUIT and the window's close event end in the same request flag, which the check above
    // has just cleared.
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    input::poll();
    EXPECT_TRUE(input::closerequested());
}

} // namespace
} // namespace fw
