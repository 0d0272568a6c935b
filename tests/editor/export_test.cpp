// The map exported as one picture: its size, the screens it visits with the
// progress they show, what it draws, where each screen's pixels land, and
// the refusals and failures reported in the message box.
#include "core/lang.h"
#include "core/settings.h"
#include "editor/editor.h"
#include "gui/msgbox.h"
#include "platform/files.h"
#include "platform/gfx.h"
#include "platform/pixmap.h"
#include "support/allocwatch.h"
#include "support/gamedriver.h"
#include "world/lighting/smartlighting.h"
#include "world/map.h"
#include "world/maprefresh.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace fw::testing {
namespace {

std::vector<std::pair<std::string, std::string>> screens;
std::vector<std::string> steps;
void screen(const std::string& title, const std::string& line) {
    screens.emplace_back(title, line);
}
void notestep(const char* s) {
    steps.emplace_back(s);
}

class EditorExport : public GameDriver {
  protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(GameDriver::SetUp());
        gamestate = gs_menu;
        newmap();
        test_edexportscreen = screen;
        test_edscenestep = notestep;
        screens.clear();
        steps.clear();
    }
    void TearDown() override {
        test_edexportscreen = nullptr;
        test_edscenestep = nullptr;
        GameDriver::TearDown();
    }
    static bool errorshown() { return msgboxwin && msgboxwin->visible == 1 && msgboxwin->title == langtexts[34]; }
    static long count(const char* s) { return std::count(steps.begin(), steps.end(), s); }
};

TEST_F(EditorExport, ThePicturesSideFollowsTheScale) {
    struct Case {
        int tiles;
        float scale;
        int side;
    } cases[] = {{50, 0.5f, 800},      {1000, 0.03125f, 1000}, {1000, 1.0f, 32000},
                 {51, 0.125f, 204},    {3, 0.0625f, 6},        {512, 1.0f, 16384}};
    for (const Case& c : cases) EXPECT_EQ(edexportside(c.tiles, c.scale), c.side) << c.tiles << " at " << c.scale;
}

TEST_F(EditorExport, AFiftyTileMapAtHalfScaleTakesTwelveScreens) {
    cfg::light = 0;
    viewx = 123;
    viewy = -45;
    ASSERT_TRUE(edexportimage(0.5f));
    std::vector<std::pair<std::string, std::string>> expected;
    for (int k = 1; k <= 12; ++k) expected.emplace_back("Exporting Map as Image", std::to_string(k * 100 / 12) + "%");
    expected.emplace_back("Saving as 'mapexport.png' in FWND folder", "");
    EXPECT_EQ(screens, expected);
    EXPECT_EQ(count("drawmap 2"), 12);
    EXPECT_EQ(count("drawmap 10"), 12) << "shadows whatever the editor shows";
    EXPECT_EQ(count("lightbuffer"), 0) << "no lighting with light 0";
    EXPECT_EQ(count("drawmap 0"), 0) << "no background";
    EXPECT_EQ(viewx, 123);
    EXPECT_EQ(viewy, -45);
    const Pixmap png = loadpixmap("mapexport.png");
    EXPECT_EQ(png.width, 800);
    EXPECT_EQ(png.height, 800);
    ASSERT_TRUE(msgboxwin);
    EXPECT_EQ(msgboxwin->title, "Image exported");
    EXPECT_EQ(msgboxlines, (std::vector<std::string>{"Saved as 'mapexport.png' in your FWND folder!"}));
}

TEST_F(EditorExport, EachScreenLandsWhereItsTilesAre) {
    cfg::light = 0;
    cfg::mapshadows = 0;
    // One tile at half brightness in the last column and row of screens.
    mapmod.set(45, 40, 5 << 2);
    ASSERT_TRUE(edexportimage(0.03125f));
    const Pixmap png = loadpixmap("mapexport.png");
    ASSERT_EQ(png.width, 50);
    ASSERT_EQ(png.height, 50);
    EXPECT_NE(png.get(45, 40), png.get(44, 40));
    EXPECT_EQ(png.get(44, 40), png.get(43, 40));
    EXPECT_EQ(png.get(45, 41), png.get(44, 40));
}

TEST_F(EditorExport, WithLightsEachScreenDrawsTheLightingBuffer) {
    cfg::light = 1;
    makelightmap(1, 1, 1, 0);
    ASSERT_TRUE(edexportimage(0.0625f));
    EXPECT_EQ(count("lightbuffer"), 12);
    EXPECT_EQ(loadpixmap("mapexport.png").width, 100);
}

