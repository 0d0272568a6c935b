// Reshaping the map (resize and shift), the brush on tiles that carry a
// display record, and the blend dialog's direction buttons and docking, on
// small maps without a window.
#include "editor/dialogs.h"
#include "editor/editor.h"
#include "editor/edtools.h"
#include "hud/radar.h"
#include "world/mapfixture.h"
#include "world/particles.h"

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace fw::testing {
namespace {

class EditorPaint : public MapFixture {
  protected:
    void SetUp() override {
        MapFixture::SetUp();
        sbtilelist = Tgui_tilelist::Create(nullptr, 0, 0, 5, 15);
        // Highest indices again: the map is 5 tiles wide and 4 high, the size the resize cases
        // start from.
        newmap(4, 3);
    }
    // Marks tile (x, y) with a frame, a modifier and a display record of
    // the same number.
    static std::shared_ptr<Tmap_d> mark(int x, int y, int n) {
        // The number should stay below 64, so that it does not run into the blend bits: 5 gives
        // modifier 0x45. The returned pointer lets a test check that a tile still holds the very
        // same record, not an equal copy.
        mapframe.at(x, y) = uint8_t(n);
        mapmod.at(x, y) = uint8_t(0x40 | n);
        auto record = std::make_shared<Tmap_d>();
        record->frame = uint8_t(n);
        mapdisplay.at(x, y) = record;
        return record;
    }
    static Te& entity(int typ, int x, int y) {
        Te& e = Te::add();
        e.typ = typ;
        e.x = x;
        e.y = y;
        return e;
    }
};

TEST_F(EditorPaint, ResizeTakesAbsoluteSidesWithinThreeToAThousand) {
    struct Case {
        // The request counts tiles while the result is in highest indices. For -20 by 2 the width
        // becomes 20 and the height is raised to 3, so the map ends at 19 and 2. INT_MIN has no
        // positive counterpart in an int, yet must still end at the upper limit.
        int w, h, check;
        int result, width, height; // highest indices after the call
    } cases[] = {
        {-20, 2, 0, 0, 19, 2},
        {5000, 5000, 0, 0, 999, 999},
        {INT_MIN, INT_MIN + 1, 0, 0, 999, 999},
        {0, -3, 0, 0, 2, 2},
        {5, 4, 0, 0, 4, 3},   // the size it has: nothing changes
        {5, 4, 1, 0, 4, 3},   // also with the check flag
        {-5, -4, 1, 0, 4, 3}, // the same size given negative
        {6, 4, 1, 1, 4, 3},   // another size with the check flag: only asked
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + " x " + std::to_string(c.h) + " check " + std::to_string(c.check));
        newmap(4, 3);
        // Tile (2, 1) lies inside even the smallest result, 3 by 3, so its record has to survive
        // every case.
        const auto record = mark(2, 1, 5);
        // Cleared so that a minimap found after the call can only come from that call.
        minimapimage.reset();
        EXPECT_EQ(edresize(c.w, c.h, c.check), c.result);
        EXPECT_EQ(mapwidth, c.width);
        EXPECT_EQ(mapheight, c.height);
        // Both grids must hold exactly width times height tiles; a grid left at its old size would
        // be indexed wrongly afterwards.
        for (const auto* g : {&mapframe.data(), &mapmod.data()}) EXPECT_EQ(g->size(), size_t(c.width + 1) * size_t(c.height + 1));
        EXPECT_EQ(maptile.width(), c.width + 1);
        EXPECT_EQ(mappath.height(), c.height + 1);
        EXPECT_EQ(mapdisplay.at(2, 1), record) << "the same record stays on its tile";
        const bool changed = c.width != 4 || c.height != 3;
        EXPECT_EQ(bool(minimapimage), changed) << "the minimap is rebuilt only after a change";
        EXPECT_EQ(bigmap, c.width >= 100 ? 1 : 0) << "the lightmap is made for the new size";
    }
}

TEST_F(EditorPaint, GrowingKeepsEverythingAndShrinkingDropsWhatLiesBeyond) {
    const auto inner = mark(1, 1, 3);
    // The last tile of the old map: growing has to keep it, shrinking to 3 by 3 has to drop it.
    const auto corner = mark(4, 3, 6);
    Te& e = entity(ent_info_t, 4, 3);
    ASSERT_EQ(edresize(8, 7, 0), 0);
    EXPECT_EQ(mapframe.at(1, 1), 3);
    EXPECT_EQ(mapmod.at(4, 3), 0x46);
    EXPECT_EQ(mapdisplay.at(1, 1), inner);
    EXPECT_EQ(mapdisplay.at(4, 3), corner);
    // The last tile of the grown map.
    EXPECT_EQ(mapframe.at(7, 6), 0) << "new tiles are empty";
    EXPECT_EQ(mapmod.at(5, 3), 0);
    EXPECT_FALSE(mapdisplay.at(5, 3));
    EXPECT_EQ(maptile.at(1, 1), fixturemodes[3]) << "refreshed";

    ASSERT_EQ(edresize(3, 3, 0), 0);
    EXPECT_EQ(mapwidth, 2);
    EXPECT_EQ(mapframe.at(1, 1), 3);
    EXPECT_EQ(mapdisplay.at(1, 1), inner);
    // Three by three: the record grid shrinks along with the others, so the corner's record is not
    // kept in it.
    EXPECT_EQ(mapdisplay.data().size(), 9u);
    // Column 4 is now off the map, whose last column is 2; the entity is neither moved nor
    // deleted.
    EXPECT_EQ(e.x, 4) << "entities stay where they are";
    EXPECT_EQ(Te::count(-1), 1);
    EXPECT_EQ(tileset, "fixture.png");
}

TEST_F(EditorPaint, ShiftMovesTilesRecordsEntitiesAndTeleportTargets) {
    struct Case {
        int dx, dy;
    } cases[] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.dx) + ", " + std::to_string(c.dy));
        newmap(4, 3, 1);
        // Without this the decals of earlier cases would be painted again and counted at the end.
        Te::freeall();
        // One step from (2, 1) in any of the four directions still lies on the map, so the tile
        // can be found again in each case.
        const auto record = mark(2, 1, 7);
        // Starts in the corner, so a shift left or up takes it to -1. The first two ints are its
        // target and move along; the third must not.
        Te& port = entity(ent_func_teleport, 0, 0);
        port.ints[0] = 3;
        port.ints[1] = 2;
        port.ints[2] = 9;
        Te& other = entity(ent_info_ct, 2, 2);
        other.ints[0] = 3;
        entity(ent_env_decal, 1, 1);
        edshift(c.dx, c.dy);
        EXPECT_EQ(mapframe.at(2 + c.dx, 1 + c.dy), 7);
        EXPECT_EQ(mapmod.at(2 + c.dx, 1 + c.dy), 0x47);
        EXPECT_EQ(mapdisplay.at(2 + c.dx, 1 + c.dy), record) << "the record moves with its tile";
        EXPECT_FALSE(mapdisplay.at(2, 1));
        // The row or column the map moved away from is empty.
        const int edgex = c.dx > 0 ? 0 : c.dx < 0 ? mapwidth : 1;
        // A horizontal shift looks at the vacated column in row 1, a vertical one at the vacated
        // row in column 1. A shift by dx = -1 checks (4, 1), one by dy = 1 checks (1, 0).
        const int edgey = c.dy > 0 ? 0 : c.dy < 0 ? mapheight : 1;
        EXPECT_EQ(mapframe.at(edgex, edgey), 0);
        EXPECT_EQ(mapmod.at(edgex, edgey), 0);
        EXPECT_EQ(port.x, c.dx) << "not clipped";
        EXPECT_EQ(port.y, c.dy);
        EXPECT_EQ(port.ints[0], 3 + c.dx);
        EXPECT_EQ(port.ints[1], 2 + c.dy);
        EXPECT_EQ(port.ints[2], 9);
        EXPECT_EQ(other.ints[0], 3) << "only a teleporter's target moves";
        EXPECT_EQ(maptile.at(2 + c.dx, 1 + c.dy), fixturemodes[7]) << "refreshed";
        // The decal is painted anew where its entity moved, and only there.
        std::vector<std::pair<float, float>> decalsat;
        // All layers are searched, so the check does not depend on which one holds decals.
        // Positions are pixels at tile centres: after dx = 1 the decal belongs at (2 * 32 + 16, 1
        // * 32 + 16) = (80, 48). Exactly one entry is expected, so the old one at (48, 48) has to
        // be gone.
        for (Tplist& layer : plists)
            layer.each([&](Tp& p) {
                if (p.typ == 10) decalsat.emplace_back(p.x, p.y);
            });
        EXPECT_EQ(decalsat, (std::vector<std::pair<float, float>>{
                                {float((1 + c.dx) * 32 + 16), float((1 + c.dy) * 32 + 16)}}));
        ASSERT_TRUE(minimapimage);
    }
}

