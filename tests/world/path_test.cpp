// The tile path search: the waves' values, the walk back, the lengths, the
// short spread, teleporters, tiles off the map, and the debug display.
#include "mapfixture.h"

#include "core/media.h"
#include "platform/font.h"
#include "platform/gfx.h"
#include "platform/gfx_fixture.h"
#include "world/path.h"
#include "world/rspawn.h"

#include <algorithm>
#include <climits>
#include <optional>
#include <queue>
#include <random>
#include <string>
#include <vector>

namespace fw::testing {
namespace {

// Serves both for a path node with its count and for a grid tile with its value, so that
// expectations can be written as plain triples.
struct cell {
    int x, y, v;
    bool operator==(const cell&) const = default;
};

std::vector<cell> nodesof(const tilepath& p) {
    std::vector<cell> out;
    for (const Tpf& n : p) out.push_back({n.x, n.y, n.c});
    return out;
}

// A teleporter on (x, y) to (tx, ty).
struct teleporter {
    int x, y, tx, ty;
};

// Builds the maps for the tests below from text, so that a tile's row and column in the drawing
// are its y and x.
class PathSearch : public MapFixture {
  protected:
    // A map from rows of text: '#' wall, '.' floor, 'o' obstacle, 'x' deadly ground.
    static void layout(const std::vector<std::string>& rows,
                       const std::vector<teleporter>& teleporters = {}) {
        // newmap takes the highest indices, not the sizes: a drawing 9 wide and 5 high gives 8 and
        // 4. The width comes from the first row, so the other rows have to be at least as long.
        newmap(int(rows[0].size()) - 1, int(rows.size()) - 1, 0);
        for (int y = 0; y <= mapheight; ++y)
            for (int x = 0; x <= mapwidth; ++x) {
                const char c = rows[size_t(y)][size_t(x)];
                mapframe.at(x, y) = c == '#' ? 1 : c == 'o' ? 2 : c == 'x' ? 4 : 0;
            }
        for (const teleporter& t : teleporters) {
            Te& e = addentity(ent_func_teleport, t.x, t.y);
            // The destination is stored as tile coordinates and not checked, which lets the tests
            // point teleporters off the map.
            e.ints[0] = t.tx;
            e.ints[1] = t.ty;
        }
        // The searches go by maptile, which is brought up to date from the frames here, so this
        // has to come after the loop that writes them.
        refreshtiles(1, 1, 1);
    }
};

// The open part is a single column, (2, 2) to (2, 5), so there is just one way and every value
// along it is known.
const std::vector<std::string> corridor = {"#####", "#####", "##.##", "##.##", "##.##", "##.##", "#####"};
const std::vector<std::string> room = {"#########", "#.......#", "#.......#", "#.......#", "#########"};
// The wall in column 4 has no gap: a way from one room to the other needs a teleporter.
const std::vector<std::string> tworooms = {"#########", "#...#...#", "#...#...#", "#...#...#", "#########"};

TEST_F(PathSearch, TheEdgeCases) {
    // find and find0 are the same search with its order argument at 1 and 0: nodes from the start
    // to the target, or from the target back. len2 and spread ignore teleporters.
    enum kind { find, find0, len, len2, spread };
    struct edgecase {
        const char* what;
        const std::vector<std::string>* map;
        std::vector<teleporter> teleporters;
        kind call;
        int x1, y1, x2, y2, maxwave;
        // No value means that no path exists, while an empty list is a path without steps, as from
        // a tile to itself.
        std::optional<std::vector<cell>> path; // for find, find0, spread
        int length;                            // for len, len2
        std::vector<cell> values;              // mappath afterwards
    };
    const std::vector<teleporter> tele = {{2, 2, 6, 2}};
    // The start gets 1, and pathlen returns the target's value, so a neighbour gives 2. Through
    // the teleporter it counts 1, 2, then 4 on the destination, as the jump costs 2, and 5 on the
    // target. With maxwave 3 the tile two steps away gets its 3 but is reported as not reached; 4
    // is needed. findpath's values are not step counts: (3, 2), two steps away, has 4. Nodes leave
    // out the start and count down to 1, and the list skips the landing tile (6, 2) when the path
    // goes on from there.
    const edgecase cases[] = {
        {"corridor",
         &corridor,
         {},
         find,
         2,
         2,
         2,
         5,
         0,
         {{{2, 3, 3}, {2, 4, 2}, {2, 5, 1}}},
         0,
         {{2, 2, 1}, {2, 3, 2}, {2, 4, 3}, {2, 5, 4}}},
        {"corridor reversed",
         &corridor,
         {},
         find0,
         2,
         2,
         2,
         5,
         0,
         {{{2, 5, 1}, {2, 4, 2}, {2, 3, 3}}},
         0,
         {}},
        {"to itself", &room, {}, find, 3, 2, 3, 2, 0, std::vector<cell>{}, 0, {}},
        {"spread to itself", &room, {}, spread, 3, 2, 3, 2, 0, std::vector<cell>{}, 0, {}},
        {"into a wall", &room, {}, find, 1, 1, 0, 1, 0, std::nullopt, 0, {{0, 1, 0}}},
        {"behind a closed wall", &tworooms, {}, find, 1, 2, 7, 2, 0, std::nullopt, 0, {}},
        {"length to itself", &room, {}, len, 3, 2, 3, 2, 10000, {}, 0, {}},
        {"length to a neighbour", &room, {}, len, 3, 2, 4, 2, 10000, {}, 2, {}},
        {"length behind a wall", &tworooms, {}, len, 1, 2, 7, 2, 10000, {}, nopathlen, {}},
        {"reached but not expanded", &room, {}, len, 1, 1, 3, 1, 3, {}, nopathlen, {{3, 1, 3}}},
        {"expanded in time", &room, {}, len, 1, 1, 3, 1, 4, {}, 3, {}},
        {"spread 4 steps",
         &room,
         {},
         spread,
         1,
         2,
         5,
         2,
         0,
         {{{2, 2, 4}, {3, 2, 3}, {4, 2, 2}, {5, 2, 1}}},
         0,
         {{5, 2, 5}}},
        {"spread 5 steps", &room, {}, spread, 1, 2, 6, 2, 0, std::nullopt, 0, {{6, 2, 0}}},
        {"spread moves diagonally", &room, {}, spread, 1, 1, 3, 3, 0, {{{2, 2, 2}, {3, 3, 1}}}, 0, {}},
        {"through a teleporter",
         &tworooms,
         tele,
         find,
         1,
         2,
         7,
         2,
         0,
         {{{2, 2, 2}, {7, 2, 1}}},
         0,
         {{2, 2, 2}, {3, 2, 4}, {6, 2, 5}, {7, 2, 9}}},
        {"onto a teleporter's destination",
         &tworooms,
         tele,
         find,
         1,
         2,
         6,
         2,
         0,
         {{{2, 2, 2}, {6, 2, 1}}},
         0,
         {}},
        {"length through a teleporter", &tworooms, tele, len, 1, 2, 7, 2, 10000, {}, 5, {{6, 2, 4}}},
        {"length without teleporters", &tworooms, tele, len2, 1, 2, 7, 2, 10000, {}, nopathlen, {{6, 2, 0}}},
        {"spread without teleporters", &tworooms, tele, spread, 1, 2, 6, 2, 0, std::nullopt, 0, {}},
    };
    for (const edgecase& c : cases) {
        SCOPED_TRACE(c.what);
        layout(*c.map, c.teleporters);
        switch (c.call) {
        case find:
        case find0:
        case spread: {
            const auto got = c.call == spread
                                 ? pathspread(c.x1, c.y1, c.x2, c.y2)
                                 : findpath(c.x1, c.y1, c.x2, c.y2, c.call == find ? 1 : 0, 0, 0, 0);
            // This has to stop the test on a mismatch, because the comparison below reads the
            // expected path whenever one was found.
            ASSERT_EQ(got.has_value(), c.path.has_value());
            if (got) {
                EXPECT_EQ(nodesof(*got), *c.path);
            }
            break;
        }
        case len:
            EXPECT_EQ(pathlen(c.x1, c.y1, c.x2, c.y2, c.maxwave), c.length);
            break;
        case len2:
            EXPECT_EQ(pathlen2(c.x1, c.y1, c.x2, c.y2, c.maxwave), c.length);
            break;
        }
        // The searches leave their values in the grid, so they can be read after the call, before
        // the next case writes over them.
        for (const cell& v : c.values) EXPECT_EQ(mappath.at(v.x, v.y), v.v) << v.x << "," << v.y;
        // Without this the teleporters of one case would still link tiles on the next map.
        Te::freeall();
    }
}

TEST_F(PathSearch, TilesOffTheMapGiveNoPath) {
    // Teleporters just past each edge and far off.
    layout(room, {{2, 2, 9, 0}, {3, 3, -1, 4}, {4, 1, 40, 2}, {5, 2, 3, 5}});
    // The room has columns 0 to 8 and rows 0 to 4, so the first four lie one tile past each edge.
    // The extreme values would overflow in a step to a neighbour taken before the bounds check.
    const int off[][2] = {{-1, 2}, {9, 2}, {2, -1}, {2, 5}, {INT_MIN, INT_MIN}, {INT_MAX, 2}};
    for (const auto& o : off) {
        SCOPED_TRACE(std::to_string(o[0]) + "," + std::to_string(o[1]));
        EXPECT_FALSE(findpath(o[0], o[1], 3, 2, 1, 0, 0, 0));
        EXPECT_FALSE(findpath(3, 2, o[0], o[1], 1, 0, 0, 0));
        EXPECT_FALSE(pathspread(o[0], o[1], 3, 2));
        EXPECT_FALSE(pathspread(3, 2, o[0], o[1]));
        EXPECT_EQ(pathlen(o[0], o[1], 3, 2, 10000), nopathlen);
        EXPECT_EQ(pathlen2(3, 2, o[0], o[1], 10000), nopathlen);
        // Off the map, even the way from a tile to itself is no path, where on the map it has
        // length 0.
        EXPECT_EQ(pathlen(o[0], o[1], o[0], o[1], 10000), nopathlen);
    }
    // Teleporters pointing off the map link nothing, in the waves or the walk.
    EXPECT_EQ(pathlen(1, 1, 7, 3, 10000), 9);
    const auto p = findpath(1, 1, 7, 3, 1, 0, 0, 0);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->back().x, 7);
    EXPECT_EQ(p->back().y, 3);
    // An overflow would show up as a negative value.
    for (int v : mappath.data()) EXPECT_GE(v, 0);
}

TEST_F(PathSearch, FlagsAndJitterBounds) {
    layout(room);
    // Any flag but 0 and 1 runs no waves: only the start has a value.
    EXPECT_FALSE(findpath(1, 1, 3, 1, 1, 0, 0, 2));
    int marked = 0;
    for (int v : mappath.data()) marked += v != 0;
    EXPECT_EQ(marked, 1);
    EXPECT_EQ(mappath.at(1, 1), 1);

    // A negative jitter counts as 0.
    findpath(1, 1, 7, 3, 1, 0, 0, 0);
    // A copy is needed, as the next search writes into the same grid.
    const std::vector<int> plain = mappath.data();
    findpath(1, 1, 7, 3, 1, 0, -7, 0);
    EXPECT_EQ(mappath.data(), plain);

    // On the largest map the values of the largest jitter still fit.
    newmap(maxmapindex, maxmapindex, 0);
    // A jitter of INT_MAX added up over the waves would overflow unless it is limited first. The
    // check for negative values below catches that.
    const auto far = findpath(0, 0, maxmapindex, maxmapindex, 1, 0, INT_MAX, 0);
    ASSERT_TRUE(far);
    EXPECT_EQ(far->back().x, maxmapindex);
    EXPECT_EQ(far->back().y, maxmapindex);
    for (int v : mappath.data()) ASSERT_GE(v, 0);
}

TEST_F(PathSearch, TheRandomSpawnFloodAndTheSearchShareTheGrid) {
    layout(room);
    addentity(ent_info_t, 1, 1);
    // Leaves step values up to 5 in the grid, which the flood has to clear: afterwards nothing but
    // 0 and its own mark 1 may be there.
    pathspread(1, 1, 3, 1);
    Tmap_a::rspawns_create();
    for (int v : mappath.data()) ASSERT_TRUE(v == 0 || v == 1);
    // The flood's marks are gone for the next search: a target it marked is
    // still 4 steps away, not 1.
    EXPECT_EQ(pathlen(1, 1, 5, 1, 10000), 5);
    Tmap_a::rspawns_create();
    // The floor of the room is 7 by 3, so 21 tiles. The flood has to find them all even after a
    // search used the grid, and a list that grew over both calls would hold more.
    EXPECT_EQ(rspawnlist.size(), 21u);
}

// Random maps with walls, obstacles, deadly ground and teleporters, some of
// them pointing off the map, against a plain shortest-path search. A
// teleporter's destination is a wall tile: a tile that only teleporters reach,
// where the waves' first-come numbering is a true shortest distance.
class PathProperty : public PathSearch {
  protected:
    // Stands for a tile that was not reached. It is larger than any distance on these maps, so a
    // test such as walk <= 4 is false for it without a separate check.
    static constexpr int far = 1 << 30;

