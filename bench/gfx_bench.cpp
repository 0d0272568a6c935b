// Frame cost of the drawing layer on the off-screen target: thousands of
// rotated, alpha-blended 16 x 16 frames, against the same frames drawn plain.
// A mixed frame of alpha and light frames and shapes over solid tiles shows
// how well they batch. Each reports the counter `drawcalls`: batches handed
// to the renderer a frame.
// Run headless with SDL_VIDEODRIVER=offscreen SDL_RENDER_DRIVER=opengl.
#include "platform/gfx.h"

#include <benchmark/benchmark.h>

#include <algorithm>

namespace {

using namespace fw;

// A sheet of 8 frames of 16 x 16 with soft edges, so alpha blending has work.
gfx::ImageRef sprites() {
    Pixmap sheet(128, 16);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 128; ++x) {
            int dx = x % 16 - 8, dy = y - 8;
            uint32_t a = uint32_t(std::max(0, 255 - (dx * dx + dy * dy) * 4));
            sheet.set(x, y, a << 24 | uint32_t(x * 2) << 16 | uint32_t(y * 16) << 8 | 0x80);
        }
    return gfx::loadanimimage(sheet, 16, 16, 0, 8, gfx::FILTERED);
}

void drawframes(benchmark::State& state, bool turned) {
    if (!gfx::opengraphics(640, 480, false, "bench")) {
        state.SkipWithError(gfx::graphicserror().c_str());
        return;
    }
    gfx::ImageRef img = sprites();
    img->midhandle();
    const int n = int(state.range(0));
    int64_t frames = 0;
    gfx::resetdrawcalls();
    for (auto _ : state) {
        gfx::setblend(gfx::Blend::Solid);
        gfx::setrotation(0);
        gfx::setalpha(1);
        gfx::cls();
        gfx::setblend(turned ? gfx::Blend::Alpha : gfx::Blend::Solid);
        for (int i = 0; i < n; ++i) {
            if (turned) {
                gfx::setrotation(float((i * 37 + frames * 3) % 360));
                gfx::setalpha(0.3f + float(i % 7) * 0.1f);
            }
            gfx::drawimage(img, float(i * 13 % 640), float(i * 7 % 480), i % 8);
        }
        gfx::flip();
        // Reading a pixel waits until the GPU has really drawn the frame.
        benchmark::DoNotOptimize(gfx::grabpixmap(0, 0, 1, 1));
        ++frames;
    }
    state.SetItemsProcessed(frames * n);
    state.counters["drawcalls"] = frames > 0 ? double(gfx::drawcalls()) / double(frames) : 0.0;
    gfx::setrotation(0);
    gfx::closegraphics();
}

void BM_GfxPlainFrames(benchmark::State& state) {
    drawframes(state, false);
}
void BM_GfxRotatedAlphaFrames(benchmark::State& state) {
    drawframes(state, true);
}

BENCHMARK(BM_GfxPlainFrames)->Arg(2000)->Arg(5000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GfxRotatedAlphaFrames)->Arg(2000)->Arg(5000)->Unit(benchmark::kMillisecond);

// What a busy scene asks of the layer: smoke (alpha) and glows (light) of
// one sheet interleaved, with a shape now and then (a tracer line, a small
// rectangle, a spark as a plot, a ring), all over tiles drawn solid. The
// second argument 1 counts only: the batches are built but not drawn, so the
// time is the drawing layer's own share of the frame.
void BM_GfxMixedFrames(benchmark::State& state) {
    if (!gfx::opengraphics(640, 480, false, "bench")) {
        state.SkipWithError(gfx::graphicserror().c_str());
        return;
    }
    gfx::ImageRef img = sprites();
    img->midhandle();
    Pixmap floor(32, 32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) floor.set(x, y, 0xFF000000u | uint32_t((x ^ y) * 8) << 8 | 0x40);
    gfx::ImageRef tile = gfx::loadimage(floor, gfx::FILTERED);
    const int n = int(state.range(0));
    gfx::test_countonly(state.range(1) != 0);
    int64_t frames = 0;
    gfx::resetdrawcalls();
    for (auto _ : state) {
        gfx::setrotation(0);
        gfx::setalpha(1);
        gfx::setcolor(255, 255, 255);
        gfx::setblend(gfx::Blend::Solid);
        gfx::cls();
        for (int y = 0; y < 480; y += 32)
            for (int x = 0; x < 640; x += 32) gfx::drawimage(tile, float(x), float(y));
        for (int i = 0; i < n; ++i) {
            const float x = float(i * 13 % 640), y = float(i * 7 % 480);
            gfx::setrotation(float((i * 37 + frames * 3) % 360));
            gfx::setalpha(0.3f + float(i % 7) * 0.1f);
            gfx::setblend(i % 2 ? gfx::Blend::Light : gfx::Blend::Alpha);
            gfx::drawimage(img, x, y, i % 8);
            switch (i % 16) {
            case 3:
                gfx::drawline(x, y, x + 20, y + 5);
                break;
            case 7:
                gfx::drawrect(x, y, 3, 3);
                break;
            case 11:
                gfx::plot(x + 2, y + 2);
                break;
            case 15:
                gfx::drawovaloutline(x - 6, y - 6, 12, 12);
                break;
            default:
                break;
            }
        }
        gfx::flip();
        benchmark::DoNotOptimize(gfx::grabpixmap(0, 0, 1, 1));
        ++frames;
    }
    state.SetItemsProcessed(frames * n);
    state.counters["drawcalls"] = frames > 0 ? double(gfx::drawcalls()) / double(frames) : 0.0;
    gfx::test_countonly(false);
    gfx::setrotation(0);
    gfx::closegraphics();
}

BENCHMARK(BM_GfxMixedFrames)
    ->ArgNames({"n", "countonly"})
    ->Args({2000, 0})
    ->Args({2000, 1})
    ->Args({5000, 1})
    ->Unit(benchmark::kMillisecond);

} // namespace
