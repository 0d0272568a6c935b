// The scoreboard in a local game hosted on a shipped map, held with the
// shipped bind of Tab through the platform's event queue and the program's
// own frames: it shows while the key is down, frame after frame, and goes
// when the key comes up.
#include "support/gamedriver.h"

#include "gui/window.h"
#include "platform/gfx.h"
#include "platform/pixmap.h"

#include <SDL.h>

namespace fw::testing {
namespace {

using ScoresGame = GameDriver;

// The board's header rule: a line of 100,100,100 under the column titles
// across the whole box, which the game view under it never draws.
bool boardshown() {
    const Pixmap row = gfx::grabpixmap(0, 40, 640, 1);
    for (int x : {40, 200, 320, 480, 600})
        if ((row.get(x, 0) & 0xFFFFFF) != 0x646464) return false;
    return true;
}

TEST_F(ScoresGame, TabHoldsTheScoreboardAndReleasingItHidesIt) {
    ASSERT_NO_FATAL_FAILURE(host("de_foundry"));
    ASSERT_NO_FATAL_FAILURE(step(3));
    Tgui_win::closeall();
    ASSERT_NO_FATAL_FAILURE(step());
    ASSERT_FALSE(boardshown());

    key(SDL_SCANCODE_TAB, true);
    ASSERT_NO_FATAL_FAILURE(step());
    EXPECT_TRUE(boardshown()) << "the first frame with Tab down";
    ASSERT_NO_FATAL_FAILURE(step(3));
    EXPECT_TRUE(boardshown()) << "still held: the frame's clearing of held keys does not drop it";

    key(SDL_SCANCODE_TAB, false);
    ASSERT_NO_FATAL_FAILURE(step());
    EXPECT_FALSE(boardshown()) << "released";
    ASSERT_NO_FATAL_FAILURE(step(2));
    EXPECT_FALSE(boardshown());

    // A tap leaves it up no longer than the frame that saw it.
    presskey(SDL_SCANCODE_TAB);
    ASSERT_NO_FATAL_FAILURE(step());
    EXPECT_FALSE(boardshown()) << "a tap does not leave it up";
}

} // namespace
} // namespace fw::testing
