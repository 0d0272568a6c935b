// Fonts, images and sounds loaded at start-up, the loading screen and the splash.
#pragma once

#include <string>

namespace fw {

// Loads the fonts, the images and the sounds, showing the loading screen.
void loadmedia();
// Loads the images and reload sounds of one item type.
void loadweaponimages(int type);
// The start-up splash.
void splash();
// Shows the loading screen with a title and a message.
void loadingscreen(const std::string& title, const std::string& message);

} // namespace fw
