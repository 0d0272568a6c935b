// Items carried and lying on the map, projectiles and hostages.
#pragma once

#include "base/reclist.h"
#include "game/itemtable.h"

#include <array>
#include <string>

namespace fw {

// Empties the item list and the projectile and hostage lists.
void resetitems();

// The highest id of an item on the map: the wire carries ids in 16 bits.
constexpr int maxitemid = 65535;

// A carried weapon's mode (`Titem::mode`): plain, its first other mode (the
// silencer on, the burst, a scope's first zoom) or its second (a scope's
// second zoom). A weapon chosen with `wm_keep` keeps the mode it has.
enum weaponmodes : int {
    wm_plain = 0,
    wm_first = 1,
    wm_second = 2,
    wm_keep = 255,
};

// One item: carried by a player (id 0, `player` its id) or lying on a map
// tile (id 1 to maxitemid, unique on the map, `player` 0). Lookups and
// removals by id reach items on the map only. Every removal of an item
// clears the held weapon of whoever holds it.
struct Titem {
    int id = 0;
    int typ = 0;
    int player = 0; // owner id, 0 while lying on the ground
    int ammo = 0;
    int ammoin = 0;
    int mode = 0;       // a carried weapon's `weaponmodes` mode
    float x = 0, y = 0; // tile of an item on the map (whole numbers)
    float rot = 0;
    int water = 0;      // 1 on a water tile
    int watertimer = 0; // bobbing phase in degrees
    int dropped = 0;    // 1 when dropped by a player or spawned as dropped; only those fade
    int droptimer = 0;  // whole seconds a dropped item has been lying

    // A new item lying on tile (x, y), marked as on water on a water tile.
    // Id -1 takes the smallest free id (none free: a console line and null);
    // ids outside 1..maxitemid give null; a taken id replaces the item that
    // had it.
    static Titem* add(int id, int typ, int x, int y);
    // The smallest id no item on the map has; 0 when all are taken.
    static int getnextfreeid();
    // Removes every item.
    static void freeall();
    // Removes every item of that type, carried or lying.
    static void freealltype(int typ);
    // Removes the item on the map with that id; -1 every item on the map.
    static void freedropped(int id);
    // The number of items on the map.
    static int droppedcount();
    // Gives the player an item. Inventory types (a slot): the player's carried
    // instance of the type, made when missing, with ammo and ammoin (-1 the
    // type's own) and returned. Other types take effect on the player record
    // (armour, money up to 16000, health, flags, equipment) and give null.
    static Titem* give(int player, int typ, int ammo, int ammoin);
    // Removes the item on the map with that id: 1 when there was one.
    static int free(int id);
    // Removes the player's carried items of that type.
    static void freeatplayer(int player, int typ);
    // Draws the items on the map through the current camera: shadows, bobbing
    // in water; on the host, dropped items fade out after mp_weaponfadeout
    // seconds in the modes that respawn players.
    static void draw();
    // The player's carried items of that slot (-1 any slot).
    static int countatplayer(int player, int slot);
    // The player's carried items of that type (0 or 1).
    static int counttypeatplayer(int player, int typ);
    // ammoin of the player's carried item of that type, 0 without one.
    static int counttypeammoinatplayer(int player, int typ);
    // Tops up the spare ammunition of the player's carried items of that slot
    // (only checks with checkonly non-zero): 1 when one was below its type's.
    static int refillammo(int player, int slot, int checkonly);
    // The item on the map with that id, null when none.
    static Titem* get(int id);
    // 1 when an item on the map lies on tile (x, y), of that type unless typ is 0.
    static int getattile(int x, int y, int typ);
    // The first item on the map of that type, null when none.
    static Titem* gettype(int typ);
    // Uses up one of the player's stack of that type; the last one of a stack
    // (but a Satchel Charge's) goes, and the player then holds nothing.
    static void removeone(int player, int typ);
    // Removes the item on the map with that id, leaving its fading picture;
    // the host tells the clients.
    static void fadeout(int id);
    // A player wearing a special armour leaves it, as a dropped item, on his tile.
    static void dropoldarmor(int player);
};

// Every item, carried and on the map, in order of making.
extern reclist<Titem> itemlist;

// Every item of that type lying on the ground fades out (a flag that goes home).
void fadegrounditems(int type);

} // namespace fw
