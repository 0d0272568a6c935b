// The entities' drawing passes, read back from the off-screen target: which
// pass draws each kind, the sprite's culling and turning, walls by behaviour
// and state, button frames, the flag pictures, the editor with entity
// graphics off, and positions from the far ends of the int range.
//
// The pictures are small fixtures with one plain colour per frame, so a
// pixel tells which frame (or tile) was drawn.
#include "mapfixture.h"

#include "core/media.h"
#include "core/settings.h"
#include "core/svsettings.h"
#include "game/itemmedia.h"
#include "platform/gfx.h"
#include "world/fog.h"
#include "world/mapdraw.h"
#include "world/mapimages.h"
#include "world/resources.h"
#include "world/triggers.h"

#include <climits>
#include <functional>

namespace fw::testing {
namespace {

constexpr uint32_t black = 0xFF000000u;

// Frame k of a fixture image: a colour no other frame has.
uint32_t framecolour(int k) {
    // Red rises and green falls by 20 per frame: frame 3 is red 100, green 190, blue 90. The bytes
    // hold up to frame 10, with red 240; frame 11 would need 260 and spill into the alpha byte.
    return 0xFF000000u | uint32_t(40 + k * 20) << 16 | uint32_t(250 - k * 20) << 8 | 90u;
}

// With mid the handle sits in the middle, so the picture is drawn around its position; without it
// the position is the upper left corner.
gfx::ImageRef frames(int w, int h, int count, bool mid = true) {
    gfx::ImageRef img = gfx::createimage(w, h, count, gfx::DYNAMIC);
    for (int k = 0; k < count; ++k) {
        Pixmap* pm = img->lock(k);
        for (auto& p : pm->pixels) p = framecolour(k);
        img->unlock(k);
    }
    if (mid) img->midhandle();
    return img;
}

std::shared_ptr<Tres> imageres(gfx::ImageRef img) {
    auto r = std::make_shared<Tres>();
    r->typ = 1;
    r->image = std::move(img);
    return r;
}

class EntityDraw : public MapFixture {
  protected:
    void SetUp() override {
        MapFixture::SetUp();
        // A failed ASSERT ends SetUp at once, before any picture is made, and the test body is
        // then not run.
        ASSERT_TRUE(gfx::opengraphics(640, 480, false, "entities")) << gfx::graphicserror();
        newmap(19, 14);
        // With the camera at (0, 0) a map pixel and a screen pixel have the same coordinates,
        // which the fixed read positions of the tests rely on.
        viewx = viewy = 0;
        buttonsimg = frames(32, 32, 10);
        objectsimg = frames(32, 32, 3);
        flareimg = frames(16, 16, 1);
        flare3img = frames(16, 16, 1);
        noflagimg = frames(8, 8, 4, false);
        itemimage[70] = frames(8, 8, 1);
        itemimage[71] = frames(8, 8, 1);
        for (int f = 0; f <= tilecount; ++f) paint(f, framecolour(f));
    }

