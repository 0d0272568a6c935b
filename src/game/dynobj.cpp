#include "game/dynobj.h"

#include "base/reset.h"
#include "base/standins.h"
#include "base/state.h"
#include "base/text.h"
#include "game/player.h"
#include "game/tween.h"
#include "world/entities.h"
#include "world/mapimages.h"
#include "world/resources.h"
#include "world/tiles.h"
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
// in dolist, refreshing a building's tiles and setting up NPCs' rectangles
// and images' looks by the type table (src/game/dynobj.cpp). This one frees
// a live object with the id first, takes the smallest free id for -1 and
// gives images their plain look.
Tdo* Tdo::add(int id, int typ, float x, float y) {
    if (id == -1) {
        id = 1;
        while (id <= 65535 && dolist.get(id) != nullptr) ++id;
    } else {
        free(id, -1);
    }
    if (id < 1 || id > 65535) return nullptr;
    auto o = std::make_shared<Tdo>();
    o->id = id; // before listing: the list finds records by id
    o->typ = typ;
    o->x = o->m_x = x;
    o->y = o->m_y = y;
    if (typ == 40) {
        o->color = {255, 255, 255};
        o->alpha = o->scalex = o->scaley = 1;
    }
    return &dolist.add(o);
}
// Stand-in: the live object with the id (src/game/dynobj.cpp).
Tdo* Tdo::get(int id) {
    return dolist.get(id);
}
// Stand-in: removes the object with its timers, rectangle and tweens and
// refreshes the tiles around it (src/game/dynobj.cpp). This one removes it
// and ends its tweens.
int Tdo::free(int id, int typ) {
    Tdo* o = dolist.get(id);
    if (o == nullptr || (typ != -1 && typ != o->typ)) return 0;
    Ttween::freeobject(o);
    dolist.free(o);
    return 1;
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

void Tdo::iniimage() {
    img.reset();
    frame = 0;
    const std::string low = lower(path);
    if (left(low, 1) == "<") {
        if (left(low, 6) != "<tile:") return;
        img = tilesetimg;
        // The leading digits only, held within the strip however many there are.
        int64_t n = 0;
        for (size_t i = 6; i < low.size() && low[i] >= '0' && low[i] <= '9' && n <= tilecount; ++i)
            n = n * 10 + (low[i] - '0');
        frame = int(std::clamp<int64_t>(n, 0, std::max(tilecount, 0)));
        return;
    }
    if (right(low, 1) == ">") {
        int mode;
        if (right(low, 3) == "<m>")
            mode = 4;
        else if (right(low, 3) == "<a>")
            mode = 3;
        else if (right(low, 3) == "<b>")
            mode = 1;
        else if (right(low, 3) == "<n>")
            mode = 0;
        else
            return;
        // The flag says how to load the file; it is no part of the file's name.
        if (auto r = Tres::add(left(path, int(path.size()) - 3), 1, mode, 1)) img = r->image;
        return;
    }
    if (auto r = Tres::get(path, 1)) {
        img = r->image;
        return;
    }
    if (auto r = Tres::add(path, 1, 1, 1)) img = r->image;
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

void resetdynobjs() {
    Tdo::freeall();
    clearvalues(dotname_en, dotname, dotkind, dothealth, dotupgradepoints, dochitlist);
}

} // namespace fw
