#include "hud/hudpages.h"

namespace fw {

// Stand-in: the build, supply, vote and server menus (src/hud). This one draws none of them.
int drawbuildpages(Tgui_hudmen&, int, int, int) {
    return 0;
}

} // namespace fw
