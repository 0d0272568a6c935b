// Dynamic objects: buildings, turrets, mines, portals, NPCs and script images.
#pragma once

#include "base/reclist.h"

#include <array>
#include <string>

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

struct Tdo {
    int id = 0;
    int typ = 0; // object type; 30 the NPC
    int health = 0;
    int player = 0;     // for NPCs the NPC kind
    float x = 0, y = 0; // map pixels
    float rot = 0;
    std::array<int, 3> entity{}; // [1, tile x, tile y] when a map entity spawned the object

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
    // The three drawing passes through the current camera: on the ground,
    // at wall height, and over the walls.
    static void draw_ground();
    static void draw_wall();
    static void draw_overwall();
};

// Sets an NPC's health from its kind and its wanted rotation to its rotation.
void ininpc(Tdo& npc);

// Every dynamic object; the last is the one added last.
extern reclist<Tdo> dolist;
// No objects and an empty type table, as at program start.
void resetdynobjs();

} // namespace fw
