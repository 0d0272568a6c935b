// The HUD of the game frame. Its parts live in their own files; this header
// gathers them for the callers that use several.
#pragma once

#include "hud/chatline.h"
#include "hud/deadhud.h"
#include "hud/dmgind.h"
#include "hud/mouseover.h"
#include "hud/radar.h"
#include "hud/scores.h"
#include "hud/slots.h"

#include <string>

namespace fw {

// Draws the HUD of one game frame over the scene: the living player's HUD
// or the dead and spectator HUD, the chat line, the mouse-over, the message
// queues, the windows and the scoreboard; then clears the frame's held-action
// flags, carries out the windows' events and draws the centre texts on top.
void drawhud();
// Draws a number right-aligned in `cells` places of the HUD's digit images
// from x, in colour (r, g, b) with light blending; `zeros` 1 fills the
// leading places with 0. The drawing state stays as set.
void drawhudtext(int x, int y, const std::string& text, int cells, int r, int g, int b, int zeros,
                 float alpha);
// Resets the HUD for a game that begins: its message queues, texts, menus
// and views.
void resethud();

// The HUD's own state back to program start.
void resethudstate();

} // namespace fw
