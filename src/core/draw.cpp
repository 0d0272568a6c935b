// The 640x480 area sits at (originx, originy) in the window. Drawing positions
// are relative to it through the drawing layer's origin, but the clipping
// viewport is in window pixels, so the helpers here shift it themselves.
#include "core/draw.h"

#include "core/cmdline.h"
#include "core/conlog.h"
#include "core/console.h"
#include "core/globals.h"
#include "core/settings.h"
#include "core/text.h"
#include "platform/files.h"
#include "platform/pixmap.h"
#include "world/map.h"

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

namespace fw {

void screenshot() {
    gfx::setorigin(0, 0);
    gfx::setblend(gfx::Blend::Solid);
    gfx::setalpha(1);
    gfx::setrotation(0);
    gfx::setscale(1, 1);
    gfx::setcolor(255, 255, 255);

    const Pixmap shot = gfx::grabpixmap(originx, originy, 640, 480);
    if (shot.empty()) {
        conmsg("failed to take screenshot");
    } else {
        if (files::filetype(screen_folder) != files::isfolder) files::createfolder(screen_folder);
        const std::string prefix = screen_folder + (mapname.empty() ? "/menu_" : "/" + mapname + "_");
        // Either format takes a number, so a JPEG never sits beside a PNG of
        // the same number. The bound only keeps a full folder from spinning.
        std::string base;
        for (int i = 0; i <= 99999; ++i) {
            std::string candidate = prefix + padzero(itos(i), 5);
            if (files::filetype(candidate + ".jpg") == files::nofile &&
                files::filetype(candidate + ".png") == files::nofile) {
                base = std::move(candidate);
                break;
            }
        }
        const bool jpeg = screen_format == 0;
        const std::string file = (base.empty() ? prefix + "99999" : base) + (jpeg ? ".jpg" : ".png");
        const bool saved = !base.empty() && (jpeg ? savejpeg(shot, file, screen_quality)
                                                  : savepng(shot, file, screen_quality / 11));
        if (!saved) conmsg("failed to save screenshot as '" + file + "'");
    }
    gfx::setorigin(float(originx), float(originy));
}

} // namespace fw
