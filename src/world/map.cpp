// The tile map's globals.
#include "world/map.h"

namespace fw {

tilegrid<uint8_t> mapframe;
tilegrid<int> maptile;
tilegrid<int> mapshadow;
tilegrid<int> mapentity;
tilegrid<int> mappath;
tilegrid<uint8_t> mapmod;
tilegrid<std::shared_ptr<Tmap_d>> mapdisplay;

std::string mapname;
int mapwidth = 0;
int mapheight = 0;
std::string back_img;
int back_scrollx = 0, back_scrolly = 0;
int backoffx = 0, backoffy = 0;
int back_scrolltile = 0;
std::array<uint8_t, 3> back_rgb{};
float storm_x = 0.0f, storm_y = 0.0f;
int nobuying = 0, noweapons = 0, teleporters = 0, oldrender = 0;
int mission_vips = 0, mission_hostages = 0, mission_bombspots = 0, mission_ctfflags = 0,
    mission_dompoints = 0, botnodes = 0;
std::string mapcode;
std::string mapauthor;
int mapauthorid = 0;
int mapsavetime = 0;
std::string maperror;
bytebank mapbank, backbank, txtbank, tilesetbank, luabank;
int viewx = 0, viewy = 0;

int inmap(int x, int y) {
    return x >= 0 && y >= 0 && x <= mapwidth && y <= mapheight ? 1 : 0;
}

void makemapgrids() {
    const int w = mapwidth + 1, h = mapheight + 1;
    mapframe.make(w, h);
    maptile.make(w, h);
    mapshadow.make(w, h);
    mapentity.make(w, h);
    mappath.make(w, h);
    mapmod.make(w, h);
    mapdisplay.make(w, h);
}

} // namespace fw
