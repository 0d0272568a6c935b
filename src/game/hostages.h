// Hostages: they stand until a Counter-Terrorist uses them, follow him
// along the path search and are rescued in rescue zones.
#pragma once

#include "base/reclist.h"

namespace fw {

struct Thostage {
    static constexpr int speed = 4; // pixels a hostage walks per frame on each axis

    int id = 0;       // 1 to 255, unique among hostages
    int health = 0;   // above 0 alive; 0 rescued; -1 killed (and gone)
    int follow = 0;   // id of the player it follows; 0 nobody
    int used = 0;     // 1 once any player has used it
    int look = 0;     // frame of the hostage image
    float x = 0, y = 0; // map pixels
    float rot = 0;      // facing in degrees, 0 up, clockwise
    // Walk-animation state; the hostage walk drives none of them.
    int movedframe = 0, lastmove = 0, laststep = 0, feetframe = 0, feettimer = 0, feetrot = 0, rotoffset = 0;
    int blocked = 0;            // frames to wait before the next path planning
    int tx = -1, ty = -1;       // target tile of the current walk step; -1 none
    int tilex = -1, tiley = -1; // tile the hostage stands on (kept by the host)
    int temp = 0;               // scratch: 1 once the shot being traced has hit the hostage
    int fog = 0;                // 1 when fog of war hides the hostage this frame

    // The hostage with that id, null when it does not exist.
    static Thostage* get(int id);
    // Lowers the hostage's health; below 0 the hostage dies and the clients are told.
    void damage(int attacker, int amount);
    // Draws every hostage.
    static void draw();
    // Removes every hostage.
    static void freeall();
};

extern reclist<Thostage> hostagelist;

// No hostages, as at program start.
void resethostages();

} // namespace fw