TEST_F(EditorExport, ATooLargePictureIsRefusedAndAFailedWriteReported) {
    ASSERT_EQ(edresize(1000, 1000, 0), 0);
    screens.clear();
    EXPECT_FALSE(edexportimage(1.0f));
    EXPECT_TRUE(errorshown());
    EXPECT_TRUE(screens.empty()) << "refused before anything is drawn";
    EXPECT_EQ(files::filetype("mapexport.png"), files::nofile);
    msgboxwin->close(1);

    ASSERT_EQ(edresize(10, 10, 0), 0);
    ASSERT_TRUE(files::createfolder("mapexport.png"));
    EXPECT_FALSE(edexportimage(0.25f));
    EXPECT_TRUE(errorshown()) << "not the success box";
}

std::string bytesof(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The whole picture as the export wrote it before it had bands: each
// screen's scaled pixels, grabbed from the back buffer as the export leaves
// them when it shows that screen's progress (the camera still on the
// screen), put at the screen's own place in one picture of the export's
// size, later screens over earlier ones.
struct wholepicture {
    float scale;
    Pixmap picture;
    wholepicture(float s, int w, int h) : scale(s), picture(w, h, 0xFF000000u) {}
    void screen(const std::string& title) {
        if (title != "Exporting Map as Image") return;
        const Pixmap scaled = gfx::grabpixmap(0, 0, int(640 * scale), int(480 * scale));
        const int u = int(std::trunc(double(viewx) * scale)), v = int(std::trunc(double(viewy) * scale));
        for (int j = 0; j < scaled.height && v + j < picture.height; ++j)
            for (int i = 0; i < scaled.width && u + i < picture.width; ++i)
                picture.set(u + i, v + j, scaled.get(i, j) | 0xFF000000u);
    }
};
wholepicture* drawingwhole = nullptr;

// At scales where a screen is no whole number of pixels (57.6 x 43.2 at
// 0.09, 44.8 x 33.6 at 0.07, where the rows of screens are 33 and 34 pixels
// apart by turns) the screens meet at rounded edges: the bands written one
// after another make the very file that the whole picture makes, so no band
// and no screen in it lies a pixel away from its place, and no edge between
// them is left out.
TEST_F(EditorExport, TheBandsMakeTheWholePicturesFile) {
    cfg::light = 0;
    ASSERT_EQ(edresize(44, 37, 0), 0);
    mapmod.set(21, 16, 5 << 2);
    mapmod.set(40, 30, 5 << 2);
    mapmod.set(19, 14, 5 << 2);
    for (float scale : {0.09f, 0.07f, 0.25f}) {
        SCOPED_TRACE(scale);
        wholepicture whole(scale, edexportside(44, scale), edexportside(37, scale));
        drawingwhole = &whole;
        test_edexportscreen = [](const std::string& title, const std::string& line) {
            screen(title, line);
            drawingwhole->screen(title);
        };
        const bool exported = edexportimage(scale);
        test_edexportscreen = screen;
        drawingwhole = nullptr;
        ASSERT_TRUE(exported);
        ASSERT_TRUE(savepng(whole.picture, "whole.png", 9));
        const Pixmap png = loadpixmap("mapexport.png");
        ASSERT_EQ(png.width, whole.picture.width);
        ASSERT_EQ(png.height, whole.picture.height);
        int wrong = 0;
        for (int y = 0; y < png.height; ++y)
            for (int x = 0; x < png.width; ++x)
                if (png.get(x, y) != whole.picture.get(x, y) && wrong++ < 5)
                    ADD_FAILURE() << "pixel " << x << ", " << y;
        EXPECT_EQ(wrong, 0);
        EXPECT_EQ(bytesof("mapexport.png"), bytesof("whole.png"));
        msgboxwin->close(1);
    }
}

// Only one row of screens is held at a time: a 4096 x 4096 picture, 64 MiB
// whole, never takes more than its band of 480 rows in one piece.
TEST_F(EditorExport, ALargePictureIsNeverHeldWhole) {
    if (!allocwatch::available()) GTEST_SKIP() << "allocations are seen in sanitizer builds only";
    cfg::light = 0;
    ASSERT_EQ(edresize(128, 128, 0), 0);
    screens.clear();
    size_t largest = 0;
    {
        allocwatch watch;
        ASSERT_TRUE(edexportimage(1.0f));
        largest = watch.largest();
    }
    const size_t whole = size_t(4096) * 4096 * 4, band = size_t(4096) * 480 * 4;
    EXPECT_LE(largest, band);
    EXPECT_LT(largest * 8, whole);
    EXPECT_EQ(screens.size(), size_t(7 * 9 + 1)) << "the progress of every screen, then the end";
    const std::string head = bytesof("mapexport.png").substr(16, 8);
    EXPECT_EQ(head, std::string("\0\0\x10\0\0\0\x10\0", 8)) << "4096 x 4096 in the header";
}

} // namespace
} // namespace fw::testing
