#include "script/bots.h"

namespace fw {

// Bots arrive with scripting; until then no names are needed.
void loadbotnames() {}
void Twp::freeall() {}
void loadbotscript() {}

} // namespace fw
