// The tile map's globals.
#include "world/map.h"

#include "base/reset.h"

namespace fw {

tilegrid<uint8_t> mapframe;
tilegrid<int> maptile;
tilegrid<int> mapshadow;
tilegrid<int> mapentity;
tilegrid<int> mappath;
tilegrid<uint8_t> mapmod;
tilegrid<std::shared_ptr<Tmap_d>> mapdisplay;

std::string mapname;
int mapwidth;
int mapheight;
std::string back_img;
int back_scrollx, back_scrolly;
int backoffx, backoffy;
int back_scrolltile;
std::array<uint8_t, 3> back_rgb;
float storm_x, storm_y;
int nobuying, noweapons, teleporters, oldrender;
int mission_vips, mission_hostages, mission_bombspots, mission_ctfflags, mission_dompoints, botnodes;
std::string mapcode;
std::string mapauthor;
int mapauthorid;
int mapsavetime;
std::string maperror;
bytebank mapbank, backbank, txtbank, tilesetbank, luabank;
int viewx, viewy;

// Both upper bounds are inclusive because the globals hold highest indices: with mapwidth 49, x =
// 49 passes and x = 50 fails. While both are 0, tile (0, 0) still gives 1 even if the grids are
// empty, so code about to index a grid should ask its inside().
int inmap(int x, int y) {
    return x >= 0 && y >= 0 && x <= mapwidth && y <= mapheight ? 1 : 0;
}

void makemapgrids() {
    // Turns highest indices into counts: a mapwidth of 49 needs 50 columns. All the grids get the
    // same size, so a position inside one is inside the others; the drawing code takes its range
    // from maptile alone and relies on this.
    const int w = mapwidth + 1, h = mapheight + 1;
    mapframe.make(w, h);
    maptile.make(w, h);
    mapshadow.make(w, h);
    mapentity.make(w, h);
    mappath.make(w, h);
    mapmod.make(w, h);
    mapdisplay.make(w, h);
}

void resetmap() {
    clearvalues(mapframe, maptile, mapshadow, mapentity, mappath, mapmod, mapdisplay);
    clearvalues(mapname, mapwidth, mapheight, back_img, back_scrollx, back_scrolly, backoffx, backoffy,
                back_scrolltile, back_rgb, storm_x, storm_y);
    clearvalues(nobuying, noweapons, teleporters, oldrender, mission_vips, mission_hostages, mission_bombspots,
                mission_ctfflags, mission_dompoints, botnodes);
    clearvalues(mapcode, mapauthor, mapauthorid, mapsavetime, maperror);
    clearvalues(mapbank, backbank, txtbank, tilesetbank, luabank, viewx, viewy);
}
// Registers resetmap during static initialisation, so nothing here has to call it.
const resetat registeredmap(resetstage::tables, resetmap);

} // namespace fw
