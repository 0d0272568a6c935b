// Map resources: one record per file, type and mode whatever the spelling of
// the name, the error lines, the lookups across modes, names from maps
// through the checked join, the compressed copy that only the host keeps, and
// the bounds of what a map's resources hold together.
#include "base/color.h"
#include "mapfixture.h"
#include "platform/gfx.h"
#include "support/mediafixtures.h"
#include "world/entities.h"
#include "world/mapfile.h"
#include "world/resources.h"

#include <cctype>

namespace fw::testing {
namespace {

class Resources : public MapFixture {
  protected:
    void SetUp() override {
        MapFixture::SetUp();
        // Black on the left half, grey (90, 120, 150) on the right.
        Pixmap pm(8, 4, 0xFF000000u);
        for (int y = 0; y < 4; ++y)
            for (int x = 4; x < 8; ++x) pm.set(x, y, 0xFF5A7896u);
        files::createfolder("gfx/sprites", true);
        ASSERT_TRUE(savepng(pm, "gfx/sprites/half.png", 1));
        files::createfolder("sfx", true);
        put("sfx/hum.ogg", sound());
    }
    // A short sound file.
    static std::string sound() {
        const fixtures::Bytes b = fixtures::ogg(2205, 22050, 1);
        return std::string(b.begin(), b.end());
    }
    static int lines() { return static_cast<int>(conlines.size()); }
};

TEST_F(Resources, OneRecordPerFileTypeAndMode) {
    auto a = Tres::add("gfx/sprites/half.png", 1, 0, 1);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(Tres::add("gfx/sprites/half.png", 1, 0, 1), a);
    auto b = Tres::add("gfx/sprites/half.png", 1, 2, 1);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(b, a);
    auto s = Tres::add("sfx/hum.ogg", 2, 0, 1);
    ASSERT_NE(s, nullptr);
    EXPECT_NE(s->sound, nullptr);
    EXPECT_EQ(reslist.size(), 3u);
    EXPECT_EQ(Tres::counttype(1), 2);
    EXPECT_EQ(Tres::counttype(2), 1);
    // get finds the first record of the name and type, whatever its mode.
    EXPECT_EQ(Tres::get("gfx/sprites/half.png", 1), a);
    EXPECT_EQ(Tres::get("gfx/sprites/half.png", 2), nullptr);
    EXPECT_EQ(Tres::get("GFX/sprites/half.png", 1), a); // any spelling of the file
    EXPECT_EQ(Tres::get("gfx/sprites/none.png", 1), nullptr);
    EXPECT_EQ(Tres::isres("sfx/hum.ogg"), 1);
    EXPECT_EQ(Tres::isres("sfx/other.wav"), 0);
    // A type that is neither image nor sound still makes a record.
    auto odd = Tres::add("whatever", 5, 0, 1);
    ASSERT_NE(odd, nullptr);
    EXPECT_EQ(odd->image, nullptr);
    EXPECT_EQ(odd->sound, nullptr);
    Tres::freeunused();
    EXPECT_EQ(reslist.size(), 4u);
    Tres::freeall();
    EXPECT_EQ(reslist.size(), 0u);
    EXPECT_EQ(a->image, nullptr); // an entity still holding it keeps no picture
}

TEST_F(Resources, ImageModes) {
    struct Case {
        int mode;
        float handlex, handley;
        uint32_t left, right; // pixels (0, 0) and (4, 0) after loading
        uint32_t leftbits;    // the bits of `left` that matter
    };
    const uint32_t all = 0xFFFFFFFFu, alpha = 0xFF000000u;
    const Case cases[] = {
        {0, 4, 2, 0xFF000000u, 0xFF5A7896u, all},
        {1, 4, 2, 0x00000000u, 0xFF5A7896u, alpha}, // black is the mask
        {2, 0, 0, 0xFF000000u, 0xFF5A7896u, all},   // magenta is, and there is none
        {3, 4, 2, 0x00FFFFFFu, 0x78FFFFFFu, all},   // alpha (90 + 120 + 150) / 3, white
        {4, 4, 2, 0xFF000000u, 0xFF5A7896u, all},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        auto r = Tres::add("gfx/sprites/half.png", 1, c.mode, 1);
        ASSERT_NE(r, nullptr);
        ASSERT_NE(r->image, nullptr);
        EXPECT_EQ(r->typ, 1);
        EXPECT_EQ(r->mode, c.mode);
        EXPECT_EQ(r->image->handlex(), c.handlex);
        EXPECT_EQ(r->image->handley(), c.handley);
        const Pixmap* pm = r->image->pixels(0);
        ASSERT_NE(pm, nullptr);
        EXPECT_EQ(pm->get(0, 0) & c.leftbits, c.left);
        EXPECT_EQ(pm->get(4, 0), c.right);
    }
    int r = 0, g = 0, b = 0;
    gfx::getmaskcolor(r, g, b);
    EXPECT_EQ((std::array<int, 3>{r, g, b}), (std::array<int, 3>{255, 0, 255})); // as the last mode left it
}

TEST_F(Resources, FailuresAddNothingAndReportOnlyWhenAsked) {
    struct Case {
        std::string file;
        int typ, showerrors;
        std::string line; // "" when nothing is printed
    };
    const std::string img = color_red + "LOAD MAP RES.: failed to load image '";
    const std::string snd = color_red + "LOAD MAP RES.: failed to load sound '";
    const Case cases[] = {
        {"", 1, 1, ""},
        {"", 2, 1, ""},
        {"sfx/none.wav", 2, 1, snd + "sfx/none.wav'"},
        {"sfx/none.wav", 2, 0, ""},
        {"gfx/none.png", 1, 1, img + "gfx/none.png' (the file cannot be read)"},
        {"gfx/none.png", 1, 0, ""},
        // Names from maps never leave the game's folder.
        {"../gfx/sprites/half.png", 1, 1, img + "../gfx/sprites/half.png' (not a name inside the game's folder)"},
        {"/etc/passwd", 2, 1, snd + "/etc/passwd'"},
        {"C:gfx/sprites/half.png", 1, 1, img + "C:gfx/sprites/half.png' (not a name inside the game's folder)"},
        {"gfx//sprites/half.png", 1, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const int before = lines();
        EXPECT_EQ(Tres::add(c.file, c.typ, 0, c.showerrors), nullptr);
        EXPECT_EQ(reslist.size(), 0u);
        if (c.line.empty()) {
            EXPECT_EQ(lines(), before);
        } else {
            ASSERT_EQ(lines(), before + 1);
            EXPECT_EQ(conlines.back(), c.line);
        }
    }
    // A failed load is tried again once the file is there.
    EXPECT_EQ(Tres::add("sfx/late.ogg", 2, 0, 0), nullptr);
    put("sfx/late.ogg", sound());
    EXPECT_NE(Tres::add("sfx/late.ogg", 2, 0, 0), nullptr);
}

TEST_F(Resources, OnlyTheHostKeepsTheCompressedFile) {
    auto client = Tres::add("sfx/hum.ogg", 2, 0, 1);
    ASSERT_NE(client, nullptr);
    EXPECT_TRUE(client->buffer.empty());
    Tres::freeall();
    hosting = 1;
    auto host = Tres::add("sfx/hum.ogg", 2, 0, 1);
    ASSERT_NE(host, nullptr);
    const std::string bytes = readall("sfx/hum.ogg");
    EXPECT_EQ(uncompressbank(host->buffer, 1 << 20), bytebank(bytes.begin(), bytes.end()));
}

// A map whose sprites name one picture in 300 letter cases (and a few other
// spellings) loads it once: the records are keyed by the file, not the text.
TEST_F(Resources, EverySpellingOfAFileLoadsOnce) {
    const std::string name = "gfx/sprites/half.png";
    std::vector<size_t> letters;
    for (size_t i = 0; i < name.size(); ++i)
        if (std::isalpha(static_cast<unsigned char>(name[i]))) letters.push_back(i);
    std::vector<std::string> spellings;
    for (uint32_t bits = 0; spellings.size() < 300; ++bits) {
        std::string s = name;
        for (size_t b = 0; b < letters.size(); ++b)
            if (bits >> b & 1)
                s[letters[b]] = static_cast<char>(std::toupper(static_cast<unsigned char>(s[letters[b]])));
        spellings.push_back(s);
    }
    spellings.insert(spellings.end(),
                     {"gfx\\sprites\\half.png", "./gfx/./sprites/half.png", "GFX\\.\\Sprites/HALF.png"});
    newmap(19, 19);
    for (size_t i = 0; i < spellings.size(); ++i) {
        Te& e = addentity(ent_env_sprite, int(i % 20), int(i / 20));
        e.strs[0] = spellings[i];
    }
    ASSERT_EQ(savemap("cases"), 1);
    freemap();
    hosting = 1;
    conlines.clear();
    ASSERT_EQ(loadmap("cases"), 1);
    ASSERT_EQ(reslist.size(), 1u); // one load
    std::shared_ptr<Tres> r = Tres::get(name, 1);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->file, spellings[0]); // offered to clients as first named
    EXPECT_FALSE(r->buffer.empty());
    int sharing = 0;
    entlist.each([&](Te& e) { sharing += e.res == r ? 1 : 0; });
    EXPECT_EQ(sharing, int(spellings.size()));
    EXPECT_EQ(respixels(), 8 * 4);
    EXPECT_FALSE(printed("LOAD MAP RES."));
    // Another mode of the same file is a record of its own, once.
    EXPECT_NE(Tres::add("GFX/sprites/half.png", 1, 2, 1), r);
    EXPECT_EQ(Tres::add("gfx/SPRITES/half.png", 1, 2, 1), Tres::add("gfx/sprites/half.png", 1, 2, 1));
    EXPECT_EQ(reslist.size(), 2u);
}

// Past either bound a file is refused with one line, and it is not loaded
// again while the map lasts, in any spelling or mode; the map's next load
// starts afresh. The sound case runs on the host, whose copies count too.
TEST_F(Resources, TheBoundsRefuseWithALine) {
    ASSERT_TRUE(savepng(Pixmap(8, 4, 0xFF102030u), "gfx/sprites/more.png", 1));
    put("sfx/more.ogg", sound());
    struct Case {
        int typ;
        std::string first, second, upper, what;
    };
    const Case cases[] = {
        {1, "gfx/sprites/half.png", "gfx/sprites/more.png", "GFX/SPRITES/MORE.PNG", " pixels of pictures"},
        {2, "sfx/hum.ogg", "sfx/more.ogg", "SFX/MORE.OGG", " bytes of sounds and copies"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.first);
        Tres::freeall();
        test_setreslimits(0, 0);
        hosting = c.typ == 2 ? 1 : 0;
        auto first = Tres::add(c.first, c.typ, 0, 1);
        ASSERT_NE(first, nullptr);
        // Room for one pixel or byte more than the first file holds.
        const int64_t bound = (c.typ == 1 ? respixels() : resbytes()) + 1;
        test_setreslimits(c.typ == 1 ? bound : 0, c.typ == 2 ? bound : 0);
        conlines.clear();
        EXPECT_EQ(Tres::add(c.second, c.typ, 0, 0), nullptr);
        EXPECT_EQ(std::vector<std::string>(conlines.begin(), conlines.end()),
                  std::vector<std::string>{color_red + "LOAD MAP RES.: '" + c.second +
                                           "' refused: the map's resources would hold more than " +
                                           std::to_string(bound) + c.what});
        // A picture that would now fit is not loaded: the file is refused.
        if (c.typ == 1) {
            ASSERT_TRUE(savepng(Pixmap(1, 1, 0xFF000000u), c.second, 1));
        }
        EXPECT_EQ(Tres::add(c.upper, c.typ, c.typ == 1 ? 3 : 0, 1), nullptr);
        EXPECT_EQ(conlines.size(), 1u);
        EXPECT_EQ(reslist.size(), 1u);
        EXPECT_EQ(Tres::add(c.first, c.typ, 0, 1), first); // what was loaded stays
    }
    // The next map starts afresh: the small picture loads.
    Tres::freeall();
    test_setreslimits(2, 0);
    EXPECT_NE(Tres::add("gfx/sprites/more.png", 1, 0, 1), nullptr);
}

} // namespace
} // namespace fw::testing
