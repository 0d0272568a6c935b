// Tile modes, tileset cutting and the tileset information files.
#include "mapfixture.h"

namespace fw::testing {
namespace {

using Tiles = MapFixture;

TEST_F(Tiles, ModeNamesAndClasses) {
    EXPECT_EQ(tilemodename(14), "Floor - Water");
    EXPECT_EQ(tilemodename(5), "Unknown Behavior");
    EXPECT_EQ(tilemodename(7), "Unknown Behavior");
    EXPECT_EQ(tilemodename(53), "Deadly - Abyss");
    EXPECT_EQ(tileclass[mode_floor_water], 1);
    EXPECT_EQ(tileclass2[mode_floor_water], 0);
    EXPECT_EQ(tileclass[mode_deadly_toxic], -1);
    EXPECT_EQ(tileclass2[mode_wall_noshadow], 3);
    EXPECT_EQ(tileclass2[5], 1);
    EXPECT_EQ(tileclass[5], 0);
    EXPECT_EQ(tileclassof(60), 0);
    EXPECT_EQ(tileclassof(-1), 0);
    EXPECT_EQ(tileclass2of(255), 0);
}

TEST_F(Tiles, SubtileZones) {
    EXPECT_EQ(subtile(37, 60), 8);
    EXPECT_EQ(subtile(31, 0), 3);
    EXPECT_EQ(subtile(0, 0), 1);
    EXPECT_EQ(subtile(16, 16), 5);
    EXPECT_EQ(subtile(4, 27), 4);
    EXPECT_EQ(subtile(28, 28), 9);
}

TEST_F(Tiles, TilesetsAreCutIntoWholeTiles) {
    maketileset("odd.png", 320, 100);
    ASSERT_EQ(loadtiles("odd.png"), 1);
    EXPECT_EQ(tilecount, 29);
    EXPECT_EQ(tilemode.size(), 30u);
    EXPECT_EQ(tileset, "odd.png");

    maketileset("huge.png", 1024, 512);
    ASSERT_EQ(loadtiles("huge.png"), 1);
    EXPECT_EQ(tilecount, 255);
    EXPECT_TRUE(printed("exceeds the limit of 256 tiles! Ignoring excess tiles (256)!"));

    maketileset("tiny.png", 31, 200);
    EXPECT_EQ(loadtiles("tiny.png"), 0);
    EXPECT_EQ(loadtiles("missing.png"), 0);
    EXPECT_EQ(loadtiles("../gfx/tiles/odd.png"), 0);
    EXPECT_EQ(tileset, "");
    EXPECT_EQ(tilecount, 0);
    EXPECT_TRUE(tilemode.empty());
}

TEST_F(Tiles, InformationFilesOfBothVersions) {
    ASSERT_EQ(loadtiles("fixture.png"), 1);
    // Version 1: decimal lines; 7 names no mode and keeps the tile's mode; a ninth value has no tile.
    files::writefile(
        "gfx/tiles/fixture.inf",
        "Tallowmere's Ferrowind Tileset Informations\r\n1\r\n7\r\n14\r\nx\r\n53\r\n5\r\n16\r\n2\r\n13\r\n");
    tilemode.assign(8, 11);
    EXPECT_EQ(loadtileinfo(), 1);
    EXPECT_EQ(tilemode, (std::vector<int>{1, 11, 14, 0, 53, 11, 16, 2}));

    // Version 2 written and read back.
    tilemode = {10, 1, 2, 14, 50, 15, 3, 16};
    EXPECT_EQ(savetileinfo(), 1);
    EXPECT_EQ(readall("gfx/tiles/fixture.inf"),
              std::string("Tallowmere's Ferrowind Tileset Informations V 2.0\r\n") +
                  "\x0A\x01\x02\x0E\x32\x0F\x03\x10");
    tilemode.assign(8, 0);
    EXPECT_EQ(loadtileinfo(), 1);
    EXPECT_EQ(tilemode, (std::vector<int>{10, 1, 2, 14, 50, 15, 3, 16}));

    files::writefile("gfx/tiles/fixture.inf", "Something else\r\n\x01");
    tilemode.assign(8, 4);
    EXPECT_EQ(loadtileinfo(), -1);
    EXPECT_EQ(tilemode, std::vector<int>(8, 4));
    files::deletefile("gfx/tiles/fixture.inf");
    EXPECT_EQ(loadtileinfo(), 0);
}

TEST_F(Tiles, NewEditorMap) {
    EXPECT_EQ(loadtileset(-2, 5000, "fixture.png"), 0);
    EXPECT_EQ(mapwidth, 2);
    EXPECT_EQ(mapheight, 999);
    EXPECT_EQ(maptile.width(), 3);
    EXPECT_EQ(maptile.at(2, 999), mode_floor_dirt);
}

TEST_F(Tiles, DisplayRecordsCopyAndCompare) {
    Tmap_d a, b;
    a.frame = 3;
    a.r = 9;
    EXPECT_EQ(Tmap_d::comp(&a, &b), 0);
    Tmap_d::copy(a, b);
    EXPECT_EQ(Tmap_d::comp(&a, &b), 1);
    EXPECT_EQ(Tmap_d::comp(nullptr, nullptr), 1);
    Tmap_d zero;
    EXPECT_EQ(Tmap_d::comp(nullptr, &zero), 1);
    EXPECT_EQ(Tmap_d::comp(&a, nullptr), 0);
    a.reset();
    EXPECT_EQ(Tmap_d::comp(&a, nullptr), 1);
}

TEST_F(Tiles, RefreshMarksZonesAndShadows) {
    newmap(9, 9, 0);
    mapframe.at(2, 3) = 1; // wall left of (3, 3)
    mapframe.at(3, 2) = 1; // wall above
    mapframe.at(2, 2) = 2; // obstacle diagonally
    mapframe.at(6, 6) = 1; // wall diagonally from (7, 7) only
    mapframe.at(0, 5) = 1;
    addentity(ent_info_t, 8, 8);
    Te& gate = addentity(ent_info_teamgate, 0, 0);
    gate.ints = {2, 1};
    Te& wall = addentity(ent_func_dynwall, 5, 0);
    wall.ints[1] = 4;
    wall.ints[0] = 3; // a water tile
    Te& tel = addentity(ent_func_teleport, 4, 4);
    tel.ints[0] = 9;
    tel.ints[1] = 0;
    refreshtiles(1, 1, 1);
    EXPECT_EQ(mapshadow.at(3, 3), 10);
    EXPECT_EQ(mapshadow.at(7, 7), 4);
    EXPECT_EQ(mapshadow.at(0, 6), -1); // column 0 never has a shadow
    EXPECT_EQ(mapentity.at(6, 6), 1);
    EXPECT_EQ(mapentity.at(9, 9), 1);
    EXPECT_EQ(mapentity.at(5, 5), 0);
    EXPECT_EQ(mapentity.at(1, 0), 1);
    EXPECT_EQ(mapentity.at(2, 0), 0);
    EXPECT_EQ(mapentity.at(9, 0), -1);
    EXPECT_EQ(maptile.at(5, 0), mode_floor_water);
    EXPECT_EQ(inmap(9, 9), 1);
    EXPECT_EQ(inmap(10, 0), 0);
    EXPECT_EQ(inmap(-1, 0), 0);
}

// Zone marks are the same whether the zones are few and small or many and
// large (the loader takes up to 50000 entities from a map a server sends;
// marking each zone cell by cell would stall the client for minutes).
TEST_F(Tiles, ManyLargeZonesMarkLikeFewSmallOnes) {
    struct zone {
        int typ, x, y, i0, i1; // i0, i1: the area's size for gates and hurt areas
    };
    const zone zones[] = {
        {ent_info_t, 1, 1, 0, 0},
        {ent_info_rescuepoint, 8, 6, 0, 0},
        {ent_info_teamgate, 4, 5, 3, 2},
        {ent_env_hurt, -3, 6, 5, 9},
        {ent_env_hurt, 9, 0, 0, 0},
        {ent_info_botnode, 6, 2, 0, 0},
        {ent_info_ct, -2000000000, 3, 0, 0},
        {ent_env_hurt, 30, 30, 4, 4},
    };
    newmap(9, 7, 0);
    auto expected = [&](int x, int y) {
        for (const auto& z : zones) {
            const int64_t r = entflags[z.typ];
            int64_t x1 = z.x, y1 = z.y, x2 = z.x, y2 = z.y;
            if (r > 0) {
                x1 -= r, y1 -= r, x2 += r, y2 += r;
            } else if (z.typ == ent_info_teamgate || z.typ == ent_env_hurt) {
                x2 += std::max(z.i0, 1) - 1;
                y2 += std::max(z.i1, 1) - 1;
            }
            if (x >= x1 && x <= x2 && y >= y1 && y <= y2) return 1;
        }
        return 0;
    };
    // Once each zone alone (marked cell by cell), once each zone 20 times
    // (more cells than the map has: counted over the whole grid at once).
    for (int copies : {1, 20}) {
        SCOPED_TRACE(copies);
        Te::freeall();
        for (int c = 0; c < copies; ++c)
            for (const auto& z : zones) {
                Te& e = addentity(z.typ, z.x, z.y);
                if (z.typ == ent_env_hurt) {
                    e.ints[2] = z.i0;
                    e.ints[3] = z.i1;
                } else {
                    e.ints[0] = z.i0;
                    e.ints[1] = z.i1;
                }
            }
        refreshtiles(1, 1, 1);
        for (int x = 0; x <= 9; ++x)
            for (int y = 0; y <= 7; ++y) EXPECT_EQ(mapentity.at(x, y), expected(x, y)) << x << "," << y;
    }

    // Thousands of zones as large as the largest map.
    newmap(1000, 1000, 0);
    for (int i = 0; i < 3000; ++i) {
        Te& e = addentity(i % 2 ? ent_env_hurt : ent_info_teamgate, i % 7, 0);
        e.ints[i % 2 ? 2 : 0] = 2000000000;
        e.ints[i % 2 ? 3 : 1] = 2000000000;
    }
    refreshtiles(1, 0, 1);
    EXPECT_EQ(mapentity.at(0, 0), 1);
    EXPECT_EQ(mapentity.at(1000, 1000), 1);
    EXPECT_EQ(mapentity.at(6, 999), 1);
}

} // namespace
} // namespace fw::testing