    static void paint(int f, uint32_t argb) {
        Pixmap* pm = tileimages.at(size_t(f))->lock(0);
        for (auto& p : pm->pixels) p = argb;
        tileimages[size_t(f)]->unlock(0);
    }
    static void blank() {
        gfx::setclscolor(0, 0, 0);
        gfx::cls();
    }
    // The alpha byte is forced to 255 on reading, so a pixel compares equal to black or a
    // framecolour whatever alpha the target holds.
    static uint32_t at(int x, int y) { return gfx::grabpixmap(x, y, 1, 1).get(0, 0) | 0xFF000000u; }
    // The pixel at the centre of tile (2, 2) after one pass on a blank screen.
    static uint32_t centreafter(int pass) {
        blank();
        Te::draw(640, 480, pass);
        return at(80, 80);
    }
};

TEST_F(EntityDraw, EachKindDrawsInItsPass) {
    struct Case {
        const char* what;
        std::function<void(Te&)> make;
        int pass; // -1: in none
    };
    auto wall = [](int typ, int behaviour, int state) {
        // The inner function captures by value because it runs after the outer call has returned
        // and its arguments are gone.
        return [=](Te& e) {
            e.typ = typ;
            e.ints[0] = 5;
            e.ints[1] = behaviour;
            e.state = state;
        };
    };
    auto sprite = [](const char* under) {
        return [=](Te& e) {
            e.typ = ent_env_sprite;
            e.res = imageres(frames(16, 16, 1));
            e.ints[0] = e.ints[1] = 16;
            e.ints[5] = e.ints[6] = e.ints[7] = 255;
            // The sprite's centre is the tile's corner plus the offset plus half the size: 64 + 8
            // + 8 = 80, the pixel that centreafter reads.
            e.ints[2] = e.ints[3] = 8;
            e.strs[1] = "1";
            e.strs[4] = under;
        };
    };
    auto image = [](int above) {
        return [=](Te& e) {
            e.typ = ent_env_image;
            e.res = imageres(frames(32, 32, 1, false));
            e.ints[2] = above;
        };
    };
    auto object = [](int kind, int state) {
        return [=](Te& e) {
            e.typ = ent_env_object;
            e.ints[0] = kind;
            e.ints[1] = e.ints[2] = e.ints[3] = 255;
            e.strs[0].assign(1, '1');
            e.strs[1].assign(1, '1');
            e.state = state;
        };
    };
    const Case cases[] = {
        {"dynwall floor", wall(ent_func_dynwall, 4, 0), 0},
        {"dynwall obstacle", wall(ent_func_dynwall, 1, 0), 1},
        {"dynwall obstacle, no shadow", wall(ent_func_dynwall, 3, 0), 1},
        {"dynwall wall", wall(ent_func_dynwall, 0, 0), 2},
        {"dynwall wall, no shadow", wall(ent_func_dynwall, 2, 0), 2},
        {"dynwall open", wall(ent_func_dynwall, 0, 1), -1},
        {"dynwall floor open", wall(ent_func_dynwall, 4, 1), -1},
        {"breakable", wall(ent_env_breakable, 0, 0), 2},
        {"breakable, state 1", wall(ent_env_breakable, 0, 1), 2},
        {"sprite under", sprite("1"), 0},
        {"sprite over", sprite(""), 2},
        {"image under", image(0), 0},
        {"image over", image(1), 2},
        {"sink", object(3, 0), 1},
        {"toilet", object(4, 0), 1},
        {"lamp post", object(5, 1), 2},
        {"button",
         [](Te& e) {
             e.typ = ent_trigger_use;
             e.ints[0] = 1;
         },
         1},
        {"flag", [](Te& e) { e.typ = ent_info_ctf_flag; }, 2},
        {"domination point", [](Te& e) { e.typ = ent_info_dom_point; }, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        entlist.freeall();
        c.make(addentity(0, 2, 2));
        // Each case runs through the three passes, so a kind drawn twice or in the wrong pass
        // fails; -1 matches no pass and asks for black in each.
        for (int pass = 0; pass <= 2; ++pass)
            EXPECT_EQ(centreafter(pass) != black, pass == c.pass) << "pass " << pass;
    }
}

TEST_F(EntityDraw, WallPicturesShowTheirTileAndSkipTilesTheTilesetLacks) {
    Te& e = addentity(ent_func_dynwall, 2, 2);
    e.ints[1] = 0;
    for (int frame : {0, 3, tilecount}) {
        e.ints[0] = frame;
        EXPECT_EQ(centreafter(2), framecolour(frame));
    }
    // A tile number of -1, one past the last, and the largest int draw nothing; a bound test that
    // adds 1 to the number would overflow on the last of them.
    for (int frame : {-1, tilecount + 1, INT_MAX}) {
        e.ints[0] = frame;
        EXPECT_EQ(centreafter(2), black);
    }
}

// Culled against the area passed (320 x 240 here) while the window is
// larger, so a culled sprite would have been seen.
TEST_F(EntityDraw, SpritesAreCulledByHalfTheirSizeOrHalfTheLargerSideWhenTurned) {
    struct Case {
        int rotation;
        int cx, cy; // where the centre lands
        bool drawn;
    };
    // 64 x 32: half-sizes 32 and 16 unturned, 32 and 32 turned.
    const Case cases[] = {
        {0, 352, 100, true},  {0, 353, 100, false},  {0, 100, 256, true},  {0, 100, 257, false},
        {90, 100, 272, true}, {90, 100, 273, false}, {90, 352, 100, true}, {90, 353, 100, false},
    };
    Te& e = addentity(ent_env_sprite, 0, 0);
    e.res = imageres(frames(16, 16, 1));
    e.ints[0] = 64;
    e.ints[1] = 32;
    e.ints[5] = e.ints[6] = e.ints[7] = 255;
    e.strs[1] = "1";
    e.strs[3] = "0";
    // A centre at 352 is 320 + 32, with the sprite's edge just touching the area, and is still
    // drawn; 353 is not. Downwards the limit is 240 + 16 = 256 unturned but 240 + 32 = 272 at 90
    // degrees, where half the larger side counts both ways.
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.rotation << " at " << c.cx << "," << c.cy);
        e.ints[4] = c.rotation;
        e.ints[2] = c.cx - 32;
        e.ints[3] = c.cy - 16;
        blank();
        Te::draw(320, 240, 2);
        EXPECT_FLOAT_EQ(e.rot, float(c.rotation));
        EXPECT_EQ(at(c.cx, c.cy) != black, c.drawn);
    }
}

TEST_F(EntityDraw, ASpriteWithASpeedTurnsTheOtherWayEveryFrame) {
    // A bar from the centre to the right edge; the left half is empty.
    gfx::ImageRef bar = gfx::createimage(32, 8, 1, gfx::DYNAMIC | gfx::MASKED);
    Pixmap* pm = bar->lock(0);
    // Only the right half of the bar is opaque, so its direction can be read: a full bar would
    // look the same after half a turn.
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 32; ++x) pm->set(x, y, x >= 16 ? 0xFFFFFFFFu : 0x00000000u);
    bar->unlock(0);
    bar->midhandle();
    Te& e = addentity(ent_env_sprite, 5, 5);
    e.res = imageres(bar);
    e.ints[0] = 32;
    e.ints[1] = 8;
    e.ints[5] = e.ints[6] = e.ints[7] = 255;
    e.strs[1] = "1";
    e.strs[3] = "45";
    const int cx = 5 * 32 + 16, cy = 5 * 32 + 4;
    blank();
    Te::draw(640, 480, 2);
    // Each draw takes the speed off rot, to -45 and then -90, and the picture is turned by the
    // opposite sign, so the second frame is drawn at 90.
    EXPECT_FLOAT_EQ(e.rot, -45.0f);
    blank();
    Te::draw(640, 480, 2);
    EXPECT_FLOAT_EQ(e.rot, -90.0f);
    EXPECT_FLOAT_EQ(gfx::getrotation(), 90.0f);
    // Turned a quarter clockwise: the bar points down.
    EXPECT_NE(at(cx, cy + 12), black);
    EXPECT_EQ(at(cx, cy - 12), black);
    EXPECT_EQ(at(cx + 12, cy), black);
}

