// The dynamic objects' types and kinds by name. The objects and their type
// table are the game's; the names live here, below it, because the world's
// tile grids and its entities' logic tell the objects they meet apart by
// them (a building blocks its tile, a mine or a building on an Env_Building's
// tile goes when the entity switches).
#pragma once

namespace fw {

// Object types by name: the numbers of the type table, the same on the wire,
// in maps and in scripts.
enum dotypes : int {
    do_barricade = 1,
    do_barbedwire = 2,
    do_wall1 = 3,
    do_wall2 = 4,
    do_wall3 = 5,
    do_gatefield = 6,
    do_dispenser = 7,
    do_turret = 8,
    do_supply = 9,
    do_site = 10, // construction site
    do_dualturret = 11,
    do_tripleturret = 12,
    do_teleporterentrance = 13,
    do_teleporterexit = 14,
    do_supersupply = 15,
    do_mine = 20,
    do_lasermine = 21,
    do_orangeportal = 22,
    do_blueportal = 23,
    do_npc = 30,
    do_image = 40,
};
// The kinds of object types, the type table's `dotkind` (game/dynobj.h).
enum dokinds : int {
    dokind_building = 1,
    dokind_mine = 2, // mines and portals
    dokind_npc = 3,
    dokind_image = 4,
};

} // namespace fw
