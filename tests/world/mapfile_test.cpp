// The map file: the writer's exact bytes, round trips, and every kind of
// damaged or hostile file a peer could send.
#include "mapfixture.h"

#include "base/color.h"
#include "base/state.h"
#include "base/text.h"
#include "core/settings.h"
#include "online/vorx.h"
#include "platform/gfx.h"
#include "world/mapimages.h"

#include <filesystem>
#include <functional>

namespace fw::testing {
namespace {

// Writes map files field by field, independently of the program's writer.
struct rawmap {
    // The loader looks for the title text inside this line, so extra words around it do no harm:
    // "xx Tallowmere's Ferrowind Map File yy" still loads, while a line without it is refused.
    std::string header = "Tallowmere's Ferrowind Map File (max)";
    // Ten single bytes. Byte 0 carries back_scrolltile, and byte 1 must be exactly 1 for the
    // modifier field to be read; with 2 the loader goes straight on to the entity count.
    uint8_t hbytes[10] = {};
    int32_t hints[10] = {0, 51};
    std::string author = "someone";
    std::string code = "1x7$000000%0";
    std::string tileset = "fixture.png";
    // The highest frame number, not a count: one more mode byte than this follows the marker, so 7
    // goes with the eight bytes in `modes`. Change the two together or all later fields shift.
    int tilecountbyte = 7;
    // Highest column and row index, as in mapwidth and mapheight: 2 and 1 mean three columns by
    // two rows, six tiles.
    int32_t w = 2, h = 1;
    std::string background;
    int32_t scroll[2] = {0, 0};
    uint8_t rgb[3] = {1, 2, 3};
    std::string marker{mapmarker};
    std::string modes = std::string("\x0A\x01\x02\x0E\x32\x0F\x03\x10", 8);
    std::string frames; // (w+1)*(h+1) bytes; filled with 0 when empty
    std::string mods;   // field 16 as written; header byte [1] decides if it is read
    int32_t entitycount = 0;
    std::string entities;

