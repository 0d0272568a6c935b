// The particles in a real scene: a shipped map at the highest detail with
// every effect on screen, drawn headless with a set clock and seed and
// compared with its reference picture.
#include "app/reset.h"
#include "app/scene.h"
#include "base/framestate.h"
#include "base/state.h"
#include "core/imagetable.h"
#include "core/media.h"
#include "core/settings.h"
#include "platform/gfx.h"
#include "platform/sys.h"
#include "support/screencompare.h"
#include "support/runfolderscene.h"
#include "world/entities.h"
#include "world/map.h"
#include "world/mapfile.h"
#include "world/particles.h"
#include "world/tiles.h"

#include <gtest/gtest.h>



namespace fw::testing {
namespace {

class ParticleScene : public RunFolderScene {
  protected:
    void SetUp() override {
        TempFolder::SetUp();
        ASSERT_NO_FATAL_FAILURE(openscene("particles", 14));
    }
};

TEST_F(ParticleScene, EveryEffectOnAShippedMap) {
    ASSERT_EQ(loadmap("dm_yard"), 1) << maperror;
    gamestate = gs_game;
    cfg::particles = 4;
    fw::cfg::light = 2;
    cfg::itemshadows = 1;
    frametime = 1;
    viewx = 12 * 32;
    viewy = 11 * 32;
    // The camera's corner is map pixel (384, 352): the inner yard, its walls
    // and its room fill the screen.
    Tp::explosion(384 + 200, 352 + 300, 64, 0.8f);
    Tp::explosion(384 + 450, 352 + 150, 48, 0.8f);
    for (int i = 0; i < 24; ++i) Tp::sprayblood(384 + 120, 352 + 120, i * 15, -1, -1, -1);
    for (int i = 0; i < 4; ++i) Tp::groundblood(384 + 90 + i * 12, 352 + 160, -1, -1, -1);
    Tp::wallblood(18 * 32 + 16, 12 * 32 - 30); // the bottom edge of a wall of the yard's north side
    Tp::breakable(384 + 300, 352 + 60, 1, 180);
    Tp::killbreakable(14, 14, mapframe.get(14, 14), 0);
    Tp::spawnfx(384 + 80, 352 + 400, 1);
    Tp::spawnfx(384 + 560, 352 + 400, 2);
    for (int i = 0; i < 3; ++i) Tp::Create(22, float(384 + 320 + i * 20), float(352 + 380), -1);
    Tp* logo = Tp::Create(15, 384 + 520, 352 + 300, -1);
    logo->img = loadimg("logos/target.bmp", loaddefault);
    logo->col[0] = 255;
    logo->col[1] = 200;
    logo->col[2] = 40;
    logo->sy = 0;
    for (int i = 0; i < 30; ++i) Tp::Create(20, 0, 0, -1);
    for (int i = 0; i < 30; ++i) Tp::Create(19, 0, 0, -1);
    for (int frame = 0; frame < 12; ++frame) {
        gfx::cls();
        drawgame();
    }
    EXPECT_TRUE(matchesreference(gfx::grabpixmap(0, 0, 640, 480), "particles"));
}

} // namespace
} // namespace fw::testing