    // Steps from the start to each tile: 1 to a walkable neighbour, 2 through
    // a teleporter whose destination is on the map.
    static std::vector<int> distances(int x1, int y1, const std::vector<teleporter>& tps, bool teleports) {
        // Tiles are numbered column by column, x * h + y; the main loop turns this back with / h
        // and % h, and callers index the result in the same way.
        const int w = mapwidth + 1, h = mapheight + 1;
        std::vector<int> dist(size_t(w * h), far);
        using item = std::pair<int, int>;
        // std::greater puts the smallest distance on top, which the method needs: a tile's
        // distance is final once it is taken out.
        std::priority_queue<item, std::vector<item>, std::greater<>> q;
        dist[size_t(x1 * h + y1)] = 0;
        q.push({0, x1 * h + y1});
        while (!q.empty()) {
            const int d = q.top().first, i = q.top().second;
            q.pop();
            // A tile is queued again when a shorter way to it turns up. The older entry then no
            // longer matches its distance and is skipped.
            if (d != dist[size_t(i)]) continue;
            const int x = i / h, y = i % h;
            // The bounds are tested before the index is formed, which also discards teleporters
            // that point off the map.
            auto relax = [&](int nx, int ny, int cost) {
                if (nx < 0 || ny < 0 || nx >= w || ny >= h || d + cost >= dist[size_t(nx * h + ny)]) return;
                dist[size_t(nx * h + ny)] = d + cost;
                q.push({d + cost, nx * h + ny});
            };
            const int ddx[4] = {0, -1, 1, 0}, ddy[4] = {-1, 0, 0, 1};
            for (int k = 0; k < 4; ++k) {
                const int nx = x + ddx[k], ny = y + ddy[k];
                if (nx >= 0 && ny >= 0 && nx < w && ny < h && tileclassof(maptile.at(nx, ny)) == 1)
                    relax(nx, ny, 1);
            }
            // The destination's class is not tested here, since it is a wall tile that can be
            // entered by teleporter but not on foot.
            if (teleports)
                for (const teleporter& t : tps)
                    if (t.x == x && t.y == y) relax(t.tx, t.ty, 2);
        }
        return dist;
    }
};

TEST_F(PathProperty, SearchesAgreeWithShortestDistances) {
    std::mt19937 rng(20261214);
    // Both bounds are included, so pick(0, 3) == 0 holds in one of four cases on average.
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    for (int round = 0; round < 150; ++round) {
        const int w = pick(3, 16), h = pick(3, 16);
        std::vector<std::string> rows(size_t(h), std::string(size_t(w), '.'));
        for (auto& r : rows)
            for (char& c : r) {
                // Of the 100 rolls 25 give a wall, 7 an obstacle, 6 deadly ground and 62 floor.
                const int roll = pick(0, 99);
                c = roll < 25 ? '#' : roll < 32 ? 'o' : roll < 38 ? 'x' : '.';
            }
        // Teleporters on distinct floor tiles, each to its own wall tile or off the map.
        std::vector<teleporter> tps;
        std::vector<std::pair<int, int>> used;
        auto fresh = [&](int x, int y) {
            return std::find(used.begin(), used.end(), std::pair{x, y}) == used.end();
        };
        // A small map may have too few suitable tiles, so the search for places gives up after 100
        // tries and goes on with fewer teleporters.
        for (int n = pick(0, 4), tries = 0; int(tps.size()) < n && tries < 100; ++tries) {
            const int x = pick(0, w - 1), y = pick(0, h - 1), tx = pick(0, w - 1), ty = pick(0, h - 1);
            if (rows[size_t(y)][size_t(x)] != '.' || !fresh(x, y)) continue;
            if (pick(0, 3) == 0) {
                // Past the right edge at w to w + 5, or past the left one at -1 to -6.
                tps.push_back({x, y, pick(0, 1) ? w + pick(0, 5) : -1 - pick(0, 5), ty});
                used.push_back({x, y});
            } else if (rows[size_t(ty)][size_t(tx)] == '#' && fresh(tx, ty)) {
                tps.push_back({x, y, tx, ty});
                // Both ends are marked as used, so two teleporters share neither a start nor a
                // destination.
                used.push_back({x, y});
                used.push_back({tx, ty});
            }
        }
        // The teleporters of the last round have to go before layout adds the new ones, or the
        // searches would know links that tps does not list.
        Te::freeall();
        layout(rows, tps);

        for (int trip = 0; trip < 12; ++trip) {
            // The range goes one tile past the map on each side, so some trips start or end
            // outside.
            const int x1 = pick(-1, w), y1 = pick(-1, h), x2 = pick(-1, w), y2 = pick(-1, h);
            SCOPED_TRACE("round " + std::to_string(round) + " from " + std::to_string(x1) + "," +
                         std::to_string(y1) + " to " + std::to_string(x2) + "," + std::to_string(y2));
            const bool onmap = inmap(x1, y1) && inmap(x2, y2);
            if (!onmap) {
                EXPECT_FALSE(findpath(x1, y1, x2, y2, 1, 0, 0, 0));
                EXPECT_FALSE(pathspread(x1, y1, x2, y2));
                EXPECT_EQ(pathlen(x1, y1, x2, y2, 10000), nopathlen);
                continue;
            }
            if (tileclassof(maptile.at(x1, y1)) != 1) continue; // the searchers start where they stand
            const int at2 = x2 * (mapheight + 1) + y2;
            // Two reference distances: pathlen and findpath may use teleporters, pathlen2 and
            // pathspread may not.
            const int tele = distances(x1, y1, tps, true)[size_t(at2)];
            const int walk = distances(x1, y1, tps, false)[size_t(at2)];
            const bool same = x1 == x2 && y1 == y2;

            // The start counts as 1 in the grid, so a length is the number of steps plus one,
            // except for 0 on the same tile.
            EXPECT_EQ(pathlen(x1, y1, x2, y2, 10000), same ? 0 : tele == far ? nopathlen : tele + 1);
            EXPECT_EQ(pathlen2(x1, y1, x2, y2, 10000), same ? 0 : walk == far ? nopathlen : walk + 1);

            for (int jitter : {0, 5}) {
                // Jitter draws random numbers. Both searches start from the same seed, so a
                // difference in the grid comes from the way it was reset.
                sys::seedrnd(round * 100 + trip);
                const auto p = findpath(x1, y1, x2, y2, 1, 0, jitter, 0);
                const std::vector<int> values = mappath.data();
                ASSERT_EQ(p.has_value(), tele != far) << "jitter " << jitter;
                if (p && !same) {
                    EXPECT_EQ(p->back().x, x2);
                    EXPECT_EQ(p->back().y, y2);
                    // The last node is left out because the target may be a wall tile reached by
                    // teleporter. Writing i + 1 on the left avoids size() - 1, which would wrap
                    // around for an empty list.
                    for (size_t i = 0; i + 1 < p->size(); ++i)
                        EXPECT_EQ(tileclassof(maptile.at((*p)[i].x, (*p)[i].y)), 1);
                }
                // The touched cells' reset leaves what a whole cleared grid gives.
                pathgridwritten();
                sys::seedrnd(round * 100 + trip);
                findpath(x1, y1, x2, y2, 1, 0, jitter, 0);
                EXPECT_EQ(mappath.data(), values);
            }

            const auto s = pathspread(x1, y1, x2, y2);
            // The spread reaches as far as four steps on foot; the same tile has distance 0 and
            // also counts as found.
            ASSERT_EQ(s.has_value(), walk <= 4);
            if (s && !same) {
                // Diagonal moves can make the list shorter than the walk: (1, 1) to (3, 3) is four
                // steps but two nodes.
                EXPECT_LE(s->size(), size_t(walk));
                EXPECT_EQ(s->back().x, x2);
                EXPECT_EQ(s->back().y, y2);
                for (const Tpf& n : *s) EXPECT_EQ(tileclassof(maptile.at(n.x, n.y)), 1);
            }
            const std::vector<int> values = mappath.data();
            // As above, the second run starts from a fully cleared grid and has to leave the same
            // values. The spread uses no jitter here, so no seed is set.
            pathgridwritten();
            pathspread(x1, y1, x2, y2);
            EXPECT_EQ(mappath.data(), values);
        }
    }
}

// The debug display: values drawn at (32x - viewx + 5, 32y - viewy + 5) over
// the visible tiles, 21 across from max(0, viewx / 32).
TEST_F(PathSearch, TheDebugDisplayWritesValuesOverTheVisibleTiles) {
    ASSERT_TRUE(gfx::opengraphics(800, 64, false, "paths")) << gfx::graphicserror();
    fontbig = Font::load(FW_RUN_DIR "/gfx/fonts/arial.ttf", 15, Font::BOLD | Font::SMOOTH);
    ASSERT_NE(fontbig, nullptr);
    newmap(30, 1, 0);
    // Frame 1 is a wall: this tile gets no value and serves as the blank one in the checks below.
    mapframe.at(3, 0) = 1;
    refreshtiles(1, 1, 1);
    // Tile x is drawn from 32x + 64, so tile 21 starts at 736, inside the 800 pixels. If it stays
    // empty, the limit of 21 columns is the reason and not the edge of the screen.
    viewx = -64; // tiles 0 to 20 are visible, tile 21 lies on the screen too
    viewy = 0;
    // Looks for a pixel that is not black in the tile's text area in row 0. The mask drops the
    // alpha byte, which may be set on black pixels too.
    auto written = [](const Pixmap& pm, int tx) {
        for (int y = 5; y < 25; ++y)
            for (int x = 32 * tx + 64 + 5; x < 32 * tx + 64 + 28; ++x)
                if ((pm.get(x, y) & 0xFFFFFF) != 0) return true;
        return false;
    };

    // The far target makes the waves run past tile 20, so the display has values over its whole
    // width.
    pathlen(0, 0, 20, 1, 10000);
    gfx::cls();
    drawpaths();
    Pixmap pm = gfx::grabpixmap(0, 0, 800, 64);
    EXPECT_TRUE(written(pm, 0));
    EXPECT_FALSE(written(pm, 3)); // a wall: no value
    EXPECT_TRUE(written(pm, 20));
    EXPECT_FALSE(written(pm, 21));

    // Clearing again matters, as the values drawn before would otherwise still stand on tiles 2
    // and 20.
    gfx::cls();
    // The list includes a node in column 21, past the visible range, and one at (5, 5), below a
    // map that has two rows.
    drawpaths2({{2, 0, 7}, {20, 0, 1}, {21, 0, 2}, {5, 5, 3}});
    pm = gfx::grabpixmap(0, 0, 800, 64);
    EXPECT_TRUE(written(pm, 2));
    EXPECT_FALSE(written(pm, 3));
    EXPECT_TRUE(written(pm, 20));
    EXPECT_FALSE(written(pm, 21));
}

} // namespace
} // namespace fw::testing
