// The flood fill and the two painting operations on small maps drawn as
// text: which tiles the brush reaches, what splits a region, when the map is
// refreshed, and fills that start off the map.
#include "editor/editor.h"
#include "editor/fill.h"
#include "world/mapfixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace fw::testing {
namespace {

using picture = std::vector<std::string>;

// Modifier bytes by letter: 0 none, r rotated right, b 10 percent brightness,
// B blend, x bit 7 with bit 6.
uint8_t modbyte(char c) {
    switch (c) {
    case 'r': return 1;
    case 'b': return 4;
    case 'B': return 0x40;
    case 'x': return 0xC0;
    // The digit '0' has no case of its own, so a mistyped letter also reads as no modifier.
    default: return 0;
    }
}

// The map, its derived tile modes and the brush are globals shared by all helpers here, so each
// test draws its map before it sets the brush and paints.
class EditorFill : public MapFixture {
  protected:
    void SetUp() override {
        MapFixture::SetUp();
        // The brush lives in this widget: brush() writes through the pointer, so it has to exist
        // before any test paints.
        sbtilelist = Tgui_tilelist::Create(nullptr, 0, 0, 5, 15);
    }
    // The map of the picture's size: frames by digit, modifiers by letter.
    void drawmap(const picture& frames, const picture& mods = {}) {
        // newmap takes the highest indices, not the counts: a picture of two rows of three letters
        // becomes newmap(2, 1). The size comes from the first row, so every row must be at least
        // that long.
        newmap(int(frames[0].size()) - 1, int(frames.size()) - 1);
        for (int y = 0; y <= mapheight; ++y)
            for (int x = 0; x <= mapwidth; ++x) {
                mapframe.at(x, y) = uint8_t(frames[size_t(y)][size_t(x)] - '0');
                if (!mods.empty()) mapmod.at(x, y) = modbyte(mods[size_t(y)][size_t(x)]);
            }
        // Brings the tile modes in line with the frames just written. stalemark depends on this,
        // since it tells a later refresh by a mode that no longer fits its frame.
        refreshtiles(1, 1, 1);
    }
    // Reads the map back in the layout drawmap takes, one digit per tile, so results compare
    // directly with pictures. This holds for frames 0 to 9 only.
    static picture frames() {
        picture out;
        for (int y = 0; y <= mapheight; ++y) {
            std::string row;
            for (int x = 0; x <= mapwidth; ++x) row += char('0' + mapframe.at(x, y));
            out.push_back(row);
        }
        return out;
    }
    // Leaves the blend record in sbtilelist->data alone; tests that paint a blend set its frame
    // themselves.
    void brush(int frame, uint8_t modifier) {
        sbtilelist->sel = frame;
        sbtilelist->modifier = modifier;
    }
    // Puts a wall frame on a tile without refreshing: its tile mode tells
    // whether the map was refreshed since.
    static void stalemark(int x, int y) {
        mapframe.at(x, y) = 1;
        // Were the tile a wall already, refreshed() would be true without any refresh.
        ASSERT_NE(maptile.at(x, y), mode_wall);
    }
    // Means something only for a tile that stalemark prepared and that still has frame 1.
    static bool refreshed(int x, int y) { return maptile.at(x, y) == mode_wall; }
};

TEST_F(EditorFill, RegionsAreConnectedThroughTheirSides) {
    struct Case {
        const char* what;
        picture map, mods;
        int x, y;
        int frame;
        uint8_t modifier;
        picture after;
    };
    // Start points are column, then row, counted from 0. In the rotation case all frames are 0,
    // but the fill from (0, 1) stops before column 2, where the modifier changes from 0 to 1,
    // which gives 3300 in both rows.
    const Case cases[] = {
        {"diagonal neighbours are not filled", {"100", "010", "001"}, {}, 0, 0, 5, 0, {"500", "010", "001"}},
        {"around an island",
         {"0000", "0110", "0010", "0000"},
         {},
         3,
         3,
         2,
         0,
         {"2222", "2112", "2212", "2222"}},
        {"a closed room stays as it is",
         {"11111", "10001", "11111", "00000"},
         {},
         0,
         3,
         6,
         0,
         {"11111", "10001", "11111", "66666"}},
        {"rotation splits a region", {"0000", "0000"}, {"00rr", "00rr"}, 0, 1, 3, 0, {"3300", "3300"}},
        {"brightness splits a region", {"0000", "0000"}, {"bb00", "0000"}, 0, 0, 3, 0, {"3300", "0000"}},
        {"the rotated region alone", {"0000", "0000"}, {"00rr", "000r"}, 3, 0, 7, 1, {"0077", "0007"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        drawmap(c.map, c.mods);
        brush(c.frame, c.modifier);
        EXPECT_EQ(edfill(c.x, c.y), 0);
        EXPECT_EQ(frames(), c.after);
        EXPECT_EQ(Ted_fill::queued(), 0u);
        // Every painted tile took the brush's modifier.
        for (int y = 0; y <= mapheight; ++y)
            for (int x = 0; x <= mapwidth; ++x)
                if (c.after[size_t(y)][size_t(x)] != c.map[size_t(y)][size_t(x)]) {
                    // Painted tiles are recognised by their changed frame, so a case's brush frame
                    // must not occur in its starting picture.
                    EXPECT_EQ(mapmod.at(x, y), c.modifier) << x << "," << y;
                }
    }
    // The same frame with another modifier: every tile is painted.
    drawmap({"444", "444"});
    // Frame 4 goes over frame 4, so pictures could not show the fill; the modifiers changing from
    // 0 to 2 do.
    brush(4, 2);
    edfill(1, 1);
    for (int y = 0; y <= 1; ++y)
        for (int x = 0; x <= 2; ++x) EXPECT_EQ(mapmod.at(x, y), 2) << x << "," << y;
}

// A brush that looks like the start tile paints nothing new and skips the
// refresh; only a differing blend record reaches the start tile.
TEST_F(EditorFill, ABrushEqualToTheTileChangesOnlyItsRecord) {
    drawmap({"000", "000"}, {"BBB", "BBB"});
    for (int x = 0; x <= 2; ++x)
        for (int y = 0; y <= 1; ++y) {
            // Each tile gets a record object of its own; with a shared one, the change at the
            // start tile would show on its neighbours too.
            mapdisplay.at(x, y) = std::make_shared<Tmap_d>();
            mapdisplay.at(x, y)->frame = 2;
        }
    brush(0, 0x40);
    // The brush now matches the tiles in frame 0 and modifier 0x40 and differs only in its record,
    // 5 against their 2.
    sbtilelist->data.frame = 5;
    stalemark(2, 1);
    edfill(0, 0);
    EXPECT_EQ(frames(), (picture{"000", "001"}));
    EXPECT_FALSE(refreshed(2, 1)) << "no refresh";
    EXPECT_EQ(mapdisplay.at(0, 0)->frame, 5);
    EXPECT_EQ(mapdisplay.at(1, 0)->frame, 2);
    EXPECT_EQ(mapdisplay.at(0, 1)->frame, 2);
    EXPECT_EQ(Ted_fill::queued(), 1u) << "the start stays queued until the next fill";
    brush(3, 0);
    // The entry left over from the first fill must not disturb this one. It paints the five tiles
    // that still have frame 0 and modifier 0x40, and stops at the 1 that stalemark put at (2, 1).
    edfill(1, 0);
    EXPECT_EQ(Ted_fill::queued(), 0u);
    EXPECT_EQ(frames(), (picture{"333", "331"}));
}

TEST_F(EditorFill, AFillOffTheMapOnlyRefreshes) {
    // The valid range is 0 to 2 across and 0 to 1 down, so the first four starts lie one step
    // beyond each side. The last pair would overflow if a neighbour were computed before the range
    // check.
    for (const auto& [x, y] : {std::pair{-1, 0}, std::pair{0, -1}, std::pair{3, 0}, std::pair{0, 2},
                                std::pair{INT32_MIN, INT32_MAX}}) {
        SCOPED_TRACE(std::to_string(x) + "," + std::to_string(y));
        drawmap({"000", "000"});
        brush(4, 0);
        stalemark(2, 1);
        EXPECT_EQ(edfill(x, y), 0);
        // The single 1 comes from stalemark, not from the fill.
        EXPECT_EQ(frames(), (picture{"000", "001"}));
        EXPECT_TRUE(refreshed(2, 1));
    }
}

TEST_F(EditorFill, ABlendBrushGivesEachPaintedTileItsOwnRecord) {
    drawmap({"00", "01"});
    // Gives 0x45: the blend bit together with low bits, which must reach the tiles unchanged.
    brush(2, 0x40 | 0x05);
    sbtilelist->data.frame = 11;
    edfill(0, 0);
    EXPECT_EQ(frames(), (picture{"22", "21"}));
    ASSERT_TRUE(mapdisplay.at(0, 0) && mapdisplay.at(1, 0) && mapdisplay.at(0, 1));
    // Separate objects, so that editing the blend of one tile later does not change the other.
    EXPECT_NE(mapdisplay.at(0, 0), mapdisplay.at(1, 0));
    EXPECT_EQ(mapdisplay.at(1, 0)->frame, 11);
    EXPECT_EQ(mapmod.at(0, 1), 0x45);
    EXPECT_FALSE(mapdisplay.at(1, 1));
}

TEST_F(EditorFill, PaintingATileCopiesTheBrushsRecordOnlyForABlend) {
    struct Case {
        uint8_t modifier;
        bool record;
    } cases[] = {{0x40, true}, {0x4B, true}, {0xC0, false}, {0x80, false}, {0x03, false}};
    // A record is made where the top two bits are exactly 01. 0x4B & 0xC0 is 0x40 and gets one;
    // 0xC0 has both bits and 0x80 only the upper, so neither does.
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.modifier));
        // The new map must also drop the record of the case before, or the cases without a blend
        // would find one.
        drawmap({"00", "00"});
        brush(6, c.modifier);
        sbtilelist->data.frame = 9;
        edsettile(1, 0);
        EXPECT_EQ(mapframe.at(1, 0), 6);
        EXPECT_EQ(mapmod.at(1, 0), c.modifier);
        EXPECT_EQ(bool(mapdisplay.at(1, 0)), c.record);
        EXPECT_EQ(maptile.at(1, 0), mode_floor_dirt) << "no refresh";
    }
}

TEST_F(EditorFill, TheRectangleTakesCornersInAnyOrderAndStaysOnTheMap) {
    drawmap({"000000", "000000", "000000", "000000", "000000", "000000", "000000", "000000", "000000"});
    brush(1, 0);
    // The corners are sorted per axis and both ends count: columns 2 to 5 and rows 5 to 8, sixteen
    // tiles.
    edfillrect(5, 5, 2, 8);
    EXPECT_EQ(frames(), (picture{"000000", "000000", "000000", "000000", "000000", "001111", "001111",
                                 "001111", "001111"}));
    EXPECT_EQ(maptile.at(2, 5), mode_wall) << "refreshed";
    drawmap({"000", "000"});
    brush(3, 0);
    // Clipped to the 3 by 2 map, this leaves columns 0 to 1 of row 1.
    edfillrect(-5, 1, 1, 40);
    EXPECT_EQ(frames(), (picture{"000", "330"}));
    // The extremes cover the whole map; they must be clipped before any loop or difference uses
    // them.
    edfillrect(INT32_MAX, INT32_MIN, INT32_MIN, INT32_MAX);
    EXPECT_EQ(frames(), (picture{"333", "333"}));
}

} // namespace
} // namespace fw::testing
