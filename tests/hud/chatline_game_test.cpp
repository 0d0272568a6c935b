// The chat line in a local game hosted on a shipped map, driven by real key
// presses and typed text through the platform's event queue and the shipped
// binds (Y say, U sayteam), with the program's own frames stepped.
#include "support/gamedriver.h"

#include "base/state.h"
#include "core/console.h"
#include "game/player.h"
#include "gui/window.h"
#include "hud/chatline.h"
#include "rules/team.h"
#include "support/hudqueues.h"

#include <SDL.h>

#include <algorithm>
#include <string>

namespace fw::testing {
namespace {

using ChatLineGame = GameDriver;

bool printed(const std::string& line) {
    return std::find(conlines.begin(), conlines.end(), line) != conlines.end();
}

// Y opens the line, typed text (a Latin-1 letter among it) goes in, Enter
// says it to everybody; U opens team chat and Escape drops it without
// opening the game menu.
TEST_F(ChatLineGame, YOpensTheLineAndEnterSaysTheTypedText) {
    ASSERT_NO_FATAL_FAILURE(host("cs_harbor"));
    ASSERT_NO_FATAL_FAILURE(step(3));
    Tgui_win::closeall();
    // In a team early in the round, so he speaks as a living player.
    changeteam(localid(), 1, 0, 1, 0, 0);
    ASSERT_NO_FATAL_FAILURE(step());
    ASSERT_NE(localplayer, nullptr);
    ASSERT_GT(localplayer->health, 0);

    presskey(SDL_SCANCODE_Y);
    ASSERT_EQ(chatmode, 1);
    EXPECT_EQ(chattext, "") << "the key that opened the line types nothing";
    for (const char* typed : {"h", "i", " ", "\xC3\xA9"}) {
        type(typed);
        ASSERT_NO_FATAL_FAILURE(step());
    }
    EXPECT_EQ(chattext, "hi \xE9");
    type("!");
    ASSERT_NO_FATAL_FAILURE(step());
    EXPECT_EQ(chattext, "hi \xE9!");
    presskey(SDL_SCANCODE_RETURN);
    EXPECT_EQ(chatmode, 0);
    ASSERT_NE(localplayer, nullptr);
    EXPECT_TRUE(printed(localplayer->name + ": hi \xE9!")) << "said to everybody";

    // Ten characters a frame, the Enter in the frame of the last ones: the
    // line says every character typed before it. (A second after the last
    // line: lines closer together are shown once.)
    ASSERT_NO_FATAL_FAILURE(step(60));
    presskey(SDL_SCANCODE_Y);
    ASSERT_EQ(chatmode, 1);
    const std::string fast = "abcdefghijklmnopqrstuvwxyz";
    for (size_t at = 0; at < fast.size(); at += 10) {
        type(fast.substr(at, 10).c_str());
        if (at + 10 >= fast.size()) tap(SDL_SCANCODE_RETURN);
        ASSERT_NO_FATAL_FAILURE(step());
    }
    EXPECT_EQ(chatmode, 0);
    ASSERT_NE(localplayer, nullptr);
    EXPECT_TRUE(printed(localplayer->name + ": " + fast)) << "said whole";

    presskey(SDL_SCANCODE_U);
    EXPECT_EQ(chatmode, 2);
    type("x");
    ASSERT_NO_FATAL_FAILURE(step());
    presskey(SDL_SCANCODE_ESCAPE);
    EXPECT_EQ(chatmode, 0);
    EXPECT_EQ(chattext, "");
    EXPECT_EQ(hudmenuwin.visible, 0) << "the Escape belonged to the chat line";
}

} // namespace
} // namespace fw::testing