TEST_F(EntityDraw, ButtonsShowTheirFrameAndLeversTheirOtherFrameOnceUsed) {
    struct Case {
        int kind, state;
        int frame; // -1: nothing
    };
    const Case cases[] = {
        {0, 0, -1}, {1, 0, 0}, {3, 0, 2},  {3, 1, -1}, {8, 1, -1},
        {9, 0, 8},  {9, 1, 9}, {10, 0, 9}, {10, 1, 8}, {12, 1, 1},
    };
    Te& e = addentity(ent_trigger_use, 2, 2);
    // An unused button of kind k shows frame k - 1. Once used, kinds 3 and 8 disappear, the levers
    // 9 and 10 swap frames 8 and 9, and kind 12 shows frame 1.
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "kind " << c.kind << " state " << c.state);
        e.ints[0] = c.kind;
        e.state = c.state;
        EXPECT_EQ(centreafter(1), c.frame < 0 ? black : framecolour(c.frame));
    }
}

TEST_F(EntityDraw, TheFlagPictureShowsAtHomeAndTheGlowAlways) {
    Te& flag = addentity(ent_info_ctf_flag, 4, 4);
    const int mx = 4 * 32 + 26, my = 4 * 32 + 2; // inside the flag picture
    blank();
    Te::draw(640, 480, 2);
    EXPECT_NE(at(mx, my), black);
    EXPECT_NE(at(4 * 32 + 16, 4 * 32 + 16), black);
    // With state 1 the picture at (154, 130) goes, while the glow at the tile's centre stays.
    flag.state = 1;
    blank();
    Te::draw(640, 480, 2);
    EXPECT_EQ(at(mx, my), black);
    EXPECT_NE(at(4 * 32 + 16, 4 * 32 + 16), black);
}

