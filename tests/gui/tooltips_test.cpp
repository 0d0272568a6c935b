// The server panel and the map tooltip as they are drawn: their sizes and
// preview scales, their place near the edges, the colours of the values,
// and what a hostile peer can put into a panel: colour codes and very long
// names, keys that do not fit their numbers, map names that leave maps/.
//
// The panels are drawn on a black screen and read back; a text's colour is
// told by the brightest value of each channel over its row (the font is
// smoothed, so its edges are darker than its strokes).
#include "world/mapfixture.h"

#include "base/gamemodes.h"
#include "base/text.h"
#include "core/imagetable.h"
#include "core/lang.h"
#include "core/media.h"
#include "gui/maptooltip.h"
#include "gui/tooltip.h"
#include "online/serverlist.h"
#include "online/servertooltip.h"
#include "platform/gfx.h"
#include "platform/pixmap.h"
#include "platform/sock.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <string>

namespace fw::testing {
namespace {

struct Rgb {
    int r = 0, g = 0, b = 0;
};

class GuiTooltips : public MapFixture {
  protected:
    void SetUp() override {
        MapFixture::SetUp();
        ASSERT_TRUE(gfx::opengraphics(640, 480, false, "tooltips")) << gfx::graphicserror();
        ASSERT_EQ(::chdir(FW_RUN_DIR), 0);
        loadfonts();
        for (const Imagefile& f : startupimages())
            if (f.global == &guiimg_c) loadstartupimage(f);
        ASSERT_EQ(::chdir(dir.c_str()), 0);
        ASSERT_TRUE(guiimg_c);
        sysfolder = std::string(FW_RUN_DIR) + "/sys";
        ASSERT_EQ(loadlanguage("English"), 1);
        // The texts are read; what the tests log goes into their own folder.
        sysfolder = "sys";
        initgamemodes();
        clear();
    }

    static void clear() {
        gfx::setclscolor(0, 0, 0);
        gfx::setviewport(0, 0, 640, 480);
        gfx::cls();
    }

    // A listed server at 1.2.3.4 (as the integer 16909060), port 27015,
    // whose details arrived.
    static Tsv& listed(int list = 0) {
        auto sv = std::make_shared<Tsv>();
        sv->ip = 16909060;
        sv->port = 27015;
        sv->name = "Server";
        sv->version = 1;
        sv->gotping = 1;
        sv->pl = 3;
        sv->plmax = 16;
        serverlist.lists[size_t(list)].push_back(sv);
        return *sv;
    }
    static constexpr const char* key = "16909060:27015";

    // A map of w x h tiles in maps/, every tile deadly, so its preview is red.
    static void redmap(const std::string& name, int w, int h) {
        newmap(w - 1, h - 1, 4);
        ASSERT_EQ(savemap(name), 1);
        clear(); // the save shows its loading line
    }

    // The largest value of each channel in the rectangle.
    static Rgb brightest(int x, int y, int w, int h) {
        const Pixmap pm = gfx::grabpixmap(x, y, w, h);
        Rgb m;
        for (int j = 0; j < h; ++j)
            for (int i = 0; i < w; ++i) {
                const uint32_t p = pm.get(i, j);
                m.r = std::max(m.r, int(p >> 16 & 0xFF));
                m.g = std::max(m.g, int(p >> 8 & 0xFF));
                m.b = std::max(m.b, int(p & 0xFF));
            }
        return m;
    }
    // Whether the brightest channels of a text row show the colour: each
    // channel near its value where the colour is bright, and dark where the
    // colour is dark (the panel under the text is dark grey).
    static bool showsin(Rgb seen, Rgb want) {
        auto near = [](int s, int w) { return w >= 100 ? s >= w - 40 && s <= w + 10 : s <= 70; };
        return near(seen.r, want.r) && near(seen.g, want.g) && near(seen.b, want.b);
    }
    static std::string text(Rgb c) { return itos(c.r) + "," + itos(c.g) + "," + itos(c.b); }

