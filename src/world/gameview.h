// The game's records as the world sees them: the players, the hostages, the
// items and projectiles on the ground and the dynamic objects (buildings,
// mines, NPCs and the rest). The world's tile grids block the tiles that
// objects stand on, the free-line walk lets a line pass a wall where a
// building stands, the entities' logic looks for flag carriers, players in a
// hurting area and items on a tile, and the particles follow a player or a
// hostage and the grenade that makes them. The records are the game's, above
// the world, so the wiring fills these slots from the game's lists
// (app/wiring.cpp). Empty: there are no players, hostages, items,
// projectiles or objects.
#pragma once

#include <cstdint>
#include <functional>

namespace fw {

struct Tmapobjects {
    // Calls `visit` for each listed object in the list's order with its id,
    // its type (`dotypes`), its type's kind (`dokinds`, both in
    // world/objecttypes.h) and its position in map pixels.
    using visitor = std::function<void(int id, int typ, int kind, float x, float y)>;
    std::function<void(const visitor& visit)> each;
    // The object list's count of changes: a grid built from the objects is
    // built anew when it differs. Empty: 0.
    std::function<uint64_t()> changes;
    // Whether `typ` is an object type with a name (one that can be placed).
    // Empty: false.
    std::function<bool(int typ)> named;
};

// What the world reads of one player.
struct Tplayerspot {
    int id = 0;
    int team = 0;   // 0 a spectator
    int health = 0; // 0 or less: dead
    int tilex = 0, tiley = 0;
    int flag = 0; // above 0 while it carries a flag
};

struct Tmapplayers {
    // Calls `visit` for each listed player in the list's order.
    using visitor = std::function<void(const Tplayerspot& p)>;
    std::function<void(const visitor& visit)> each;
    // Sets (x, y) to the map pixels of the listed player `id` and gives true;
    // false when there is none. Empty: false.
    std::function<bool(int id, float& x, float& y)> position;
    // The same for the listed hostage `id`.
    std::function<bool(int id, float& x, float& y)> hostageposition;
    // Calls `visit` for each listed hostage in the list's order (its team
    // and flag 0).
    std::function<void(const visitor& visit)> eachhostage;
};

struct Tmapitems {
    // 1 when an item on the map lies on tile (x, y), of that type unless
    // `typ` is 0. Empty: 0.
    std::function<int(int x, int y, int typ)> attile;  // filled by Titem::getattile (game/items.h)
    // Every item of `type` lying on the ground fades out.
    std::function<void(int type)> fadeground;  // filled by fadegrounditems (game/items.h)
    // Whether projectile `id` of player `player` lies on the ground. Empty:
    // false.
    // Filled by groundprojexists (game/projectiles.h).
    std::function<bool(int id, int player)> projectileonground;
};

extern Tmapobjects mapobjects;
extern Tmapplayers mapplayers;
extern Tmapitems mapitems;

// Empties the slots.
void resetgameview();

} // namespace fw
