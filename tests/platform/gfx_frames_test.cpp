// What the drawing layer saves a renderer without a GPU while the picture
// stays the same: a frame whose batches are those of the picture the target
// holds is not drawn again, a frame that covers the window goes straight
// onto it, filtered pictures drawn one to one read an unfiltered copy, and
// the count of the pixels a frame writes.
#include "platform/gfx_fixture.h"

#include <functional>

namespace fw {

using testing::imageof;
using testing::near;
using testing::Rgb;

namespace {

class GfxFrames : public testing::GfxTest {
  protected:
    // These need the renderer of the tests' driver with exact blending, not
    // whichever an earlier test kept aside.
    void SetUp() override {
        gfx::test_keepwindow(false);
        gfx::test_keepwindow(true);
        GfxTest::SetUp();
    }

  public:
    using GfxTest::H;
    using GfxTest::reset;
    using GfxTest::shot;
    using GfxTest::W;
};

gfx::ImageRef solid(int w, int h, uint32_t argb, int flags = 0) {
    Pixmap pm(w, h, argb);
    return gfx::loadimage(pm, flags);
}

} // namespace

// Frames are drawn without reading back in between, so that an unchanged
// frame can be left undrawn; only the last is read.
TEST_F(GfxFrames, FramesDrawnAgainShowWhatTheirBatchesDraw) {
    const gfx::ImageRef picture = imageof(2, 1, {0xFFFF0000, 0xFF00FF00});
    auto covered = [&](Rgb back) {
        gfx::setblend(gfx::Blend::Solid);
        gfx::setclscolor(back.r, back.g, back.b);
        gfx::cls();
        gfx::setblend(gfx::Blend::Alpha);
        gfx::setcolor(255, 255, 255);
        gfx::drawimage(picture, 10, 10);
        gfx::setcolor(0, 0, 255);
        gfx::setalpha(0.5f);
        gfx::drawrect(20, 20, 4, 4);
        gfx::setalpha(1);
    };
    // Covered whole as well, by two opaque halves rather than by its first
    // shape: nothing of the picture below shows either.
    auto halves = [&](Rgb back) {
        gfx::setblend(gfx::Blend::Solid);
        gfx::setcolor(back.r, back.g, back.b);
        gfx::drawrect(0, 0, float(W / 2), float(H));
        gfx::drawrect(float(W / 2), 0, float(W - W / 2), float(H));
        gfx::setblend(gfx::Blend::Alpha);
        gfx::setcolor(255, 255, 255);
        gfx::drawimage(picture, 10, 10);
    };
    // New pixels for the picture's first texel.
    auto repaint = [&](uint32_t argb) {
        picture->lock(0)->set(0, 0, argb);
        picture->unlock(0);
    };
    auto buildon = [] {
        gfx::setblend(gfx::Blend::Light);
        gfx::setcolor(40, 0, 0);
        gfx::drawrect(30, 30, 4, 4);
        gfx::flip();
    };
    struct Step {
        const char* what;
        std::function<void()> frames; // each ends with its flip
        int x, y;
        Rgb want;
    };
    const Step steps[] = {
        {"the same covered frame three times",
         [&] {
             for (int i = 0; i < 3; ++i) {
                 covered({10, 20, 30});
                 gfx::flip();
             }
         },
         21, 21, {5, 10, 142}},
        {"a changed frame after unchanged ones",
         [&] {
             covered({10, 20, 30});
             gfx::flip();
             covered({10, 20, 30});
             gfx::flip();
             covered({100, 0, 0});
             gfx::flip();
         },
         1, 1, {100, 0, 0}},
        {"the first picture again after a changed one",
         [&] {
             covered({100, 0, 0});
             gfx::flip();
             covered({10, 20, 30});
             gfx::flip();
             covered({10, 20, 30});
             gfx::flip();
         },
         1, 1, {10, 20, 30}},
        {"new pixels of a picture between unchanged frames",
         [&] {
             covered({10, 20, 30});
             gfx::flip();
             covered({10, 20, 30});
             gfx::flip();
             repaint(0xFFFFFF00u);
             covered({10, 20, 30});
             gfx::flip();
         },
         10, 10, {255, 255, 0}},
        // Without a shape over the whole target first, every frame draws on
        // what the last one left: the same batches give a new picture.
        {"frames that build on the last one",
         [&] {
             gfx::setblend(gfx::Blend::Solid);
             gfx::setclscolor(0, 0, 0);
             gfx::cls();
             gfx::flip();
             for (int i = 0; i < 3; ++i) {
                 gfx::setblend(gfx::Blend::Light);
                 gfx::setcolor(40, 0, 0);
                 gfx::drawrect(30, 30, 4, 4);
                 gfx::flip();
             }
         },
         31, 31, {120, 0, 0}},
        {"a frame that builds on one covered by its halves",
         [&] {
             halves({10, 20, 30});
             gfx::flip();
             halves({0, 0, 100});
             gfx::flip();
             buildon();
         },
         31, 31, {40, 0, 100}},
        {"the picture under a frame covered by its halves, read after a change to a picture",
         [&] {
             repaint(0xFFFF0000u);
             halves({10, 20, 30});
             gfx::flip();
             repaint(0xFF00FFFFu);
             gfx::drawimage(picture, 40, 10);
             buildon();
         },
         10, 10, {255, 0, 0}},
        {"new pixels of a picture between frames covered by their halves",
         [&] {
             repaint(0xFFFF0000u);
             halves({10, 20, 30});
             gfx::flip();
             repaint(0xFF00FFFFu);
             halves({10, 20, 30});
             gfx::flip();
         },
         10, 10, {0, 255, 255}},
        {"a covering rectangle that misses a corner",
         [&] {
             for (int i = 0; i < 3; ++i) {
                 gfx::setblend(gfx::Blend::Solid);
                 gfx::setcolor(0, 50, 0);
                 gfx::drawrect(0, 0, float(W - 1), float(H));
                 gfx::setblend(gfx::Blend::Light);
                 gfx::setcolor(0, 0, 40);
                 gfx::drawrect(float(W - 1), 0, 1, 1);
                 gfx::flip();
             }
         },
         W - 1, 0, {0, 0, 120}},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        reset();
        s.frames();
        EXPECT_TRUE(near(shot().get(s.x, s.y), s.want));
    }
}

// A frame that covers every pixel opaquely goes straight onto the window,
// without the target's copy; the target gets its picture when it is read.
TEST_F(GfxFrames, AFrameCoveredOpaquelyIsShownWithoutTheCopy) {
    struct Case {
        const char* what;
        float split; // where the right half begins
        int64_t copied;
        const Rgb* gap; // the column at W / 2, unless a rounding tie decides it
    };
    const Rgb blue{0, 0, 200}, before{0, 0, 0};
    const Case cases[] = {
        {"two halves", float(W / 2), 0, &blue},
        {"a column between the halves left out", float(W / 2 + 1), int64_t(W) * H, &before},
        {"the halves' edge on the centres of a column", float(W / 2) + 0.5f, int64_t(W) * H, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        reset();
        gfx::flip();
        gfx::setblend(gfx::Blend::Solid);
        gfx::setcolor(200, 0, 0);
        gfx::drawrect(0, 0, float(W / 2), float(H));
        gfx::setcolor(0, 0, 200);
        gfx::drawrect(c.split, 0, float(W) - c.split, float(H));
        gfx::resetpixelcount();
        gfx::flip();
        EXPECT_EQ(gfx::pixelcount().plain, c.copied);
        const Pixmap pm = shot();
        EXPECT_TRUE(near(pm.get(0, 0), {200, 0, 0}));
        EXPECT_TRUE(near(pm.get(W - 1, H - 1), blue));
        if (c.gap) {
            EXPECT_TRUE(near(pm.get(W / 2, H / 2), *c.gap));
        }
    }
}

TEST_F(GfxFrames, AFilteredPictureDrawnOneToOneShowsItsOwnPixels) {
    // A checkerboard filters to a blend wherever a pixel reads its neighbours.
    const gfx::ImageRef board =
        imageof(2, 2, {0xFFFF0000, 0xFF0000FF, 0xFF0000FF, 0xFFFF0000}, gfx::FILTERED);
    struct Case {
        float x, y, scale, turn;
        bool exact; // every pixel is one of the board's
    };
    const Case cases[] = {
        {10, 10, 1, 0, true},   {10, 10, 1, 90, true},    {10, 10, -1, 0, true},
        {10.5f, 10, 1, 0, false}, {10, 10, 3, 0, false}, {10, 10, 1, 30, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.x << " " << c.scale << " " << c.turn);
        reset();
        gfx::setscale(c.scale, c.scale);
        gfx::setrotation(c.turn);
        gfx::drawimage(board, c.x, c.y);
        gfx::setscale(1, 1);
        gfx::setrotation(0);
        const Pixmap pm = shot();
        int mixed = 0, lit = 0;
        for (uint32_t p : pm.pixels) {
            const Rgb v = testing::rgbof(p);
            if (v.r == 0 && v.b == 0) continue;
            ++lit;
            if (!((v.r == 255 && v.b == 0) || (v.r == 0 && v.b == 255))) ++mixed;
        }
        EXPECT_GT(lit, 0);
        if (c.exact)
            EXPECT_EQ(mixed, 0);
        else
            EXPECT_GT(mixed, 0) << "a scaled, turned or shifted picture is filtered as before";
    }
    // The unfiltered copy follows new pixels too.
    reset();
    gfx::drawimage(board, 10, 10);
    board->lock(0)->set(0, 0, 0xFF00FF00u);
    board->unlock(0);
    gfx::drawimage(board, 10, 10);
    EXPECT_TRUE(near(shot().get(10, 10), {0, 255, 0}, 0));
}

TEST_F(GfxFrames, PixelsWrittenAreCountedBlendedOrPlain) {
    const gfx::ImageRef seethrough = solid(4, 4, 0x80FFFFFFu);
    struct Case {
        const char* what;
        std::function<void()> draw;
        int64_t blended, plain;
    };
    const Case cases[] = {
        {"a rectangle", [] { gfx::drawrect(2, 2, 10, 5); }, 50, 0},
        {"a rectangle partly off the window", [] { gfx::drawrect(-2, -2, 10, 5); }, 24, 0},
        {"under a viewport",
         [] {
             gfx::setviewport(0, 0, 4, 4);
             gfx::drawrect(2, 2, 10, 5);
         },
         4, 0},
        {"a see-through picture copied", [&] {
             gfx::setblend(gfx::Blend::Solid);
             gfx::drawimage(seethrough, 0, 0);
         },
         0, 16},
        {"a flip: the copy onto the window", [] { gfx::flip(); }, 0, int64_t(W) * H},
        {"nothing shows below half alpha in the mask blend",
         [] {
             gfx::setblend(gfx::Blend::Mask);
             gfx::setalpha(0.25f);
             gfx::drawrect(0, 0, 10, 10);
         },
         0, 0},
    };
    for (const bool countonly : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(::testing::Message() << c.what << (countonly ? " (count only)" : ""));
            reset();
            gfx::test_countonly(countonly);
            gfx::resetpixelcount();
            c.draw();
            const gfx::Pixelcount n = gfx::pixelcount();
            EXPECT_EQ(n.blended, c.blended);
            EXPECT_EQ(n.plain, c.plain);
            gfx::test_countonly(false);
        }
    }
    gfx::drawrect(0, 0, 1, 1);
    gfx::resetpixelcount();
    EXPECT_EQ(gfx::pixelcount().blended + gfx::pixelcount().plain, 0);
}

} // namespace fw
