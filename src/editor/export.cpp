// The map exported as one picture: the camera visits the map one screen of
// 20 x 15 tiles at a time, each screen is drawn with the map's own drawing,
// grabbed, drawn again at the export's scale and grabbed once more, and its
// pixels go into the band of its row of screens; each finished band is
// written to mapexport.png before the next row of screens is drawn.
#include "editor/editor.h"

#include "base/text.h"
#include "core/draw.h"
#include "core/lang.h"
#include "core/media.h"
#include "core/settings.h"
#include "editor/edtools.h"
#include "gui/msgbox.h"
#include "platform/gfx.h"
#include "platform/pixmap.h"
#include "platform/pngrows.h"
#include "world/entities.h"
#include "world/lighting/smartlighting.h"
#include "world/map.h"
#include "world/mapdraw.h"
#include "world/maprefresh.h"
#include "world/particles.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <new>

namespace fw {

namespace {

constexpr const char* exportfile = "mapexport.png";
// A screen of the export: 20 x 15 tiles.
constexpr int blocktilesx = 20, blocktilesy = 15;

void screen(const std::string& title, const std::string& line) {
    if (test_edexportscreen) test_edexportscreen(title, line);
    loadingscreen(title, line);
}

void maplayer(int layer, const char* name) {
    edscenestep(name);
    drawmap(blocktilesx, blocktilesy, layer);
}
void decals(int layer, const char* name) {
    edscenestep(name);
    Tp::draw(layer, pt_decal);
}
void entities(int pass, const char* name) {
    edscenestep(name);
    Te::draw(640, 480, pass);
}

// One screen of the map at the camera, without the objects of a game.
void drawblock() {
    decals(0, "particles 0");
    maplayer(layer_water, "drawmap 1");
    decals(1, "particles 1");
    maplayer(layer_floor, "drawmap 2");
    entities(0, "entities 0");
    decals(2, "particles 2");
    maplayer(layer_obstacle, "drawmap 3");
    entities(1, "entities 1");
    maplayer(layer_shadow, "drawmap 10");
    decals(3, "particles 3");
    decals(4, "particles 4");
    if (cfg::light > 0 && bigmap == 0) {
        edscenestep("lightbuffer");
        TSmartLighting::SetCamera(viewx, viewy);
        TSmartLighting::UpdateBuffer();
        gfx::setrotation(0);
        gfx::setscale(1, 1);
        gfx::setalpha(1);
        gfx::setcolor(255, 255, 255);
        TSmartLighting::DrawBuffer();
    }
    maplayer(layer_wall, "drawmap 4");
    entities(2, "entities 2");
    decals(5, "particles 5");
    decals(6, "particles 6");
}

void failed(const std::string& line) {
    msgbox(langtexts[lang_error], {line}, "", langtexts[lang_ok]);
}

} // namespace

int edexportside(int tiles, float scale) {
    const double side = std::trunc(double(tiles) * tilesize * double(scale));
    return int(std::clamp(side, -1.0, double(INT32_MAX)));
}

bool edexportimage(float scale) {
    const int w = edexportside(mapwidth + 1, scale), h = edexportside(mapheight + 1, scale);
    if (!(scale > 0 && scale <= 1) || w < 1 || h < 1 || w > edexportmaxside || h > edexportmaxside) {
        failed("The image would be " + itos(w) + " x " + itos(h) + " pixels; at most " + itos(edexportmaxside) +
               " pixels on a side can be exported. Choose a smaller size.");
        return false;
    }
    // The picture is written one row of screens at a time, so only that band
    // is ever in memory, however large the picture.
    PngRowWriter out;
    if (!out.open(exportfile, w, h, 9)) {
        failed("Unable to write 'mapexport.png'!");
        return false;
    }

    const int keepx = viewx, keepy = viewy;
    int keepr = 0, keepg = 0, keepb = 0;
    gfx::getclscolor(keepr, keepg, keepb);
    const gfx::ImageRef grab = gfx::createimage(640, 480, 1, gfx::FILTERED | gfx::DYNAMIC);
    if (grab) grab->sethandle(0, 0);
    const int sw = int(640 * scale), sh = int(480 * scale);
    const int64_t columns = mapwidth / blocktilesx + 1, rows = mapheight / blocktilesy + 1;
    const int64_t n = columns * rows;
    TSmartLighting::SetFrameSkipping(1);
    auto at = [scale](int tiles) { return int(std::trunc(double(tiles) * tilesize * scale)); };
    int64_t k = 0;
    bool ok = true, nomemory = false;
    Pixmap band;
    for (int by = 0; by <= mapheight && ok; by += blocktilesy) {
        // The band runs from this row of screens' top to the next one's.
        const int v = at(by), bandh = std::min(h, at(by + blocktilesy)) - v;
        try {
            band = Pixmap(w, std::max(bandh, 0), 0xFF000000u);
        } catch (const std::bad_alloc&) {
            ok = false;
            nomemory = true;
            break;
        }
        for (int bx = 0; bx <= mapwidth; bx += blocktilesx) {
            ++k;
            entlist.each([](Te& e) {
                if (e.typ == ent_env_sprite) e.rot = float(e.ints[4]);
            });
            viewx = bx * tilesize;
            viewy = by * tilesize;
            rect(0, 0, 640, 480);
            gfx::setclscolor(back_rgb[0], back_rgb[1], back_rgb[2]);
            gfx::cls();
            drawblock();
            gfx::grabimage(grab, 0, 0);
            gfx::setrotation(0);
            gfx::setscale(scale, scale);
            gfx::setblend(gfx::Blend::Solid);
            gfx::setalpha(1);
            gfx::setcolor(255, 255, 255);
            if (grab) gfx::drawimage(grab, 0, 0);
            const Pixmap scaled = gfx::grabpixmap(0, 0, sw, sh);
            gfx::setscale(1, 1);
            screen("Exporting Map as Image", itos(int(std::min<int64_t>(100, k * 100 / n))) + "%");
            const int u = at(bx);
            for (int j = 0; j < scaled.height && j < band.height; ++j)
                for (int i = 0; i < scaled.width && u + i < w; ++i)
                    band.pixels[size_t(j) * size_t(w) + size_t(u + i)] = scaled.get(i, j) | 0xFF000000u;
        }
        ok = out.writerows(band);
    }
    band = Pixmap();
    TSmartLighting::SetFrameSkipping(cfg::shadow_frameskipping);
    viewx = keepx;
    viewy = keepy;
    gfx::setclscolor(keepr, keepg, keepb);

    if (nomemory) {
        failed("Not enough memory for an image of " + itos(w) + " x " + itos(h) + " pixels.");
        return false;
    }
    screen("Saving as 'mapexport.png' in FWND folder", "");
    if (!ok || !out.finish()) {
        failed("Unable to write 'mapexport.png'!");
        return false;
    }
    msgbox("Image exported", {"Saved as 'mapexport.png' in your FWND folder!"}, "", langtexts[lang_ok]);
    return true;
}

} // namespace fw
