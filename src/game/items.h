// Items carried and lying on the map, projectiles and hostages.
#pragma once

#include "base/reclist.h"
#include "game/itemtable.h"

#include <array>
#include <string>

namespace fw {

// Empties the item list, the projectile and hostage lists and the item table.
void resetitems();

struct Titem {
    int id = 0;
    int typ = 0;
    int player = 0; // owner id, 0 while lying on the ground
    int ammo = 0;
    int ammoin = 0;
    int mode = 0;       // weapon mode of a carried weapon (zoom level and the like)
    float x = 0, y = 0; // tile of an item on the map (whole numbers)
    float rot = 0;
    int water = 0;      // 1 on a water tile
    int watertimer = 0; // bobbing phase in degrees
    int dropped = 0;    // 1 when dropped by a player or spawned as dropped; only those fade
    int droptimer = 0;  // whole seconds a dropped item has been lying

    // A new item lying on tile (x, y); id -1 takes the next free id. Null when none could be made.
    static Titem* add(int id, int typ, int x, int y);
    // The first item lying on tile (x, y) of that type (0: any type); null when none.
    static Titem* getattile(int x, int y, int typ);
    // Removes the items lying on the ground (kind -1: all of them).
    static void freedropped(int kind);
    // Removes every item.
    static void freeall();
    // Draws the items lying on the ground through the current camera.
    static void draw();
};

struct Tpro {
    int id = 0;         // projectile id per owner
    int typ = 0;        // the weapon type the projectile comes from; 54 a burning flare
    int player = 0;     // owner id
    float x = 0, y = 0; // map pixels

    // Draws the projectiles lying on the ground.
    static void draw_ground();
    // Draws the projectiles in flight.
    static void draw_flying();
    // Removes every flying and ground projectile.
    static void freeall();
};

// The projectiles lying on the ground. Their ids repeat between owners:
// find one by owner and id, not by the list's get.
extern reclist<Tpro> groundprojlist;

struct Thostage {
    int id = 0;
    int health = 0; // above 0 alive
    int temp = 0;   // 1 once the shot being traced has hit the hostage
    int tilex = -1, tiley = -1;
    float x = 0, y = 0; // map pixels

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

} // namespace fw
