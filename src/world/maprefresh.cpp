// The tile refresh. maptile is the tileset mode of each tile's frame,
// changed by entities (breakables, dynamic walls) and dynamic objects
// (barricades block, built walls and turrets stand on floor); mapentity marks
// the tiles that entity zones cover and the teleporters' destinations;
// mapshadow picks the shadow-map frame from the walls and obstacles to the
// left, above and diagonally, and the lighting engine learns which tiles are
// walls and obstacles.
#include "world/maprefresh.h"

#include "base/state.h"
#include "core/settings.h"
#include "world/entities.h"
#include "world/gameview.h"
#include "world/lighting/smartlighting.h"
#include "world/map.h"
#include "world/objecttypes.h"
#include "world/tilefx.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace fw {

namespace {

// The shadow frame of a non-solid tile from its left, top and diagonal
// neighbours' modes (only 1 wall and 2 obstacle count).
int shadowframe(int l, int t, int d) {
    auto kind = [](int m) { return m == 1 || m == 2 ? m : 0; };
    const int L = kind(l), T = kind(t), D = kind(d);
    if (L == 0 && T == 1) return D == 1 ? 0 : D == 2 ? 16 : 2;
    if (L == 0 && T == 2) return D == 1 ? 17 : D == 2 ? 1 : 3;
    if (L == 1 && T == 0) return D == 1 ? 6 : D == 2 ? 14 : 8;
    if (L == 2 && T == 0) return D == 1 ? 15 : D == 2 ? 7 : 9;
    if (L == 1 && T == 1) return 10;
    if (L == 2 && T == 1) return 11;
    if (L == 1 && T == 2) return 12;
    if (L == 2 && T == 2) return 13;
    return D == 1 ? 4 : D == 2 ? 5 : -1;
}

// The tile of a map pixel position, truncated toward zero; false for values
// that are no number or lie far outside any map.
bool pixeltile(float px, float py, int& tx, int& ty) {
    if (!std::isfinite(px) || !std::isfinite(py)) return false;
    const float fx = std::trunc(px / 32.0f), fy = std::trunc(py / 32.0f);
    if (std::fabs(fx) > 1e6f || std::fabs(fy) > 1e6f) return false;
    tx = static_cast<int>(fx);
    ty = static_cast<int>(fy);
    return true;
}

// An area of mapentity to mark, already clipped to the grid.
struct area {
    int x1, y1, x2, y2;
};

// Clips an area given by corners anywhere in the int range (entity positions
// and sizes come from files) to the grid; false when nothing of it lies inside.
bool cliparea(int64_t x1, int64_t y1, int64_t x2, int64_t y2, area& out) {
    x1 = std::max<int64_t>(x1, 0);
    y1 = std::max<int64_t>(y1, 0);
    x2 = std::min<int64_t>(x2, mapentity.width() - 1);
    y2 = std::min<int64_t>(y2, mapentity.height() - 1);
    if (x1 > x2 || y1 > y2) return false;
    out = {static_cast<int>(x1), static_cast<int>(y1), static_cast<int>(x2), static_cast<int>(y2)};
    return true;
}

// Sets mapentity to 1 over every area. Normally the zones are small and are
// marked one by one. A map may bring thousands of zones each as large as the
// map (only a damaged or hostile one does, and a client loads what a server
// sends); marking those one by one would take minutes, so then the areas
// covering each cell are counted with a summed difference grid, in time
// linear in the map's size.
void markareas(const std::vector<area>& areas) {
    const int w = mapentity.width(), h = mapentity.height();
    int64_t total = 0;
    for (const area& a : areas)
        total += static_cast<int64_t>(a.x2 - a.x1 + 1) * static_cast<int64_t>(a.y2 - a.y1 + 1);
    if (total <= static_cast<int64_t>(w) * h) {
        for (const area& a : areas)
            for (int x = a.x1; x <= a.x2; ++x)
                for (int y = a.y1; y <= a.y2; ++y) mapentity.at(x, y) = 1;
        return;
    }
    const size_t rows = static_cast<size_t>(h) + 1;
    std::vector<int> d((static_cast<size_t>(w) + 1) * rows, 0);
    auto at = [&](int x, int y) -> int& { return d[static_cast<size_t>(x) * rows + static_cast<size_t>(y)]; };
    for (const area& a : areas) {
        ++at(a.x1, a.y1);
        --at(a.x2 + 1, a.y1);
        --at(a.x1, a.y2 + 1);
        ++at(a.x2 + 1, a.y2 + 1);
    }
    for (int x = 0; x < w; ++x)
        for (int y = 0; y < h; ++y) {
            int& v = at(x, y);
            if (x > 0) v += at(x - 1, y);
            if (y > 0) v += at(x, y - 1);
            if (x > 0 && y > 0) v -= at(x - 1, y - 1);
            if (v > 0) mapentity.at(x, y) = 1;
        }
}

// The far corner of an area that starts at `p` and is `size` tiles long.
int64_t areaend(int p, int size) {
    return static_cast<int64_t>(p) + std::max<int64_t>(0, static_cast<int64_t>(size) - 1);
}

} // namespace

void markregion(int x1, int y1, int x2, int y2) {
    area a{};
    if (cliparea(x1, y1, x2, y2, a)) markareas({a});
}

