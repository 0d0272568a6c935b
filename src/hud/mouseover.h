// The mouse-over information: what lies under the mouse in the game view.
#pragma once

#include <string>

namespace fw {

// Draws the information about the player, building or items under the mouse.
void drawmouseover();
// A box centred on (x, y) with the text in colour (r, g, b); nothing for an
// empty text.
void drawtextbox(const std::string& text, int x, int y, int r, int g, int b);

} // namespace fw
