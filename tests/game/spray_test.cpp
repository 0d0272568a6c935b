// Spray logos: a logo file turned into a grey bank and a white image with
// the grey as alpha, banks rebuilt into images, and names and banks that
// come from peers.
#include "app/reset.h"
#include "base/codec.h"
#include "core/conlog.h"
#include "game/player.h"
#include "platform/gfx.h"
#include "platform/pixmap.h"
#include "support/tempfolder.h"

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <functional>
#include <string>

namespace fw::testing {
namespace {

// Opaque, with channels expected in 0 to 255; they are not masked, so a larger value would spill
// into the channel above.
uint32_t rgb(int r, int g, int b) {
    return 0xFF000000u | uint32_t(r) << 16 | uint32_t(g) << 8 | uint32_t(b);
}

// A grey bank of 1024 values, column order, before compression.
std::string greybank(const std::function<int(int x, int y)>& grey) {
    std::string bytes(1024, '\0');
    // Column order puts (x, y) at x * 32 + y, so (1, 2) is byte 34. Greys above 127 may turn
    // negative as char, which is why readers cast back to unsigned char.
    for (int x = 0; x < 32; ++x)
        for (int y = 0; y < 32; ++y) bytes[size_t(x * 32 + y)] = static_cast<char>(grey(x, y));
    return bytes;
}

// Each test runs with its temporary folder as the working directory, because logos are looked up
// under the relative path "logos/". TearDown goes back to the old directory, so later tests don't
// start in a folder of this one.
class Spray : public TempFolder {
  protected:
    void SetUp() override {
        oldcwd = std::filesystem::current_path();
        std::filesystem::current_path(dir);
        std::filesystem::create_directories("logos");
        resetprocess();
        player = Tpl::add(1);
        ASSERT_NE(player, nullptr);
        // The console line about a refused peer logo names the player, and a test below looks for
        // this name.
        player->name = "Ann";
    }
    void TearDown() override {
        resetprocess();
        std::filesystem::current_path(oldcwd);
    }

    // Writes a logo of that size; pixel (x, y) gets colour(x, y).
    static void logo(const std::string& name, int w, int h, const std::function<uint32_t(int, int)>& colour) {
        Pixmap pm(w, h);
        for (int x = 0; x < w; ++x)
            for (int y = 0; y < h; ++y) pm.set(x, y, colour(x, y));
        // A failed assertion here ends just this helper, not the test that called it. The name is
        // appended as it stands, so "../secret/x.png" writes beside the logos folder.
        ASSERT_TRUE(savepng(pm, "logos/" + name, 6));
    }
    static uint32_t pixel(const Tpl& p, int x, int y) {
        // A missing image fails the test but gives 0 instead of going through a null reference, so
        // the remaining checks can still run.
        EXPECT_TRUE(p.spray);
        return p.spray ? p.spray->pixels(0)->get(x, y) : 0;
    }