void refreshtiles(int modes, int shadows, int entities, int x1, int y1, int x2, int y2) {
    // The grids are made together for one size; walk that size.
    const int hx = maptile.width() - 1, hy = maptile.height() - 1;
    if (x1 < 0) x1 = 0;
    if (y1 < 0) y1 = 0;
    if (x2 <= -1 || x2 > hx) x2 = hx;
    if (y2 <= -1 || y2 > hy) y2 = hy;

    if (modes == 1 && mapframe.width() == maptile.width() && mapframe.height() == maptile.height()) {
        // Both grids have one size, so a column of one is the same column of
        // the other: the cells are read directly.
        const size_t rows = static_cast<size_t>(maptile.height());
        const uint8_t* frames = mapframe.data().data();
        int* tiles = maptile.data().data();
        const size_t known = tilemode.size();
        for (int x = x1; x <= x2; ++x) {
            const size_t column = static_cast<size_t>(x) * rows;
            for (int y = y1; y <= y2; ++y) {
                const size_t f = frames[column + static_cast<size_t>(y)];
                // A frame beyond the modes only exists while a damaged map is
                // being refused; it counts as a wall until then.
                tiles[column + static_cast<size_t>(y)] = f < known ? tilemode[f] : mode_wall;
            }
        }
    }

    if (entities == 1) {
        mapentity.fill(0);
        int teleportcount = 0;
        std::vector<area> areas;
        entlist.each([&](Te& e) {
            const int r = entitytypevalid(e.typ) ? entflags[e.typ] : 0;
            area a{};
            bool inside = false;
            if (r > 0)
                inside = cliparea(int64_t(e.x) - r, int64_t(e.y) - r, int64_t(e.x) + r, int64_t(e.y) + r, a);
            else if (e.typ == ent_info_teamgate)
                inside = cliparea(e.x, e.y, areaend(e.x, e.ints[0]), areaend(e.y, e.ints[1]), a);
            else if (e.typ == ent_env_hurt)
                inside = cliparea(e.x, e.y, areaend(e.x, e.ints[2]), areaend(e.y, e.ints[3]), a);
            else
                inside = cliparea(e.x, e.y, e.x, e.y, a);
            if (inside) areas.push_back(a);

            if (!maptile.inside(e.x, e.y)) {
                if (e.typ == ent_func_teleport) ++teleportcount;
                return;
            }
            int& m = maptile.at(e.x, e.y);
            if (e.typ == ent_env_breakable) {
                m = e.ints[6] == 2 ? 0 : e.ints[6] == 3 ? 2 : 1;
            } else if (e.typ == ent_func_teleport) {
                ++teleportcount;
            } else if (e.typ == ent_func_dynwall && e.state == 0) {
                switch (e.ints[1]) {
                case 0:
                    m = 1;
                    break;
                case 1:
                    m = 2;
                    break;
                case 2:
                    m = 3;
                    break;
                case 3:
                    m = 4;
                    break;
                case 4:
                    if (e.ints[0] >= 0 && e.ints[0] <= tilecount &&
                        static_cast<size_t>(e.ints[0]) < tilemode.size())
                        m = tilemode[static_cast<size_t>(e.ints[0])];
                    break;
                default:
                    m = 1;
                    break;
                }
            }
        });
        markareas(areas);
        if (teleportcount > 0) {
            entlist.each([](Te& e) {
                if (e.typ == ent_func_teleport) mapentity.set(e.ints[0], e.ints[1], -1);
            });
        }
        if (mapobjects.each)
            mapobjects.each([](int, int typ, int, float x, float y) {
                int tx = 0, ty = 0;
                if (!pixeltile(x, y, tx, ty) || !maptile.inside(tx, ty)) return;
                switch (typ) {
                case do_barricade:
                case do_site:
                    maptile.at(tx, ty) = mode_blocking_floorlayer;
                    break;
                case do_wall1:
                case do_wall2:
                case do_wall3:
                case do_dispenser:
                case do_turret:
                case do_supply:
                case do_dualturret:
                case do_tripleturret:
                case do_supersupply:
                    maptile.at(tx, ty) = mode_wall;
                    break;
                default:
                    break;
                }
            });
    }

    if (shadows == 1) {
        // The lighting engine follows the tiles only when it was set up for
        // this map's size; with daylight shadows a change also rewrites the
        // shadow images it touches.
        const bool lit = (cfg::mapshadows > 1 || cfg::light > 0) && lightholdsmap();
        for (int x = x1; x <= x2; ++x)
            for (int y = y1; y <= y2; ++y) {
                int f = -1;
                const int m = maptile.at(x, y);
                if (x > 0 && y > 0 && m != 1 && m != 2)
                    f = shadowframe(maptile.at(x - 1, y), maptile.at(x, y - 1), maptile.at(x - 1, y - 1));
                mapshadow.at(x, y) = f;
                if (!lit) continue;
                const int type = m == 1 || m == 2 ? m : 0;
                if (cfg::mapshadows > 1)
                    TSmartLighting::SetTileUpdate(x, y, type);
                else
                    TSmartLighting::SetTile(x, y, type);
            }
    }

    if (entities == 1) {
        entlist.each([](Te& e) {
            if (e.typ == ent_env_breakable) maptile.set(e.x, e.y, 1);
        });
    }

    if (gamestate == gs_editor) {
        for (int x = x1; x <= x2; ++x)
            for (int y = y1; y <= y2; ++y)
                if (mapmod.get(x, y) >= 64) Ttileblend::updatetile(x, y);
    }
}

} // namespace fw
