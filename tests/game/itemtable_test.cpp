// The item and weapon type table: rows as defineitems lays them out in the
// columns, the empty row of types without one and of numbers from outside,
// the carried counts of the stackable items, the fire sounds and the script
// keys.
#include "game/itemtable.h"

#include "app/reset.h"
#include "core/media.h"
#include "game/itemmedia.h"
#include "platform/files.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace fw {
namespace {

const std::string rundir = FW_RUN_DIR;

class ItemTable : public ::testing::Test {
  protected:
    // The reset comes first because defineitems fills the sound column from whatever sounds are
    // loaded at that moment. After a reset none are, so every test starts with the full number
    // columns and null fire sounds.
    ItemTable() {
        resetprocess();
        defineitems();
    }
    ~ItemTable() override { resetprocess(); }
};

// Every column of one type, read back from the columns.
Titemtype columnsof(int t) {
    // itemindex turns a number outside 0..99 into 0, so reading the columns with the result stays
    // in bounds for any t.
    const size_t i = itemindex(t);
    Titemtype r;
    // The id is copied from the argument, not read from a column, so comparing it would prove
    // nothing and expectrow leaves it out. Name and sound are not filled in here either; expectrow
    // checks those two on its own.
    r.id = t;
    r.slot = itemslot[i];
    r.subslot = itemsubslot[i];
    r.price = itemprice[i];
    r.dmg = itemdmg[i];
    r.dmg_z1 = itemdmg_z1[i];
    r.dmg_z2 = itemdmg_z2[i];
    r.rate = itemrate[i];
    r.reload = itemreload[i];
    r.ammo = itemammo[i];
    r.ammoin = itemammoin[i];
    r.range = itemrange[i];
    r.dispersion = itemdispersion[i];
    r.recoil = itemrecoil[i];
    r.speed = itemspeed[i];
    r.length = itemlength[i];
    return r;
}

// The expected name comes as its own argument because the rows in the cases leave their name field
// empty. It also labels the trace, so a failed column shows which item it belongs to.
void expectrow(const Titemtype& want, const std::string& name) {
    SCOPED_TRACE(name);
    const Titemtype got = columnsof(want.id);
    EXPECT_EQ(itemname[itemindex(want.id)], name);
    EXPECT_EQ(got.slot, want.slot);
    EXPECT_EQ(got.subslot, want.subslot);
    EXPECT_EQ(got.price, want.price);
    EXPECT_EQ(got.dmg, want.dmg);
    EXPECT_EQ(got.dmg_z1, want.dmg_z1);
    EXPECT_EQ(got.dmg_z2, want.dmg_z2);
    EXPECT_EQ(got.rate, want.rate);
    EXPECT_EQ(got.reload, want.reload);
    EXPECT_EQ(got.ammo, want.ammo);
    EXPECT_EQ(got.ammoin, want.ammoin);
    EXPECT_EQ(got.range, want.range);
    EXPECT_EQ(got.dispersion, want.dispersion);
    EXPECT_EQ(got.recoil, want.recoil);
    // Exactly the single-precision value of the decimal, as movement adds it.
    EXPECT_EQ(got.speed, want.speed);
    EXPECT_EQ(got.length, want.length);
    // The file name is taken from the row, since the sound column holds the loaded sound and not
    // its name. STREQ compares the text; EXPECT_EQ would compare the two pointers.
    EXPECT_STREQ(itemrow(want.id).sound, want.sound);
}

TEST_F(ItemTable, RowsReachTheirColumns) {
    struct Case {
        const char* name;
        Titemtype row;
    };
    // id, name, slot, subslot, price, dmg, dmg_z1, dmg_z2, rate, reload,
    // ammo, ammoin, range, dispersion, recoil, speed, length, sound
    const Case cases[] = {
        {"USP", {1, "", 2, 0, 500, 24, 0, 0, 9, 220, 100, 12, 300, 0, 2, 0.5f, 19, "usp.wav"}},
        {"M3", {10, "", 1, 0, 1700, 26, 0, 0, 20, 450, 32, 8, 50, 10, 5, 0.0f, 28, "m3.wav"}},
        {"AWP", {35, "", 1, 0, 4750, 50, 65, 150, 65, 400, 30, 10, 400, 0, 6, -0.5f, 33, "awp.wav"}},
        {"Laser", {45, "", 1, 0, 6500, 1000, 0, 0, 30, 200, 45, 15, 1000, 0, 6, -0.3f, 30, "laser.ogg"}},
        {"Flamethrower",
         {46, "", 1, 0, 3200, 30, 0, 0, 3, 200, 200, 100, 55, 0, 0, -0.1f, 25, "flamethrower.ogg"}},
        {"Portal Gun", {88, "", 1, 0, 10000, 0, 0, 0, 5, 0, -1, 0, 300, 0, 5, 0.0f, 30, "portalgun.ogg"}},
        {"Knife", {50, "", 3, 0, 0, 45, 90, 0, 8, 0, 0, 0, 7, 0, 0, 0.75f, 25, "knife_slash.wav"}},
        {"Tactical Shield", {41, "", 1, 0, 1000, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, -0.2f, 0, ""}},
        {"M134", {90, "", 1, 0, 8100, 13, 0, 0, 2, 600, 800, 400, 300, 5, 1, -1.0f, 32, "m134.wav"}},
        {"Kevlar+Helm", {58, "", 0, 0, 1000, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0.0f, 0, ""}},
        {"Gold", {68, "", 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0.0f, 0, ""}},
        {"Stealth Suit", {84, "", 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0.0f, 0, ""}},
        {"Bomb", {55, "", 5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0.3f, 0, ""}},
    };
    for (const Case& c : cases) expectrow(c.row, c.name);
}

TEST_F(ItemTable, TypesWithoutARowAndNumbersFromOutsideReadTheEmptyRow) {
    // The first six numbers lie within 0..99 but have no row; the others lie outside, up to both
    // ends of int.
    for (int t : {0, 7, 25, 44, 92, 99, -1, 100, 255, 65535, INT32_MIN, INT32_MAX}) {
        SCOPED_TRACE(t);
        const size_t i = itemindex(t);
        EXPECT_LT(i, size_t(itemtypecount));
        EXPECT_EQ(itemname[i], "");
        EXPECT_EQ(itemsound[i], nullptr);
        EXPECT_EQ(itemslot[i], 0);
        EXPECT_EQ(itemprice[i], 0);
        EXPECT_EQ(itemspeed[i], 0.0f);
        // itemrow gives the row with id 0 even for a number such as 7 that has a column index of
        // its own, so an id of 0 tells a caller that the type does not exist.
        EXPECT_EQ(itemrow(t).id, 0);
        EXPECT_STREQ(itemrow(t).name, "");
    }
    // Outside 0..99 is the empty row itself, never a neighbour's.
    EXPECT_EQ(itemindex(-1), 0u);
    EXPECT_EQ(itemindex(100), 0u);
    // 99 is the last valid number. It has no row, yet it keeps its own index, and the columns
    // there are simply empty.
    EXPECT_EQ(itemindex(99), 99u);
}

TEST_F(ItemTable, StackableItemsCarryTheirCounts) {
    const struct {
        int type, count;
    } stacks[] = {{51, 1},  {52, 2}, {53, 1}, {54, 1}, {72, 1}, {73, 1},
                  {75, 10}, {76, 1}, {86, 1}, {77, 3}, {87, 3}, {89, 5}};
    for (const auto& s : stacks) {
        // For items in slot 4 and above, ammoin holds the number carried: type 75 gives 10 and
        // type 89 gives 5.
        EXPECT_EQ(itemammoin[itemindex(s.type)], s.count) << itemname[itemindex(s.type)];
        EXPECT_GE(itemslot[itemindex(s.type)], 4) << itemname[itemindex(s.type)];
    }
    // And every stackable row is one of them.
    int stackable = 0;
    // Type 55, the bomb, sits in slot 5 but carries no count, so it is left out. The loop above
    // found all 12 listed types in slot 4 or higher, so an equal total means that no other row is
    // there.
    for (const Titemtype& r : itemrows) stackable += r.slot >= 4 && r.id != 55 ? 1 : 0;
    EXPECT_EQ(stackable, int(std::size(stacks)));
}

TEST_F(ItemTable, RowsAreUniqueAndOrderedAndTheFastestItemIsKnown) {
    // Starting at 0 forces the first id to be at least 1, which keeps 0 free for the empty row.
    // Strictly rising ids also rule out duplicates.
    int previous = 0;
    for (const Titemtype& r : itemrows) {
        EXPECT_GT(r.id, previous);
        EXPECT_LT(r.id, itemtypecount);
        EXPECT_STRNE(r.name, "");
        // The addresses are compared, so itemrow must return a reference into itemrows and not a
        // copy of the row.
        EXPECT_EQ(&itemrow(r.id), &r);
        previous = r.id;
    }
    // This is the knife's speed from the row test, and it has to change along with any faster
    // item.
    EXPECT_EQ(maxitemspeed, 0.75f);
}

TEST_F(ItemTable, EveryFireSoundIsGeneratedAndDecodes) {
    for (const Titemtype& r : itemrows) {
        if (*r.sound == 0) continue;
        const std::string path = rundir + "/sfx/weapons/" + r.sound;
        // Presence and decoding are checked apart, so a failure tells a missing file from one that
        // cannot be read.
        EXPECT_EQ(files::filetype(path), files::isfile) << r.name << ": " << path;
        EXPECT_NE(audio::loadsound(path), nullptr) << r.name << ": " << path;
    }
}

TEST_F(ItemTable, TheColumnsHoldTheSoundsLoadedAtStartUp) {
    // No start-up sounds loaded: no fire sounds.
    EXPECT_EQ(itemsound[1], nullptr);
    snd_usp = audio::loadsound(rundir + "/sfx/weapons/usp.wav");
    snd_rocket = audio::loadsound(rundir + "/sfx/weapons/rocket.ogg");
    snd_knifeslash = audio::loadsound(rundir + "/sfx/weapons/knife_slash.wav");
    // Without this stop, a failed load would leave null on both sides of the comparison below, and
    // it would pass without proving anything.
    ASSERT_NE(snd_usp, nullptr);
    // The columns take the sound pointers when the table is defined, so it has to be defined again
    // after loading. The fixture's own call ran before any sound existed.
    defineitems();
    EXPECT_EQ(itemsound[1], snd_usp);
    // Shared sounds are one sound.
    EXPECT_EQ(itemsound[47], snd_rocket);
    EXPECT_EQ(itemsound[48], snd_rocket);
    EXPECT_EQ(itemsound[50], snd_knifeslash);
    EXPECT_EQ(itemsound[74], snd_knifeslash);
    // Type 41 has an empty sound name, so its entry stays null even with sounds loaded.
    EXPECT_EQ(itemsound[41], nullptr);
}

TEST_F(ItemTable, ScriptKeysReadTheirColumns) {
    const struct {
        const char* key;
        int number;
    } keys[] = {{"dmg", 50},     {"dmg_z1", 65},    {"dmg_z2", 150}, {"rate", 65},
                {"reload", 400}, {"ammo", 30},      {"ammoin", 10},  {"price", 4750},
                {"range", 400},  {"dispersion", 0}, {"slot", 1},     {"recoil", 6}};
    // The numbers are those of the AWP row, type 35, so a key wired to the wrong column shows up
    // as a foreign value, such as 65 instead of 50 for dmg.
    for (const auto& k : keys) {
        const Titemvalue v = itemkeyvalue(35, k.key);
        EXPECT_TRUE(v.found) << k.key;
        EXPECT_FALSE(v.istext) << k.key;
        EXPECT_EQ(v.number, k.number) << k.key;
    }
    const Titemvalue name = itemkeyvalue(35, "name");
    EXPECT_TRUE(name.found && name.istext);
    EXPECT_EQ(name.text, "AWP");
    // Columns without a key, unknown keys and types from outside.
    EXPECT_FALSE(itemkeyvalue(35, "speed").found);
    EXPECT_FALSE(itemkeyvalue(35, "Name").found);
    // An outside type reads the empty row, so a script gets 0 or an empty text here.
    EXPECT_EQ(itemkeyvalue(1000, "price").number, 0);
    EXPECT_EQ(itemkeyvalue(-5, "name").text, "");
}

TEST_F(ItemTable, DefiningAgainGivesTheSameTable) {
    // The columns are plain writable data, so defineitems must overwrite every entry and not just
    // fill the empty ones.
    itemname[1] = "changed";
    itemprice[35] = 1;
    defineitems();
    EXPECT_EQ(itemname[1], "USP");
    EXPECT_EQ(itemprice[35], 4750);
    EXPECT_EQ(maxitemspeed, 0.75f);
}

} // namespace
} // namespace fw
