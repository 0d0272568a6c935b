#include "game/dynobj.h"

#include "base/reset.h"
#include "base/standins.h"
#include "base/state.h"
#include "game/player.h"
#include "world/entities.h"
#include "world/triggers.h"

#include <algorithm>

namespace fw {

reclist<Tdo> dolist;
std::array<std::string, dotypecount> dotname_en;
std::array<std::string, dotypecount> dotname;
std::array<int, dotypecount> dotkind;
std::array<int, dotypecount> dothealth;
std::array<int, dotypecount> dotupgradepoints;
std::vector<int> dochitlist;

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
    o->mode = mode;
    o->team = team;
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
Tdo* Tdo::getatpos(int tx, int ty, int kind) {
    Tdo* found = nullptr;
    dolist.each([&](Tdo& o) {
        if (found != nullptr || o.x / 32 != float(tx) || o.y / 32 != float(ty)) return;
        if (kind == -1 || (o.typ >= 0 && o.typ < dotypecount && dotkind[size_t(o.typ)] == kind)) found = &o;
    });
    return found;
}
int Tdo::sameteam(const Tpl* p) const {
    if (p == nullptr) return 0;
    return (p->team == 1 && team == 1) || (p->team > 1 && team > 1) ? 1 : 0;
}
// Stand-in: measures the beam in tiles from the mine in its direction up to
// the first wall (src/game/dynobj.cpp). This one notes the call and covers
// nothing.
int Tdo::inlasermine(int tx, int ty) {
    notestandin("Tdo::inlasermine", id, tx, ty);
    return 0;
}
// Stand-in: runs the hook "objectdamage", lowers or repairs the health,
// kills the object at 0 and tells the clients (src/game/dynobj.cpp). This
// one notes the call and reports it applied.
int Tdo::damage(int amount, int byplayer) {
    notestandin("Tdo::damage", id, amount, byplayer);
    return 1;
}
// Stand-in: runs the hook "objectupgrade", counts the upgrade points and
// turns the object into its upgraded type (src/game/dynobj.cpp). This one
// notes the call and reports no upgrade.
int Tdo::doupgrade(int byplayer) {
    notestandin("Tdo::doupgrade", id, byplayer);
    return 0;
}
// Stand-in: sends the object's state message of that kind to every joined
// player (src/game/dynobj.cpp). This one notes the call.
void Tdo::getdata(int kind) {
    notestandin("Tdo::getdata", id, kind);
}
// Stand-in: tests the point against every rectangle of doclist and lists
// the owners hit in dochitlist (src/game/dynobj.cpp). With no rectangles
// nothing is hit.
int Tdoc::checkpointcollision(int, int) {
    dochitlist.clear();
    return 0;
}
// Stand-in: draws an image object of the pass's modes on the ground, on the
// wall layer or stuck to a player, and marks screen images for the HUD
// (src/game/doimage.cpp). This one draws nothing.
void drawimageobject(Tdo&, int) {}
// Stand-in: draws what rises over the walls: turret heads, health bars and
// script images (src/game/dynobj.cpp).
void Tdo::draw_overwall() {}

void resetdynobjs() {
    Tdo::freeall();
    clearvalues(dotname_en, dotname, dotkind, dothealth, dotupgradepoints, dochitlist);
}

} // namespace fw
