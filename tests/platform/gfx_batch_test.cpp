// How drawing is gathered into draw calls: the counter that tests and
// benchmarks read, count-only mode, and which changes of state start a new
// batch and which do not.
#include "platform/gfx_fixture.h"

#include <functional>

namespace fw {

using testing::imageof;
using testing::near;
using testing::Rgb;

namespace {

class GfxBatch : public testing::GfxTest {
  protected:
    // Draw calls that `draw` makes, counting the batch it leaves open.
    static int64_t callsof(const std::function<void()>& draw) {
        gfx::grabpixmap(0, 0, 1, 1); // flushes what came before
        gfx::resetdrawcalls();
        draw();
        gfx::grabpixmap(0, 0, 1, 1);
        return gfx::drawcalls();
    }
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

} // namespace fw
