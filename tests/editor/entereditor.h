// Enters the editor as the main menu's button does: a new 50 x 50 map,
// program state 4. Editor tests call it from their set-up.
#pragma once

#include "base/state.h"
#include "editor/editor.h"

#include <gtest/gtest.h>

namespace fw {

inline void entereditor() {
    gamestate = gs_menu;
    newmap();
    ASSERT_EQ(gamestate, gs_editor);
}

} // namespace fw
