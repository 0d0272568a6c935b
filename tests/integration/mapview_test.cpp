// The real program started on a shipped map before players exist: the
// server start loads the map, and a spectator whom the server lets look
// around sees it.
#include "support/program.h"

#include "platform/pixmap.h"

#include <gtest/gtest.h>

namespace fw::testing {
namespace {

TEST(MapView, AServerOnAShippedMapShowsTheMapToASpectator) {
    Program p;
    p.drawpictures();
    // PNG, so that the picture is exact; the screenshot of the first frame.
    p.autoexec({"debuglog 1", "sv_specmode 1", "screen_format 1", "screenshot"});
    p.setenv("FW_TEST_FRAMES", "3");
    EXPECT_EQ(p.run({"-nointro", "-map", "dm_yard"}).code, 0) << p.output();
    EXPECT_NE(p.log().find("----- Server started -----"), std::string::npos) << p.log();

    const Pixmap shot = loadpixmap(p.at("screens/dm_yard_00000.png"));
    ASSERT_EQ(shot.width, 640) << p.output();
    ASSERT_EQ(shot.height, 480);
    // Most of the picture is map, not the black of nothing drawn.
    int lit = 0;
    for (int y = 0; y < 480; y += 4)
        for (int x = 0; x < 640; x += 4) {
            const uint32_t c = shot.get(x, y);
            if ((c >> 16 & 0xFF) > 24 || (c >> 8 & 0xFF) > 24 || (c & 0xFF) > 24) lit += 1;
        }
    EXPECT_GT(lit, 160 * 120 / 2);
}

} // namespace
} // namespace fw::testing