    // Little-endian, lowest byte first: 51 becomes 33 00 00 00 and -2 becomes FE FF FF FF. The
    // value goes through uint32_t so that negative numbers shift as plain bits.
    static std::string i32(int32_t v) {
        std::string s;
        for (int i = 0; i < 4; ++i) s += static_cast<char>((static_cast<uint32_t>(v) >> (8 * i)) & 0xFF);
        return s;
    }
    // One entity record: name line, type byte, x, y, an empty text line, then ten pairs of an
    // integer and a text line. With a one-letter name it takes 94 bytes: 14 up to the pairs and 8
    // for each pair.
    static std::string entity(const std::string& name, int typ, int x, int y) {
        std::string s = name + "\r\n" + static_cast<char>(typ) + i32(x) + i32(y) + "\r\n";
        for (int i = 0; i < 10; ++i) s += i32(i) + "s" + std::to_string(i) + "\r\n";
        return s;
    }
    // Puts the fields together in file order without checking them, so a case can make them
    // contradict each other. Ten text lines follow the header integers: the author and nine empty
    // ones.
    std::string bytes() const {
        std::string s = header + "\r\n";
        for (uint8_t b : hbytes) s += static_cast<char>(b);
        for (int32_t v : hints) s += i32(v);
        s += author + "\r\n";
        for (int i = 1; i < 10; ++i) s += "\r\n";
        s += code + "\r\n" + tileset + "\r\n";
        s += static_cast<char>(tilecountbyte);
        s += i32(w) + i32(h) + background + "\r\n" + i32(scroll[0]) + i32(scroll[1]);
        for (uint8_t c : rgb) s += static_cast<char>(c);
        s += marker + "\r\n" + modes;
        // Default frames are all 0, with sizes capped at 1000 as in the loader, so a huge width
        // makes no huge string. A height below -1 would turn the product into an enormous size, so
        // such a case must set `frames` itself.
        s += frames.empty()
                 ? std::string(static_cast<size_t>(std::min(w, 1000) + 1) * (std::min(h, 1000) + 1), '\0')
                 : frames;
        s += mods + i32(entitycount) + entities;
        return s;
    }
};

using MapFile = MapFixture;

// Compares the writer's output byte for byte with rawmap, which shares no code with it. Each value
// differs from rawmap's default where it can, so that a swapped or forgotten field shows up.
TEST_F(MapFile, WriterPutsTheFieldsInOrder) {
    newmap(2, 1, 0);
    mapframe.at(1, 0) = 3;
    mapframe.at(2, 1) = 5;
    back_img = "sky.png";
    back_scrollx = -2;
    back_scrolly = 7;
    back_rgb = {1, 2, 3};
    back_scrolltile = 1;
    fw::cfg::name = "someone";
    Te& e = addentity(ent_info_t, 1, 1);
    e.name = "spawn";
    for (int i = 0; i < 10; ++i) {
        e.ints[static_cast<size_t>(i)] = i;
        // Appended: a literal + a temporary string draws a false warning from GCC 12 (GCC bug 105329).
        e.strs[static_cast<size_t>(i)] = std::string("s").append(std::to_string(i));
    }
    ASSERT_EQ(savemap("m"), 1);

    // No tile has a modifier here, so header byte 1 stays 0 and no modifier field is expected.
    rawmap r;
    r.hbytes[0] = 1;
    r.hints[0] = 123456;
    r.code = "2x7$101112%123456";
    r.background = "sky.png";
    r.scroll[0] = -2;
    r.scroll[1] = 7;
    // Frames are stored column by column, at index x * (h + 1) + y: tile (1, 0) is 1 * 2 + 0 = 2
    // and tile (2, 1) is 2 * 2 + 1 = 5. The length is given because the string contains zero
    // bytes.
    r.frames = std::string("\0\0\x03\0\0\x05", 6);
    r.entitycount = 1;
    r.entities = rawmap::entity("spawn", 0, 1, 1);
    EXPECT_EQ(readall("maps/m.map"), r.bytes());
    EXPECT_EQ(mapcode, "2x7$101112%123456");
    // The same bytes made in memory.
    std::string bytes;
    EXPECT_EQ(savemapbytes(bytes), 1);
    EXPECT_EQ(bytes, r.bytes());
}

// Covers the modifier kinds, with and without a display record, and entities with triggers and
// texts. Loading and saving again must give the same bytes, so anything the loader drops or
// changes is noticed.
TEST_F(MapFile, SaveLoadSaveGivesTheSameBytes) {
    newmap(6, 4, 0);
    for (int x = 0; x <= 6; ++x)
        for (int y = 0; y <= 4; ++y) mapframe.at(x, y) = static_cast<uint8_t>((x * 3 + y) % 8);
    // The low two bits are the rotation and the brightness level sits above them: 5 << 2 is 20,
    // level 5 of 10.
    mapmod.at(1, 1) = modrotate90 | (5 << 2);
    mapmod.at(2, 2) = modkind_blend | 2;
    mapdisplay.at(2, 2) = std::make_shared<Tmap_d>();
    mapdisplay.at(2, 2)->frame = 17;
    mapmod.at(3, 3) = modkind_color;
    mapdisplay.at(3, 3) = std::make_shared<Tmap_d>();
    mapdisplay.at(3, 3)->r = 9;
    mapdisplay.at(3, 3)->overlay = 4;
    mapmod.at(4, 1) = modkind_blend; // no record: written as frame 0
    mapmod.at(5, 1) = modkind_color; // no record: written as 255, 255, 255, 0
    mapmod.at(6, 0) = modkind_text;
    Te& a = addentity(ent_info_ct, 2, 3);
    a.trigger = "door,light";
    a.strs[9] = "last";
    Te& b = addentity(ent_func_dynwall, 4, 2);
    b.name = "door";
    b.ints[1] = 4;
    vorxuserid = 77;
    fw::cfg::name = "Maker";
    ASSERT_EQ(savemap("round"), 1);
    const std::string first = readall("maps/round.map");
    // Cleared before loading so that the 77 checked below can only come from the file. It is set
    // again before the second save, because the writer stores the current user's id.
    vorxuserid = 0;

    freemap();
    ASSERT_EQ(loadmap("round"), 1) << maperror;
    EXPECT_EQ(mapauthor, "Maker");
    EXPECT_EQ(mapauthorid, 77);
    EXPECT_EQ(mapsavetime, 123456);
    ASSERT_EQ(Te::count(-1), 2);
    EXPECT_EQ(Te::get(2, 3)->trigger, "door,light");
    EXPECT_EQ(Te::get(2, 3)->strs[9], "last");
    // Loading also fills the start copies from which the round reset rebuilds the entities.
    EXPECT_EQ(entlist_start.size(), 2u);
    // A tile saved without a record comes back with one holding the default values. That changes
    // the memory but not the bytes of the next save.
    ASSERT_TRUE(mapdisplay.at(4, 1));
    EXPECT_EQ(mapdisplay.at(4, 1)->frame, 0);
    ASSERT_TRUE(mapdisplay.at(5, 1));
    EXPECT_EQ(mapdisplay.at(5, 1)->r, 255);
    EXPECT_EQ(mapdisplay.at(5, 1)->overlay, 0);
    EXPECT_FALSE(mapdisplay.at(6, 0));
    EXPECT_EQ(mapmod.at(6, 0), modkind_text);

    vorxuserid = 77;
    ASSERT_EQ(savemap("round"), 1);
    vorxuserid = 0;
    EXPECT_EQ(readall("maps/round.map"), first);
}

// A case of the loader's table: a file made from the raw writer after a
// change, whether it loads, and what must hold afterwards.
struct loadcase {
    const char* what;
    std::function<void(rawmap&)> change;
    int result;
    // Runs after the load, against the globals it left behind. It may be null when the result and
    // the console check are enough.
    std::function<void()> check;
};

TEST_F(MapFile, LoaderCases) {
    // Each case starts from a valid map of three by two tiles, all frame 0, and changes only what
    // it tests. That way a refusal points to the changed field.
    const loadcase cases[] = {
        {"writer's header", [](rawmap&) {}, 1, [] { EXPECT_EQ(mapwidth, 2); }},
        {"header inside other text", [](rawmap& r) { r.header = "xx Tallowmere's Ferrowind Map File yy"; }, 1,
         nullptr},
        {"no header", [](rawmap& r) { r.header = "Some Other File"; }, 0,
         [] { EXPECT_EQ(maperror, "'maps/c.map' is no valid fwnd map file"); }},
        {"wrong marker", [](rawmap& r) { r.marker = "other"; }, 0,
         [] { EXPECT_EQ(maperror, "'maps/c.map' is no valid fwnd map file (!)"); }},
        {"width 5000 reads 1001 columns",
         [](rawmap& r) {
             // The width is cut to 1000, so 1001 columns of two rows are read: 2002 bytes, all
             // frame 1. The wall at (1000, 1) shows that the last of them reached the grid.
             r.w = 5000;
             r.frames = std::string(1001 * 2, '\x01');
         },
         1,
         [] {
             EXPECT_EQ(mapwidth, 1000);
             EXPECT_EQ(maptile.at(1000, 1), mode_wall);
         }},
        {"negative width",
         [](rawmap& r) {
             r.w = -1;
             r.frames = std::string(1, 'x'); // "x" draws a false warning from GCC 12 (GCC bug 105329)
         },
         0, [] { EXPECT_NE(maperror, ""); }},
        {"negative height",
         [](rawmap& r) {
             // Three columns times -4 rows would wrap to a huge length in bytes(), so the frames
             // have to be given.
             r.h = -5;
             r.frames = std::string(1, 'x'); // "x" draws a false warning from GCC 12 (GCC bug 105329)
         },
         0, nullptr},
        {"width 0 is one column", [](rawmap& r) { r.w = 0; }, 1, [] { EXPECT_EQ(maptile.width(), 1); }},
        {"more mode bytes than tiles",
         [](rawmap& r) {
             // Announces frames 0 to 9, so ten mode bytes are read, while tilecount still comes
             // from the tileset picture and stays 7.
             r.tilecountbyte = 9;
             r.modes += std::string("\x0B\x0C", 2);
         },
         1,
         [] {
             EXPECT_EQ(tilemode.size(), 10u);
             EXPECT_EQ(tilemode[9], mode_floor_step);
             EXPECT_EQ(tilecount, 7);
         }},
        {"frame beyond the tileset", [](rawmap& r) { r.frames = std::string("\0\0\0\0\0\x08", 6); }, 0,
         [] { EXPECT_EQ(maperror, "map or tileset is damaged/wrong"); }},
        {"mode bytes of 60 or more are ignored",
         [](rawmap& r) {
             // 0x3C is 60, the first value that is ignored, and 0xFF is the largest a byte can
             // hold.
             r.modes[1] = '\x3C';
             r.modes[2] = '\xFF';
         },
         1,
         [] {
             EXPECT_EQ(tilemode[1], 0); // the zeroed mode that loading the tileset gave
             EXPECT_EQ(tilemode[2], 0);
             EXPECT_EQ(tilemode[3], mode_floor_water);
             EXPECT_TRUE(printed("2 unknown tile mode(s)"));
         }},
        {"no field 16 when header byte 1 is 0", [](rawmap& r) { r.mods = std::string(6, '\x03'); }, 0,
         nullptr},
        {"field 16 when header byte 1 is 1",
         [](rawmap& r) {
             // Read column by column: 01 is a plain rotation, 40 05 a blend with frame 5, 80 01 02
             // 03 04 a colour with its overlay, C0 and a line end an empty text, then two plain
             // tiles: 13 bytes. In the case before, with byte 1 at 0, the 03 bytes are taken for
             // the entity count instead, 50529027, which is over the limit.
             r.hbytes[1] = 1;
             r.mods = std::string("\x01\x40\x05\x80\x01\x02\x03\x04\xC0\r\n\0\0", 13);
         },
         1,
         [] {
             EXPECT_EQ(mapmod.at(0, 0), 1);
             EXPECT_EQ(mapdisplay.at(0, 1)->frame, 5);
             EXPECT_EQ(mapdisplay.at(1, 0)->b, 3);
             EXPECT_EQ(mapdisplay.at(1, 0)->overlay, 4);
             EXPECT_FALSE(mapdisplay.at(1, 1));
         }},
        {"header byte 1 other than 1 means no field 16", [](rawmap& r) { r.hbytes[1] = 2; }, 1, nullptr},
        {"50000 entities announced", [](rawmap& r) { r.entitycount = 50000; }, 1,
         [] { EXPECT_EQ(Te::count(-1), 0); }},
        {"50001 entities announced", [](rawmap& r) { r.entitycount = 50001; }, 0,
         [] {
             EXPECT_TRUE(printed(
                 "LOAD MAP: WARNING 'maps/c.map' seems to be damaged (problem with loading all entities)"));
         }},
        {"negative entity count", [](rawmap& r) { r.entitycount = -3; }, 0, nullptr},
        {"entities missing at the end",
         [](rawmap& r) {
             r.entitycount = 3;
             r.entities = rawmap::entity("a", 0, 1, 1) + rawmap::entity("b", 1, 2, 1);
         },
         1, [] { EXPECT_EQ(Te::count(-1), 2); }},
        {"entity cut in the middle",
         [](rawmap& r) {
             // 20 of the second record's 94 bytes: its 14 leading bytes, the first integer and
             // "s0" without the line end. The incomplete entity is dropped and the whole one
             // before it stays.
             r.entitycount = 2;
             r.entities = rawmap::entity("a", 0, 1, 1) + fw::left(rawmap::entity("b", 1, 2, 1), 20);
         },
         1, [] { EXPECT_EQ(Te::count(-1), 1); }},
        {"entity type beyond the table",
         [](rawmap& r) {
             // Types 200 and 7 are unknown and 19 is known. The skipped records must still be read
             // to their end, or the third would start at the wrong byte.
             r.entitycount = 3;
             r.entities = rawmap::entity("a", 200, 1, 1) + rawmap::entity("b", 7, 1, 1) +
                          rawmap::entity("c", 19, 0, 0);
         },
         1,
         [] {
             EXPECT_EQ(Te::count(-1), 1);
             EXPECT_EQ(botnodes, 1);
             EXPECT_TRUE(printed("2 entities of unknown type"));
         }},
        {"entity far outside the map",
         [](rawmap& r) {
             // Positions outside the map are accepted and the entities kept, so code that marks
             // tiles around an entity has to cope with the extremes of int.
             r.entitycount = 2;
             r.entities = rawmap::entity("a", 5, -2000000000, 7) + rawmap::entity("b", 27, 2147483647, 0);
         },
         1, [] { EXPECT_EQ(Te::count(-1), 2); }},
        {"tileset outside gfx/tiles", [](rawmap& r) { r.tileset = "../../fixture.png"; }, 0,
         [] { EXPECT_EQ(maperror, "failed to load tiles '../../fixture.png' (not a name inside gfx/tiles)"); }},
        {"absolute tileset", [](rawmap& r) { r.tileset = "/etc/passwd"; }, 0, nullptr},
        {"missing tileset", [](rawmap& r) { r.tileset = "nothere.png"; }, 0,
         [] { EXPECT_EQ(maperror, "failed to load tiles 'nothere.png' (the file cannot be read)"); }},
        {"tileset that is no picture", [](rawmap& r) { r.tileset = "fixture.inf"; }, 0,
         [] { EXPECT_EQ(maperror, "failed to load tiles 'fixture.inf' (not a BMP, PNG or JPEG picture)"); }},
        {"background outside its folder is dropped", [](rawmap& r) { r.background = "../maps/c.map"; }, 1,
         [] { EXPECT_EQ(back_img, ""); }},
        {"background without a dot gets .jpg", [](rawmap& r) { r.background = "sky"; }, 1,
         [] { EXPECT_EQ(back_img, "sky.jpg"); }},
        {"background with a dot is kept", [](rawmap& r) { r.background = "sky.png"; }, 1,
         [] { EXPECT_EQ(back_img, "sky.png"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        rawmap r;
        c.change(r);
        ASSERT_TRUE(files::writefile("maps/c.map", r.bytes()));
        // Clears what the previous case left, so that the entity counts and console lines checked
        // below belong to this file alone.
        freemap();
        Te::freeall();
        conlines.clear();
        EXPECT_EQ(loadmap("c"), c.result) << maperror;
        if (c.result == 1)
            EXPECT_EQ(maperror, "");
        else
            EXPECT_TRUE(printed("LOAD MAP: "));
        if (c.check) c.check();
    }
}

// Files whose sizes would cost far more than their bytes are refused before
// the cost: the grids stay as the last map left them.
TEST_F(MapFile, HostileSizesAreRefusedBeforeAnythingIsMade) {
    struct Case {
        const char* what;
        std::function<void(rawmap&)> change;
        size_t size; // the file is extended (sparse, with zeros) to this size; 0 keeps it
        std::string error;
        bool preview; // the preview needs only the frames
    };
    const std::string damaged = "'maps/h.map' seems to be damaged";
    // One byte given as a character: a one-character literal draws a false
    // warning from GCC 12 (GCC bug 105329).
    const Case cases[] = {
        {"a short file claiming the largest map",
         [](rawmap& r) {
             // Claims 1001 * 1001 = 1002001 tiles but holds one frame byte. The loader has to
             // compare the claim with the bytes left before it makes the grids.
             r.w = r.h = 1000;
             r.frames.assign(1, 'x');
         },
         0, damaged, false},
        {"modifiers announced but missing",
         [](rawmap& r) {
             // Six tiles need at least six modifier bytes, but only this one and the four of the
             // entity count are left. The frames before them are complete, so the preview still
             // works.
             r.hbytes[1] = 1;
             r.mods.assign(1, '\x01');
         },
         0, damaged, true},
        {"a file over the size limit", [](rawmap&) {}, maxmapfilesize + 1,
         "'maps/h.map' is larger than 16777216 bytes", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        rawmap r;
        c.change(r);
        ASSERT_TRUE(files::writefile("maps/h.map", r.bytes()));
        if (c.size > 0) std::filesystem::resize_file("maps/h.map", c.size);
        freemap();
        // Makes grids of 3 by 3 to recognise afterwards. The unchanged rawmap would give 3 by 2,
        // so the height tells whether a refused load touched them.
        mapwidth = mapheight = 2;
        makemapgrids();
        EXPECT_EQ(loadmap("h"), 0);
        EXPECT_EQ(maperror, c.error);
        EXPECT_EQ(mapframe.width(), 3);
        EXPECT_EQ(mapframe.height(), 3);
        // The preview is kept when the same path is asked for again, and all cases use one file
        // name, so the remembered path must go first.
        previewpath.clear();
        loadmapheader("h");
        EXPECT_EQ(previewimg != nullptr, c.preview);
    }
}

TEST_F(MapFile, MissingAndOutsideNamesAreRefused) {
    EXPECT_EQ(loadmap("nothere"), 0);
    EXPECT_EQ(maperror, "'maps/nothere.map' does not exist");
    EXPECT_TRUE(printed(color_red + "LOAD MAP: 'maps/nothere.map' does not exist"));
    // A valid map outside the maps folder: the load below can only fail because of its name, not
    // its contents.
    files::writefile("secret.map", rawmap().bytes());
    EXPECT_EQ(loadmap("../secret"), 0);
    EXPECT_EQ(loadmap("/etc/passwd"), 0);
    newmap(2, 2);
    EXPECT_EQ(savemap("../escaped"), 0);
    EXPECT_EQ(files::filetype("escaped.map"), files::nofile);
}

TEST_F(MapFile, EveryTruncationFailsCleanly) {
    newmap(3, 2, 1);
    // One tile of each modifier kind, since their records differ in length and the cuts should
    // fall inside each of them.
    mapmod.at(1, 1) = modkind_color | 1;
    mapmod.at(2, 1) = modkind_blend;
    mapmod.at(3, 1) = modkind_text;
    ASSERT_EQ(savemap("noentities"), 1);
    // A file without entities ends right after the four-byte count, so its size is where the first
    // entity starts in the other file. From that length on a cut file loads, even with none of its
    // two announced entities present.
    const size_t entitystart = readall("maps/noentities.map").size();
    addentity(ent_info_t, 0, 0).name = "t";
    addentity(ent_env_item, 1, 0).strs[3] = "x";
    ASSERT_EQ(savemap("whole"), 1);
    const std::string whole = readall("maps/whole.map");
    for (size_t len = 0; len < whole.size(); ++len) {
        files::writefile("maps/cut.map", whole.substr(0, len));
        freemap();
        // Cut inside the entities: the whole ones load, the rest is dropped.
        EXPECT_EQ(loadmap("cut"), len >= entitystart ? 1 : 0) << len;
    }
}

TEST_F(MapFile, RefusingASaveKeepsTheOldFile) {
    newmap(2, 2);
    ASSERT_EQ(savemap("keep"), 1);
    const std::string old = readall("maps/keep.map");
    // The loop includes the limit itself, so it adds one entity too many. Further down, exactly
    // maxsaveentities must still be accepted.
    for (int i = 0; i <= maxsaveentities; ++i) addentity(ent_info_botnode, 1, 1);
    EXPECT_EQ(savemap("keep"), 0);
    EXPECT_EQ(readall("maps/keep.map"), old);
    // Filled beforehand to show that a refused save empties the string instead of leaving old
    // bytes in it.
    std::string bytes = "x";
    EXPECT_EQ(savemapbytes(bytes), 0);
    EXPECT_EQ(bytes, "");
    Te::freeall();
    for (int i = 0; i < maxsaveentities; ++i) addentity(ent_info_botnode, 1, 1);
    EXPECT_EQ(savemap("keep"), 1);
}

TEST_F(MapFile, HostingKeepsTheBanks) {
    rawmap r;
    files::writefile("maps/h.map", r.bytes());
    files::writefile("maps/h.txt", "about\r\n");
    // Set before loading, because the file contents are kept for clients only while hosting. No
    // script was written and the background name is empty, so those two banks stay empty.
    hosting = 1;
    ASSERT_EQ(loadmap("h"), 1);
    EXPECT_FALSE(mapbank.empty());
    EXPECT_FALSE(txtbank.empty());
    EXPECT_FALSE(tilesetbank.empty());
    EXPECT_TRUE(luabank.empty());
    EXPECT_TRUE(backbank.empty());
    freemap();
    EXPECT_TRUE(mapbank.empty());
    EXPECT_EQ(hosting, 0);
}

TEST_F(MapFile, PreviewColoursByTileClass) {
    rawmap r;
    // Frames 0 to 5, one on each tile, so every colour checked below belongs to a different frame:
    // index 3 is column 1, row 1.
    r.frames = std::string("\x00\x01\x02\x03\x04\x05", 6);
    files::writefile("maps/p.map", r.bytes());
    // The result is 0 whether or not a preview was made, as the damaged file below shows, so
    // success has to be read from previewimg.
    EXPECT_EQ(loadmapheader("p"), 0);
    EXPECT_EQ(previewpath, "maps/p.map");
    ASSERT_TRUE(previewimg);
    ASSERT_EQ(previewimg->width(), 3);
    ASSERT_EQ(previewimg->height(), 2);
    EXPECT_TRUE(previewimg->flags() & gfx::DYNAMIC);
    // Frames run x outer, y inner; modes dirt, wall, obstacle, water, deadly, metal.
    const uint32_t want[3][2] = {
        {0xFF323232, 0xFFFFFFFF}, {0xFF7D7D7D, 0xFF006496}, {0xFFFF0000, 0xFF323232}};
    for (int x = 0; x < 3; ++x)
        for (int y = 0; y < 2; ++y) EXPECT_EQ(previewimg->pixels(0)->get(x, y), want[x][y]) << x << "," << y;
    // The same file again keeps the preview; a frame beyond the stored modes is black.
    const auto first = previewimg;
    EXPECT_EQ(loadmapheader("p"), 0);
    EXPECT_EQ(previewimg, first);
    // The stored modes cover frames 0 to 7, so 8 is the first without one. loadmap refuses such a
    // frame, but the preview goes on and paints that tile black.
    r.frames = std::string("\x00\x08\x02\x03\x04\x05", 6);
    files::writefile("maps/p2.map", r.bytes());
    EXPECT_EQ(loadmapheader("p2"), 0);
    ASSERT_TRUE(previewimg);
    EXPECT_EQ(previewimg->pixels(0)->get(0, 1), 0xFF000000u);
    // A damaged file leaves no preview.
    files::writefile("maps/q.map", fw::left(r.bytes(), 60));
    // 60 bytes end among the header integers: the title line takes 39, the single bytes 10 and the
    // integers 40.
    EXPECT_EQ(loadmapheader("q"), 0);
    EXPECT_FALSE(previewimg);
    EXPECT_EQ(loadmapheader("../p"), 0);
}

} // namespace
} // namespace fw::testing
