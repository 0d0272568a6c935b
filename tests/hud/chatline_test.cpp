// The chat input line driven by real key, text and mouse events through the
// frame begin: what Enter sends or runs, Escape, the editing keys and the
// caret, the 400-pixel limit, pasting, a window's text input keeping the
// keys, the click that places the caret, and the commands that open it.
#include "hud/chatline.h"

#include "base/gamemodes.h"
#include "base/state.h"
#include "base/text.h"
#include "core/command.h"
#include "core/console.h"
#include "core/lang.h"
#include "core/media.h"
#include "core/settings.h"
#include "core/svsettings.h"
#include "game/player.h"
#include "gui/textinput.h"
#include "gui/textmeasure.h"
#include "support/guidriver.h"
#include "support/hudqueues.h"

#include <functional>
#include <string>
#include <vector>

namespace fw::testing {
namespace {

using lines = std::vector<std::string>;

class ChatLine : public GuiDriver {
  protected:
    void SetUp() override {
        GuiDriver::SetUp();
        initgamemodes();
        langtexts[796] = "Say";
        langtexts[797] = "Say to team";
        langtexts[574] = "(Team)";
        gamestate = gs_game;
        hosting = 1;
        auto p = std::make_shared<Tpl>();
        p->id = 1;
        p->team = 1;
        p->health = 100;
        p->name = "Ann";
        localplayer = &playerlist.add(p);
        conlines.clear();
    }
    // One frame of the game as far as the chat line takes part: frame
    // begin, then the line's keys and its drawing.
    void chatframe() {
        frame();
        chatinput();
        caretblink = 1;
        drawchatinput();
    }
    // Opens the line with a text and the caret at its end.
    void open(const std::string& text, int mode = 1) {
        chatmode = mode;
        chattext = text;
        chatcaret = static_cast<int>(text.size());
    }
    lines console() {
        lines out(conlines.begin(), conlines.end());
        conlines.clear();
        return out;
    }
    static int width(const std::string& s) {
        Tcharwidths w(fontbig);
        return static_cast<int>(w.text(s));
    }
};

// Enter sends a line as chat or runs it as a command without its slash, a
// blank line is dropped, Escape drops any; the line closes in every case.
TEST_F(ChatLine, EnterSendsOrRunsTheLineAndEscapeDropsIt) {
    struct Case {
        const char* name;
        std::string text;
        int mode;
        SDL_Scancode key;
        lines console; // what the console shows afterwards
        bool chat;     // a chat line reached the HUD
    };
    const Case cases[] = {
        {"say", "hello all", 1, SDL_SCANCODE_RETURN, {"Ann: hello all"}, true},
        {"team say", "go go", 2, SDL_SCANCODE_RETURN, {"Ann (Team): go go"}, true},
        {"blanks only", "    ", 1, SDL_SCANCODE_RETURN, {}, false},
        {"a command", "/echo two words", 1, SDL_SCANCODE_RETURN, {"two words"}, false},
        {"a slash alone runs an empty command", "/", 1, SDL_SCANCODE_RETURN, {}, false},
        {"escape", "never sent", 1, SDL_SCANCODE_ESCAPE, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clock += 2000; // a player's lines closer than a second apart show once
        localplayer->chatpersecond = 0;
        clearhudqueues();
        open(c.text, c.mode);
        tap(c.key);
        chatframe();
        EXPECT_EQ(console(), c.console);
        EXPECT_EQ(!hudchats().empty(), c.chat);
        EXPECT_EQ(chatmode, 0);
        EXPECT_EQ(chattext, "");
        EXPECT_EQ(keyesc, 0) << "the game menu must not take the same Escape";
    }
}

// Typed characters go in at the caret; the editing keys move it and remove
// characters; a removed character flies off only with menu_gfx 2.
TEST_F(ChatLine, EditingKeysWorkAtTheCaret) {
    struct Case {
        const char* name;
        int gfx;
        std::function<void()> input;
        std::string text;
        int caret;
        size_t flying;
    };
    const Case cases[] = {
        {"typed at the end", 2, [this] { type("d"); }, "abcd", 4, 0},
        {"typed in the middle", 2,
         [this] {
             tap(SDL_SCANCODE_LEFT);
             chatframe();
             type("\xC3\xA9"); // é
         },
         "ab\xE9"
         "c",
         3, 0},
        {"backspace", 2, [this] { tap(SDL_SCANCODE_BACKSPACE); }, "ab", 2, 2},
        {"backspace plain", 1, [this] { tap(SDL_SCANCODE_BACKSPACE); }, "ab", 2, 0},
        {"home then delete", 2,
         [this] {
             tap(SDL_SCANCODE_HOME);
             chatframe();
             tap(SDL_SCANCODE_DELETE);
         },
         "bc", 0, 2},
        {"delete at the end", 2, [this] { tap(SDL_SCANCODE_DELETE); }, "abc", 3, 0},
        {"home then right", 2,
         [this] {
             tap(SDL_SCANCODE_HOME);
             chatframe();
             tap(SDL_SCANCODE_RIGHT);
         },
         "abc", 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Tgui_fx::clear();
        cfg::menu_gfx = c.gfx;
        open("abc");
        c.input();
        chatframe();
        EXPECT_EQ(chattext, c.text);
        EXPECT_EQ(chatcaret, c.caret);
        EXPECT_EQ(guifxlist.size(), c.flying);
        EXPECT_EQ(chatmode, 1);
    }
}

// The limit is a width: a character that would carry the text past 400
// pixels is refused, with the caret in the middle too.
TEST_F(ChatLine, TypingStopsAtFourHundredPixels) {
    std::string full;
    while (width(full + "W") <= chatmaxwidth) full += "W";
    while (width(full + "i") <= chatmaxwidth) full += "i";
    for (int caret : {static_cast<int>(full.size()), 3}) {
        SCOPED_TRACE(caret);
        open(full);
        chatcaret = caret;
        type("i");
        chatframe();
        EXPECT_EQ(chattext, full);
        EXPECT_EQ(chatcaret, caret);
    }
    open("W");
    type("i");
    chatframe();
    EXPECT_EQ(chattext, "Wi");
}

// A paste keeps the beginning that fits into 400 pixels, control characters
// (line breaks among them) as blanks, and puts the caret at its end; a text
// of a million characters is cut as well.
TEST_F(ChatLine, APasteIsCutToTheWidthWithControlsAsBlanks) {
    struct Case {
        const char* name;
        std::string clip;
        std::string want;
    };
    std::string fits;
    while (width(fits + "m") <= chatmaxwidth) fits += "m";
    const Case cases[] = {
        {"short", "hi there", "hi there"},
        {"line breaks and tabs", "one\ntwo\tthree\r", "one two three "},
        {"wider than 400 pixels", fits + "overflow", fits},
        {"a million characters", std::string(1000000, 'm'), fits},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(chatpaste(c.clip), c.want);
    }
    ASSERT_TRUE(sys::setclipboard("first line\nsecond line " + std::string(200, 'm')));
    open("old text");
    chatcaret = 2;
    tap(SDL_SCANCODE_V, SDLK_v, KMOD_CTRL);
    chatframe();
    EXPECT_EQ(chattext, chatpaste("first line\nsecond line " + std::string(200, 'm')));
    EXPECT_EQ(left(chattext, 12), "first line s");
    EXPECT_LE(width(chattext), chatmaxwidth);
    EXPECT_EQ(chatcaret, static_cast<int>(chattext.size()));

    tap(SDL_SCANCODE_X, SDLK_x, KMOD_CTRL);
    chatframe();
    EXPECT_EQ(chattext, "");
    EXPECT_EQ(sys::getclipboard(), chatpaste("first line\nsecond line " + std::string(200, 'm')));
}

// While a window's text input has the keyboard, the line takes no character
// and neither Enter nor Escape.
TEST_F(ChatLine, AFocusedTextInputKeepsTheKeys) {
    auto input = Tgui_in::Create(nullptr, 10, 10, 100, 20);
    for (SDL_Scancode key : {SDL_SCANCODE_UNKNOWN, SDL_SCANCODE_RETURN, SDL_SCANCODE_ESCAPE}) {
        SCOPED_TRACE(key);
        open("kept");
        setguievent(input);
        if (key != SDL_SCANCODE_UNKNOWN) tap(key);
        type("x");
        frame();
        setguievent(input); // the frame's GUI pass forgets a widget that is drawn nowhere
        chatinput();
        EXPECT_EQ(chatmode, 1);
        EXPECT_EQ(chattext, "kept");
    }
}

// A click in the line puts the caret before the character whose left half
// it hits, after one whose right half it hits; left of the text at 0, right
// of it at the end. The caret then shows there.
TEST_F(ChatLine, AClickPlacesTheCaretWhereItIsDrawn) {
    const std::string text = "WiW";
    const int x0 = width("Say: ") + 3;
    const int w = width("W"), i = width("i");
    struct Case {
        int x;
        int caret;
    };
    const Case cases[] = {
        {x0 - 1, 0}, {x0 + w / 2, 0}, {x0 + w / 2 + 1, 1}, {x0 + w + i, 2}, {x0 + width(text) + 5, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        open(text);
        chatcaret = 1;
        moveto(c.x, 400);
        press();
        chatframe();
        release();
        frame();
        EXPECT_EQ(chatcaret, c.caret);
        const int cx = x0 + width(text.substr(0, size_t(c.caret)));
        chatframe();
        EXPECT_EQ(cursorkind, 4) << "the text cursor over the line";
        EXPECT_EQ(pixel(cx, 400), 0xFFDC00u) << "the caret";
    }
    // The prompt and text in yellow over a shadow at the lower left.
    open("Hello");
    moveto(300, 200);
    chatframe();
    const Pixmap line = shot(0, 385, 640, 32);
    int yellow = 0;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 640; ++x) {
            const uint32_t c = line.get(x, y) & 0xFFFFFF;
            yellow += c == 0xFFDC00u && x < x0 + width("Hello") ? 1 : 0;
        }
    EXPECT_GT(yellow, 20);
    chatmode = 0;
    frame();
    drawchatinput();
    EXPECT_EQ(pixel(5, 400), 0u) << "a closed line draws nothing";
}

// say and sayteam without text open the line (team chat only where the
// mode has teams), with text they send it; outside a game they still take
// their text, so it never runs as a command.
TEST_F(ChatLine, SayAndSayteamOpenTheLineOrSend) {
    struct Case {
        const char* name;
        int state;
        int gamemode;
        std::string line;
        int mode;
        lines console;
    };
    const Case cases[] = {
        {"say opens", gs_game, 0, "say", 1, {}},
        {"sayteam opens team chat", gs_game, 0, "sayteam", 2, {}},
        {"sayteam without teams opens chat", gs_game, 1, "sayteam", 1, {}},
        {"say sends", gs_game, 0, "say  well met ", 0, {"Ann: well met"}},
        {"sayteam sends", gs_game, 0, "sayteam hold", 0, {"Ann (Team): hold"}},
        {"sayteam without teams sends to all", gs_game, 1, "sayteam hold", 0, {"Ann: hold"}},
        {"in the menu the text is taken", gs_menu, 0, "say echo x; echo next", 0, {"next"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clock += 2000;
        frame();
        localplayer->chatpersecond = 0;
        gamestate = c.state;
        cfg::sv_gamemode[1] = static_cast<uint8_t>(c.gamemode);
        chatmode = 0;
        parsecmd(c.line);
        EXPECT_EQ(chatmode, c.mode);
        EXPECT_EQ(console(), c.console);
    }
}

} // namespace
} // namespace fw::testing
