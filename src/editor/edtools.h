// The editor's operations that its frame, sidebar and dialogs call by name:
// the scene, the overlays, the minimap, the settings file, the map-view tools
// and the dialogs' per-frame refresh.
#pragma once

#include <string>

namespace fw {

// Draws the map scene under the camera.
void edrender();
// The tile cursor under the mouse, unless a window, the minimap or a popup
// is there.
void edcursor();
// The rectangle from the pending first corner (edselx1, edsely1) to the
// tile under the mouse, which becomes edselx2, edsely2, with its size.
void edselframe();
// The frame's size readout, width " x " height in tiles.
std::string edselreadout();
// The status line at the bottom of the screen: the mouse's tile, its frame
// and the entity under the mouse with its place counted from the end of the
// entity list.
void edstatus();
// The status line's text, empty where it is hidden (the mouse over a window
// or the minimap).
std::string edstatustext();
// Runs the editor settings file.
void edloadcfg();
// Rebuilds the minimap image.
void edminimap();
// Draws the minimap and moves the camera while the left button is held on it.
void eddrawminimap();
// The mouse tools on the map view (painting, rectangle, fill, entities,
// pickers, context menus).
void tooloverlay();
// The editor's own context-menu entries, after the shared handler had the
// chosen entry's text.
void edmenuentry(const std::string& entry);
// Steps 16 to 18 of the frame: the blend dialog's docking, the decal preview
// of the entity dialog and the colour picker's value labels.
void eddialogs();
// No scene observer, as at program start.
void resetedscene();

} // namespace fw
