// The server panel, the server browser's tooltip: a server's name, address,
// ping, players, friendly fire, scripts, game mode and, when the map exists
// here, its preview. The GUI's tooltip draws it through its slot
// `serverpanel` (gui/tooltip.h).
//
// Everything a server panel shows came from a peer, so it is drawn as plain
// text (a colour code in a name shows as its characters), a name of any
// length stays inside its panel, and a map name reaches the map reader only
// when it names a file inside maps/ and nothing else (gui/maptooltip.h).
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

// The scale of a map preview whose longer side is `longest` pixels in the
// server panel: 1, or 2 to 5 below 56, 37, 28 and 23 (the map tooltip's is
// mappreviewscale).
int serverpreviewscale(int longest);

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

} // namespace fw