    static bool isred(uint32_t p) {
        return (p >> 16 & 0xFF) > 150 && (p >> 8 & 0xFF) < 60 && (p & 0xFF) < 60;
    }
    static bool isblack(uint32_t p) { return (p & 0xFFFFFF) == 0; }
};

constexpr Rgb grey{200, 200, 200}, white{255, 255, 255}, red{255, 0, 0}, green{0, 255, 0},
    yellow{255, 255, 0}, violet{115, 110, 255};

TEST_F(GuiTooltips, PreviewScalesFollowTheLongerSide) {
    struct Case {
        int longest, server, map;
    };
    const Case cases[] = {{200, 1, 1}, {121, 1, 1}, {120, 1, 2}, {60, 1, 3}, {56, 1, 3}, {55, 2, 3},
                          {37, 2, 3},  {36, 3, 3},  {30, 3, 4},  {28, 3, 4}, {27, 4, 4}, {25, 4, 4},
                          {23, 4, 4},  {22, 5, 4},  {20, 5, 5},  {1, 5, 5}};
    for (const Case& c : cases) {
        EXPECT_EQ(serverpreviewscale(c.longest), c.server) << c.longest;
        EXPECT_EQ(mappreviewscale(c.longest), c.map) << c.longest;
    }
}

TEST_F(GuiTooltips, ASmallMapShowsAtScaleFourCentredBesideTheValues) {
    redmap("small", 25, 25);
    Tsv& sv = listed();
    sv.map = "small";
    sv.existingmap = 1;
    const Tservertipsize size = servertipsize(key);
    EXPECT_EQ(size.scale, 4);
    EXPECT_EQ(size.w, 25 * 4 + 178);
    EXPECT_EQ(size.h, 110);

    drawservertooltip(key, 100, 100);
    // 100 x 100 pixels from (278, 105): centred on the panel's middle line.
    const Pixmap pm = gfx::grabpixmap(0, 0, 640, 480);
    for (auto [x, y] : {std::pair{278, 105}, {377, 105}, {278, 204}, {377, 204}})
        EXPECT_TRUE(isred(pm.get(x, y))) << x << "," << y;
    for (auto [x, y] : {std::pair{277, 150}, {378, 150}, {300, 104}, {300, 205}})
        EXPECT_FALSE(isred(pm.get(x, y))) << x << "," << y;

    clear();
    drawmaptooltip("small", 100, 100);
    const Pixmap map = gfx::grabpixmap(0, 0, 640, 480);
    EXPECT_TRUE(isred(map.get(100, 100)));
    EXPECT_TRUE(isred(map.get(199, 199)));
    EXPECT_FALSE(isred(map.get(200, 150)));
    EXPECT_FALSE(isred(map.get(150, 200)));
}

TEST_F(GuiTooltips, AWideMapShowsAtScaleOne) {
    redmap("wide", 130, 60);
    Tsv& sv = listed();
    sv.map = "wide";
    sv.existingmap = 1;
    const Tservertipsize size = servertipsize(key);
    EXPECT_EQ(size.scale, 1);
    EXPECT_EQ(size.w, 308);
    EXPECT_EQ(size.h, 110);
    drawservertooltip(key, 100, 100);
    const Pixmap pm = gfx::grabpixmap(0, 0, 640, 480);
    // 130 x 60 from (278, 100 + 55 - 30).
    EXPECT_TRUE(isred(pm.get(278, 125)));
    EXPECT_TRUE(isred(pm.get(407, 184)));
    EXPECT_FALSE(isred(pm.get(408, 150)));
    EXPECT_FALSE(isred(pm.get(300, 124)));

    clear();
    drawmaptooltip("wide", 100, 100);
    const Pixmap map = gfx::grabpixmap(0, 0, 640, 480);
    EXPECT_TRUE(isred(map.get(229, 159)));
    EXPECT_FALSE(isred(map.get(230, 159)));
}

TEST_F(GuiTooltips, DetailsThatNeverArrivedReadAsUnknown) {
    redmap("small", 25, 25);
    Tsv& sv = listed();
    sv.gotping = 0;
    sv.map = "small";
    sv.existingmap = 1;
    sv.ping = 0;
    sv.ff = 1;
    sv.lua = 1;
    EXPECT_EQ(servertipsize(key).w, 170);
    drawservertooltip(key, 100, 100);
    // Name in white, and every value below the address in grey, with no
    // preview beside them.
    EXPECT_TRUE(showsin(brightest(104, 100, 160, 14), white)) << text(brightest(104, 100, 160, 14));
    for (int row : {35, 50, 65, 80, 95}) {
        const Rgb seen = brightest(184, 100 + row, 80, 14);
        EXPECT_TRUE(showsin(seen, grey)) << row << ": " << text(seen);
    }
    const Pixmap pm = gfx::grabpixmap(0, 0, 640, 480);
    for (int x = 0; x < 640; ++x)
        for (int y = 0; y < 480; ++y) ASSERT_FALSE(isred(pm.get(x, y))) << x << "," << y;

    // An address nobody lists shows the same way, its name unknown too.
    clear();
    drawservertooltip("16909061:27015", 100, 100);
    EXPECT_TRUE(showsin(brightest(104, 100, 160, 14), grey)) << text(brightest(104, 100, 160, 14));
    EXPECT_TRUE(showsin(brightest(104, 115, 160, 14), grey));
    EXPECT_TRUE(showsin(brightest(184, 135, 80, 14), grey));
}

TEST_F(GuiTooltips, ValuesTakeTheirColours) {
    struct Case {
        const char* what;
        void (*set)(Tsv&);
        int row;
        Rgb colour;
    };
    const Case cases[] = {
        {"name, same version", [](Tsv&) {}, 0, white},
        {"name, other version", [](Tsv& s) { s.version = 0; }, 0, red},
        {"address", [](Tsv&) {}, 15, grey},
        {"ping 0", [](Tsv& s) { s.ping = 0; }, 35, green},
        {"ping 250", [](Tsv& s) { s.ping = 250; }, 35, yellow},
        {"ping 500", [](Tsv& s) { s.ping = 500; }, 35, red},
        {"ping 9000", [](Tsv& s) { s.ping = 9000; }, 35, red},
        {"0 of 0 players", [](Tsv& s) { s.pl = 0, s.plmax = 0; }, 50, red},
        {"0 of 16 players", [](Tsv& s) { s.pl = 0, s.plmax = 16; }, 50, yellow},
        {"16 of 16 players", [](Tsv& s) { s.pl = 16, s.plmax = 16; }, 50, red},
        {"5 of 16 players", [](Tsv& s) { s.pl = 5, s.plmax = 16; }, 50, grey},
        {"friendly fire on", [](Tsv& s) { s.ff = 1; }, 65, green},
        {"friendly fire off", [](Tsv& s) { s.ff = 0; }, 65, red},
        {"scripts", [](Tsv& s) { s.lua = 1; }, 80, violet},
        {"no scripts", [](Tsv& s) { s.lua = 0; }, 80, grey},
        {"standard mode", [](Tsv& s) { s.gmode = 0; }, 95, grey},
        {"another mode", [](Tsv& s) { s.gmode = 4; }, 95, yellow},
        {"a mode nobody knows", [](Tsv& s) { s.gmode = 77; }, 95, yellow},
        {"a negative mode", [](Tsv& s) { s.gmode = -1; }, 95, yellow},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        resetserverlist();
        c.set(listed());
        clear();
        drawservertooltip(key, 100, 100);
        // Captions are grey; the value of a row starts at x + 84, the name
        // and the address at x + 4.
        const int x = c.row < 35 ? 104 : 184;
        const Rgb seen = brightest(x, 100 + c.row, 270 - x, 14);
        EXPECT_TRUE(showsin(seen, c.colour)) << text(seen);
        if (c.row >= 35) {
            EXPECT_TRUE(showsin(brightest(104, 100 + c.row, 78, 14), grey));
        }
    }
}

TEST_F(GuiTooltips, PanelsStayFivePixelsInsideTheEdges) {
    struct Case {
        int x, y, w, h, tx, ty;
    };
    const Case cases[] = {
        {100, 100, 170, 110, 100, 100}, {600, 400, 170, 110, 465, 365},
        {465, 365, 170, 110, 465, 365}, {466, 366, 170, 110, 465, 365},
        {0, 0, 170, 110, 5, 5},         {-50, -9, 170, 110, 5, 5},
        {300, 300, 700, 500, 5, 5},     {2147483600, 2147483600, 500, 500, 135, 5},
    };
    for (const Case& c : cases) {
        int tx = 0, ty = 0;
        placetooltip(c.x, c.y, c.w, c.h, tx, ty);
        EXPECT_EQ(tx, c.tx) << c.x << "," << c.y;
        EXPECT_EQ(ty, c.ty) << c.x << "," << c.y;
    }

    // The rounded frame reaches 4 pixels beyond the panel: at the right edge
    // to x 639, at the bottom to y 479; at the top left from 1.
    listed();
    drawservertooltip(key, 630, 470);
    const Pixmap pm = gfx::grabpixmap(0, 0, 640, 480);
    EXPECT_FALSE(isblack(pm.get(638, 420)));
    EXPECT_FALSE(isblack(pm.get(500, 478)));
    EXPECT_TRUE(isblack(pm.get(460, 420)));
    EXPECT_FALSE(isblack(pm.get(462, 420)));
    clear();
    drawservertooltip(key, -100, -100);
    const Pixmap corner = gfx::grabpixmap(0, 0, 640, 480);
    EXPECT_FALSE(isblack(corner.get(1, 60)));
    EXPECT_TRUE(isblack(corner.get(0, 60)));
    EXPECT_FALSE(isblack(corner.get(60, 1)));
    EXPECT_FALSE(isblack(corner.get(178, 60)));
    EXPECT_TRUE(isblack(corner.get(180, 60)));
}

TEST_F(GuiTooltips, PeersTextsArePlainTextInsideThePanel) {
    // A colour code in a name is drawn as its characters, in the name's own
    // white.
    Tsv& sv = listed();
    sv.name = color_red + "Evil";
    drawservertooltip(key, 100, 100);
    const Rgb seen = brightest(104, 100, 166, 14);
    EXPECT_TRUE(showsin(seen, white)) << text(seen);
    gfx::setfont(fontsmall);
    EXPECT_GT(gfx::textwidth(sv.name), gfx::textwidth("Evil") + 40);

    // A name of 255 wide letters is squeezed to half, then cut at the
    // panel's edge: nothing is drawn beside the panel, the name reaches its
    // right end.
    sv.name = std::string(255, 'W');
    clear();
    drawservertooltip(key, 100, 100);
    const Pixmap pm = gfx::grabpixmap(0, 0, 640, 480);
    for (int x = 275; x < 640; ++x)
        for (int y = 96; y < 215; ++y) ASSERT_TRUE(isblack(pm.get(x, y))) << x << "," << y;
    EXPECT_TRUE(showsin(brightest(250, 100, 20, 14), white));
    EXPECT_TRUE(showsin(brightest(104, 115, 160, 14), grey)); // the address row still shows
}

TEST_F(GuiTooltips, KeysThatDoNotFitTheirNumbersGiveAnEmptyPanel) {
    listed();
    for (const char* bad : {"16909060", "16909060:65536", "16909060:99999999999999999999", "16909060:-1",
                            "4294967296:27015", "99999999999999999999999:27015", "-1:27015", ":27015",
                            "16909060:", "abc:27015", "16909060:27015x", " 16909060:27015", "", ":"}) {
        SCOPED_TRACE(bad);
        uint32_t ip = 7;
        int port = 7;
        EXPECT_FALSE(readserverkey(bad, ip, port));
        EXPECT_EQ(servertipsize(bad).w, 170);
        clear();
        drawservertooltip(bad, 100, 100);
        // The panel without a single character on it.
        const Pixmap pm = gfx::grabpixmap(100, 100, 170, 110);
        const uint32_t panel = pm.get(0, 0);
        EXPECT_FALSE(isblack(panel));
        bool plain = true;
        for (int y = 0; y < 110; ++y)
            for (int x = 0; x < 170; ++x) plain = plain && pm.get(x, y) == panel;
        EXPECT_TRUE(plain);
    }
    uint32_t ip = 0;
    int port = 0;
    ASSERT_TRUE(readserverkey("4294967295:65535", ip, port));
    EXPECT_EQ(ip, 4294967295u);
    EXPECT_EQ(port, 65535);
    ASSERT_TRUE(readserverkey("0:0", ip, port));
    EXPECT_EQ(ip, 0u);
    EXPECT_EQ(port, 0);
}

TEST_F(GuiTooltips, MapNamesReachTheMapReaderOnlyInsideMaps) {
    redmap("small", 25, 25);
    // The same map outside maps/ and in a folder below it.
    ASSERT_EQ(::rename("maps/small.map", "small.map"), 0);
    redmap("small", 25, 25);
    files::createfolder("maps/sub", true);
    redmap("sub/inner", 25, 25);
    Tsv& sv = listed();
    sv.existingmap = 1;
    for (const char* name :
         {"../small", "sub/inner", "sub\\inner", "/tmp/small", "C:small", "", "sm\x01all", ".."}) {
        SCOPED_TRACE(name);
        previewpath.clear();
        sv.map = name;
        EXPECT_EQ(servertipsize(key).w, 170);
        clear();
        drawmaptooltip(name, 100, 100);
        const Pixmap pm = gfx::grabpixmap(0, 0, 640, 480);
        bool drawn = false;
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; ++x) drawn = drawn || !isblack(pm.get(x, y));
        EXPECT_FALSE(drawn);
        EXPECT_EQ(previewpath, "");
    }
    sv.map = "small";
    EXPECT_EQ(servertipsize(key).w, 278);
    EXPECT_EQ(previewpath, "maps/small.map");
}

TEST_F(GuiTooltips, AMapThatCannotBeReadDrawsNoTooltip) {
    files::writefile("maps/broken.map", "not a map");
    drawmaptooltip("broken", 100, 100);
    drawmaptooltip("missing", 100, 100);
    const Pixmap pm = gfx::grabpixmap(0, 0, 640, 480);
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) ASSERT_TRUE(isblack(pm.get(x, y))) << x << "," << y;
}

