// The pictures that the shipped maps' entities name by file: sprites (drawn
// turned and scaled, with real alpha) and floor images (masked magenta,
// drawn as they are). The maps name them in their layouts; a content test
// checks that every file a map names is drawn here and loads.
#include "images_internal.h"

#include <cmath>

namespace fw::art {

namespace {

// A ceiling fan seen from below: four blades round a hub, on transparency.
Canvas fan() {
    Canvas c(64, 64, maskblack);
    const Rgb blade{150, 146, 138};
    for (int k = 0; k < 4; ++k) {
        const float a = float(k) * 90.0f;
        c.blend(rotated(roundrect(28, 4, 8, 26, 3), 32, 32, a + 8),
                [&](float x, float y) { return scale(blade, 0.8f + 0.006f * (x + y)); });
    }
    c.blend(circle(32, 32, 7), grey(70));
    c.blend(circle(32, 32, 3), grey(150));
    return c;
}

// Yellow and black warning stripes painted on the floor, two tiles wide.
Canvas hazardstripes() {
    Canvas c(64, 32, maskmagenta);
    c.fill(rect(0, 2, 64, 28), Rgb{30, 28, 24});
    for (int k = -1; k < 6; ++k) {
        const float x = float(k) * 12.0f;
        c.fill(polygon({x, 30, x + 6, 30, x + 18, 2, x + 12, 2}), Rgb{214, 180, 40});
    }
    return c;
}

// A grate over a drain: dark slots in a metal frame, one tile.
Canvas drain() {
    Canvas c(32, 32, maskmagenta);
    c.fill(roundrect(3, 3, 26, 26, 3), grey(96));
    for (int k = 0; k < 5; ++k) c.fill(rect(7, 7.5f + float(k) * 4, 18, 2), grey(24));
    c.outline(outlinecolour);
    return c;
}

} // namespace

bool drawmapimages(const std::string& rundir, std::string& error) {
    struct Out {
        const char* path;
        Canvas (*draw)();
        bool png;
    };
    const Out outs[] = {
        {"gfx/env/fan.png", fan, true},
        {"gfx/env/hazard.bmp", hazardstripes, false},
        {"gfx/env/drain.bmp", drain, false},
    };
    for (const Out& o : outs) {
        const std::string path = rundir + "/" + o.path;
        const Canvas c = o.draw();
        if (!(o.png ? savepngfile(c, path) : savebmp(c, path))) {
            error = "cannot write " + path;
            return false;
        }
    }
    return true;
}

} // namespace fw::art
