// The fill mode: the brush flows breadth-first over the tiles connected to
// the clicked one through their four sides that look like it (same frame,
// same modifier). A tile is painted the moment it is queued, so it no longer
// looks like the start tile and is never queued twice; the queue holds only
// the frontier.
#include "editor/fill.h"

#include "base/reset.h"
#include "editor/editor.h"

#include "world/map.h"
#include "world/maprefresh.h"

#include <deque>

namespace fw {

namespace {

std::deque<Ted_fill> fillqueue;

} // namespace

int Ted_fill::add(int x, int y, int tile, int modifier) {
    if (inmap(x, y) == 0 || !mapframe.inside(x, y) || !mapmod.inside(x, y)) return 0;
    if (mapframe.at(x, y) != tile || mapmod.at(x, y) != modifier) return 0;
    Ted_fill record;
    record.x = x;
    record.y = y;
    fillqueue.push_back(record);
    edsettile(x, y);
    return 0;
}

int Ted_fill::clear() {
    fillqueue.clear();
    return 0;
}

size_t Ted_fill::queued() {
    return fillqueue.size();
}

int edfill(int x, int y) {
    if (inmap(x, y) == 1 && mapframe.inside(x, y) && mapmod.inside(x, y) && sbtilelist) {
        Ted_fill::clear();
        const int tile = mapframe.at(x, y), modifier = mapmod.at(x, y);
        Ted_fill::add(x, y, tile, modifier);
        // A brush that looks like the region changes nothing beyond its
        // display record on the start tile; the start stays queued until the
        // next fill.
        if ((sbtilelist->sel & 255) == tile && sbtilelist->modifier == modifier) return 0;
        while (!fillqueue.empty()) {
            const Ted_fill at = fillqueue.front();
            if (at.y - 1 >= 0) Ted_fill::add(at.x, at.y - 1, tile, modifier);
            if (at.y + 1 <= mapheight) Ted_fill::add(at.x, at.y + 1, tile, modifier);
            if (at.x - 1 >= 0) Ted_fill::add(at.x - 1, at.y, tile, modifier);
            if (at.x + 1 <= mapwidth) Ted_fill::add(at.x + 1, at.y, tile, modifier);
            fillqueue.pop_front();
        }
        Ted_fill::clear();
    }
    refreshtiles(1, 1, 1, -1, -1, -1, -1);
    return 0;
}

void resetfill() {
    fillqueue.clear();
}
const resetat registeredfill(resetstage::console, resetfill);

} // namespace fw
