// The spray logo picker: the chosen logo of logos/ in a framed box, stepped
// with clicks or two arrows, and eight colour swatches.
//
// Logo names come from the folder listing and from the stored `spraylogo`
// setting, which anyone can edit: a name reaches the file system only through
// the checked join under logos/, and one that would leave the folder counts
// as no name at all. A logo that is not 32 x 32 is passed over with a
// console line: a file in logos/ must never keep the program from starting.
#include "gui/spraypicker.h"

#include "base/framestate.h"
#include "base/color.h"
#include "base/spraycolors.h"
#include "base/text.h"
#include "core/conlog.h"
#include "core/draw.h"
#include "core/lang.h"
#include "core/media.h"
#include "core/settings.h"
#include "game/player.h"
#include "gui/window.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/sys.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>
#include <vector>

namespace fw {

namespace {

constexpr int logoside = 32;
constexpr int boxside = 40;
constexpr int swatchside = 18;
constexpr int flashfade = 30;

// The file of a logo name inside logos/; false for a name that is empty or
// would leave the folder.
bool logofile(const std::string& name, std::string& file) {
    return paths::checkedjoin("logos", name, file);
}

bool logoexists(const std::string& name) {
    std::string file;
    return logofile(name, file) && files::filetype(file) == files::isfile;
}

// The logos to step through: the files of logos/ whose name ends with
// ".bmp" in any case, in the folder's order.
std::vector<std::string> listlogos() {
    std::vector<std::string> out;
    for (const std::string& name : files::listfolder("logos"))
        if (lower(right(name, 4)) == ".bmp" && logoexists(name)) out.push_back(name);
    return out;
}

} // namespace

std::shared_ptr<Tgui_spray> Tgui_spray::Create(Tgui* parent, float x, float y) {
    auto widget = makechild<Tgui_spray>(parent, gui_spray, x, y);
    widget->w = boxside;
    widget->h = boxside;
    widget->active = 1;
    widget->selectspray("");
    return widget;
}

namespace {

// The logo of logos/ as the picker shows it, empty when it does not load. A
// logo that is not 32 x 32 is passed over with a console line (`wrongsize`).
gfx::ImageRef loadlogo(const std::string& path, bool& wrongsize) {
    wrongsize = false;
    std::string file;
    if (path.empty() || !logofile(path, file)) return {};
    gfx::ImageRef image = gfx::loadimage(file, gfx::FILTERED);
    if (!image) return {};
    if (image->width() != logoside || image->height() != logoside) {
        conmsg(color_orange + "Spray logo 'logos/" + path + "' is " + itos(image->width()) + "x" +
               itos(image->height()) + " pixels, not 32x32: skipped");
        wrongsize = true;
        return {};
    }
    image->sethandle(0, 0);
    alphafromgray(image, 1, 0);
    return image;
}

} // namespace

void Tgui_spray::selectspray(const std::string& name) {
    const std::vector<std::string> logos = listlogos();
    std::string wanted = name;
    std::string file;
    const bool step = wanted == "prev" || wanted == "next";
    // Stepping from a logo that is gone starts again from the first; a name
    // that would leave logos/ counts as no name.
    if (step ? !logoexists(path) : !wanted.empty() && !logofile(wanted, file)) wanted.clear();

    bool wrongsize = false;
    if (!wanted.empty() && !step) {
        // A stored name is shown as it is, also of a kind not stepped
        // through; one of the wrong size gives way to the first logo.
        path = wanted;
        image = loadlogo(path, wrongsize);
        if (!wrongsize) return;
        wanted.clear();
    }
    // The logos in the order asked for: from the first, or around the list
    // from the current one (which comes last). A current logo that is not
    // listed stays.
    std::vector<std::string> order;
    if (wanted.empty()) {
        order = logos;
    } else {
        guisound(snd_wpnmoveselect);
        const auto at = std::find(logos.begin(), logos.end(), path);
        const int n = int(logos.size()), k = int(at - logos.begin()), dir = wanted == "next" ? 1 : -1;
        if (at != logos.end())
            for (int i = 1; i <= n; ++i) order.push_back(logos[size_t(((k + dir * i) % n + n) % n)]);
    }
    for (const std::string& logo : order) {
        gfx::ImageRef shown = loadlogo(logo, wrongsize);
        // A logo of the wrong size is passed over; one that does not load
        // is no error, the box stays empty.
        if (wrongsize) continue;
        path = logo;
        image = shown;
        return;
    }
    if (wanted.empty()) path.clear();
}

void Tgui_spray::draw() {
    blendin = std::max(0, blendin - flashfade);
    const int sx = screenx(), sy = screeny(), blend = parentblend();
    gfx::setblend(gfx::Blend::Alpha);
    gfx::setalpha(1);

    const bool over = mousein(sx, sy, boxside, boxside);
    const bool hovered = guitop == 1 && active == 1 && over;
    guicolor(hovered ? 255 : active == 1 ? 150 : 100, blend);
    gfx::drawrect(float(sx), float(sy), float(boxside), float(boxside));
    guicolor(0, blend);
    gfx::drawrect(float(sx + 1), float(sy + 1), float(boxside - 2), float(boxside - 2));

    if (image) {
        const auto& c = sprayrgb[size_t(std::clamp(color, 0, 7))];
        guicolorofs(c[0], c[1], c[2], std::max(blend, blendin));
        rect(sx + 4, sy + 4, logoside, logoside);
        gfx::drawimage(image, float(sx + 4), float(sy + 4));
        rect(0, 0, 640, 480);
    }

    if (hovered) {
        if (mousedown[1] != 0) {
            selectspray("next");
            blendin = 255;
        } else if (mousedown[2] != 0) {
            selectspray("prev");
            blendin = 255;
        }
    }
    // 862 "The spray logo cannot be changed in a game"
    if (active == 0 && guitop == 1 && over) requesttooltip(langtexts[862]);

    if (guitop == 1 && active == 1) {
        struct Arrow {
            const char* text;
            int hotx, step;
        };
        const Arrow arrows[] = {{"\xAB", sx, 0}, {"\xBB", sx + 21, 1}};
        for (const Arrow& a : arrows) {
            const bool on = mousein(a.hotx, sy + 41, a.step == 0 ? 20 : 19, 10);
            guicolor(on ? (mousehit[1] != 0 ? 255 : 200) : 150, blend);
            if (a.step == 0)
                gfx::drawtext(a.text, float(sx), float(sy + 36));
            else
                textright(a.text, sx + boxside, sy + 36);
            if (on && mousedown[1] != 0) {
                selectspray(a.step == 0 ? "prev" : "next");
                blendin = 255;
            }
        }
    }

    for (int i = 0; i < 8; ++i)
        draw_col(i, sx + 45 + 22 * (i % 4), sy + (i < 4 ? 0 : 22));
}

void Tgui_spray::draw_col(int i, int x, int y) {
    const int blend = parentblend();
    const bool hovered = guitop == 1 && mousein(x, y, swatchside, swatchside);
    gfx::setblend(gfx::Blend::Alpha);
    gfx::setalpha(1);
    guicolor(hovered || i == color ? 255 : 150, blend);
    gfx::drawoval(float(x), float(y), float(swatchside), float(swatchside));
    const auto& c = sprayrgb[size_t(std::clamp(i, 0, 7))];
    guicolorofs(c[0], c[1], c[2], blend);
    gfx::drawoval(float(x + 1), float(y + 1), float(swatchside - 2), float(swatchside - 2));

    guicolor(255, blend);
    gfx::setblend(gfx::Blend::Light);
    gfx::setscale(0.3f, 0.3f);
    gfx::setalpha(0.3f);
    gfx::drawimage(flareimg, float(x + 7), float(y + 7));
    gfx::setscale(1, 1);
    gfx::setalpha(1);
    gfx::setblend(gfx::Blend::Alpha);

    if (!hovered || mousedown[1] == 0) return;
    color = std::clamp(i, 0, 7);
    blendin = 255;
    if (cfg::menu_gfx > 1) {
        for (int k = 0; k < 20; ++k) {
            Tgui_fx& fx = Tgui_fx::Create(this, 3);
            fx.x = float(x + sys::rand(3, 15));
            fx.y = float(y + sys::rand(3, 15));
            fx.w = fx.h = sys::rand(2, 6);
            fx.r = c[0];
            fx.g = c[1];
            fx.b = c[2];
            const double a = sys::rnd(0, 360) * std::numbers::pi / 180.0;
            const double speed = sys::rnd(1, 5);
            fx.xs = float(std::sin(a) * speed);
            fx.ys = float(-std::cos(a) * speed);
        }
    }
    guisound(snd_flesh[size_t(sys::rand(0, 2))]);
}

} // namespace fw
