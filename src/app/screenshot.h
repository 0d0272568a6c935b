// Saving the screen as a picture.
#pragma once

namespace fw {

// Saves the 640x480 area as the next free numbered file in `screen_folder`.
void screenshot();

} // namespace fw
