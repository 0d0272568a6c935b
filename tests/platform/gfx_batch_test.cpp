// How drawing is gathered into draw calls: the counter that tests and
// benchmarks read, count-only mode, and which changes of state start a new
// batch and which do not.
#include "platform/gfx_fixture.h"

#include <cstdlib>
#include <functional>
#include <string>

namespace fw {

using testing::imageof;
using testing::near;
using testing::Rgb;

namespace {

// Draw calls that `draw` makes, counting the batch it leaves open.
int64_t callsof(const std::function<void()>& draw) {
    gfx::grabpixmap(0, 0, 1, 1); // flushes what came before
    gfx::resetdrawcalls();
    draw();
    gfx::grabpixmap(0, 0, 1, 1);
    return gfx::drawcalls();
}

class GfxBatch : public testing::GfxTest {
  public:
    using GfxTest::at;
    using GfxTest::H;
    using GfxTest::reset;
    using GfxTest::shot;
    using GfxTest::W;
};

// A small scene that uses pictures, shapes, several blends and a clip.
void scene(const gfx::ImageRef& a, const gfx::ImageRef& b) {
    gfx::setblend(gfx::Blend::Alpha);
    gfx::drawimage(a, 4, 4);
    gfx::setblend(gfx::Blend::Light);
    gfx::drawimage(b, 12, 4);
    gfx::setblend(gfx::Blend::Shade);
    gfx::setcolor(128, 128, 128);
    gfx::drawrect(20, 4, 6, 6);
    gfx::setviewport(0, 0, 40, 40);
    gfx::setblend(gfx::Blend::Solid);
    gfx::setcolor(255, 255, 255);
    gfx::drawline(0, 30, 30, 30);
    gfx::drawimage(a, 30, 20);
}

} // namespace

TEST_F(GfxBatch, CounterCountsFlushedBatchesAndResets) {
    gfx::ImageRef img = imageof(1, 1, {0xFFFF0000});
    gfx::grabpixmap(0, 0, 1, 1);
    gfx::resetdrawcalls();
    EXPECT_EQ(gfx::drawcalls(), 0);
    gfx::drawimage(img, 1, 1);
    gfx::drawimage(img, 3, 1);
    EXPECT_EQ(gfx::drawcalls(), 0) << "a batch still open is not yet a call";
    gfx::grabpixmap(0, 0, 1, 1);
    EXPECT_EQ(gfx::drawcalls(), 1);
    gfx::grabpixmap(0, 0, 1, 1);
    EXPECT_EQ(gfx::drawcalls(), 1) << "nothing batched, nothing to call";
    gfx::resetdrawcalls();
    EXPECT_EQ(gfx::drawcalls(), 0);
}

TEST_F(GfxBatch, CountOnlyCountsTheSameCallsAndDrawsNothing) {
    gfx::ImageRef a = imageof(2, 2, {0xFFFF0000, 0xFFFF0000, 0xFFFF0000, 0xFFFF0000});
    gfx::ImageRef b = imageof(2, 2, {0xFF00FF00, 0xFF00FF00, 0xFF00FF00, 0xFF00FF00}, gfx::FILTERED);
    gfx::setclscolor(10, 20, 30);
    gfx::cls();
    const int64_t drawn = callsof([&] { scene(a, b); });
    EXPECT_GT(drawn, 1);
    const Pixmap drawnpicture = shot();

    reset();
    gfx::setclscolor(10, 20, 30);
    gfx::cls();
    gfx::flip();
    const Pixmap before = shot();
    // Images made while counting only go up to their pages all the same.
    gfx::ImageRef c = imageof(1, 1, {0xFF0000FF});
    gfx::test_countonly(true);
    EXPECT_EQ(callsof([&] { scene(a, b); }), drawn);
    reset();
    gfx::setblend(gfx::Blend::Solid);
    EXPECT_EQ(callsof([&] { gfx::drawimage(c, 50, 40); }), 1);
    gfx::flip();
    EXPECT_EQ(shot().pixels, before.pixels) << "count-only mode drew something";

    gfx::test_countonly(false);
    reset();
    gfx::setclscolor(10, 20, 30);
    gfx::cls();
    scene(a, b);
    EXPECT_EQ(shot().pixels, drawnpicture.pixels) << "drawing after count-only mode differs";
    reset();
    gfx::setblend(gfx::Blend::Solid);
    gfx::drawimage(c, 50, 40);
    EXPECT_TRUE(near(at(50, 40), Rgb{0, 0, 255}));
}

TEST_F(GfxBatch, ResetPutsCounterAndCountOnlyBack) {
    gfx::test_countonly(true);
    gfx::drawrect(0, 0, 4, 4);
    gfx::grabpixmap(0, 0, 1, 1);
    EXPECT_GT(gfx::drawcalls(), 0);
    gfx::test_reset();
    EXPECT_EQ(gfx::drawcalls(), 0);
    ASSERT_TRUE(gfx::opengraphics(W, H, false, "test")) << gfx::graphicserror();
    reset();
    gfx::setcolor(0, 255, 0);
    gfx::drawrect(0, 0, 4, 4);
    EXPECT_TRUE(near(at(1, 1), Rgb{0, 255, 0})) << "still counting only after the reset";
}

namespace {

// Two pictures of one page: four pixels each, one of them see-through in b.
struct Pair {
    gfx::ImageRef a = imageof(2, 2, {0xFFFF8040, 0xFF40FF80, 0xFF8040FF, 0xFFFFFFFF});
    gfx::ImageRef b = imageof(2, 2, {0xFF20A0E0, 0x00000000, 0x80FF0000, 0xFFE0A020});
    gfx::ImageRef opaque = imageof(2, 2, {0xFF102030, 0xFF405060, 0xFF708090, 0xFFA0B0C0});
};

struct BatchCase {
    const char* what;
    int64_t calls; // with premultiplied colours (the GL renderer)
    // Draws, calling `step` between primitives.
    std::function<void(const Pair&, const std::function<void()>& step)> draw;
};

void blend(gfx::Blend mode, float alpha) {
    gfx::setblend(mode);
    gfx::setalpha(alpha);
}

const BatchCase batchcases[] = {
    {"alpha and light pictures interleaved", 1,
     [](const Pair& p, const auto& step) {
         for (int i = 0; i < 6; ++i) {
             blend(i % 2 ? gfx::Blend::Light : gfx::Blend::Alpha, 0.4f + 0.1f * float(i));
             gfx::setcolor(255, 200 - 30 * i, 100 + 20 * i);
             gfx::drawimage(i % 3 ? p.a : p.b, float(2 + 3 * i), float(2 + i));
             step();
         }
     }},
    {"shapes between pictures of one page", 1,
     [](const Pair& p, const auto& step) {
         blend(gfx::Blend::Alpha, 0.7f);
         gfx::drawimage(p.a, 2, 2);
         step();
         gfx::setcolor(40, 200, 90);
         gfx::drawrect(1, 1, 5, 3);
         step();
         blend(gfx::Blend::Light, 0.5f);
         gfx::drawline(0, 6, 20, 9);
         step();
         gfx::plot(7, 7);
         step();
         gfx::drawoval(10, 2, 8, 6);
         step();
         gfx::drawovaloutline(20, 2, 8, 6);
         step();
         gfx::drawrectoutline(30, 2, 8, 6);
         step();
         blend(gfx::Blend::Alpha, 1);
         gfx::drawimage(p.b, 4, 3);
     }},
    {"solid opaque pictures and shapes join", 1,
     [](const Pair& p, const auto& step) {
         blend(gfx::Blend::Solid, 0.2f);
         gfx::drawimage(p.opaque, 1, 1);
         step();
         gfx::drawrect(3, 0, 4, 4);
         step();
         blend(gfx::Blend::Alpha, 0.5f);
         gfx::drawimage(p.a, 2, 2);
         step();
         blend(gfx::Blend::Mask, 0.6f);
         gfx::drawimage(p.b, 3, 3);
     }},
    {"a solid picture with see-through pixels splits", 3,
     [](const Pair& p, const auto& step) {
         blend(gfx::Blend::Alpha, 0.5f);
         gfx::drawimage(p.a, 2, 2);
         step();
         blend(gfx::Blend::Solid, 1);
         gfx::drawimage(p.b, 3, 2);
         step();
         blend(gfx::Blend::Alpha, 0.5f);
         gfx::drawimage(p.a, 4, 2);
     }},
    {"shade splits", 3,
     [](const Pair& p, const auto& step) {
         blend(gfx::Blend::Alpha, 0.8f);
         gfx::drawimage(p.a, 2, 2);
         step();
         blend(gfx::Blend::Shade, 0.8f);
         gfx::setcolor(100, 50, 200);
         gfx::drawimage(p.b, 3, 3);
         step();
         gfx::drawrect(0, 0, 6, 6);
         step();
         blend(gfx::Blend::Light, 0.8f);
         gfx::drawimage(p.a, 4, 4);
     }},
    {"upright pictures and shapes are cut to their clips and keep the batch", 1,
     [](const Pair& p, const auto& step) {
         blend(gfx::Blend::Alpha, 1);
         gfx::drawimage(p.a, 2, 2);
         step();
         gfx::setviewport(0, 0, GfxBatch::W, GfxBatch::H);
         gfx::drawimage(p.b, 3, 2);
         step();
         gfx::setviewport(3, 0, 10, 10);
         gfx::drawimage(p.a, 2, 4); // across the clip's left edge
         step();
         gfx::setviewport(-5, -5, 0, 4); // empty: draws nothing, queues nothing
         gfx::drawimage(p.a, 6, 6);
         gfx::setviewport(3, 0, 10, 10);
         gfx::drawimage(p.b, 4, 5);
         step();
         gfx::setviewport(20, 3, 5, 2);
         gfx::setcolor(40, 200, 90);
         gfx::drawrect(18, 1, 10, 10);
         gfx::drawrect(40, 1, 4, 4); // wholly outside: draws nothing
     }},
    {"a turned picture across a clip's edge needs the clip", 3,
     [](const Pair& p, const auto& step) {
         blend(gfx::Blend::Alpha, 1);
         gfx::drawimage(p.a, 2, 2);
         step();
         gfx::setviewport(3, 0, 10, 10);
         gfx::setrotation(30);
         gfx::drawimage(p.a, 3, 4); // split: the batch's pictures lie outside this clip
         step();
         gfx::setrotation(0);
         gfx::drawimage(p.b, 5, 5); // inside the clip: joins
         step();
         gfx::setviewport(0, 0, GfxBatch::W, GfxBatch::H);
         gfx::drawimage(p.a, 20, 2); // outside the clip the batch holds: split
         gfx::setrotation(0);
     }},
};

// Whether drawing a case batched gives the picture of drawing each primitive
// on its own.
::testing::AssertionResult samepicture(const BatchCase& c, const Pair& pair) {
    const auto start = [] {
        GfxBatch::reset();
        gfx::setclscolor(90, 60, 30);
        gfx::cls();
    };
    start();
    c.draw(pair, [] {});
    const Pixmap batched = GfxBatch::shot();
    start();
    c.draw(pair, [] { gfx::grabpixmap(0, 0, 1, 1); });
    const Pixmap single = GfxBatch::shot();
    for (int y = 0; y < single.height; ++y)
        for (int x = 0; x < single.width; ++x)
            if (batched.get(x, y) != single.get(x, y))
                return ::testing::AssertionFailure() << "pixel " << x << "," << y << " differs";
    return ::testing::AssertionSuccess();
}

// Light, then alpha over it, then light again over one pixel.
void alphaafterlight() {
    gfx::ImageRef img = imageof(1, 1, {0xFFFFFFFF});
    gfx::setclscolor(100, 100, 100);
    gfx::cls();
    blend(gfx::Blend::Light, 0.5f);
    gfx::setcolor(100, 40, 0);
    gfx::drawimage(img, 4, 4); // (150, 120, 100)
    blend(gfx::Blend::Alpha, 0.5f);
    gfx::setcolor(0, 0, 200);
    gfx::drawimage(img, 4, 4); // (75, 60, 150)
    blend(gfx::Blend::Light, 1);
    gfx::setcolor(20, 20, 20);
    gfx::drawimage(img, 4, 4); // (95, 80, 170)
    EXPECT_TRUE(near(GfxBatch::at(4, 4), Rgb{95, 80, 170}));
    EXPECT_TRUE(near(GfxBatch::at(5, 4), Rgb{100, 100, 100}));
}

} // namespace

TEST_F(GfxBatch, BatchesKeepThePictureAndSplitOnlyWhereTheyMust) {
    const Pair pair;
    for (const BatchCase& c : batchcases) {
        SCOPED_TRACE(c.what);
        reset();
        EXPECT_EQ(callsof([&] { c.draw(pair, [] {}); }), c.calls);
        EXPECT_TRUE(samepicture(c, pair));
    }
}

TEST_F(GfxBatch, AlphaAfterLightMixesAsEachBlendSays) {
    alphaafterlight();
}

namespace {

// An 8 x 6 picture whose every pixel differs, so that a pixel read from the
// wrong place shows.
gfx::ImageRef gradient(int flags) {
    Pixmap pm(8, 6);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 8; ++x)
            pm.pixels[size_t(y * 8 + x)] =
                0xFF000000u | uint32_t(x * 30) << 16 | uint32_t(y * 40) << 8 | 0x80u;
    return gfx::loadimage(pm, flags);
}

struct CutCase {
    const char* what;
    void (*draw)(const gfx::ImageRef& img);
};

const CutCase cutcases[] = {
    {"one to one", [](const gfx::ImageRef& img) { gfx::drawimage(img, 9, 7); }},
    {"half a pixel off", [](const gfx::ImageRef& img) { gfx::drawimage(img, 9.5f, 7.25f); }},
    {"scaled up",
     [](const gfx::ImageRef& img) {
         gfx::setscale(2.5f, 3);
         gfx::drawimage(img, 4, 2);
     }},
    {"mirrored",
     [](const gfx::ImageRef& img) {
         gfx::setscale(-2, 2);
         gfx::drawimage(img, 26, 4);
     }},
    {"a quarter turn",
     [](const gfx::ImageRef& img) {
         gfx::setrotation(90);
         gfx::setscale(2, 2);
         gfx::drawimage(img, 24, 3);
     }},
    {"stretched to a rectangle",
     [](const gfx::ImageRef& img) { gfx::drawimagerect(img, 5, 3, 21.5f, 17, 0); }},
    {"tiled", [](const gfx::ImageRef& img) { gfx::tileimage(img, 3, 1); }},
    {"a shape",
     [](const gfx::ImageRef&) {
         gfx::setcolor(200, 60, 30);
         gfx::drawrect(7.5f, 5, 20, 14);
     }},
};

} // namespace

