// Every shipped map drawn as a player sees it, compared with a reference
// picture: walls, lit rooms, blended and animated tiles and the fog of war
// around a player, at `light 2`, `mapshadows 2`, `tileanimations 1` and
// `sv_fow 1`, with the clock and the random generator fixed.
//
// Two pictures match when at most 0.5% of their pixels differ by more than 8
// in any channel; software GL may round a little differently from one Mesa to
// the next, but a changed layer moves far more pixels than that.
//
// On a mismatch the drawn picture and a difference image go to screenshots/
// in the build folder. After a deliberate change to what the scene draws, run
// the test with FW_UPDATE_SCREENSHOTS=1: it rewrites the references under
// tests/data/screenshots/ instead of comparing. Look at every rewritten
// picture before committing it.
#include "core/console_fixture.h"
#include "support/scenesetup.h"
#include "support/screencompare.h"

#include "app/scene.h"
#include "core/media.h"
#include "game/itemmedia.h"
#include "game/items.h"
#include "platform/gfx.h"
#include "platform/pixmap.h"
#include "world/entities.h"
#include "world/freemap.h"
#include "world/lighting/slengine.h"
#include "world/lighting/smartlighting.h"
#include "world/map.h"
#include "world/mapdraw.h"
#include "world/mapfile.h"
#include "world/tiles.h"

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <unistd.h>

namespace fw::testing {
namespace {



// Where the stand-in player stands (tile) and where he looks; the camera
// centres on him.
struct View {
    const char* map;
    int tx, ty;
    float rot;
};

// Each view shows walls, at least one lit room and the fog beyond some wall.
constexpr View views[] = {
    {"as_convoy", 16, 13, 180}, {"con_outpost", 12, 6, 315}, {"cs_harbor", 23, 14, 30},
    {"ctf_canyon", 8, 9, 315},  {"de_foundry", 20, 13, 180}, {"de_quarry", 15, 19, 90},
    {"dm_yard", 14, 20, 90},    {"dom_relay", 19, 16, 180},  {"zm_asylum", 20, 13, 180},
};

constexpr int scenew = 640, sceneh = 480;
class SceneScreenshots : public ConsoleTest {
  protected:
    void SetUp() override {
        ConsoleTest::SetUp();
        ASSERT_EQ(::getcwd(oldcwd, sizeof oldcwd), oldcwd);
        // The media and maps are read where the program reads them.
        ASSERT_EQ(::chdir(FW_RUN_DIR), 0);
        ASSERT_TRUE(gfx::opengraphics(scenew, sceneh, false, "scene")) << gfx::graphicserror();
        startscene(2, 2);
    }
    void TearDown() override {
        freemap();
        ConsoleTest::TearDown();
        ASSERT_EQ(::chdir(oldcwd), 0);
    }

    // The scene of one view: the map loaded afresh, a player of the
    // Terrorists standing there as the local player, one frame drawn.
    static Pixmap drawview(const View& v) {
        freemap();
        sys::test_setclock(100000);
        sys::seedrnd(20261214);
        if (loadmap(v.map) != 1) {
            ADD_FAILURE() << maperror;
            return {};
        }
        standin(v.tx, v.ty, v.rot);
        gfx::setclscolor(0, 0, 0);
        gfx::cls();
        drawgame();
        return gfx::grabpixmap(0, 0, scenew, sceneh);
    }

    char oldcwd[4096];
};

TEST_F(SceneScreenshots, EveryShippedMapLooksAsItsReference) {
    for (const View& v : views) {
        SCOPED_TRACE(v.map);
        EXPECT_TRUE(matchesreference(drawview(v), v.map));
    }
}

} // namespace
} // namespace fw::testing
