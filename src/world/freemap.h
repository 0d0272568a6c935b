// Freeing the map and the running game before another map loads.
#pragma once

namespace fw {

// The steps of freemap, in the order it takes them: the players first (they
// refer to items, objects and entities), then what the map placed, then what
// the round and the network made, and only then the plain values. The world
// does its own steps; every other subsystem registers the steps that empty
// its lists where the lists are defined (`onfreemap`), so the world frees
// what it has never heard of.
enum class Freestep {
    players,      // the players, the hostages and the local player's pointer
    entities,     // the map's entities, triggers and trigger queue
    objects,      // the dynamic objects
    resources,    // the map's resources and the particles
    items,        // the items and projectiles
    hudmessages,  // the HUD's message queues
    buying,       // the local player's replayed purchases
    transfers,    // the file transfers and sprays
    tileeffects,  // the tile effects
    waypoints,    // the bots' waypoints
    editorlines,  // the editor's trigger lines
    scripttimers, // the scripts' timers
    mapvalues,    // the map's, the view's and the process flags' values
    roundvalues,  // the round's values
    count
};

// Registers a function that does (part of) `step`. Functions of one step run
// in no fixed order, so they must not depend on each other. Gives true, so
// that a file registers as it defines its lists:
//   const bool freed = onfreemap(Freestep::items, [] { Titem::freeall(); });
bool onfreemap(Freestep step, void (*empty)());

// Empties every map and round list and resets the game, map, tileset and
// round globals. Keeps the tile grids with mapwidth and mapheight, the
// mission counts, entlist_start, maperror, the random spawn list, the tile
// blend cache, the lighting objects and the map text box. Returns 0.
int freemap();

} // namespace fw
