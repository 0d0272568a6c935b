// The display's mode: one that cannot be set keeps the window the program
// has and says why, from the options (the setting `win`) and at start-up.
// The off-screen driver makes any size at 16, 24 or 32 bits, so a colour
// depth no display has stands for a full screen mode the display lacks.
#include "support/guidriver.h"

#include "base/color.h"
#include "core/cmdline.h"
#include "core/command.h"
#include "core/conlog.h"
#include "core/settings.h"
#include "gui/msgbox.h"
#include "platform/gfx.h"

#include <string>

namespace fw::testing {
namespace {

class GraphicsMode : public GuiDriver {
  protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(GuiDriver::SetUp());
        cfg::win = 1;
        conlines.clear();
    }
    static bool printed(const std::string& line) {
        for (const auto& l : conlines)
            if (l == line) return true;
        return false;
    }
};

TEST_F(GraphicsMode, AFullScreenThatCannotBeSetKeepsTheWindowAndSaysWhy) {
    screendepth = 15;
    parsecmd("win 0");
    const std::string why = "Full screen at 640x480 cannot be set (640x480 at 15 bit does not work!); "
                            "the display stays as it was";
    EXPECT_EQ(cfg::win, 1) << "the settings saved next keep the mode that works";
    EXPECT_TRUE(gfx::graphicsopen());
    EXPECT_EQ(gfx::graphicswidth(), 640);
    EXPECT_TRUE(printed(color_red + why));
    ASSERT_TRUE(msgboxwin);
    EXPECT_EQ(msgboxwin->visible, 1);
    EXPECT_EQ(msgboxlines, std::vector<std::string>{why});
    // A mode that exists is set.
    screendepth = 32;
    parsecmd("win 0");
    EXPECT_EQ(cfg::win, 0);
    EXPECT_TRUE(gfx::graphicsopen());
    parsecmd("win 1");
    EXPECT_EQ(cfg::win, 1);
    EXPECT_TRUE(gfx::graphicsopen());
}

TEST_F(GraphicsMode, AtStartUpAFullScreenThatCannotBeSetFallsBackToAWindow) {
    screendepth = 15;
    cfg::win = 0;
    opengraphics();
    EXPECT_EQ(cfg::win, 1);
    EXPECT_TRUE(gfx::graphicsopen());
    EXPECT_TRUE(printed(color_red + "Full screen at 640x480 cannot be set (640x480 at 15 bit does not work!), "
                                    "so the game runs in a window"));
}

} // namespace
} // namespace fw::testing