TEST_F(GfxBatch, CutPicturesShowWhatTheClipLeavesOfTheWhole) {
    // The clip cuts every draw on all four sides; inside it the picture is
    // the one drawn without a clip, outside it nothing was drawn.
    const struct { int x, y, w, h; } clip{11, 9, 9, 6};
    for (int flags : {0, int(gfx::FILTERED)}) {
        const gfx::ImageRef img = gradient(flags);
        for (const CutCase& c : cutcases) {
            SCOPED_TRACE(std::string(c.what) + (flags ? ", filtered" : ""));
            reset();
            c.draw(img);
            const Pixmap whole = shot();
            reset();
            gfx::setviewport(clip.x, clip.y, clip.w, clip.h);
            c.draw(img);
            const Pixmap cut = shot();
            int inside = 0;
            for (int y = 0; y < H; ++y)
                for (int x = 0; x < W; ++x) {
                    const bool in = x >= clip.x && x < clip.x + clip.w && y >= clip.y && y < clip.y + clip.h;
                    const uint32_t want = in ? whole.get(x, y) : 0xFF000000u;
                    inside += in && lit(whole, x, y);
                    ASSERT_TRUE(near(cut.get(x, y), testing::rgbof(want), 1)) << "pixel " << x << "," << y;
                }
            EXPECT_GT(inside, 20) << "the draw missed the clip";
        }
    }
}

