// The tooltip of the current frame: the widget or map marker under the
// mouse asks for it every frame by setting these, and `drawgui` shows it
// once the mouse has rested on it for 20 frames.
#pragma once

#include <functional>
#include <string>

namespace fw {

extern std::string tooltip;    // the text asked for (kind 1: a server key, 2: a map name)
extern int tooltipshow;        // 1 when something asked for a tooltip this frame
extern int tooltipx, tooltipy; // where it shows
extern int tooltiptime;        // frames it has been asked for without mouse movement
extern int tooltipkind;        // 0 text, 1 server entry, 2 map preview

// Draws the tooltip asked for, by its kind. The text tooltip is a dark box
// of the text's width, 16 pixels high, kept 5 pixels inside the screen.
void drawtooltip();
// The server panel a tooltip of kind 1 draws for its server key at the
// request's place: the server browser's (online/servertooltip.h), filled
// when the program is wired. Empty: nothing is drawn.
// Filled by drawservertooltip (online/servertooltip.h).
extern std::function<void(const std::string& key, int x, int y)> serverpanel;

// No tooltip asked for and no server panel, as at program start.
void resettooltip();

} // namespace fw
