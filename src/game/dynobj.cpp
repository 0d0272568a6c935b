#include "game/dynobj.h"

#include "base/reset.h"
#include "base/standins.h"
#include "base/state.h"
#include "world/entities.h"
#include "world/triggers.h"

#include <algorithm>

namespace fw {

reclist<Tdo> dolist;
std::array<std::string, dotypecount> dotname_en;
std::array<std::string, dotypecount> dotname;
std::array<int, dotypecount> dotkind;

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
// (src/game/dynobj.cpp). This one notes the call and lists a bare record
// with the next free id.
int Tdo::spawn(int, int typ, float x, float y, float rot, int mode, int team, int player, int flag) {
    notestandin("Tdo::spawn", typ, x, y, rot, mode, team, player, flag);
    int id = 1;
    dolist.each([&](Tdo& o) { id = std::max(id, o.id + 1); });
    auto o = std::make_shared<Tdo>();
    o->id = id; // before listing: the list finds records by id
    o->typ = typ;
    o->x = x;
    o->y = y;
    o->rot = rot;
    o->player = player;
    dolist.add(o);
    return id;
}
// Stand-in: runs the hook "objectkill", pays the rewards, shows the
// destruction and tells the clients (src/game/dynobj.cpp). This one notes
// the call, queues the spawning entity on the host and removes the object.
void Tdo::kill(int id, int killer) {
    notestandin("Tdo::kill", id, killer);
    Tdo* o = dolist.get(id);
    if (o == nullptr) return;
    if (hosting == 1 && o->entity[0] == 1)
        if (Te* e = Te::get(o->entity[1], o->entity[2])) Ted::add(*e);
    dolist.free(o);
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
    clearvalues(dotname_en, dotname, dotkind);
}

} // namespace fw
