// The player record and the player list.
#pragma once

#include "base/reclist.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>

namespace fw {

class TLightSource;

struct Tpl {
    int id = 0;
    std::string name;
    uint32_t ip = 0;     // IPv4 address of the player's machine
    uint16_t port = 0;   // its UDP port
    int vorxid = 0;      // user id on the online network; 0 none
    int team = 0;        // 0 none or spectator, 1 Terrorists, 2 Counter-Terrorists, 3 VIP
    int health = 0;      // above 0 while alive
    float x = 0, y = 0;  // map pixels of the player's centre
    float rot = 0;       // facing in degrees, 0 up and 90 right
    int tilex = -1;      // the tile the player stands on, -1 while not yet known
    int tiley = -1;
    int flag = 0;        // above 0 while the player carries a flag
    int nv = 0;          // 1 when the player owns night-vision goggles
    int proc = 0;        // 0 idle, 1 planting, 2 and 3 defusing
    int flashlight = 0;  // 0 or 1
    int spraycol = 0;    // spray colour 0 to 7
    int validrconpw = 0; // 1 once the player's remote-control password was confirmed

    // The player with that id, null when there is none.
    static Tpl* get(int id);
    // Draws every player through the current camera.
    static void draw();
    // Removes every player record and clears localplayer.
    static void freeall();
    // Recomputes tilex and tiley from the position; entering a new tile runs
    // its move triggers, teleports, item pick-up and zone checks.
    void tilepos(int flag);
};

// Every player in order of adding, found by id. A record list, because kicks,
// leaves and map changes free players while other code walks the players.
// The frame end counts it once a minute for the statistics.
extern reclist<Tpl> playerlist;
// The local player's record, null when there is none.
extern Tpl* localplayer;
// The players' flashlights by player id 1 to 32 (index 0 is no player's), made
// switched off by every lightmap build with lights; none before it.
extern std::array<std::shared_ptr<TLightSource>, 33> playerlights;
// The local player's id, 0 when there is none.
int localid();
// The local player's share of a game frame: turning towards the mouse,
// moving by the held direction keys, and sending (or, on a host, relaying)
// this frame's movement.
void localaim();
void localmove();
void sendmoves();
// No players and no local player, as at program start.
void resetplayers();

} // namespace fw
