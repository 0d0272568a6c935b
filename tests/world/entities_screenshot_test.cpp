// The map with every entity type, written by the map writer, loaded with the
// run folder's media and a round started on it, drawn as one game frame with
// every tick raised, and compared with its reference picture
// (tests/data/screenshots/entities.png; FW_UPDATE_SCREENSHOTS=1 rewrites it).
#include "core/console_fixture.h"
#include "support/everyentity.h"
#include "support/scenesetup.h"
#include "support/screencompare.h"
#include "support/tempfolder.h"

#include "app/scene.h"
#include "base/framestate.h"
#include "game/roundentities.h"
#include "platform/gfx.h"
#include "platform/sys.h"
#include "world/freemap.h"
#include "world/map.h"
#include "world/mapcycle.h"
#include "world/mapfile.h"

#include <unistd.h>

namespace fw::testing {
namespace {

class EntityScreenshot : public ConsoleTest {
  protected:
    void SetUp() override {
        ConsoleTest::SetUp();
        ASSERT_EQ(::getcwd(oldcwd, sizeof oldcwd), oldcwd);
        ASSERT_EQ(::chdir(FW_RUN_DIR), 0);
        ASSERT_TRUE(gfx::opengraphics(640, 480, false, "entities")) << gfx::graphicserror();
        startscene(2, 2);
    }
    void TearDown() override {
        freemap();
        ConsoleTest::TearDown();
        ASSERT_EQ(::chdir(oldcwd), 0);
    }
    char oldcwd[4096];
};

TEST_F(EntityScreenshot, EveryEntityTypeLooksAsItsReference) {
    TempDir maps;
    ASSERT_EQ(writeeveryentitymap("everyentity", maps.path() + "/"), 1);
    sys::test_setclock(100000);
    clockms = 100000;
    sys::seedrnd(20261215);
    ASSERT_EQ(loadmap("everyentity", maps.path() + "/"), 1) << maperror;
    hosting = 1;
    resetentities();
    // A spectator's view of the whole map, without fog, in the modern layer
    // order (the old one, which the map's Info_OldRender asks for, draws pass
    // 2 only over dynamic objects).
    oldrender = 0;
    cfg::sv_fow = {0, 0};
    viewx = viewy = 0;
    secondtick = ms100tick = ms50tick = 1;
    gfx::setclscolor(0, 0, 0);
    gfx::cls();
    drawgame();
    secondtick = ms100tick = ms50tick = 0;
    EXPECT_TRUE(matchesreference(gfx::grabpixmap(0, 0, 640, 480), "entities"));
}

} // namespace
} // namespace fw::testing
