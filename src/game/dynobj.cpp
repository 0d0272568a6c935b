#include "game/dynobj.h"

#include "base/reset.h"

namespace fw {

reclist<Tdo> dolist;
std::array<std::string, dotypecount> dotname_en;

// Stand-in: fills the dynamic-object type table in the current language
// (src/game/dynobj.cpp). This one leaves it empty.
void initdotypes() {}
void Tdo::freeall() {
    dolist.freeall();
}
// Stand-in: makes an object with the given or the next free id and lists it
// in dolist (src/game/dynobj.cpp).
Tdo* Tdo::add(int, int, float, float) {
    return nullptr;
}
// Stand-in: places an object, sets it up by its type and tells the clients
// (src/game/dynobj.cpp).
int Tdo::spawn(int, int, float, float, float, int, int, int, int) {
    return 0;
}
// Stand-in: sets an NPC's health from its kind and its wanted rotation to its
// rotation (src/game/dynobj.cpp).
void ininpc(Tdo&) {}
// Stand-in: draws the objects that lie on the ground: mines, portals,
// building bases (src/game/dynobj.cpp).
void Tdo::draw_ground() {}
// Stand-in: draws the objects at wall height: walls, turrets, NPCs
// (src/game/dynobj.cpp).
void Tdo::draw_wall() {}
// Stand-in: draws what rises over the walls: turret heads, health bars and
// script images (src/game/dynobj.cpp).
void Tdo::draw_overwall() {}

void resetdynobjs() {
    Tdo::freeall();
    clearvalues(dotname_en);
}

} // namespace fw
