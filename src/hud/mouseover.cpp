#include "hud/mouseover.h"

namespace fw {

// Stand-in: the information about what lies under the mouse (src/hud).
void drawmouseover() {}

// Stand-in: a framed text box centred on a point (src/hud).
void drawtextbox(const std::string&, int, int, int, int, int) {}

} // namespace fw
