#include "gui/tooltip.h"

#include "base/reset.h"

namespace fw {

std::string tooltip;
int tooltipshow;
int tooltipx, tooltipy;

void resettooltip() {
    clearvalues(tooltip, tooltipshow, tooltipx, tooltipy);
}

} // namespace fw