TEST_F(EditorPaint, ShiftingFarKeepsEntitiesInTheIntRange) {
    // Both coordinates already sit at the limit towards which the shift pushes them. A plain
    // addition would overflow, which is undefined for int, so the result has to stop at the limit,
    // as does the teleport target.
    Te& e = entity(ent_func_teleport, INT_MAX, INT_MIN);
    e.ints[0] = INT_MAX;
    edshift(1, -1);
    EXPECT_EQ(e.x, INT_MAX);
    EXPECT_EQ(e.y, INT_MIN);
    EXPECT_EQ(e.ints[0], INT_MAX);
}

TEST_F(EditorPaint, ABlendBrushRefreshesAnExistingRecordAndOthersKeepIt) {
    struct Case {
        uint8_t modifier;
        int frame; // of the tile's record afterwards
    } cases[] = {{0x40, 12}, {0x47, 12}, {0xC0, 4}, {0x80, 4}, {0x00, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.modifier));
        // A fresh record with frame 4 each time, so the 12 written by an earlier blend case does
        // not carry over.
        const auto record = mark(1, 1, 4);
        sbtilelist->sel = 2;
        sbtilelist->modifier = c.modifier;
        sbtilelist->data.frame = 12;
        edsettile(1, 1);
        // The object is updated in place, so whoever else holds the pointer sees the new frame.
        EXPECT_EQ(mapdisplay.at(1, 1), record) << "the tile keeps its record object";
        // A brush without a blend leaves the record as it was, even though the tile's new modifier
        // no longer marks a blend.
        EXPECT_EQ(record->frame, c.frame);
        EXPECT_EQ(mapmod.at(1, 1), c.modifier);
    }
}

