// The tile path search.
//
// Waves: the start tile gets mappath 1 and is the first open node. In wave w
// (from 2) every open node made in wave w - 1 is expanded in list order: a
// teleporter on it makes a node at its destination one wave later, then its
// up, left, right and down neighbours that are on the map, still 0 in mappath
// and walkable become nodes of wave w. findpath numbers the cells with a
// counter that grows by jitter + 1 per expanded node (plus a random 0 to
// jitter), so the values of one expansion lie below those of every later
// one; pathlen, pathlen2 and pathspread number them with the wave itself.
//
// Walk back: from the target, each step records the tile and then tries up,
// left, right and down from wherever it has got to, moving onto any tile
// whose value is at least 1 and not above the one it stands on. Beside a
// teleporter's destination it jumps back to the teleporter instead, and so
// does a target on a destination that has no other way on. A target the
// waves did not reach, or a walk that does not get back to the start, gives
// no path.
//
// Every search starts on a grid of zeros, but zeroing a 1001 x 1001 grid for a
// four-step search is most of its cost: the cells a search writes are
// listed, and the next search zeroes only those. Whoever else writes mappath
// says so (pathgridwritten), and a grid made anew is zeroed whole.
#include "world/path.h"

#include "base/reset.h"
#include "base/text.h"
#include "core/media.h"
#include "platform/gfx.h"
#include "platform/sys.h"
#include "world/entities.h"
#include "world/map.h"
#include "world/tiles.h"

#include <algorithm>
#include <cstdint>
#include <unordered_map>

