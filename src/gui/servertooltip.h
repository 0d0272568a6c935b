// The rich tooltips: the server panel of the server browser (a server's
// name, address, ping, players, friendly fire, scripts, game mode and, when
// the map exists here, its preview) and the map preview of the map list.
//
// Everything a server panel shows came from a peer, so it is drawn as plain
// text (a colour code in a name shows as its characters), a name of any
// length stays inside its panel, and a map name reaches the map reader only
// when it names a file inside maps/ and nothing else.
#pragma once

#include "platform/gfx.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace fw {

// A server key is the address as one decimal integer, ":" and the port.
// True with the address and port when the key is one: both numbers made of
// decimal digits only, the address below 2^32 and the port 0 to 65535.
bool readserverkey(std::string_view key, uint32_t& ip, int& port);

// The scale of a map preview whose longer side is `longest` pixels: in the
// server panel 1, or 2 to 5 below 56, 37, 28 and 23; in the map tooltip 1,
// or 2 to 5 below 121, 61, 31 and 21.
int serverpreviewscale(int longest);
int mappreviewscale(int longest);

// The top-left corner of a w x h tooltip asked for at (x, y): moved left and
// up so that it ends 5 pixels before the right and bottom edges of the
// 640 x 480 area, then moved right and down to start at least 5 pixels in.
void placetooltip(int x, int y, int w, int h, int& tx, int& ty);

// A panel with rounded corners over exactly x..x+w, y..y+h in the current
// colour and alpha: the four 8 x 8 corners of guiimg_c and the rectangles
// between them. The rotation is 0 and the scale 1 afterwards.
void drawroundpanel(int x, int y, int w, int h);

// The size of the server panel and its preview scale, as drawtooltip lays
// them out for a key: 170 x 110 and scale 1 without a preview; with one, the
// preview's scaled width + 178 by the larger of 110 and its scaled height.
// Only a listed server whose details arrived, with its map here, has one.
struct Tservertipsize {
    int w = 170, h = 110, scale = 1;
    gfx::ImageRef preview; // null without one
};
Tservertipsize servertipsize(const std::string& key);

// Draws the server panel for the key at (x, y) (the tooltip's request
// position), in the small font. An unreadable key gives the panel without
// contents; an address the browser does not list gives its address and
// "? ? ?" for every value. The clip is the whole area again afterwards.
void drawservertooltip(const std::string& key, int x, int y);
// Draws the map tooltip, the named map's preview on a dark panel, at
// (x, y); nothing at all when the map has no preview.
void drawmaptooltip(const std::string& map, int x, int y);

} // namespace fw
