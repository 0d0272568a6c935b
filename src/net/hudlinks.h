// What the network and the rules ask of the HUD above them: the HUD set up
// for a game that begins, the minimap of a loaded map, the in-game menu's
// window, the weapon slot panel, the damage indicator, the scoreboard, the
// ban list and the windows over the game that the server's messages fill.
// The program fills the slots with the HUD's functions when it is wired
// (app/wiring.cpp); an empty slot does nothing and answers 0, so the
// network and the rules run and are tested without a HUD. The HUD's message
// queues are game/hudqueue.h's, its text slots game/hudtext.h's.
#pragma once

#include <functional>
#include <string>

namespace fw {

struct Thudlinks {
    // The HUD set up for a game that begins: its message queues, texts,
    // menus and views (hud/hud.h's resethud).
    std::function<void()> gamestart;  // filled by resethud (hud/hud.h)
    // The minimap of the map just loaded (hud/radar.h).
    std::function<void()> minimap;  // filled by buildminimap (hud/radar.h)
    // The in-game menu (hud/gamemenu.h): shows `page` in its window and
    // opens it; places the window for a server menu's layout; closes it
    // while it shows; the page it shows when it opens next.
    std::function<void(int page)> openmenu;  // filled by showgamemenu (hud/gamemenu.h)
    std::function<void(int layout)> placemenu;  // filled by placegamemenu (hud/gamemenu.h)
    std::function<void()> closemenu;  // filled by closegamemenu (hud/gamemenu.h)
    std::function<void(int page)> menupage;  // filled by setgamemenupage (hud/gamemenu.h)
    // With the weapon slot panel open (hud/slots.h), the attack key of the
    // local player `id` picks the weapon there instead: 1 when the panel
    // took the key.
    std::function<int(int id)> slotpick;  // filled by pickslotweapon (hud/slots.h)
    // The local player was hurt by `source` with `weapon` (-1 the source's
    // held weapon): the damage indicator shows where from (hud/dmgind.h).
    // Cleared when the local player dies or comes alive.
    // Filled by showdamagedirection (hud/dmgind.h).
    std::function<void(int source, int weapon)> damagedirection;
    std::function<void()> cleardamage;  // filled by cleardmgindicator (hud/dmgind.h)
    // Draws the scoreboard (the automatic screenshot of a round's start, the
    // map change's picture).
    std::function<void()> scores;  // filled by drawscores (hud/scores.h)
    // The players window's ban list filled anew from the bans (hud/banpanel.h),
    // always or only while the window is open.
    std::function<void()> banlist;
    std::function<void()> shownbanlist;  // filled by refreshshownbanlist (hud/banpanel.h)
    // The windows over the game (hud/gamewindows.h): the server information
    // window closed, opened with its title, given a line; a line for the
    // remote-control window.
    std::function<void()> serverinfoclose;
    std::function<void(const std::string& title)> serverinfoopen;
    std::function<void(const std::string& line)> serverinfoline;
    std::function<void(const std::string& line)> rconline;  // filled by rconwindowline (hud/gamewindows.h)
};

extern Thudlinks hudlinks;

// Empties every slot.
void resethudlinks();

} // namespace fw
