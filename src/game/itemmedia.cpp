/*
 * Finds each weapon type's pictures and reload sounds on disk by its name and stores them in the
 * per-type tables. `loadallweaponimages` sets the mask, then runs `loadweaponimages` for every
 * type, which also raises `maxitemspeed` where that type is faster. Names and speeds must be in
 * the item tables before this runs.
 */
#include "game/itemmedia.h"

#include "base/reset.h"
#include "core/imagetable.h"
#include "core/media.h"
#include "game/items.h"
#include "platform/files.h"
#include "platform/sys.h"

#include <cstdlib>

namespace fw {

float maxitemspeed;

namespace {

const char* const title = "Ferrowind";

bool fileexists(const std::string& path) {
    return files::filetype(path) == files::isfile;
}

} // namespace

void loadweaponimages(int type) {
    if (type < 0 || type >= 100) return;
    if (!itemname[type].empty()) {
        const std::string base = weaponbase(itemname[type]);
        const std::string path = "gfx/weapons/" + base;
        gfx::setautomidhandle(true);
        // With no file the entry keeps what it had, while the dropped and menu entries are set
        // anew on each load.
        if (fileexists(path + ".bmp")) itemimage[type] = gfx::loadimage(path + ".bmp");
        itemimage_d[type] = fileexists(path + "_d.bmp") ? gfx::loadimage(path + "_d.bmp") : nullptr;
        // Without a picture of its own the dropped item shares the held one, which may itself be
        // null.
        if (!itemimage_d[type]) itemimage_d[type] = itemimage[type];
        itemimage_m[type] = fileexists(path + "_m.bmp") ? gfx::loadimage(path + "_m.bmp") : nullptr;
        if (itemimage_m[type])
            itemimage_m[type]->midhandle();
        else
            itemimage_m[type] = itemimage[type];
        // The kill image alone is loaded with centre handles off. They come back on afterwards, so
        // a lone call of this function leaves them on.
        gfx::setautomidhandle(false);
        if (fileexists(path + "_k.bmp")) itemimage_k[type] = gfx::loadimage(path + "_k.bmp");
        gfx::setautomidhandle(true);

        // A larger skin would show more of the player than others see: the
        // program refuses to run with one.
        auto refuseoversize = [&base](const gfx::ImageRef& img, const char* kind, const char* suffix) {
            // A missing image passes, and so does one of exactly `maxweaponsize`; one pixel more
            // on either side is refused.
            if (!img || (img->width() <= maxweaponsize && img->height() <= maxweaponsize)) return;
            sys::messagebox(title,
                            std::string("Your custom weapon skin is too large!\n"
                                        "The usage of large weapon skins gives you an unfair advantage!\n"
                                        "Maximum size for weapon skins (") +
                                kind + ") is 75x75 pixels!\nFile: gfx/weapons/" + base + suffix + ".bmp",
                            true);
            std::exit(1);
        };
        refuseoversize(itemimage[type], "in-hand", "");
        refuseoversize(itemimage_d[type], "dropped", "_d");

        const std::string sounds = "sfx/weapons/" + base;
        if (fileexists(sounds + "_clipout.wav")) itemreloadsound[type] = loadsound(sounds + "_clipout.wav");
        if (fileexists(sounds + "_clipin.wav")) itemclipinsound[type] = loadsound(sounds + "_clipin.wav");
    }
    // Outside the name test, so a type without a name still counts towards the largest speed.
    if (itemspeed[type] > maxitemspeed) maxitemspeed = itemspeed[type];
}

void loadallweaponimages() {
    setmask(maskmagenta);
    gfx::setautomidhandle(true);
    for (int type = 0; type < 100; ++type) loadweaponimages(type);
    gfx::setautomidhandle(false);
}

void resetitemmedia() {
    clearvalues(maxitemspeed);
}
const resetat registereditemmedia(resetstage::tables, resetitemmedia);

} // namespace fw
