#include "core/settingsfiles.h"

namespace fw {

// The settings files arrive with the settings registry.
void loadconfig() {}
void firststart() {}
void savesvmap() {}

} // namespace fw
