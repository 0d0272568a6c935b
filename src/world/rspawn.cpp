// Random spawn points.
#include "world/rspawn.h"

#include "base/color.h"
#include "base/reset.h"
#include "core/conlog.h"
#include "platform/gfx.h"
#include "platform/sys.h"
#include "world/entities.h"
#include "world/map.h"

namespace fw {

// A flood fill from the map's spawn entities gathers the tiles reachable on foot or through
// teleporters, and each spawn request draws a random tile from that list. The list is a snapshot:
// a pick tests the tile's class again, so a tile blocked since the build is passed over but stays
// listed. Spawn entities serve as the fallback when no listed tile is walkable.
std::vector<Tpf> rspawnlist;

namespace {

bool walkable(const Tpf& n) {
    return maptile.inside(n.x, n.y) && tileclassof(maptile.at(n.x, n.y)) == 1;
}

// Gives the pixel centre of a tile: tile 3 becomes 32 * 3 + 16 = 112.
void place(float& x, float& y, int tx, int ty) {
    x = static_cast<float>(32 * tx + 16);
    y = static_cast<float>(32 * ty + 16);
}

bool isspawn(int typ) {
    return typ == ent_info_t || typ == ent_info_ct || typ == ent_info_vip;
}

} // namespace

void Tmap_a::rspawns_create() {
    rspawnlist.clear();
    std::vector<Tpf> result;
    mappath.fill(0);
    // The flood leaves its marks in the grid; the next path search clears it whole.
    pathgridwritten();
    // A tile is marked when it is queued, not when it is expanded, so a second neighbour or
    // teleporter leading to it does not queue it again.
    auto visit = [&](int x, int y) {
        result.push_back(Tpf{x, y, 0});
        mappath.at(x, y) = 1;
    };
    // Seeds are not tested for walkability, nor are teleporter destinations below;
    // rspawn_setrandom filters them when it picks.
    entlist.each([&](Te& e) {
        if (isspawn(e.typ) && inmap(e.x, e.y) && mappath.inside(e.x, e.y)) visit(e.x, e.y);
    });
    // result doubles as the open list: everything from `next` on is still open.
    for (size_t next = 0; next < result.size(); ++next) {
        // A copy, because visit appends to result and may reallocate it, which would leave a
        // reference dangling.
        const Tpf n = result[next];
        if (mapentity.get(n.x, n.y) == 1) {
            const Te* e = Te::get(n.x, n.y);
            if (e && e->typ == ent_func_teleport && inmap(e->ints[0], e->ints[1]) &&
                mappath.get(e->ints[0], e->ints[1], 1) == 0)
                visit(e->ints[0], e->ints[1]);
        }
        static constexpr int dx[4] = {0, -1, 1, 0}, dy[4] = {-1, 0, 0, 1};
        for (int k = 0; k < 4; ++k) {
            const int x = n.x + dx[k], y = n.y + dy[k];
            if (inmap(x, y) && mappath.get(x, y, 1) == 0 && tileclassof(maptile.get(x, y)) == 1) visit(x, y);
        }
    }
    rspawnlist = std::move(result);
}

int Tmap_a::rspawn_setrandom(int team, float& x, float& y) {
    const int n = static_cast<int>(rspawnlist.size());
    // Random picks first, as cheap as one look-up when most tiles are free;
    // then every free tile, so a crowded map still finds the last ones.
    for (int attempt = 0; attempt < 64 && n > 0; ++attempt) {
        const Tpf& c = rspawnlist[static_cast<size_t>(sys::rand(1, n) - 1)];
        if (walkable(c)) {
            place(x, y, c.x, c.y);
            return 0;
        }
    }
    // These pointers stay valid because rspawnlist is not changed before the pick.
    std::vector<const Tpf*> free;
    for (const Tpf& c : rspawnlist)
        if (walkable(c)) free.push_back(&c);
    if (!free.empty()) {
        const Tpf* c = free[static_cast<size_t>(sys::rand(1, static_cast<int>(free.size())) - 1)];
        place(x, y, c->x, c->y);
        return 0;
    }

    const int teamtype = team == 1 ? ent_info_t : team == 2 ? ent_info_ct : team == 3 ? ent_info_vip : -1;
    std::vector<const Te*> spawns, anyspawns;
    entlist.each([&](Te& e) {
        if (!isspawn(e.typ) || !inmap(e.x, e.y)) return;
        anyspawns.push_back(&e);
        if (e.typ == teamtype) spawns.push_back(&e);
    });
    // A team with no spawn entity of its own type shares those of all types.
    if (spawns.empty()) spawns = anyspawns;
    if (!spawns.empty()) {
        const Te* e = spawns[static_cast<size_t>(sys::rand(1, static_cast<int>(spawns.size())) - 1)];
        place(x, y, e->x, e->y);
        return 1;
    }
    conmsg(color_red + "ERROR: no free random spawnpoints found!");
    // x and y keep the caller's values here.
    return -1;
}

// Tiles are shifted by the view: with viewx 300, tile 10 is drawn from x = 20.
void Tmap_a::draw(const std::vector<Tpf>& list) {
    gfx::setcolor(255, 0, 0);
    gfx::setblend(gfx::Blend::Light);
    gfx::setalpha(1.0f);
    gfx::setrotation(0.0f);
    gfx::setscale(1.0f, 1.0f);
    for (const Tpf& n : list)
        gfx::drawrect(32.0f * static_cast<float>(n.x) - static_cast<float>(viewx),
                      32.0f * static_cast<float>(n.y) - static_cast<float>(viewy), 32.0f, 32.0f);
}

void resetrspawn() {
    clearvalues(rspawnlist);
}
const resetat registeredrspawn(resetstage::records, resetrspawn);

} // namespace fw