namespace fw {

namespace {

// findpath's bounds on waves and on steps of the walk back.
constexpr int findwaves = 5000, walksteps = 5000;
// pathspread's waves: nodes up to 4 steps from the start.
constexpr int spreadwaves = 5;
constexpr int dx[4] = {0, -1, 1, 0}, dy[4] = {-1, 0, 0, 1};

// The cells the last search wrote, as indices into mappath's cells, and the
// grid they belong to. gridknown 0: the next search zeroes the whole grid.
std::vector<size_t> touched;
int gridknown;
const int* touchedgrid;
size_t touchedsize;
// Work lists, kept between searches so that a search allocates nothing.
std::vector<Tpf> opennodes, keptnodes, freshnodes;
// Per search, made on first need: the first entity on each tile, and the
// first teleporter to each destination, keyed by tile.
std::unordered_map<uint64_t, const Te*> firstontile, teleporterto;
bool entitiesindexed;

uint64_t tilekey(int x, int y) {
    return uint64_t{static_cast<uint32_t>(x)} << 32 | static_cast<uint32_t>(y);
}

// The tiles a search may read: on the map and inside its grids, which share
// one size (grids of different sizes leave no tile to search). Measured once
// per search: the move checks search many times a frame.
int searchcols, searchrows;

void measure() {
    const bool same = maptile.width() == mappath.width() && maptile.height() == mappath.height() &&
                      mapentity.width() == mappath.width() && mapentity.height() == mappath.height();
    searchcols = same ? std::min(mapwidth + 1, mappath.width()) : 0;
    searchrows = same ? std::min(mapheight + 1, mappath.height()) : 0;
}

bool onmap(int x, int y) {
    return x >= 0 && y >= 0 && x < searchcols && y < searchrows;
}

void indexentities() {
    if (entitiesindexed) return;
    entitiesindexed = true;
    entlist.each([](Te& e) {
        firstontile.emplace(tilekey(e.x, e.y), &e);
        if (e.typ == ent_func_teleport) teleporterto.emplace(tilekey(e.ints[0], e.ints[1]), &e);
    });
}

// The teleporter standing first on tile (x, y) whose destination is on the map, else null.
const Te* teleporterat(int x, int y) {
    indexentities();
    const auto it = firstontile.find(tilekey(x, y));
    if (it == firstontile.end()) return nullptr;
    const Te* e = it->second;
    return e->typ == ent_func_teleport && onmap(e->ints[0], e->ints[1]) ? e : nullptr;
}

// The first teleporter whose destination is tile (x, y), else null.
const Te* teleporterinto(int x, int y) {
    indexentities();
    const auto it = teleporterto.find(tilekey(x, y));
    return it == teleporterto.end() ? nullptr : it->second;
}

// A grid of zeros for the next search.
void begin() {
    std::vector<int>& cells = mappath.data();
    if (gridknown == 0 || cells.data() != touchedgrid || cells.size() != touchedsize) {
        mappath.fill(0);
    } else {
        for (size_t i : touched) cells[i] = 0;
    }
    touched.clear();
    gridknown = 1;
    touchedgrid = cells.data();
    touchedsize = cells.size();
    firstontile.clear();
    teleporterto.clear();
    entitiesindexed = false;
}

void mark(int x, int y, int64_t v) {
    int& cell = mappath.at(x, y);
    cell = static_cast<int>(v);
    touched.push_back(static_cast<size_t>(&cell - mappath.data().data()));
}

struct wavekind {
    int64_t maxwave;
    bool teleports;
    bool counted; // values from the counter (findpath), else the wave
    int jitter;
};

// Runs the waves from (x1, y1); true when they expanded (x2, y2), where they stop.
bool runwaves(int x1, int y1, int x2, int y2, const wavekind& k) {
    begin();
    mark(x1, y1, 1);
    opennodes.assign(1, Tpf{x1, y1, 1});
    int64_t counter = 2;
    int* const cells = mappath.data().data();
    const int* const modes = maptile.data().data();
    const size_t stride = static_cast<size_t>(mappath.height());
    for (int64_t wave = 2; wave <= k.maxwave && !opennodes.empty(); ++wave) {
        keptnodes.clear();
        freshnodes.clear();
        const int made = static_cast<int>(wave);
        for (const Tpf& p : opennodes) {
            if (p.c != made - 1) {
                keptnodes.push_back(p);
                continue;
            }
            if (p.x == x2 && p.y == y2) return true;
            if (k.teleports && mapentity.at(p.x, p.y) == 1) {
                const Te* t = teleporterat(p.x, p.y);
                if (t && mappath.at(t->ints[0], t->ints[1]) == 0) {
                    freshnodes.push_back(Tpf{t->ints[0], t->ints[1], made + 1});
                    mark(t->ints[0], t->ints[1], k.counted ? counter + 1 : wave + 1);
                }
            }
            for (int n = 0; n < 4; ++n) {
                const int x = p.x + dx[n], y = p.y + dy[n];
                if (!onmap(x, y)) continue;
                // The grids share their layout; one index serves both.
                const size_t i = static_cast<size_t>(x) * stride + static_cast<size_t>(y);
                if (cells[i] != 0 || tileclassof(modes[i]) != 1) continue;
                freshnodes.push_back(Tpf{x, y, made});
                cells[i] = static_cast<int>(k.counted ? counter + sys::rand(0, k.jitter) : wave);
                touched.push_back(i);
            }
            if (k.counted) counter += k.jitter + 1;
        }
        opennodes.swap(keptnodes);
        opennodes.insert(opennodes.end(), freshnodes.begin(), freshnodes.end());
    }
    return false;
}

// Walks back from (x2, y2) to (x1, y1) down the values in mappath. frontfirst
// puts the nodes in walking order from the start's side. strict gives no path
// as soon as a step cannot move. No path when the target has no value or the
// walk does not reach the start.
std::optional<tilepath> walkback(int x1, int y1, int x2, int y2, bool frontfirst, bool teleports,
                                 bool strict) {
    tilepath path;
    if (x1 == x2 && y1 == y2) return path;
    path.reserve(16);
    if (mappath.at(x2, y2) == 0) return std::nullopt;
    int cx = x2, cy = y2, d = mappath.at(x2, y2);
    for (int step = 1; step <= walksteps && !(cx == x1 && cy == y1); ++step) {
        path.push_back(Tpf{cx, cy, step});
        bool moved = false;
        for (int n = 0; n < 4; ++n) {
            const int x = cx + dx[n], y = cy + dy[n];
            if (!onmap(x, y)) continue;
            if (teleports && mapentity.at(x, y) == -1) {
                const Te* t = teleporterinto(x, y);
                if (!t || !onmap(t->x, t->y)) continue;
                const int v = mappath.at(t->x, t->y);
                if (v > 0 && v < d && v < mappath.at(x, y)) {
                    cx = t->x;
                    cy = t->y;
                    d = v;
                    moved = true;
                }
                continue;
            }
            const int v = mappath.at(x, y);
            if (v >= 1 && v <= d) {
                cx = x;
                cy = y;
                d = v;
                moved = true;
            }
        }
        // Standing on a teleporter's destination (only the target can be one:
        // the walk never steps onto a destination) with no way on, the walk
        // goes back through the teleporter; else a target that only a
        // teleporter reaches would count as unreachable.
        if (!moved && teleports && mapentity.at(cx, cy) == -1) {
            const Te* t = teleporterinto(cx, cy);
            const int v = t && onmap(t->x, t->y) ? mappath.at(t->x, t->y) : 0;
            if (v > 0 && v < d) {
                cx = t->x;
                cy = t->y;
                d = v;
                moved = true;
            }
        }
        if (strict && !moved) return std::nullopt;
    }
    if (!(cx == x1 && cy == y1)) return std::nullopt;
    if (frontfirst) std::reverse(path.begin(), path.end());
    return path;
}

int lengthof(int x1, int y1, int x2, int y2, int maxwave, bool teleports) {
    measure();
    if (!onmap(x1, y1) || !onmap(x2, y2)) return nopathlen;
    if (x1 == x2 && y1 == y2) return 0;
    return runwaves(x1, y1, x2, y2, wavekind{maxwave, teleports, false, 0}) ? mappath.at(x2, y2) : nopathlen;
}

// The debug display's drawing state and its visible tiles.
struct drawnwindow {
    int x1, y1, x2, y2;
};

drawnwindow startdrawing() {
    gfx::setrotation(0);
    gfx::setalpha(1);
    gfx::setblend(gfx::Blend::Alpha);
    gfx::setcolor(255, 255, 255);
    gfx::setfont(fontbig);
    const int x1 = std::max(0, viewx / tilesize), y1 = std::max(0, viewy / tilesize);
    return {x1, y1, std::min(x1 + 20, mapwidth), std::min(y1 + 15, mapheight)};
}

void drawvalue(int x, int y, int value) {
    gfx::drawtext(itos(value), static_cast<float>(int64_t{tilesize} * x - viewx + 5),
                  static_cast<float>(int64_t{tilesize} * y - viewy + 5));
}

} // namespace

std::optional<tilepath> findpath(int x1, int y1, int x2, int y2, int order, int, int jitter, int flag) {
    measure();
    if (!onmap(x1, y1) || !onmap(x2, y2)) return std::nullopt;
    jitter = std::clamp(jitter, 0, maxpathjitter);
    if (flag == 0 || flag == 1) {
        runwaves(x1, y1, x2, y2, wavekind{findwaves, true, true, jitter});
    } else {
        begin();
        mark(x1, y1, 1);
    }
    return walkback(x1, y1, x2, y2, order == 1, true, false);
}

int pathlen(int x1, int y1, int x2, int y2, int maxwave) {
    return lengthof(x1, y1, x2, y2, maxwave, true);
}

int pathlen2(int x1, int y1, int x2, int y2, int maxwave) {
    return lengthof(x1, y1, x2, y2, maxwave, false);
}

std::optional<tilepath> pathspread(int x1, int y1, int x2, int y2) {
    measure();
    if (!onmap(x1, y1) || !onmap(x2, y2)) return std::nullopt;
    runwaves(x1, y1, x2, y2, wavekind{spreadwaves, false, false, 0});
    return walkback(x1, y1, x2, y2, true, false, true);
}

void drawpaths() {
    const drawnwindow v = startdrawing();
    for (int x = v.x1; x <= v.x2; ++x)
        for (int y = v.y1; y <= v.y2; ++y)
            if (mappath.get(x, y) > 0) drawvalue(x, y, mappath.get(x, y));
}

void drawpaths2(const tilepath& path) {
    const drawnwindow v = startdrawing();
    for (const Tpf& n : path)
        if (n.x >= v.x1 && n.x <= v.x2 && n.y >= v.y1 && n.y <= v.y2) drawvalue(n.x, n.y, n.c);
}

void pathgridwritten() {
    gridknown = 0;
}

void resetpath() {
    clearvalues(searchcols, searchrows, touched, gridknown, touchedgrid, touchedsize, opennodes, keptnodes,
                freshnodes, firstontile, teleporterto, entitiesindexed);
}
const resetat registeredpath(resetstage::records, resetpath);

} // namespace fw
