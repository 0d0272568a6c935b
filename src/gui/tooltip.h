// The tooltip of the current frame: the control or map marker under the
// mouse asks for it by setting these, and the GUI shows it once the mouse
// rests.
#pragma once

#include <string>

namespace fw {

extern std::string tooltip;    // the text asked for
extern int tooltipshow;        // 1 when something asked for a tooltip this frame
extern int tooltipx, tooltipy; // where it shows

// No tooltip asked for, as at program start.
void resettooltip();

} // namespace fw
