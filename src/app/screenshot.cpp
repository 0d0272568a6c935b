// The screenshot: the 640x480 area saved under the first number that is free
// in both formats, named after the map being played ("menu_" outside one).
#include "app/screenshot.h"

#include "core/cmdline.h"
#include "core/conlog.h"
#include "core/settings.h"
#include "base/text.h"
#include "platform/files.h"
#include "platform/gfx.h"
#include "platform/pixmap.h"
#include "world/map.h"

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
        if (files::filetype(cfg::screen_folder) != files::isfolder) files::createfolder(cfg::screen_folder);
        const std::string prefix = cfg::screen_folder + (mapname.empty() ? "/menu_" : "/" + mapname + "_");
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
        const bool jpeg = cfg::screen_format == 0;
        const std::string file = (base.empty() ? prefix + "99999" : base) + (jpeg ? ".jpg" : ".png");
        const bool saved = !base.empty() && (jpeg ? savejpeg(shot, file, cfg::screen_quality)
                                                  : savepng(shot, file, cfg::screen_quality / 11));
        if (!saved) conmsg("failed to save screenshot as '" + file + "'");
    }
    gfx::setorigin(float(originx), float(originy));
}

} // namespace fw
