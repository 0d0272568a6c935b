// The item and weapon type table.
#pragma once

#include <array>
#include <string>

namespace fw {

// Fills (and after a language change refills) every column of the item type table.
void defineitems();

// The item type table by item type (0-99); an empty name marks an unused type.
constexpr int itemtypecount = 100;
extern std::array<std::string, itemtypecount> itemname;
extern std::array<int, itemtypecount> itemslot;    // inventory slot, 0 none
extern std::array<int, itemtypecount> itemammo;    // spare ammunition given with the weapon
extern std::array<int, itemtypecount> itemammoin;  // clip size (carried count for slots 4-6)
extern std::array<float, itemtypecount> itemspeed; // added to the movement speed while held
// Empties the table, as before defineitems.
void resetitems();

struct Titem {
    int id = 0;
    int typ = 0;
    int player = 0; // owner id, 0 while lying on the ground
    int ammo = 0;
    int ammoin = 0;
    float rot = 0;

    // A new item lying on tile (x, y); id -1 takes the next free id. Null when none could be made.
    static Titem* add(int id, int typ, int x, int y);
    // Removes the items lying on the ground (kind -1: all of them).
    static void freedropped(int kind);
    // Removes every item.
    static void freeall();
};

struct Tpro {
    // Removes every flying and ground projectile.
    static void freeall();
};

struct Thostage {
    // Removes every hostage.
    static void freeall();
};

} // namespace fw
