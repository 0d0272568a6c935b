// The 640x480 area sits at (originx, originy) in the window. Drawing positions
// are relative to it through the drawing layer's origin, but the clipping
// viewport is in window pixels, so the helpers here shift it themselves.
#include "core/draw.h"

#include "core/cmdline.h"
#include "core/conlog.h"
#include "core/console.h"
#include "base/state.h"
#include "core/settings.h"
#include "base/text.h"
#include "platform/files.h"
#include "platform/pixmap.h"

#include <algorithm>
#include <cmath>

namespace fw {

void centrearea() {
    originx = screenwidth > 640 ? (screenwidth - 640) / 2 : 0;
    originy = screenheight > 480 ? (screenheight - 480) / 2 : 0;
    gfx::setorigin(float(originx), float(originy));
}

void textcenter(const std::string& text, int x, int y) {
    gfx::drawtext(text, float(x - gfx::textwidth(text) / 2), float(y));
}

void textright(const std::string& text, int x, int y) {
    gfx::drawtext(text, float(x - gfx::textwidth(text)), float(y));
}

void rect(int x, int y, int w, int h) {
    if (letterbox == 1) {
        x += originx;
        y += originy;
    }
    gfx::setviewport(x, y, w, h);
}

void rectclip(int x, int y, int w, int h) {
    if (letterbox == 0) {
        gfx::setviewport(x, y, w, h);
        return;
    }
    // 64-bit arithmetic: callers pass sizes that come from scripts and maps.
    int64_t cx = int64_t(x) + originx, cy = int64_t(y) + originy, cw = w, ch = h;
    if (cx < originx) {
        cw -= originx - cx;
        cx = originx;
    }
    if (cy < originy) {
        ch -= originy - cy;
        cy = originy;
    }
    cw = std::min<int64_t>(cw, 640);
    ch = std::min<int64_t>(ch, 480);
    if (cx + cw > originx + 640) cw = originx + 640 - cx;
    if (cy + ch > originy + 480) ch = originy + 480 - cy;
    if (cw <= 0 || ch <= 0)
        gfx::setviewport(-5, -5, 1, 1);
    else
        gfx::setviewport(int(cx), int(cy), int(cw), int(ch));
}

void drawmarker(const gfx::ImageRef& image, float x, float y, int h) {
    if (!image) return;
    int left = int(x - image->handlex());
    int top = int(y - image->handley());
    gfx::setalpha(1.0f);
    rectclip(left, top, 2, h);
    gfx::drawimage(image, x, y, 0);
    gfx::setalpha(0.8f);
    for (int i = 1; i <= 9; ++i) {
        rectclip(left + 2 * i, top - 10, 2, h + 10);
        double degrees = double(clockms / 4) + 30.0 * i;
        gfx::drawimage(image, x, y + float(2.0 * std::sin(degrees * M_PI / 180.0)), 0);
    }
    rect(0, 0, 640, 480);
}

} // namespace fw
