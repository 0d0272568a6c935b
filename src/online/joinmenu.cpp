#include "online/joinmenu.h"

namespace fw {

Tgui_joinmen joinmenu;

// Stand-in: also forgets the map name and the download progress the dialog
// shows, and stops its prompts (src/online/joinmenu.cpp).
void Tgui_joinmen::reset() {
    menu = 0;
    error = 0;
    joinid = 0;
}

void resetjoinmenu() {
    joinmenu.reset();
    joinmenu.retrytimer.time = 0;
}

} // namespace fw