TEST_F(GfxBatch, PixelsGoUpWithoutSplittingUnlessTheFrameIsQueued) {
    const Pair p;
    gfx::ImageRef c = gfx::createimage(2, 2, 1, 0);
    gfx::setblend(gfx::Blend::Solid);
    gfx::drawimage(c, 0, 0); // on the page, transparent
    gfx::grabpixmap(0, 0, 1, 1);
    gfx::setblend(gfx::Blend::Alpha);
    EXPECT_EQ(callsof([&] {
                  gfx::drawimage(p.a, 2, 2);
                  for (uint32_t& px : c->lock(0)->pixels) px = 0xFF00FF00;
                  c->unlock(0);
                  gfx::drawimage(c, 10, 2);
                  gfx::drawimage(p.a, 20, 2);
              }),
              1)
        << "another frame's upload split the batch";
    EXPECT_TRUE(near(at(10, 2), Rgb{0, 255, 0}));
    EXPECT_TRUE(near(at(2, 2), Rgb{255, 128, 64}));
    EXPECT_EQ(callsof([&] {
                  gfx::drawimage(c, 30, 2);
                  for (uint32_t& px : c->lock(0)->pixels) px = 0xFFFF0000;
                  c->unlock(0);
                  gfx::drawimage(c, 40, 2);
              }),
              2)
        << "a queued frame's old pixels must be drawn first";
    EXPECT_TRUE(near(at(30, 2), Rgb{0, 255, 0}));
    EXPECT_TRUE(near(at(40, 2), Rgb{255, 0, 0}));
}

