// Dynamic objects: the type table and its settings, the registry with its
// ids, the ways objects are made and announced, the lookups, the laser beam,
// the state byte and the collision rectangles.
#include "app/reset.h"
#include "base/state.h"
#include "core/command.h"
#include "core/conlog.h"
#include "core/lang.h"
#include "game/dynobj.h"
#include "game/player.h"
#include "net/udpcon.h"
#include "platform/sys.h"
#include "support/calllog.h"
#include "support/objectfixture.h"
#include "support/sendwatch.h"
#include "wire/messages.h"
#include "world/entities.h"
#include "world/map.h"
#include "world/tiles.h"

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>
#include <vector>

namespace fw {
namespace {

// Every test starts from the state fresh() builds and ends with resetprocess(), because the object
// registry, type table, player list and map grids these tests change are shared by the whole
// process. Most tests make objects through Tdo::add or Tdo::spawn and read the result back from
// the registry, the tile grid or a player's connection. Tests of the type table itself call
// initdotypes() again to rebuild it.
class DynObj : public ::testing::Test {
  protected:
    void SetUp() override { fresh(); }
    void TearDown() override { resetprocess(); }

    // All tiles get frame 0, and the one entry in tilemode makes that frame dirt floor, so the
    // ground under a building has a known mode once the building is gone. The call log is emptied
    // last, so nothing recorded during the set-up can show up in a test.
    static void fresh() {
        testing::objectmap(19, 19, 0, 5);
        initentitytypes();
        tilecount = 0;
        tilemode.assign(1, mode_floor_dirt);
        mapframe.fill(0);
        testing::namedobjecttypes();
        calllog::lines.clear();
    }
    // The returned player has no connection. A test that looks for announcements must give it a
    // connection and also set net_mode to 1.
    static Tpl& player(int id, int team) {
        auto p = std::make_shared<Tpl>();
        p->id = id;
        p->team = team;
        p->health = 100;
        return playerlist.add(p);
    }
    // Looks for the text anywhere inside any console line since the last clear. Clear conlines
    // first if the text has to come from one particular call.
    static bool printed(const std::string& text) {
        for (const auto& l : conlines)
            if (l.find(text) != std::string::npos) return true;
        return false;
    }
};

// One expected table row. A langentry above 0 is the index in langtexts that the shown name must
// come from; -1 expects an empty name.
struct rowcase {
    int id;
    const char* name_en;
    int langentry; // 0: the shown name is the English one
    int kind, price, health, reward, limit, points, upgradeto;
};

TEST_F(DynObj, TypeTableRows) {
    // Each text carries its own index, so a row that reads the wrong entry fails with the wrong
    // number in view. The texts must be in place before initdotypes(), which takes the shown names
    // from them.
    for (int i = 400; i < 420; ++i) langtexts[size_t(i)] = "text " + std::to_string(i);
    initdotypes();
    const rowcase rows[] = {
        {1, "Barricade", 401, 1, 300, 150, 50, 1000, 2, 3},
        {5, "Wall III", 405, 1, 3000, 2000, 300, 1000, 0, 0},
        {8, "Turret", 408, 1, 5000, 500, 1000, 1, 75, 11},
        {9, "Supply", 411, 1, 5000, 1000, 1000, 1, 200, 15},
        {10, "Construction Site", 413, 1, 20000, 100, 0, 1, 0, 0},
        {21, "Laser Mine", 417, 2, 0, 1, 0, 50, 0, 0},
        {22, "Orange Portal", 418, 2, 0, 1000000, 0, 1, 0, 0},
        {23, "Blue Portal", 419, 2, 0, 1000000, 0, 1, 0, 0},
        {30, "NPC", 0, 3, 0, 10, 0, 0, 0, 0},
        {40, "Image", 0, 4, 0, 0, 0, 0, 0, 0},
        {16, "", -1, 0, 0, 0, 0, 0, 0, 0},
    };
    for (const rowcase& r : rows) {
        SCOPED_TRACE(r.id);
        const dotrow t = dotype(r.id);
        EXPECT_EQ(t.name_en, r.name_en);
        const std::string shown = r.langentry > 0    ? "text " + std::to_string(r.langentry)
                                  : r.langentry == 0 ? std::string(r.name_en)
                                                     : std::string();
        EXPECT_EQ(t.name, shown);
        EXPECT_EQ(t.kind, r.kind);
        EXPECT_EQ(t.price, r.price);
        EXPECT_EQ(t.health, r.health);
        EXPECT_EQ(t.reward, r.reward);
        EXPECT_EQ(t.limit, r.limit);
        EXPECT_EQ(t.upgradepoints, r.points);
        EXPECT_EQ(t.upgradeto, r.upgradeto);
    }
    // Numbers from outside the table read as the empty row.
    for (int typ : {-1, 50, 255, INT_MIN, INT_MAX}) {
        const dotrow t = dotype(typ);
        EXPECT_TRUE(t.name.empty() && t.name_en.empty());
        EXPECT_EQ(t.kind + t.price + t.health + t.reward + t.limit + t.upgradepoints + t.upgradeto, 0);
    }
}

TEST_F(DynObj, BuildingSettingsChangeTheTableUntilTheLanguageChanges) {
    langtexts[408] = "Geschuetz";
    initdotypes();
    parsecmd("mp_building_price TURRET 1000");
    EXPECT_EQ(dotprice[8], 1000);
    // Both names work: the English one above and the language's own here, each without regard to
    // case.
    parsecmd("mp_building_limit geschuetz 3");
    EXPECT_EQ(dotlimit[8], 3);
    // The two turrets lie on either side of the new maximum of 200: 500 is cut down to it, while
    // 150 stays and is not raised.
    Tdo* a = Tdo::add(-1, 8, 64, 64);
    Tdo* b = Tdo::add(-1, 8, 96, 64);
    a->health = 500;
    b->health = 150;
    parsecmd("mp_building_health \"Turret\" 200");
    EXPECT_EQ(dothealth[8], 200);
    EXPECT_EQ(a->health, 200);
    EXPECT_EQ(b->health, 150);
    conlines.clear();
    parsecmd("mp_building_price Tower 5");
    EXPECT_TRUE(printed("ERROR: building 'tower' does not exist!"));
    // An empty name matches none of the unused rows.
    cmd_mp_building_price(0, "", "5");
    EXPECT_TRUE(printed("ERROR: building '' does not exist!"));
    // Row 0 is an unused row with an empty name; had the empty argument matched it, its price
    // would now be 5.
    EXPECT_EQ(dotprice[0], 0);
    // Building the table again drops what the commands set: price 1000 goes back to 5000, limit 3
    // to 1 and health 200 to 500.
    initdotypes(); // a language change
    EXPECT_EQ(dotprice[8], 5000);
    EXPECT_EQ(dotlimit[8], 1);
    EXPECT_EQ(dothealth[8], 500);
}

TEST_F(DynObj, AddMakesObjectsByKind) {
    // An id of -1 asks for the smallest free one. Pixel 64 is the corner of tile 2, and the wall
    // turns that tile's mode into wall.
    Tdo* wall = Tdo::add(-1, 3, 64, 64);
    ASSERT_NE(wall, nullptr);
    EXPECT_EQ(wall->id, 1);
    EXPECT_EQ(maptile.get(2, 2), mode_wall);
    EXPECT_EQ(wall->m_x, 64);
    Tdo* npc = Tdo::add(-1, 30, 100, 120);
    ASSERT_NE(npc, nullptr);
    EXPECT_EQ(npc->health, 1);
    ASSERT_NE(npc->col, nullptr);
    EXPECT_EQ(npc->col->doid, npc->id);
    // An offset of -16 with a width of 32 centres the rectangle on the creature, whose position is
    // its middle and not a corner.
    EXPECT_EQ(npc->col->xo, -16);
    EXPECT_EQ(npc->col->w, 32);
    Tdo* img = Tdo::add(-1, 40, 5, 6);
    ASSERT_NE(img, nullptr);
    EXPECT_EQ(img->color, (std::array<int, 3>{255, 255, 255}));
    EXPECT_EQ(img->alpha, 1.0f);
    EXPECT_EQ(img->scalex, 1.0f);
    // A type outside the table is a bare record.
    Tdo* odd = Tdo::add(-1, 77, 32, 32);
    ASSERT_NE(odd, nullptr);
    EXPECT_EQ(odd->col, nullptr);
    EXPECT_EQ(odd->alpha, 0.0f);

    // An id that is live is freed first, with its tiles.
    Tdo* again = Tdo::add(1, 40, 0, 0);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(Tdo::get(1), again);
    EXPECT_EQ(again->typ, 40);
    // Still four: the image took the place of the wall under id 1, beside the NPC, the first image
    // and the odd type.
    EXPECT_EQ(dolist.size(), 4u);
    EXPECT_NE(maptile.get(2, 2), mode_wall);

    // Freeing by type, and the smallest free id is taken next.
    EXPECT_EQ(Tdo::free(2, 3), 0);
    // The second argument restricts the free to one type, so asking for a wall under id 2 left the
    // NPC alone. Here the type fits, and the NPC's rectangle goes with it. With -1 any type would
    // do, but by then the id is empty and the result is 0.
    EXPECT_EQ(Tdo::free(2, 30), 1);
    EXPECT_EQ(doclist.size(), 0u);
    EXPECT_EQ(Tdo::getnextfreeid(), 2);
    EXPECT_EQ(Tdo::free(2, -1), 0);
}

TEST_F(DynObj, IdsRunOutWithoutEndingTheGame) {
    // Takes every id from 1 to 65535, so the next request has none left to give.
    for (int i = 1; i <= 65535; ++i) ASSERT_NE(Tdo::add(-1, 0, 0, 0), nullptr);
    EXPECT_EQ(Tdo::getnextfreeid(), -1);
    conlines.clear();
    auto& p = player(1, 1);
    // Connected and joined, so a spawn message sent by mistake would show up in this connection's
    // packet.
    p.con = Tudp_con::Create(0x7F000001, 40000);
    p.net_mode = 1;
    EXPECT_EQ(Tdo::add(-1, 3, 0, 0), nullptr);
    EXPECT_TRUE(printed("CRITICAL ERROR: Tdo.add - unable to get free id (too many dynamic objects)"));
    EXPECT_TRUE(printed("REASON: Game created too many dynamic objects"));
    EXPECT_EQ(Tdo::spawn(-1, 3, 0, 0, 0, 0, 1, 1, 1), 0);
    EXPECT_EQ(p.con->lp, nullptr); // nothing announced
    EXPECT_EQ(dolist.size(), 65535u);
    // Freed with the higher id first: the answer must be the smallest gap, 70, and not the one
    // freed last.
    Tdo::free(300, -1);
    Tdo::free(70, -1);
    EXPECT_EQ(Tdo::getnextfreeid(), 70);
    Tdo::freeall();
    EXPECT_EQ(Tdo::getnextfreeid(), 1);
}

// Records put straight into dolist, past Tdo::add, still count as taken. With 1, 2 and 4 listed
// the gap is 3; freeing 1 brings the answer down to 1, and once that is used it is 3 again.
TEST_F(DynObj, FreeIdsFollowRecordsListedByOthers) {
    for (int id : {1, 2, 4}) {
        auto o = std::make_shared<Tdo>();
        o->id = id;
        dolist.add(o);
    }
    EXPECT_EQ(Tdo::getnextfreeid(), 3);
    dolist.free(dolist.get(1));
    EXPECT_EQ(Tdo::getnextfreeid(), 1);
    Tdo* o = Tdo::add(-1, 0, 0, 0);
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->id, 1);
    EXPECT_EQ(Tdo::getnextfreeid(), 3);
}

TEST_F(DynObj, SpawnAnnouncesToJoinedPlayers) {
    auto& p = player(1, 1);
    p.con = Tudp_con::Create(0x7F000001, 40001);
    p.net_mode = 1;
    auto& q = player(2, 2); // not joined yet
    q.con = Tudp_con::Create(0x7F000001, 40002);
    Tdo::spawn(-1, 8, 70, 100, 45, 0, 2, 1, 1);
    Tdo* t = Tdo::get(1);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->x, 64); // buildings stand on the tile's corner
    EXPECT_EQ(t->y, 96);
    EXPECT_EQ(t->rot, 45);
    // rrot does not follow the given angle of 45, so only its range can be checked.
    EXPECT_GE(t->rrot, 1);
    EXPECT_LE(t->rrot, 360);
    EXPECT_EQ(t->health, 500);
    EXPECT_EQ(t->team, 2);
    ASSERT_NE(p.con->lp, nullptr);
    // The message carries the position after snapping, 64 and 96, not the 70 and 100 passed in, so
    // clients place the building on the same tile.
    EXPECT_EQ(p.con->lp->d, wire::write(wire::dospawn{1, 8, 64, 96, 45, 0, 2, 1}));
    EXPECT_EQ(p.con->lp->id % 2, 0); // reliable
    EXPECT_EQ(q.con->lp, nullptr);
    // A full packet is not grown further.
    p.con->lp->d.append(800, '\0');
    const auto before = p.con->lp;
    Tdo::spawn(-1, 20, 32, 32, 0, 0, 2, 1, 1);
    EXPECT_NE(p.con->lp, before);
    EXPECT_EQ(p.con->lp->size(), 15); // the message alone
    // Not without the flag, nor on a client, nor for a type without a name.
    const size_t was = p.con->lp->d.size();
    Tdo::spawn(-1, 20, 64, 32, 0, 0, 2, 1, 0);
    Tdo::spawn(-1, 16, 96, 32, 0, 0, 2, 1, 1);
    hosting = 0;
    Tdo::spawn(-1, 20, 128, 32, 0, 0, 2, 1, 1);
    EXPECT_EQ(p.con->lp->d.size(), was);
    // The turret and three objects of type 20. The spawn without the flag and the one on the
    // client still make their objects, just without a message; the nameless type 16 makes none.
    EXPECT_EQ(dolist.size(), 4u);
    EXPECT_EQ(Tdo::getatpos(4, 1, -1)->health, 100); // a client's percentage
}

