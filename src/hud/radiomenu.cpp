#include "hud/hudpages.h"

namespace fw {

// Stand-in: the radio and bot menus (src/hud). This one draws none of them.
int drawradiopages(Tgui_hudmen&, int, int, int) {
    return 0;
}

} // namespace fw
