// Every shipped map drawn as a player sees it, compared with a reference
// picture: walls, lit rooms, blended and animated tiles and the fog of war
// around a player, at `light 2`, `mapshadows 2`, `tileanimations 1` and
// `sv_fow 1`, with the clock and the random generator fixed.
//
// Two pictures match when at most 0.5% of their pixels differ by more than 8
// in any channel; software GL may round a little differently from one Mesa to
// the next, but a changed layer moves far more pixels than that.
//
// On a mismatch the drawn picture and a difference image (the differing
// pixels in red over a dimmed copy) go to scene_screenshots/ in the build
// folder. After a deliberate change to what the scene draws, run the test
// with FW_UPDATE_SCREENSHOTS=1: it rewrites the references under
// tests/data/screenshots/ instead of comparing. Look at every rewritten
// picture before committing it.
#include "core/console_fixture.h"
#include "support/scenesetup.h"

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

namespace fs = std::filesystem;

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

constexpr int shotw = 640, shoth = 480;
constexpr int tolerance = 8;                      // per channel
constexpr int allowed = shotw * shoth * 5 / 1000; // 0.5% of the pixels

const fs::path references = fs::path(FW_SOURCE_DIR) / "tests/data/screenshots";
const fs::path mismatches = fs::path(FW_RUN_DIR).parent_path() / "scene_screenshots";

int channel(uint32_t p, int shift) {
    return int((p >> shift) & 255);
}

bool near(uint32_t a, uint32_t b) {
    for (int s : {16, 8, 0})
        if (std::abs(channel(a, s) - channel(b, s)) > tolerance) return false;
    return true;
}

// The pixels that differ beyond the tolerance, in red over a dimmed copy of
// the drawn picture; `count` gets their number.
Pixmap difference(const Pixmap& drawn, const Pixmap& want, int& count) {
    Pixmap out(shotw, shoth);
    count = 0;
    for (int y = 0; y < shoth; ++y)
        for (int x = 0; x < shotw; ++x) {
            const uint32_t d = drawn.get(x, y);
            if (!near(d, want.get(x, y))) {
                ++count;
                out.set(x, y, 0xFFFF0000u);
            } else {
                const uint32_t g = uint32_t((channel(d, 16) + channel(d, 8) + channel(d, 0)) / 12);
                out.set(x, y, 0xFF000000u | g << 16 | g << 8 | g);
            }
        }
    return out;
}

class SceneScreenshots : public ConsoleTest {
  protected:
    void SetUp() override {
        ConsoleTest::SetUp();
        ASSERT_EQ(::getcwd(oldcwd, sizeof oldcwd), oldcwd);
        // The media and maps are read where the program reads them.
        ASSERT_EQ(::chdir(FW_RUN_DIR), 0);
        ASSERT_TRUE(gfx::opengraphics(shotw, shoth, false, "scene")) << gfx::graphicserror();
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
        return gfx::grabpixmap(0, 0, shotw, shoth);
    }

    char oldcwd[4096];
};

TEST_F(SceneScreenshots, EveryShippedMapLooksAsItsReference) {
    const bool rewrite = std::getenv("FW_UPDATE_SCREENSHOTS") != nullptr;
    for (const View& v : views) {
        SCOPED_TRACE(v.map);
        const Pixmap drawn = drawview(v);
        ASSERT_EQ(drawn.width, shotw);
        ASSERT_EQ(drawn.height, shoth);
        const fs::path reference = references / (std::string(v.map) + ".png");
        if (rewrite) {
            fs::create_directories(references);
            ASSERT_TRUE(savepng(drawn, reference.string(), 9));
            continue;
        }
        std::string why;
        const Pixmap want = loadpixmap(reference.string(), &why);
        ASSERT_EQ(want.width, shotw) << reference << ": " << why;
        ASSERT_EQ(want.height, shoth) << reference;
        int count = 0;
        const Pixmap diff = difference(drawn, want, count);
        if (count > allowed) {
            fs::create_directories(mismatches);
            savepng(drawn, (mismatches / (std::string(v.map) + ".png")).string(), 6);
            savepng(diff, (mismatches / (std::string(v.map) + "_diff.png")).string(), 6);
        }
        EXPECT_LE(count, allowed) << count << " pixels differ; the picture and the difference are in "
                                  << mismatches;
    }
}

} // namespace
} // namespace fw::testing
