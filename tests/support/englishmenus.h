// The menus as a player sees them in English, for the GUI tests that draw
// them: the run folder's English texts, then the menu windows built with
// them. The settings folder is "sys" of the test's working folder after it.
#pragma once

#include "base/state.h"
#include "core/lang.h"
#include "gui/menuwindows.h"

#include <gtest/gtest.h>
#include <unistd.h>

namespace fw::testing {

inline void buildenglishmenus() {
    char old[4096] = {};
    ASSERT_EQ(::getcwd(old, sizeof old), old);
    ASSERT_EQ(::chdir(FW_RUN_DIR), 0);
    sysfolder = "sys";
    ASSERT_EQ(loadlanguage("English"), 1);
    ASSERT_EQ(::chdir(old), 0);
    buildmenus();
}

} // namespace fw::testing
