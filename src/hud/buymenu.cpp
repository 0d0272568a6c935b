#include "hud/hudpages.h"

namespace fw {

// Stand-in: the buy menu and its category pages (src/hud). This one draws none of them.
int drawbuypages(Tgui_hudmen&, int, int, int) {
    return 0;
}

} // namespace fw