TEST_F(EditorPaint, BlendDirectionsAndDocking) {
    // The docked positions checked below follow from this size.
    blendwin.w = 200;
    blendwin.h = 160;
    for (size_t i = 0; i < blenddirs.size(); ++i) blenddirs[i] = Tgui_ibtn::Create(&blendwin, 0, 0, 0, "");
    blendtype = Tgui_combo::Create(&blendwin, {"a", "b"}, 5, 0, 100);
    blendok = Tgui_btn::Create(&blendwin, "ok", 0, 0, 50, 20);
    blendcancel = Tgui_btn::Create(&blendwin, "cancel", 0, 0, 50, 20);
    // One digit per button in index order, so a single comparison also shows that the previously
    // chosen button was released.
    auto selected = [] {
        std::string s;
        for (const auto& b : blenddirs) s += char('0' + b->sel);
        return s;
    };
    edtool(4);
    EXPECT_EQ(selected(), "000010000");
    edtool(8);
    EXPECT_EQ(selected(), "000000001");
    // One past the last index, 8.
    edtool(9);
    EXPECT_EQ(selected(), "000000000") << "no such button: none";

    edsidebar(1);
    EXPECT_EQ(blendwin.x, 283);
    EXPECT_EQ(blendwin.y, 158);
    EXPECT_EQ(blendtype->y, 105);
    EXPECT_EQ(blendok->visible, 1);
    EXPECT_EQ(blendcancel->visible, 1);
    // Any value but 1 docks. The window is not undocked between rounds, so docking it again must
    // not move it further.
    for (int docked : {0, 2, -1}) {
        SCOPED_TRACE(docked);
        edsidebar(docked);
        EXPECT_EQ(blendwin.x, 152);
        // With a height of 160, only the lowest 22 rows stay below the top of the screen. The
        // combo therefore moves near the window's bottom edge, to y 137.
        EXPECT_EQ(blendwin.y, -138);
        EXPECT_EQ(blendtype->y, 160 - 3 - 20);
        EXPECT_EQ(blendok->visible, 0);
        EXPECT_EQ(blendcancel->visible, 0);
    }
}

} // namespace
} // namespace fw::testing
