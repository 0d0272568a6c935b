// Random spawn points: with mp_randomspawn on, players spawn on a random
// floor tile that can be reached from a spawn entity.
//
// rspawns_create floods from every Info_T, Info_CT and Info_VIP tile over
// walkable floor (tile class 1; deadly ground and obstacles never count),
// following teleporters to their destinations, using mappath as its visited
// grid. Tiles that become blocked later stay in the list and are refused
// when a player is placed.
#pragma once

#include "world/path.h"

#include <vector>

namespace fw {

// The candidate tiles, in the order the flood found them. Two seeds on one
// tile give that tile twice.
extern std::vector<Tpf> rspawnlist;

struct Tmap_a {
    // Rebuilds rspawnlist; the server start calls it after the map loaded.
    static void rspawns_create();
    // Puts a player of `team` at (x, y) (map pixels) on the centre of a
    // random candidate tile that is still walkable: 0. With none left, on a
    // random spawn entity of the team (any spawn entity when the team has
    // none): 1. With no spawn entity either, the player stays where it is and
    // a console line says so: -1.
    static int rspawn_setrandom(int team, float& x, float& y);
    // Draws each tile of the list as a red square added to the screen at
    // (32x - viewx, 32y - viewy) (a debugging aid; no scene calls it).
    static void draw(const std::vector<Tpf>& list);
};

// Empties rspawnlist.
void resetrspawn();

} // namespace fw
