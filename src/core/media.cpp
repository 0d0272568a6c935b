#include "core/media.h"

namespace fw {

// The generated media arrive with the content generator; until then nothing is loaded.
void loadmedia() {}
void loadweaponimages(int) {}
void splash() {}
void loadingscreen(const std::string&, const std::string&) {}

} // namespace fw