// The frame's tooltip draws the kind asked for at the place asked for.
TEST_F(GuiTooltips, TheFrameTooltipDrawsTheKindAskedFor) {
    redmap("small", 25, 25);
    listed();
    tooltipx = tooltipy = 100;
    tooltipkind = 1;
    tooltip = key;
    drawtooltip();
    EXPECT_TRUE(showsin(brightest(104, 100, 160, 14), white));
    EXPECT_TRUE(isblack(gfx::grabpixmap(300, 150, 1, 1).get(0, 0)));
    clear();
    tooltipkind = 2;
    tooltip = "small";
    drawtooltip();
    EXPECT_TRUE(isred(gfx::grabpixmap(150, 150, 1, 1).get(0, 0)));
}

TEST_F(GuiTooltips, OnlyTheFirstThreeListsAreSearched) {
    listed(3).name = "Recent";
    EXPECT_EQ(serverlist.getserver(16909060, 27015), nullptr);
    Tsv& fav = listed(2);
    EXPECT_EQ(serverlist.getserver(16909060, 27015).get(), &fav);
    Tsv& online = listed(0);
    EXPECT_EQ(serverlist.getserver(16909060, 27015).get(), &online);
    EXPECT_EQ(serverlist.getserver(16909060, 27016), nullptr);
}

} // namespace
} // namespace fw::testing
