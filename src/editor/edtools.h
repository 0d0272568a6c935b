// The editor's operations that its frame, sidebar and dialogs call by name:
// the scene, the overlays, the minimap, the settings file, the map-view tools
// and the dialogs' per-frame refresh.
#pragma once

#include <string>

namespace fw {

// Draws the map scene under the camera.
void edrender();
// The tile cursor under the mouse.
void edcursor();
// The frame of the pending rectangle with its size.
void edselframe();
// The status line at the bottom of the screen.
void edstatus();
// Runs the editor settings file.
void edloadcfg();
// Rebuilds the minimap image.
void edminimap();
// Draws the minimap.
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

} // namespace fw
