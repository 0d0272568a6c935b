// The map tooltip (a map's preview, shown by the map list) and the pieces
// every rich tooltip is drawn with: its place on the screen, its rounded
// panel and a map's preview.
//
// A map name reaches the map reader only when it names a file inside maps/
// and nothing else, since the name may come from a peer.
#pragma once

#include "platform/gfx.h"

#include <string>

namespace fw {

// The scale of a map preview whose longer side is `longest` pixels in the
// map tooltip: 1, or 2 to 5 below 121, 61, 31 and 21.
int mappreviewscale(int longest);

// The top-left corner of a w x h tooltip asked for at (x, y): moved left and
// up so that it ends 5 pixels before the right and bottom edges of the
// 640 x 480 area, then moved right and down to start at least 5 pixels in.
void placetooltip(int x, int y, int w, int h, int& tx, int& ty);

// A panel with rounded corners over exactly x..x+w, y..y+h in the current
// colour and alpha: the four 8 x 8 corners of guiimg_c and the rectangles
// between them. The rotation is 0 and the scale 1 afterwards.
void drawroundpanel(int x, int y, int w, int h);

// The preview of a map named by a peer, the server list or the map list:
// read (or kept from the last call) only when the name is a plain file name
// inside maps/, null otherwise or when the file has no preview.
gfx::ImageRef mappreview(const std::string& map);
// Draws a preview at (x, y), scaled, in white at 0.7 alpha; the scale and
// alpha are 1 again afterwards.
void drawpreview(const gfx::ImageRef& img, int x, int y, int scale);

// Draws the map tooltip, the named map's preview on a dark panel, at
// (x, y); nothing at all when the map has no preview.
void drawmaptooltip(const std::string& map, int x, int y);

} // namespace fw
