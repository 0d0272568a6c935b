// Frame cost of the particles of a busy fight: smoke, glows, fire, debris,
// blood, decals, sparks, tracers and shells, updated and drawn through the
// seven layers every frame, with what fades out made anew so the count holds.
// The drawing layer builds and counts its batches but does not hand them to
// the renderer (its count-only mode), so the time is the CPU's share; the
// counter `drawcalls` is the number of batches a frame would send.
// Run headless with SDL_VIDEODRIVER=offscreen SDL_RENDER_DRIVER=opengl.
#include "app/reset.h"
#include "base/framestate.h"
#include "core/media.h"
#include "core/settings.h"
#include "platform/gfx.h"
#include "platform/sys.h"
#include "world/map.h"
#include "world/particles.h"
#include "world/tiles.h"

#include <benchmark/benchmark.h>

#include <algorithm>

namespace {

using namespace fw;

// Pictures of the game's sizes and frame counts, so that the atlas pages and
// batches come out as they do with the shipped media.
gfx::ImageRef picture(int w, int h, int frames) {
    Pixmap sheet(w * frames, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w * frames; ++x) sheet.set(x, y, 0x80FFFFFFu);
    gfx::ImageRef img = gfx::loadanimimage(sheet, w, h, 0, frames, gfx::DEFAULTFLAGS);
    img->midhandle();
    return img;
}

void fakemedia() {
    flare3img = picture(128, 128, 1);
    for (auto& s : smokepuffimgs) s = picture(32, 32, 1);
    explosionimg = picture(32, 32, 10);
    decals = picture(32, 32, 72);
    fragmentsimg = picture(32, 32, 16);
    bloodimg = picture(32, 32, 1);
    waveimg = picture(32, 32, 1);
}

// One particle of the fight's mix, somewhere on the screen, with its usual
// caller's values.
void makeone(int i) {
    const float x = float(sys::rand(0, 639)), y = float(sys::rand(0, 479));
    switch (i % 12) {
    case 0:
    case 1: {
        Tp* p = Tp::Create(3, x, y, -1);
        p->sx = float(sys::rnd(0.4, 0.9));
        p->a = float(sys::rnd(0.2, 0.4));
        break;
    }
    case 2: Tp::Create(29, x, y, -1)->sx = 0.3f; break;
    case 3: Tp::Create(14, x, y, -1)->sx = 0.3f; break;
    case 4: Tp::matp(i % 5, int(x), int(y), -1, 3); break;
    case 5: Tp::sprayblood(int(x), int(y), sys::rand(0, 359), -1, -1, -1); break;
    case 6: Tp::groundblood(int(x), int(y), -1, -1, -1); break;
    case 7: Tp::Create(10, x, y, -1)->frame = 0; break; // a scorch mark
    case 8: Tp::Create(7, x, y, -1); break;
    case 9: {
        Tp* p = Tp::Create(4, x, y, -1);
        p->fx = x + 200;
        p->fy = y + 50;
        break;
    }
    case 10: Tp::Create(8, x, y, -1); break;
    default: Tp::Create(24, x, y, -1); break;
    }
}

void BM_Particles(benchmark::State& state) {
    resetprocess();
    if (!gfx::opengraphics(640, 480, false, "bench")) {
        state.SkipWithError(gfx::graphicserror().c_str());
        return;
    }
    inittileclass();
    mapwidth = 19;
    mapheight = 14;
    makemapgrids();
    maptile.fill(mode_floor_dirt);
    fakemedia();
    cfg::particles = 4;
    frametime = 1;
    sys::seedrnd(1);
    const int n = int(state.range(0));
    // The map's own decals, which never fade.
    for (int i = 0; i < 200; ++i) Tp::Create(10, float(i * 37 % 640), float(i * 53 % 480), -1)->age = 1;
    int made = 0;
    while (particlecount() < n) makeone(made++);
    gfx::test_countonly(true);
    int64_t frames = 0, calls = 0;
    for (auto _ : state) {
        gfx::resetdrawcalls();
        for (int layer = 0; layer < particlelayers; ++layer) Tp::draw(layer, 0);
        gfx::flip();
        calls += gfx::drawcalls();
        state.PauseTiming();
        // What faded is made anew outside the timing, so every frame
        // handles the same count.
        while (particlecount() < n) makeone(made++);
        state.ResumeTiming();
        ++frames;
    }
    gfx::test_countonly(false);
    state.counters["drawcalls"] = frames ? double(calls) / double(frames) : 0;
    state.SetItemsProcessed(frames * n);
    resetprocess();
}

// Every count is timed over the same number of frames: the mix drifts from
// frame to frame (the long-lived blood pools and decals pile up as the rest
// fades and is made anew), so counts timed over different numbers of frames,
// as a time budget would give them, would be timed on different mixes.
BENCHMARK(BM_Particles)
    ->Name("Particles")
    ->Arg(5000)
    ->Arg(20000)
    ->Arg(maxparticles)
    ->Iterations(1000)
    ->Unit(benchmark::kMillisecond);

} // namespace