TEST_F(GfxBatch, AFreedFramesQueuedTrianglesKeepItsPixels) {
    // A frame dropped while its triangles wait, and a new one of its size
    // made and drawn at once, likely in the same space of the page.
    const Pair p;
    gfx::drawimage(p.a, 0, 0);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const uint32_t colour = i % 2 ? 0xFF0000FFu : 0xFFFFFF00u;
        gfx::ImageRef old =
            imageof(3, 3, {colour, colour, colour, colour, colour, colour, colour, colour, colour});
        gfx::drawimage(old, float(10 * i), 10);
        old.reset();
        gfx::ImageRef other = imageof(3, 3,
                                      {0xFF00FF00, 0xFF00FF00, 0xFF00FF00, 0xFF00FF00, 0xFF00FF00, 0xFF00FF00,
                                       0xFF00FF00, 0xFF00FF00, 0xFF00FF00});
        gfx::drawimage(other, float(10 * i), 20);
        EXPECT_TRUE(near(at(10 * i + 1, 11), testing::rgbof(colour)));
        EXPECT_TRUE(near(at(10 * i + 1, 21), Rgb{0, 255, 0}));
    }
}

// The renderer without custom blend modes (SDL's software renderer) keeps
// straight colours and SDL's own modes: batching must leave its pictures as
// they are there too.
class GfxBatchFallback : public GfxBatch {
  protected:
    void SetUp() override {
        const char* was = std::getenv("SDL_RENDER_DRIVER");
        had_ = was != nullptr;
        if (had_) old_ = was;
        setenv("SDL_RENDER_DRIVER", "software", 1);
        // The renderer an earlier test kept aside is of the driver it asked
        // for: this test makes its own, and leaves none for the next.
        gfx::test_keepwindow(false);
        gfx::test_keepwindow(true);
        GfxBatch::SetUp();
    }
    void TearDown() override {
        GfxBatch::TearDown();
        gfx::test_keepwindow(false);
        gfx::test_keepwindow(true);
        if (had_)
            setenv("SDL_RENDER_DRIVER", old_.c_str(), 1);
        else
            unsetenv("SDL_RENDER_DRIVER");
    }

  private:
    std::string old_;
    bool had_ = false;
};

TEST_F(GfxBatchFallback, BatchesKeepThePictures) {
    const Pair pair;
    // Light and alpha stay apart without premultiplied colours: this is
    // the fallback indeed.
    EXPECT_GT(callsof([&] { batchcases[0].draw(pair, [] {}); }), 1);
    for (const BatchCase& c : batchcases) {
        SCOPED_TRACE(c.what);
        EXPECT_TRUE(samepicture(c, pair));
    }
}

TEST_F(GfxBatchFallback, AlphaAfterLightMixesAsEachBlendSays) {
    alphaafterlight();
}

} // namespace fw
