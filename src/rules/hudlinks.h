// What the rules ask of the HUD above them: the in-game menu's window, the
// weapon slot panel, the damage indicator, the scoreboard of the automatic
// screenshot, and the windows over the game that the server's messages
// fill. The program fills the slots with the HUD's functions when it is
// wired (app/wiring.cpp); an empty slot does nothing and answers 0, so the
// rules run and are tested without a HUD. The HUD's message queues are
// game/hudqueue.h's.
#pragma once

#include <functional>
#include <string>

namespace fw {

struct Thudlinks {
    // The in-game menu (hud/gamemenu.h): shows `page` in its window and
    // opens it; places the window for a server menu's layout; closes it
    // while it shows.
    std::function<void(int page)> openmenu;
    std::function<void(int layout)> placemenu;
    std::function<void()> closemenu;
    // With the weapon slot panel open (hud/slots.h), the attack key of the
    // local player `id` picks the weapon there instead: 1 when the panel
    // took the key.
    std::function<int(int id)> slotpick;
    // The local player was hurt by `source` with `weapon` (-1 the source's
    // held weapon): the damage indicator shows where from (hud/dmgind.h).
    // Cleared when the local player dies or comes alive.
    std::function<void(int source, int weapon)> damagedirection;
    std::function<void()> cleardamage;
    // Draws the scoreboard, for the automatic screenshot of a round's start.
    std::function<void()> scores;
    // The windows over the game (hud/gamewindows.h): the server information
    // window closed, opened with its title, given a line; a line for the
    // remote-control window.
    std::function<void()> serverinfoclose;
    std::function<void(const std::string& title)> serverinfoopen;
    std::function<void(const std::string& line)> serverinfoline;
    std::function<void(const std::string& line)> rconline;
};

extern Thudlinks hudlinks;

// Empties every slot.
void resethudlinks();

} // namespace fw
