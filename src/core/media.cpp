#include "core/media.h"

namespace fw {

gfx::ImageRef pointerimg;
gfx::ImageRef cursorimg;
FontRef fontsmall;

// The generated media arrive with the content generator; until then nothing is loaded.
void loadmedia() {}
void loadweaponimages(int) {}
void splash() {}
void loadingscreen(const std::string&, const std::string&) {}

} // namespace fw