    std::filesystem::path oldcwd;
    Tpl* player = nullptr;
};

TEST_F(Spray, ALogoBecomesGreyAlphaOnWhiteAndItsBankInColumnOrder) {
    // The grey is the whole-number mean of the channels: (10 + 20 + 31) / 3 = 20 and (1 + 1 + 0) /
    // 3 = 0. The points (3, 5) and (5, 3) have different greys, so a bank in row order would be
    // noticed.
    struct Case {
        int x, y;
        uint32_t colour;
        int grey;
    } cases[] = {
        {0, 0, rgb(255, 0, 0), 85},  {31, 0, rgb(0, 0, 0), 0}, {0, 31, rgb(255, 255, 255), 255},
        {3, 5, rgb(10, 20, 31), 20}, {5, 3, rgb(1, 1, 0), 0},  {31, 31, rgb(0, 255, 255), 170},
        {16, 7, 0x00FF00FFu, 170}, // a transparent pixel counts by its colour
    };
    logo("mix.png", 32, 32, [&](int x, int y) {
        for (const Case& c : cases)
            if (c.x == x && c.y == y) return c.colour;
        return rgb(30, 60, 90);
    });
    player->setspray("mix.png", 3);

    EXPECT_EQ(player->sprayname, "mix.png");
    EXPECT_EQ(player->spraycol, 3);
    const std::string bank = uncompressbytes(player->spraybank, 1024);
    ASSERT_EQ(bank.size(), 1024u);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        EXPECT_EQ(static_cast<unsigned char>(bank[size_t(c.x * 32 + c.y)]), c.grey);
        // The grey moves into the alpha byte over white: 85 becomes 0x55FFFFFF.
        EXPECT_EQ(pixel(*player, c.x, c.y), uint32_t(c.grey) << 24 | 0xFFFFFFu);
    }
    // A point outside the table, with the background's grey: (30 + 60 + 90) / 3 = 60.
    EXPECT_EQ(static_cast<unsigned char>(bank[1 * 32 + 2]), 60);
}

TEST_F(Spray, TheColourIsHeldToTheEightSprayColours) {
    logo("plain.png", 32, 32, [](int, int) { return rgb(9, 9, 9); });
    // Colours are clamped to 0 to 7, not wrapped: 8 becomes 7 rather than 0, and the extremes of
    // int land on the ends.
    struct Case {
        int given, kept;
    } cases[] = {{9, 7}, {-3, 0}, {0, 0}, {5, 5}, {7, 7}, {8, 7}, {INT_MAX, 7}, {INT_MIN, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.given);
        player->setspray("plain.png", c.given);
        EXPECT_EQ(player->spraycol, c.kept);
    }
}

TEST_F(Spray, ALogoSentToAnotherMachineIsRebuiltTheSame) {
    // The mean of the three channels is 4 * (x + y), so the greys climb from 0 in one corner to
    // 248 in the opposite one.
    logo("grad.png", 32, 32, [](int x, int y) { return rgb(x * 8, y * 8, (x + y) * 4); });
    player->setspray("grad.png", 0);
    Tpl* other = Tpl::add(1);
    // Only the compressed bank is handed over, as a peer would get it; getspray has to build the
    // image from that alone.
    other->spraybank = player->spraybank;
    EXPECT_EQ(other->getspray(), 1);
    for (int x = 0; x < 32; ++x)
        for (int y = 0; y < 32; ++y) ASSERT_EQ(pixel(*other, x, y), pixel(*player, x, y)) << x << "," << y;
}

TEST_F(Spray, BanksThatAreNotOneLogoLeaveTheOldImage) {
    // A recognisable image that each refused bank must leave in place, compared by reference and
    // not by its pixels.
    const gfx::ImageRef old = gfx::createimage(32, 32);
    std::string inflating(1024 * 1024, 'x');
    std::string bomb = compressbytes(inflating);
    // A header that claims one logo while the stream holds a megabyte.
    bomb[0] = 0;
    // The four header bytes hold the unpacked size, lowest byte first: 4 * 256 = 1024, exactly one
    // logo. The size claimed passes, so the refusal has to come from what the stream really
    // unpacks to.
    bomb[1] = 4;
    bomb[2] = 0;
    bomb[3] = 0;
    struct Case {
        const char* what;
        std::string bank;
    } cases[] = {
        {"empty", ""},
        {"1023 bytes", compressbytes(std::string(1023, 'a'))},
        {"1025 bytes", compressbytes(std::string(1025, 'a'))},
        {"a megabyte", compressbytes(inflating)},
        {"a megabyte behind a logo's header", bomb},
        {"header only", std::string("\x00\x04\x00\x00", 4)},
        {"short header", "\x00\x04"},
        {"cut short", compressbytes(greybank([](int x, int) { return x; })).substr(0, 20)},
        {"not zlib", std::string("\x00\x04\x00\x00", 4) + std::string(300, '\x55')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        player->spray = old;
        player->spraybank = c.bank;
        EXPECT_EQ(player->getspray(), 0);
        EXPECT_EQ(player->spray, old);
    }
    // A good bank after the refused ones shows that they leave the player able to take a new logo.
    // Grey 200 on the diagonal is alpha 0xC8, and 0 elsewhere is fully transparent white.
    player->spraybank = compressbytes(greybank([](int x, int y) { return x == y ? 200 : 0; }));
    EXPECT_EQ(player->getspray(), 1);
    EXPECT_NE(player->spray, old);
    EXPECT_EQ(pixel(*player, 4, 4), 0xC8FFFFFFu);
    EXPECT_EQ(pixel(*player, 4, 5), 0x00FFFFFFu);
}

TEST_F(Spray, NamesThatLeaveTheLogosFolderOrLoadNothingChangeNothing) {
    logo("ok.png", 32, 32, [](int, int) { return rgb(90, 90, 90); });
    // Gives the player a complete logo first, so each refused call below can be checked for
    // leaving bank, image, name and colour alone; the calls pass colour 5, and 2 has to stay.
    player->setspray("ok.png", 2);
    const std::string bank = player->spraybank;
    const gfx::ImageRef image = player->spray;
    std::filesystem::create_directories("secret");
    // A real logo of the right size outside the folder, so that its refusal is due to the path and
    // not to a missing or unfit file.
    logo("../secret/x.png", 32, 32, [](int, int) { return rgb(1, 2, 3); });

    struct Case {
        const char* name;
        // An empty or missing name stays silent even from a peer. The local player's names print
        // nothing in any of these cases.
        bool line; // a peer's name worth a console line
    } cases[] = {
        {"", false},           {"missing.png", false}, {"../secret/x.png", true}, {"..\\secret\\x.png", true},
        {"/etc/passwd", true}, {"C:x.png", true},      {"a//ok.png", true},       {"ok.png/", true},
        {"ok\n.png", true},
    };
    for (const Case& c : cases) {
        for (sprayfrom from : {sprayfrom::local, sprayfrom::peer}) {
            SCOPED_TRACE(std::string(c.name) + (from == sprayfrom::peer ? " from a peer" : " local"));
            conlines.clear();
            EXPECT_EQ(player->setspray(c.name, 5, from), 0);
            EXPECT_EQ(player->spraybank, bank);
            EXPECT_EQ(player->spray, image);
            EXPECT_EQ(player->sprayname, "ok.png");
            EXPECT_EQ(player->spraycol, 2);
            EXPECT_EQ(conlines.size(), c.line && from == sprayfrom::peer ? 1u : 0u);
        }
    }
}

TEST_F(Spray, APeersNameFindsTheLogoInAnyCase) {
    logo("Wings.png", 32, 32, [](int, int) { return rgb(255, 255, 255); });
    player->setspray("WINGS.PNG", 1, sprayfrom::peer);
    // The name is kept as the peer spelled it, not as the file on disk is called.
    EXPECT_EQ(player->sprayname, "WINGS.PNG");
    EXPECT_EQ(pixel(*player, 0, 0), 0xFFFFFFFFu);
}

TEST_F(Spray, APeersLogoOfAnotherSizeIsRefusedWithAConsoleLine) {
    // One pixel too wide, and below it a logo too small both ways, so neither side of the size
    // check is left out.
    logo("big.png", 33, 32, [](int, int) { return rgb(0, 0, 0); });
    logo("small.png", 16, 16, [](int, int) { return rgb(0, 0, 0); });
    for (const char* name : {"big.png", "small.png"}) {
        SCOPED_TRACE(name);
        conlines.clear();
        EXPECT_EQ(player->setspray(name, 4, sprayfrom::peer), 0);
        EXPECT_FALSE(player->spray);
        EXPECT_TRUE(player->spraybank.empty());
        EXPECT_TRUE(player->sprayname.empty());
        // Has to be an assertion that stops the test, because back() on an empty list is
        // undefined.
        ASSERT_EQ(conlines.size(), 1u);
        EXPECT_NE(conlines.back().find(std::string("'logos/") + name + "' of Ann"), std::string::npos);
        EXPECT_NE(conlines.back().find("not 32x32"), std::string::npos);
    }
}

TEST_F(Spray, TheLocalPlayersLogoOfAnotherSizeEndsTheProgramWithAMessage) {
    logo("wide.png", 64, 32, [](int, int) { return rgb(0, 0, 0); });
    // The statement runs in a child process, so its exit doesn't take the test program down. The
    // expected text is matched as a pattern against what the child writes to stderr.
    EXPECT_EXIT(
        player->setspray("wide.png", 0), ::testing::ExitedWithCode(1),
        "INVALID SPRAYLOGO SIZE!\nOnly grayscale spraylogos with a size of 32x32 pixels are allowed.\n"
        "Please remove 'wide.png' from your logos folder!\nAlso read 'logos/spraylogo info.txt'!");
}

} // namespace
} // namespace fw::testing
