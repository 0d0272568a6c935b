#include "hud/gamemenu.h"

#include "platform/files.h"

namespace fw {


// The in-game menu arrives with the HUD; nothing to build before it.
void initgamemenu() {}
// Nothing to confirm until the connection layer can reach a server.
void rconlogin() {}

Tmapinfobox mapinfobox;

void Tmapinfobox::clear() {
    lines.clear();
    scr = 0;
}

void Tmapinfobox::loadfile(const std::string& path, int clearfirst) {
    files::LineReader r;
    if (!r.open(path)) return;
    if (clearfirst == 1) lines.clear();
    while (!r.eof()) lines.push_back(r.readline());
}

// The HUD's queues arrive with the HUD.
void Thud_msg::freeall() {}

} // namespace fw