// Angles are taken to the nearest quarter turn, with 0 pointing up and 90 right, while the codes
// count down, left, up, right from 0. So 44 still gives up (2), 46 gives right (3), and -90 gives
// the same left (1) as 270.
TEST_F(DynObj, SpawnTurnsLaserAnglesIntoCodes) {
    const struct {
        float angle;
        int code;
    } cases[] = {{0, 2}, {90, 3}, {180, 0}, {270, 1}, {-90, 1}, {44, 2}, {46, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.angle);
        // With the registry empty each mine gets id 1, which the lookup below relies on.
        Tdo::freeall();
        Tdo::spawn(-1, 21, 64, 64, c.angle, 0, 1, 1, 0);
        Tdo* m = Tdo::get(1);
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(m->rot, float(c.code));
        EXPECT_EQ(m->mode, 1);
        // -1 marks a beam whose length has not been measured; until it is, the beam covers no
        // tile.
        EXPECT_EQ(m->target, -1);
    }
}

// The position is given in tiles here, so (2, 3) becomes pixels 64 and 96. A supply starts in mode
// 1 whatever was passed, while a turret keeps the 7.
TEST_F(DynObj, InibuildingSetsUpSuppliesAndTurrets) {
    Tdo* s = Tdo::inibuilding(-1, 3, 9, 7, 2, 3);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->mode, 1);
    EXPECT_EQ(s->player, 3);
    EXPECT_EQ(s->x, 64);
    EXPECT_EQ(s->y, 96);
    EXPECT_EQ(s->health, 1000);
    Tdo* t = Tdo::inibuilding(-1, 3, 8, 7, 4, 4);
    EXPECT_EQ(t->rot, t->rrot);
    EXPECT_EQ(t->mode, 7);
    hosting = 0;
    // A client holds health as a percentage, so a new building starts at 100 there and not at its
    // type's value.
    EXPECT_EQ(Tdo::inibuilding(-1, 3, 3, 0, 5, 5)->health, 100);
}

