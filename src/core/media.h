// Fonts, images and sounds loaded at start-up, the loading screen and the splash.
#pragma once

#include "platform/font.h"
#include "platform/gfx.h"

#include <string>

namespace fw {

// The mouse pointer (four frames) and the single-frame cursor that frame end draws.
extern gfx::ImageRef pointerimg;
extern gfx::ImageRef cursorimg;
// The small font of the frame rate text and the GUI.
extern FontRef fontsmall;

// Loads the fonts, the images and the sounds, showing the loading screen.
void loadmedia();
// Loads the images and reload sounds of one item type.
void loadweaponimages(int type);
// The start-up splash.
void splash();
// Shows the loading screen with a title and a message.
void loadingscreen(const std::string& title, const std::string& message);

} // namespace fw