TEST_F(EntityDraw, DominationMarksThatTheFlagImageLacksAreLeftOut) {
    Te& dom = addentity(ent_info_dom_point, 4, 4);
    const int px = 4 * 32 + 17 + 2, py = 4 * 32 + 2; // inside the pole and marks
    // The mark drawn over the pole for 2 is frame 3, the last of the four in noflagimg, so 3 and
    // above have no frame to show. Adding 1 to INT_MAX would not fit an int.
    for (int players : {-2, 3, 4, INT_MAX}) {
        dom.ints[1] = players;
        blank();
        Te::draw(640, 480, 2);
        EXPECT_EQ(at(px, py), framecolour(0)) << players; // the pole alone
    }
    dom.ints[1] = 2;
    blank();
    Te::draw(640, 480, 2);
    EXPECT_EQ(at(px, py), framecolour(3));
}

TEST_F(EntityDraw, EditorWithEntityGraphicsOffDrawsNothingAndKeepsTheQueue) {
    gamestate = gs_editor;
    Te& wall = addentity(ent_func_dynwall, 2, 2);
    wall.ints[0] = 3;
    Te& queued = addentity(ent_trigger_delay, 6, 6);
    Ted::add(queued);
    cfg::editor_entitygraphics = 0;
    for (int pass = 0; pass <= 2; ++pass) EXPECT_EQ(centreafter(pass), black);
    // The passes above leave the queued trigger alone. The single pass with graphics on shows the
    // wall and also empties the queue, so drawing in the editor changes trigger state.
    EXPECT_EQ(triggerqueue.size(), 1u);
    cfg::editor_entitygraphics = 1;
    EXPECT_EQ(centreafter(2), framecolour(3));
    EXPECT_EQ(triggerqueue.size(), 0u);
}

TEST_F(EntityDraw, NoFowEntitiesMarkTheirTilesSeenWhileTheFogIsInForce) {
    Te& e = addentity(ent_info_nofow, 5, 4);
    viewx = 64; // grid column 0 is tile 1
    viewy = 0;  // grid row 0 is tile -1
    cfg::sv_fow = {1, 0};
    Te::draw(640, 480, 0);
    EXPECT_EQ(fowgrid[4][5], 0);
    cfg::sv_fow = {1, 1};
    Te::draw(640, 480, 0);
    // Tile (5, 4) is grid column 5 - 1 = 4 and row 4 + 1 = 5, and the entity marks the block of
    // three by three around it.
    for (int i = 3; i <= 5; ++i)
        for (int j = 4; j <= 6; ++j) EXPECT_EQ(fowgrid[size_t(i)][size_t(j)], 1) << i << "," << j;
    EXPECT_EQ(fowgrid[2][5], 0);
    EXPECT_EQ(fowgrid[6][5], 0);
    e.x = INT_MAX; // far outside: nothing to mark
    // The marks from the draw before would otherwise still be in the grid and fail the check
    // below.
    clearfow();
    Te::draw(640, 480, 0);
    for (const auto& col : fowgrid)
        for (int v : col) EXPECT_EQ(v, 0);
}

// Tiles, offsets and sizes from the ends of the int range, with the camera
// at both ends too: nothing lands on the screen and nothing overflows.
TEST_F(EntityDraw, PositionsFromTheEndsOfTheIntRangeDrawNothing) {
    const int kinds[] = {ent_env_sprite, ent_env_image,   ent_func_dynwall,  ent_env_breakable,
                         ent_env_object, ent_trigger_use, ent_info_ctf_flag, ent_info_dom_point,
                         ent_info_nofow, ent_gen_fx,      ent_gen_weather,   ent_gen_particles};
    for (int k : kinds) {
        // Both extremes of every listed kind are in the entity list at once. A tile of 2147483647
        // times 32 is far beyond a 32-bit int, so such a pixel position needs a wider type or an
        // earlier bound check.
        for (int v : {INT_MIN, INT_MAX}) {
            Te& e = addentity(k, v, v);
            e.res = imageres(frames(16, 16, 1));
            for (int& i : e.ints) i = v;
            e.strs[0].assign(1, '1');
            e.strs[1].assign(1, '1');
            // 1e39 is more than the largest float, about 3.4e38, so this sprite speed does not fit
            // in one.
            e.strs[3] = "1e39";
        }
    }
    // With the camera at one end and the entity at the other, even the difference of the two no
    // longer fits an int.
    for (int camera : {0, INT_MIN, INT_MAX}) {
        viewx = viewy = camera;
        for (int pass = 0; pass <= 2; ++pass) {
            blank();
            Te::draw(640, 480, pass);
            EXPECT_EQ(at(320, 240) | 0xFF000000u, black);
        }
    }
}

} // namespace
} // namespace fw::testing
