#include "rules/build.h"

#include "base/standins.h"
#include "game/player.h"

namespace fw {

// Stand-in: checks money, construction site, place, limit, unbuildable
// list and dispenser distance, runs the hooks "buildattempt" and "build",
// creates the object and sends message 34 (src/rules/build.cpp). This one
// notes the call.
int build(int id, int team, int type, int tilex, int tiley, int mode, float rot, int money, int objectid, int request) {
    notestandin("build", id, team, type, tilex, tiley, mode, rot, money, objectid, request);
    return 0;
}
// Stand-in: tests the tile's class, entities, objects, area and the
// players standing on it (src/rules/build.cpp). This one allows nothing.
int canbuild(const Tpl&, int, int, int) {
    return 0;
}

} // namespace fw
