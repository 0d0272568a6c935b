// The scene: both drawing orders, the lighting steps, the shake, the fog of
// war's choice of player and the full-screen overlays, seen through the
// frame's step observer and, for the overlays, in the drawn pixels.
#include "core/console_fixture.h"
#include "game/hostages.h"
#include "game/projectiles.h"
#include "support/scenesetup.h"

#include "app/gameframe.h"
#include "app/scene.h"
#include "core/media.h"
#include "game/dynobj.h"
#include "hud/hud.h"
#include "platform/gfx.h"
#include "platform/pixmap.h"
#include "world/entities.h"
#include "world/fog.h"
#include "world/map.h"
#include "world/maprefresh.h"

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace fw::testing {
namespace {

// The steps of the latest frame in the order they were reported. It lives outside the fixture
// because observe is a free function, so set-up and tear-down have to empty it.
std::vector<std::string> seen;
// The camera at the first map layer of each scene.
std::vector<int> shakenx, shakeny;

// Takes the camera while the frame is being drawn, since drawgame has put viewx and viewy back by
// the time it returns. "drawmap 0" occurs once a frame in both drawing orders, so each frame adds
// one entry to shakenx and shakeny.
void observe(const char* step) {
    seen.emplace_back(step);
    if (seen.back() == "drawmap 0") {
        shakenx.push_back(viewx);
        shakeny.push_back(viewy);
    }
}

class Scene : public ConsoleTest {
  protected:
    // Also called by hand after a resetprocess in the fog test, so whatever a frame needs to be
    // observed is set here. The fixed seed makes the shake's random offsets the same on every run.
    void SetUp() override {
        ConsoleTest::SetUp();
        seen.clear();
        shakenx.clear();
        shakeny.clear();
        test_framestepobserver = observe;
        gamestate = gs_game;
        sys::seedrnd(7);
    }
    void TearDown() override {
        seen.clear();
        ConsoleTest::TearDown();
    }
    // Draws one frame and returns a copy of its steps, which a later frame does not change. The
    // camera lists are not emptied here, so a test can collect them over many frames.
    std::vector<std::string> draw() {
        seen.clear();
        drawgame();
        return seen;
    }
};

TEST_F(Scene, TheModernOrderInterleavesLayersAndObjects) {
    entcount_low = 1;
    entcount_mid = 1;
    cfg::mapshadows = 1;
    cfg::light = 1;
    const std::vector<std::string> want = {
        "lightcamera",   "drawmap 0",     "particles 0",      "drawmap 1",         "particles 1",
        "drawmap 2",     "entities 0",    "particles 2",      "Tdo.draw_ground",   "Tpro.draw_ground",
        "Titem.draw",    "drawmap 3",     "entities 1",       "drawmap 10",        "particles 3",
        "Thostage.draw", "Tpl.draw",      "Tpro.draw_flying", "particles 4",       "lightbuffer",
        "drawmap 4",     "Tdo.draw_wall", "entities 2",       "Tdo.draw_overwall", "particles 5",
        "particles 6"};
    EXPECT_EQ(draw(), want);
    // Without entities in the low and middle passes, shadows or light.
    entcount_low = entcount_mid = 0;
    cfg::mapshadows = 0;
    cfg::light = 0;
    // Five steps of the first list are gone: "lightcamera", "entities 0", "entities 1", "drawmap
    // 10" and "lightbuffer". "entities 2" stays, as it does not depend on the two counts, and so
    // do the Tdo steps, though this test makes no dynamic object.
    const std::vector<std::string> bare = {
        "drawmap 0",   "particles 0",     "drawmap 1",        "particles 1",       "drawmap 2",
        "particles 2", "Tdo.draw_ground", "Tpro.draw_ground", "Titem.draw",        "drawmap 3",
        "particles 3", "Thostage.draw",   "Tpl.draw",         "Tpro.draw_flying",  "particles 4",
        "drawmap 4",   "Tdo.draw_wall",   "entities 2",       "Tdo.draw_overwall", "particles 5",
        "particles 6"};
    EXPECT_EQ(draw(), bare);
}

TEST_F(Scene, TheOldOrderDrawsEveryLayerFirst) {
    oldrender = 1;
    entcount_low = 1;
    entcount_mid = 1;
    cfg::mapshadows = 1;
    cfg::light = 1;
    const std::vector<std::string> without = {
        "lightcamera",      "drawmap 0",  "drawmap 1",        "drawmap 2",   "drawmap 3",
        "drawmap 4",        "entities 0", "particles 0",      "particles 1", "particles 2",
        "Tpro.draw_ground", "Titem.draw", "entities 1",       "drawmap 10",  "particles 3",
        "Thostage.draw",    "Tpl.draw",   "Tpro.draw_flying", "particles 4", "lightbuffer"};
    EXPECT_EQ(draw(), without);
    // The walls of objects, entity pass 2 and the top particles come only
    // while dynamic objects exist; there is no pass over the walls.
    dolist.make();
    std::vector<std::string> with = without;
    // Index 10 is "Tpro.draw_ground", so the ground part of the dynamic objects comes after
    // "particles 2" and before the projectiles. The other four steps follow "lightbuffer" at the
    // end.
    with.insert(with.begin() + 10, "Tdo.draw_ground");
    for (const char* s : {"Tdo.draw_wall", "entities 2", "particles 5", "particles 6"}) with.push_back(s);
    EXPECT_EQ(draw(), with);
}

TEST_F(Scene, LightingStepsFollowTheSettingsAndTheMapSize) {
    struct Case {
        int light, shadows, big;
        bool camera, buffer;
    };
    // Shadows alone need the camera step from level 2 on, and never the buffer; light 1 needs both
    // even without shadows. The last row shows that a big map turns both off, however high the
    // settings are.
    const Case cases[] = {
        {0, 0, 0, false, false}, {0, 1, 0, false, false}, {0, 2, 0, true, false},
        {1, 0, 0, true, true},   {3, 4, 1, false, false},
    };
    for (const Case& c : cases) {
        cfg::light = static_cast<uint8_t>(c.light);
        cfg::mapshadows = static_cast<uint8_t>(c.shadows);
        bigmap = c.big;
        const std::vector<std::string> steps = draw();
        auto has = [&](const char* s) { return std::find(steps.begin(), steps.end(), s) != steps.end(); };
        EXPECT_EQ(has("lightcamera"), c.camera) << c.light << " " << c.shadows << " " << c.big;
        EXPECT_EQ(has("lightbuffer"), c.buffer) << c.light << " " << c.shadows << " " << c.big;
    }
}

TEST_F(Scene, AShakeOf45ShakesFor45FramesAndNeverMovesTheCamera) {
    viewx = 1000;
    viewy = 2000;
    screenshake = 45;
    for (int frame = 0; frame < 46; ++frame) draw();
    // One more frame than the shake lasts, so that the last entry shows the camera at rest. The
    // loop below indexes by frame and relies on this size.
    ASSERT_EQ(shakenx.size(), 46u);
    bool moved = false;
    for (int frame = 0; frame < 46; ++frame) {
        // Up to 30 pixels for the first 15 frames, then 29, 28, ... and none after 45.
        const int most = std::min(30, 45 - frame);
        // The bound is 30 at frame 0, 25 at frame 20 and 0 at frame 45, where the camera must be
        // exactly at its place.
        EXPECT_LE(std::abs(shakenx[frame] - 1000), most) << frame;
        EXPECT_LE(std::abs(shakeny[frame] - 2000), most) << frame;
        moved = moved || shakenx[frame] != 1000;
    }
    // Without this a shake that does nothing would pass, since every bound above allows an offset
    // of 0.
    EXPECT_TRUE(moved);
    EXPECT_EQ(shakenx.back(), 1000);
    EXPECT_FLOAT_EQ(screenshake, 0.0f);
    // The offset is taken back after each frame; if it stayed, the offsets of 46 frames would add
    // up and the view would drift.
    EXPECT_EQ(viewx, 1000);
    EXPECT_EQ(viewy, 2000);
}

TEST_F(Scene, AShakeThatIsNoNumberOrCouldNeverEndIsNoShake) {
    // 3e7 is here because floats above 16777216 lie at least 2 apart: 3e7 - 1 rounds back to 3e7,
    // so a shake counted down by 1 a frame would never end. 1e30 and infinity stay put in the same
    // way.
    const float cases[] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                           1e30f, 3e7f, -5.0f};
    for (float s : cases) {
        shakenx.clear();
        // At the largest int any positive offset would overflow, and any negative one would show
        // in the comparison below.
        viewx = 2147483647;
        screenshake = s;
        draw();
        ASSERT_EQ(shakenx.size(), 1u);
        EXPECT_EQ(shakenx[0], 2147483647) << s;
        // Also false for NaN, so a value that is no number has to be replaced, not just ignored
        // for this frame.
        EXPECT_LE(screenshake, 0.0f) << s;
    }
    // A camera at the int limit shakes without leaving the int range.
    screenshake = 30;
    // viewx still holds the int limit from the loop above, and ten frames use up only part of a
    // shake of 30, so it is still running at the end.
    for (int frame = 0; frame < 10; ++frame) draw();
    EXPECT_EQ(viewx, 2147483647);
}

TEST_F(Scene, TheFogIsComputedOnlyWithSvFowAndForTheRightPlayer) {
    struct Case {
        const char* what;
        int fow;
        bool local;
        int localhealth, localteam;
        int view, follow, followhealth, ownfow, allowed;
        const char* step; // "updatefow", "clearfow" or "" for neither
        int active;
    };
    // The rows for a dead player differ from each other by little. Following player 5 in view 2
    // gives that player's fog if ownfow is 1 or sv_specmode is 2; with ownfow 0 and sv_specmode 1,
    // with player 5 dead, or in view 1, the fog is cleared instead.
    const Case cases[] = {
        {"no fog on the server", 0, true, 100, 1, 0, 0, 0, 0, 1, "", 0},
        {"the living player's fog", 1, true, 100, 1, 0, 0, 0, 0, 1, "updatefow", 1},
        {"no local player: no fog at all", 1, false, 0, 0, 2, 5, 100, 1, 1, "", 0},
        {"a dead player following with the player view", 1, true, 0, 1, 2, 5, 100, 1, 1, "updatefow", 1},
        {"sv_specmode 2 always shows the followed player's fog", 1, true, 0, 1, 2, 5, 100, 0, 2, "updatefow",
         1},
        {"following without the player view sees everything", 1, true, 0, 1, 2, 5, 100, 0, 1, "clearfow", 0},
        {"the followed player is dead", 1, true, 0, 1, 2, 5, 0, 1, 1, "clearfow", 0},
        {"the free camera", 1, true, 0, 0, 1, 5, 100, 1, 1, "clearfow", 0},
    };
    for (const Case& c : cases) {
        // Each row starts from a fresh process, or the players and the spectator's values of the
        // row before would take part in the choice. SetUp then puts the observer, the game state
        // and the seed back.
        resetprocess();
        SetUp();
        cfg::sv_fow[1] = static_cast<uint8_t>(c.fow);
        cfg::sv_specmode[1] = static_cast<uint8_t>(c.allowed);
        if (c.local) localplayer = &addplayer(1, c.localteam, c.localhealth);
        addplayer(5, 2, c.followhealth);
        specview = c.view;
        specid = c.follow;
        specfow = c.ownfow;
        const std::vector<std::string> steps = draw();
        for (const char* s : {"updatefow", "clearfow"}) {
            // An empty step equals neither name, so those rows demand that both steps are missing.
            const bool has = std::find(steps.begin(), steps.end(), s) != steps.end();
            EXPECT_EQ(has, std::string(c.step) == s) << c.what << ": " << s;
        }
        // The fog is drawn only when it was computed: a frame that clears it leaves fowactive at 0
        // and has no "drawfow".
        const bool drawn = std::find(steps.begin(), steps.end(), "drawfow") != steps.end();
        EXPECT_EQ(drawn, c.active == 1) << c.what;
        EXPECT_EQ(fowactive, c.active) << c.what;
    }
}

// The overlays, drawn over a black screen.
class SceneOverlays : public Scene {
  protected:
    // The window's size matters to picture(), which reads the pixel at its middle, (320, 240).
    void SetUp() override {
        Scene::SetUp();
        ASSERT_TRUE(gfx::opengraphics(640, 480, false, "test")) << gfx::graphicserror();
        // A plain white noise image: the overlay's colour shows as it is.
        nvshaderimg = gfx::loadimage(Pixmap(16, 16, 0xFFFFFFFF));
        ASSERT_TRUE(nvshaderimg);
    }
    // The colour of the middle of the picture drawgame leaves on black.
    uint32_t picture() {
        // Origin and viewport are set to the whole window first, so that the clearing and the
        // pixel read do not depend on what the frame before left set.
        gfx::setorigin(0, 0);
        gfx::setviewport(0, 0, 640, 480);
        gfx::setclscolor(0, 0, 0);
        gfx::cls();
        drawgame();
        const Pixmap pm = gfx::grabpixmap(320, 240, 1, 1);
        // An empty grab gives 0, which differs from a drawn black pixel, 0xFF000000, in its alpha.
        return pm.empty() ? 0 : pm.get(0, 0);
    }
    // The pixel is read as 0xAARRGGBB: 0xFF64FF32 gives red 100, green 255 and blue 50.
    static int red(uint32_t c) { return int(c >> 16 & 0xFF); }
    static int green(uint32_t c) { return int(c >> 8 & 0xFF); }
    static int blue(uint32_t c) { return int(c & 0xFF); }
};

TEST_F(SceneOverlays, TheFlashFillsTheScreenTwiceAndFades) {
    // One frame takes 0.005 off, which leaves 0.5. Blending gives about 127 and adding the same
    // again about 255, so the limit of 245 leaves room for rounding but fails if either pass is
    // missing.
    flashalpha = 0.505f;
    const uint32_t c = picture();
    // 0.5 white blended over black, then 0.5 white added on top.
    EXPECT_GE(red(c), 245);
    EXPECT_GE(blue(c), 245);
    EXPECT_NEAR(flashalpha, 0.5f, 1e-6);
    flashalpha = 0;
    EXPECT_EQ(red(picture()), 0);
}

TEST_F(SceneOverlays, NightVisionTintsTheScreenByItsKind) {
    struct Case {
        const char* what;
        bool player;
        int nv, team, mode;
        int wantnight; // nightvision after the frame
        int r0, r1, g0, g1, b0, b1;
    };
    // The ranges are the colour times its strength with some room: for goggles 100 * 0.6 to 0.65
    // is 60 to 65 and 255 gives 153 to 166; for a zombie 255 * 0.4 is 102 and green runs from 40
    // to 60. The third row has the zombies' mode but team 2, so the frame switches nightvision
    // off.
    const Case cases[] = {
        // (100, 255, 100) at 0.6 to 0.65, added.
        {"goggles", true, 1, 2, 0, 1, 55, 70, 148, 170, 55, 70},
        // (255, 100 to 150, 0) at 0.4, added.
        {"a zombie", true, 0, 1, 4, 1, 95, 110, 35, 65, 0, 5},
        {"no goggles", true, 0, 2, 4, 0, 0, 0, 0, 0, 0, 0},
        {"no local player", false, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        // Cleared before the list is freed, so that it never points to a player that is gone.
        localplayer = nullptr;
        playerlist.freeall();
        if (c.player) {
            Tpl& p = addplayer(1, c.team, 100);
            p.nv = c.nv;
            localplayer = &p;
        }
        localalive = 1;
        // Switched on again for every row, because a frame without goggles or a zombie sets it to
        // 0.
        nightvision = 1;
        cfg::sv_gamemode[1] = static_cast<uint8_t>(c.mode);
        const uint32_t px = picture();
        EXPECT_EQ(nightvision, c.wantnight) << c.what;
        EXPECT_GE(red(px), c.r0) << c.what;
        EXPECT_LE(red(px), c.r1) << c.what;
        EXPECT_GE(green(px), c.g0) << c.what;
        EXPECT_LE(green(px), c.g1) << c.what;
        EXPECT_GE(blue(px), c.b0) << c.what;
        EXPECT_LE(blue(px), c.b1) << c.what;
    }
    // Switched off, or for a dead player, nothing is drawn.
    localalive = 0;
    nightvision = 1;
    // The whole value is compared here, so the pixel must be opaque as well as black.
    EXPECT_EQ(picture(), 0xFF000000u);
}

} // namespace
} // namespace fw::testing
