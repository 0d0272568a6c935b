#include "hud/chatline.h"

namespace fw {

// Stand-in: takes the typed characters into the open chat line and sends it
// with Enter (src/hud).
void chatinput() {}

// Stand-in: draws the open chat line with its caret (src/hud).
void drawchatinput() {}

} // namespace fw
