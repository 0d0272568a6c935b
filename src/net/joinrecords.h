// What a joining client accepts of the join data, record by record. The
// client's reader refuses a record that fails these checks (and with it the
// join), so the host's writer leaves out every record that would fail them:
// a host sends only what its own clients accept. Each check takes the values
// as the record carries them, after the cut to the wire's widths.
#pragma once

#include <cstdint>
#include <string>

namespace fw {

// The kinds of the join data's blocks, in the order the host sends them:
// players, hostages, items, entity states, dynamic objects, projectiles,
// script images and tweens; then the final mark, after which the game
// begins.
enum joindatakinds : int {
    joinkind_players = 1,
    joinkind_hostages = 2,
    joinkind_items = 3,
    joinkind_entities = 4,
    joinkind_objects = 5,
    joinkind_projectiles = 6,
    joinkind_images = 7,
    joinkind_tweens = 8,
    joinkind_final = 200,
};

// A team number of the wire: 0 to 3.
bool jointeam(int team);
// A player: team, look (0 to 3 within a team, 5 the menu step of a
// spectator) and weapon (0 or a known item type).
bool joinplayer(int team, int look, int weapon);
// An item on the ground: a known type on a tile of the map.
bool joinitem(int type, int tilex, int tiley);
// A dynamic object: an id other than 0, a named type, a team and a rotation
// that is a number.
bool joinobject(int id, int type, int team, float rot);
// A projectile lying on the ground: a known item type.
bool joinprojectile(int type);
// A script image's values: numbers for alpha and scale, and a path under
// the program's folder (a closing load flag such as "<m>" is no part of the
// name) or one of the names in angle brackets that stand for no file.
bool joinimage(const std::string& path, float alpha, float scalex, float scaley);

// The values of the wire's unsigned widths, as the client reads them.
inline int wirebyte(int v) {
    return int(uint32_t(v) & 0xFFu);
}
inline int wireshort(int v) {
    return int(uint32_t(v) & 0xFFFFu);
}

} // namespace fw
