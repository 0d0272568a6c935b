// Dynamic objects: buildings, turrets, mines, portals, NPCs and script images.
#pragma once

#include "base/reclist.h"

#include <array>
#include <string>
#include <vector>

namespace fw {

// Fills (and after a language change refills) the dynamic-object type table.
void initdotypes();

// The dynamic-object type table by object type (0-49); English names, empty for unused numbers.
constexpr int dotypecount = 50;
extern std::array<std::string, dotypecount> dotname_en;
// Localized names (empty for unused numbers) and kinds: 1 building, 2 mine
// or portal, 3 NPC, 4 image.
extern std::array<std::string, dotypecount> dotname;
extern std::array<int, dotypecount> dotkind;
// Full health by object type, and the upgrade points a type needs to
// upgrade (0: it cannot be upgraded).
extern std::array<int, dotypecount> dothealth;
extern std::array<int, dotypecount> dotupgradepoints;

struct Tpl;

struct Tdo {
    int id = 0;
    int typ = 0; // object type; 30 the NPC
    int health = 0;
    int mode = 0;       // per type: teleporter entrance 1 ready, laser mine 1 armed, ...
    int team = 0;       // 0 neutral, 1 and 2 the sides
    int player = 0;     // owner id; for NPCs the NPC kind
    float x = 0, y = 0; // map pixels
    float rot = 0;
    std::array<int, 3> entity{}; // [1, tile x, tile y] when a map entity spawned the object
    int coltemp = 0;             // 1 once the shot being traced has hit the object

    // A new object (id -1: the next free id); null when none could be made.
    static Tdo* add(int id, int typ, float x, float y);
    // Places an object and tells the clients.
    static int spawn(int id, int typ, float x, float y, float rot, int mode, int team, int player, int flag);
    // Destroys the object (hook "objectkill", rewards, effects, the message
    // to the clients); on the host an object that a map entity spawned
    // queues that entity's trigger list.
    static void kill(int id, int killer);
    // Removes every dynamic object.
    static void freeall();
    // The first object standing on tile (tx, ty) (x / 32 and y / 32 exactly)
    // whose type is of `kind` (-1: any kind); null when none.
    static Tdo* getatpos(int tx, int ty, int kind);
    // 1 when the player is on the object's side (team 1 with 1, teams above
    // 1 with teams above 1); 0 otherwise and for no player.
    int sameteam(const Tpl* p) const;
    // 1 when this laser mine's beam covers tile (tx, ty).
    int inlasermine(int tx, int ty);
    // Damage from a player (negative: repair); 1 when it was applied.
    int damage(int amount, int player);
    // Upgrades the object for the player; 1 when it upgraded.
    int doupgrade(int player);
    // Sends the object's state of that kind to the players.
    void getdata(int kind);
    // The three drawing passes through the current camera: on the ground,
    // at wall height, and over the walls.
    static void draw_ground();
    static void draw_wall();
    static void draw_overwall();
};

// A collision rectangle of an object.
struct Tdoc {
    // 1 when the point lies in at least one rectangle; the owners hit are
    // then in dochitlist.
    static int checkpointcollision(int px, int py);
};
// The ids of the objects whose rectangles the last successful point test hit.
extern std::vector<int> dochitlist;

// Sets an NPC's health from its kind and its wanted rotation to its rotation.
void ininpc(Tdo& npc);

// Every dynamic object; the last is the one added last.
extern reclist<Tdo> dolist;
// No objects and an empty type table, as at program start.
void resetdynobjs();

} // namespace fw
