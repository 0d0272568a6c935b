#include "base/state.h"

#include <gtest/gtest.h>

namespace fw {
namespace {

// Every value the main loop may meet, including the two that run the game
// frame although nothing sets them, and values outside the loop's range.
TEST(State, EachValueHasItsFrameAndClass) {
    const int saved = gamestate;
    const struct {
        int state;
        bool game, gameframe;
        int stateclass;
    } cases[] = {
        {-1, false, false, 0}, {gs_menu, false, false, 0},   {1, true, true, 1},   {gs_game, true, true, 1},
        {3, false, true, 2},   {gs_editor, false, false, 3}, {5, false, false, 0},
    };
    for (const auto& c : cases) {
        gamestate = c.state;
        EXPECT_EQ(ingame(), c.game) << c.state;
        EXPECT_EQ(gameframestate(), c.gameframe) << c.state;
        EXPECT_EQ(stateclass(), c.stateclass) << c.state;
    }
    gamestate = saved;
}

} // namespace
} // namespace fw