TEST_F(DynObj, GetatposFindsOnlyWholeTiles) {
    // This position lies inside tile (2, 3), yet no lookup below returns it: an object matches
    // only if it stands exactly on the tile's corner, (64, 96).
    Tdo::add(-1, 30, 80, 112); // an NPC at a tile's centre
    Tdo::add(-1, 20, 64, 96);
    Tdo::add(-1, 3, 64, 96);
    EXPECT_EQ(Tdo::getatpos(2, 3, -1)->id, 2);
    // The third argument is the kind, with -1 for any. Kind 1 passes over the type 20 object
    // listed earlier and finds the wall.
    EXPECT_EQ(Tdo::getatpos(2, 3, 1)->id, 3);
    EXPECT_EQ(Tdo::getatpos(2, 3, 3), nullptr);
    EXPECT_EQ(Tdo::getatpos(2, 3, 4), nullptr);
    Tdo::add(-1, 30, 96, 128); // a centre that happens to lie on a corner
    EXPECT_EQ(Tdo::getatpos(3, 4, 3)->id, 4);
}

TEST_F(DynObj, RectanglesIncludeTheirEdges) {
    Tdo* npc = Tdo::add(-1, 30, 100, 100); // covers 84..116
    Tdo::add(-1, 30, 140, 100);            // covers 124..156
    const struct {
        int x, y;
        std::vector<int> hit;
    } cases[] = {
        {84, 84, {1}}, {116, 116, {1}}, {100, 100, {1}}, {124, 116, {2}},
        {83, 100, {}}, {117, 100, {}},  {100, 117, {}},  {120, 100, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        // The planted 99 tells a miss from a hit: a hit replaces the list, a miss must not touch
        // it.
        dochitlist = {99};
        EXPECT_EQ(Tdoc::checkpointcollision(c.x, c.y), c.hit.empty() ? 0 : 1);
        // A miss leaves the previous hits.
        EXPECT_EQ(dochitlist, c.hit.empty() ? std::vector<int>{99} : c.hit);
    }
    // Two rectangles over one point: both owners, in list order.
    Tdoc::add(*npc, 20, -16, 40, 32); // 120..160
    EXPECT_EQ(doclist.size(), 2u);    // the old one left the list
    EXPECT_EQ(Tdoc::checkpointcollision(130, 100), 1);
    // Giving the NPC a new rectangle puts it at the end of the list, behind that of object 2,
    // hence this order.
    EXPECT_EQ(dochitlist, (std::vector<int>{2, 1}));
    EXPECT_EQ(Tdoc::checkpointcollision(90, 100), 0);
    // The rectangle follows its owner.
    npc->x = 0;
    // With the owner at 0 and an offset of 20 the rectangle now covers 20 to 60, though nothing
    // updated it: positions are worked out from the owner at each check.
    EXPECT_EQ(Tdoc::checkpointcollision(30, 100), 1);
    EXPECT_EQ(dochitlist, (std::vector<int>{1}));
}

TEST_F(DynObj, LaserBeamsCoverTheirTiles) {
    Tdo* m = Tdo::add(-1, 21, 5 * 32, 5 * 32);
    // The length counts the mine's own tile, so 3 means that tile and the next two.
    m->target = 3;
    const struct {
        int code;
        std::vector<std::pair<int, int>> in, out;
    } cases[] = {
        {0, {{5, 5}, {5, 6}, {5, 7}}, {{5, 8}, {5, 4}, {6, 6}}},
        {1, {{5, 5}, {4, 5}, {3, 5}}, {{2, 5}, {6, 5}, {4, 4}}},
        {2, {{5, 5}, {5, 4}, {5, 3}}, {{5, 2}, {5, 6}}},
        {3, {{5, 5}, {6, 5}, {7, 5}}, {{8, 5}, {4, 5}}},
        {7, {}, {{5, 5}, {5, 6}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        m->rot = float(c.code);
        for (auto [x, y] : c.in) EXPECT_EQ(m->inlasermine(x, y), 1) << x << "," << y;
        for (auto [x, y] : c.out) EXPECT_EQ(m->inlasermine(x, y), 0) << x << "," << y;
    }
    m->rot = 0;
    m->target = -1; // not measured yet
    EXPECT_EQ(m->inlasermine(5, 5), 0);
    m->target = INT_MAX;
    // The largest length must not overflow when the end of the beam is worked out. The tile is far
    // outside the map, which shows that the test looks at direction and length alone.
    EXPECT_EQ(m->inlasermine(5, 100000), 1);
}

// Below full health the byte is the percentage rounded down and upgrades are ignored: 2 of 150
// gives 1, and 75 gives 50 even with a point spent. From full health on it is 100 plus the share
// of upgrade points, so 1 of 2 gives 150, and 9 is capped at 200.
TEST_F(DynObj, StateByteShowsHealthThenUpgrades) {
    Tdo* b = Tdo::add(-1, 1, 0, 0); // Barricade: 150 health, 2 points
    const struct {
        int health, upgrade, value;
    } cases[] = {
        {-5, 0, 0},   {0, 0, 0},     {1, 0, 0},     {2, 0, 1},     {75, 1, 50},  {149, 1, 99},
        {150, 0, 100}, {150, 1, 150}, {150, 2, 200}, {150, 9, 200}, {900, 0, 100},
    };
    for (const auto& c : cases) {
        b->health = c.health;
        b->upgrade = c.upgrade;
        EXPECT_EQ(b->hpupnetvalue(), c.value) << c.health << " " << c.upgrade;
        // healthpercent() works on the raw number, without the type's maximum: 149 of 150 reads as
        // 100.
        EXPECT_EQ(b->healthpercent(), std::clamp(c.health, 0, 100));
    }
    // A type without upgrades stops at 100.
    Tdo* w = Tdo::add(-1, 5, 32, 0);
    w->health = 2000;
    w->upgrade = 5;
    // Wall III needs 0 upgrade points, so there is no share to work out, and the 5 points must not
    // lead to a division by zero.
    EXPECT_EQ(w->hpupnetvalue(), 100);
    // Without full health a live object reads as whole.
    Tdo* img = Tdo::add(-1, 40, 0, 0);
    img->health = 0;
    EXPECT_EQ(img->hpupnetvalue(), 100);
    EXPECT_EQ(Tdo::add(-1, 16, 0, 0)->hpupnetvalue(), 100);
    parsecmd("mp_building_health barricade 0");
    b->health = 0;
    b->upgrade = 1;
    // With a full health of 0 even a health of 0 counts as full, and the upgrade share is still
    // added: 1 of 2 points gives 150.
    EXPECT_EQ(b->hpupnetvalue(), 150);
}

TEST_F(DynObj, CountsAndNeighbours) {
    player(1, 3); // the VIP counts as the second side
    player(2, 1);
    Tdo::add(-1, 3, 0, 0)->player = 1;
    Tdo* a = Tdo::add(-1, 3, 32, 0);
    a->player = 1;
    a->team = 2;
    Tdo* b = Tdo::add(-1, 3, 64, 0);
    b->player = 1;
    b->team = 1;
    Tdo::add(-1, 4, 96, 0)->player = 1;
    // With 0 as the last argument all three walls of player 1 count, whatever their team; the type
    // 4 building does not. With 1 only those of the owner's side count, and team 3 is read as 2,
    // which leaves one. An unknown player has none.
    EXPECT_EQ(Tdo::counttype(1, 3, 0), 3);
    EXPECT_EQ(Tdo::counttype(1, 3, 1), 1);
    EXPECT_EQ(Tdo::counttype(2, 3, 0), 0);
    EXPECT_EQ(Tdo::counttype(9, 3, 1), 0);

    // A construction site counts as a neighbour for any type asked about, here 7. It stands
    // exactly 100 pixels from (320, 420) and so is within reach, but no longer from 421.
    Tdo* site = Tdo::add(-1, 10, 320, 320);
    site->team = 1;
    Tdo* tur = Tdo::add(-1, 8, 480, 320);
    tur->team = 2;
    // (x, y) to the object's corner, "within" including the distance itself.
    EXPECT_EQ(Tdo::sametypetoclose(7, 320, 420, 100, 0), 1);
    EXPECT_EQ(Tdo::sametypetoclose(7, 320, 421, 100, 0), 0);
    EXPECT_EQ(Tdo::sametypetoclose(7, 320, 400, 100, 2), 0);
    // The last argument is the team, 0 meaning any. Team 3 counts as team 2, so the turret matches
    // here but not for team 1.
    EXPECT_EQ(Tdo::sametypetoclose(8, 480, 400, 100, 3), 1);
    EXPECT_EQ(Tdo::sametypetoclose(8, 480, 400, 100, 1), 0);
}

TEST_F(DynObj, EntitiesDecideWhereObjectsGo) {
    auto ent = [](int typ, int x, int y, std::vector<int> ints) -> Te& {
        Te& e = Te::add();
        e.typ = typ;
        e.x = x;
        e.y = y;
        for (size_t i = 0; i < ints.size(); ++i) e.ints[i] = ints[i];
        return e;
    };
    // The grid value decides first: 0 is free, 2 always refuses, and 1 refuses only if an entity
    // such as this one stands on the tile. Tiles outside the map refuse too.
    ent(ent_info_t, 1, 1, {});
    mapentity.set(1, 1, 1);
    // The first two numbers are the zone's width and height in tiles, so it covers columns 5 and 6
    // and rows 5 to 7. The third, if 1, lets mines in; the last argument of checkareaentity says
    // whether a mine is being placed.
    ent(ent_info_nobuildings, 5, 5, {2, 3, 0}).state = 0;
    mapentity.set(2, 2, 1); // covered, no entity on it
    mapentity.set(3, 3, 2); // inside a zone
    EXPECT_EQ(Tdo::checkentity(1, 1), 0);
    EXPECT_EQ(Tdo::checkentity(2, 2), 1);
    EXPECT_EQ(Tdo::checkentity(3, 3), 0);
    EXPECT_EQ(Tdo::checkentity(4, 4), 1);
    EXPECT_EQ(Tdo::checkentity(-1, 4), 0);
    EXPECT_EQ(Tdo::checkentity(20, 4), 0);
    EXPECT_EQ(Tdo::checkareaentity(5, 5, 0), 0);
    EXPECT_EQ(Tdo::checkareaentity(6, 7, 1), 0);
    EXPECT_EQ(Tdo::checkareaentity(7, 5, 0), 1); // the zone is [5, 7)
    ent(ent_info_nobuildings, 10, 10, {2, 2, 1});
    EXPECT_EQ(Tdo::checkareaentity(10, 10, 1), 1); // mines allowed there
    EXPECT_EQ(Tdo::checkareaentity(10, 10, 0), 0);
    ent(ent_info_nobuildings, 15, 15, {0, 5, 0}); // no size: no zone
    EXPECT_EQ(Tdo::checkareaentity(15, 15, 0), 1);
}

TEST_F(DynObj, TileImagesParseTheirFrame) {
    // This is the upper bound for frames: a number too large to hold ends at 40, and a negative
    // one at 0.
    tilecount = 40;
    Tdo* img = Tdo::add(-1, 40, 0, 0);
    const struct {
        const char* path;
        int frame;
    } cases[] = {{"<tile:7>", 7},     {"<TILE:12>", 12}, {"<tile:99999999999999999999>", 40},
                 {"<tile:-3>", 0},    {"<tile:>", 0},    {"<tiles>", 0},
                 {"<something>", 0}};
    for (const auto& c : cases) {
        img->path = c.path;
        // Starting from 5 shows that the zeros expected above are written by iniimage() and not
        // left over.
        img->frame = 5;
        img->iniimage();
        EXPECT_EQ(img->frame, c.frame) << c.path;
    }
    img->path = "gfx/none/such.bmp<q>";
    img->iniimage();
    EXPECT_EQ(img->img, nullptr);
}

} // namespace
} // namespace fw
