// The spray logo picker on a temporary logos folder: stepping with
// wrap-around, stored names that are gone, of another kind or outside the
// folder, logos of the wrong size passed over, and the box, arrows and swatches under the mouse,
// also while the picker is read-only.
#include "app/reset.h"
#include "base/color.h"
#include "base/framestate.h"
#include "core/conlog.h"
#include "core/lang.h"
#include "core/settings.h"
#include "gui/gui.h"
#include "gui/spraypicker.h"
#include "gui/tooltip.h"
#include "gui/window.h"
#include "platform/pixmap.h"
#include "support/guidriver.h"
#include "support/program.h"
#include "support/tempfolder.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include <unistd.h>

namespace fw::testing {
namespace {

// A logo of w x h pixels, grey `level` (the loader reads files by their
// contents, so the ".bmp" names may hold PNG bytes).
void putlogo(const std::string& path, int w, int h, int level = 200) {
    Pixmap pm(w, h, 0xFF000000u | uint32_t(level) * 0x010101u);
    ASSERT_TRUE(savepng(pm, path, 1)) << path;
}

// The working folder for one scope.
class InFolder {
  public:
    explicit InFolder(const std::string& dir) {
        if (::getcwd(old, sizeof old) != old || ::chdir(dir.c_str()) != 0) ADD_FAILURE() << "cannot enter " << dir;
    }
    ~InFolder() {
        if (::chdir(old) != 0) ADD_FAILURE() << "cannot return to " << old;
    }
    InFolder(const InFolder&) = delete;
    InFolder& operator=(const InFolder&) = delete;

  private:
    char old[4096] = {};
};

// logos/ with three logos to step through (one in capitals), a stored kind
// that is not listed, a file and a folder that are no logos; a logo beside
// the folder and one in a folder below it.
void putlogos(const TempDir& temp) {
    for (const char* name : {"logos/a.bmp", "logos/B.BMP", "logos/c.bmp", "logos/d.png", "logos/sub/e.bmp", "x.bmp"})
        putlogo(temp.at(name).c_str(), 32, 32);
    temp.put("logos/spraylogo info.txt", "32x32");
    std::filesystem::create_directories(temp.at("logos/folder.bmp"));
}

class MenuSpray : public TempFolder {
  protected:
    void SetUp() override {
        resetprocess();
        std::filesystem::create_directories(temp.at("logos/sub"));
        putlogos(temp);
    }
    void TearDown() override { resetprocess(); }
};

TEST_F(MenuSpray, StepsWrapBothWays) {
    const InFolder here(dir);
    auto picker = Tgui_spray::Create(nullptr, 0, 0);
    EXPECT_EQ(picker->path, "a.bmp");
    ASSERT_TRUE(picker->image);
    const std::vector<std::pair<std::string, std::string>> steps = {
        {"next", "B.BMP"}, {"next", "c.bmp"}, {"next", "a.bmp"}, {"prev", "c.bmp"}, {"prev", "B.BMP"}, {"prev", "a.bmp"}};
    for (const auto& [step, want] : steps) {
        picker->selectspray(step);
        EXPECT_EQ(picker->path, want) << step;
    }
    ASSERT_TRUE(picker->image);
    EXPECT_EQ(picker->image->width(), 32);
    // The grey becomes the alpha.
    EXPECT_EQ(picker->image->pixels(0)->get(5, 5) >> 24, 200u);
}

TEST_F(MenuSpray, StoredNames) {
    const InFolder here(dir);
    struct Case {
        const char* stored;
        const char* path;  // after selectspray(stored)
        bool shown;        // an image loaded
        const char* next;  // path after "next"
    } cases[] = {
        {"B.BMP", "B.BMP", true, "c.bmp"},
        {"gone.bmp", "gone.bmp", false, "a.bmp"},
        {"d.png", "d.png", true, "d.png"}, // shown, but not one of the logos stepped through
        {"sub/e.bmp", "sub/e.bmp", true, "sub/e.bmp"},
        {"../x.bmp", "a.bmp", true, "B.BMP"},
        {"sub/../../x.bmp", "a.bmp", true, "B.BMP"},
        {"..\\x.bmp", "a.bmp", true, "B.BMP"},
        {"/etc/passwd", "a.bmp", true, "B.BMP"},
        {"C:x.bmp", "a.bmp", true, "B.BMP"},
        {"folder.bmp", "folder.bmp", false, "a.bmp"},
    };
    for (const Case& c : cases) {
        auto picker = Tgui_spray::Create(nullptr, 0, 0);
        picker->selectspray(c.stored);
        EXPECT_EQ(picker->path, c.path) << c.stored;
        EXPECT_EQ(bool(picker->image), c.shown) << c.stored;
        picker->selectspray("next");
        EXPECT_EQ(picker->path, c.next) << c.stored;
    }
}

TEST_F(MenuSpray, NoLogosLeaveTheBoxEmpty) {
    TempDir empty;
    const InFolder here(empty.path());
    auto picker = Tgui_spray::Create(nullptr, 0, 0);
    EXPECT_EQ(picker->path, "");
    EXPECT_FALSE(picker->image);
    for (const char* step : {"next", "prev", ""}) {
        picker->selectspray(step);
        EXPECT_EQ(picker->path, "") << step;
    }
}

// A logo of another size is passed over with a console line: stepping goes
// on to the next that fits, a stored name of that kind gives way to the
// first logo, and a folder of nothing else leaves the box empty.
TEST_F(MenuSpray, ALogoOfAnotherSizeIsSkipped) {
    putlogo(temp.at("logos/b2.bmp"), 16, 16);
    putlogo(temp.at("logos/0wide.bmp"), 64, 32);
    const InFolder here(dir);
    const std::string skipped = color_orange + "Spray logo 'logos/0wide.bmp' is 64x32 pixels, not 32x32: skipped";
    conlines.clear();
    auto picker = Tgui_spray::Create(nullptr, 0, 0);
    EXPECT_EQ(picker->path, "a.bmp");
    EXPECT_TRUE(picker->image);
    EXPECT_EQ(std::vector<std::string>(conlines.begin(), conlines.end()), std::vector<std::string>{skipped});
    // Steps pass the small one over both ways.
    for (const auto& [from, step, want] : std::vector<std::array<std::string, 3>>{
             {"a.bmp", "next", "B.BMP"}, {"B.BMP", "next", "c.bmp"}, {"c.bmp", "prev", "B.BMP"},
             {"B.BMP", "prev", "a.bmp"}, {"a.bmp", "prev", "c.bmp"}}) {
        picker->selectspray(from);
        picker->selectspray(step);
        EXPECT_EQ(picker->path, want) << from << " " << step;
        ASSERT_TRUE(picker->image);
        EXPECT_EQ(picker->image->width(), 32);
    }
    conlines.clear();
    picker->selectspray("b2.bmp");
    EXPECT_EQ(picker->path, "a.bmp");
    EXPECT_EQ(conlines.front(), color_orange + "Spray logo 'logos/b2.bmp' is 16x16 pixels, not 32x32: skipped");

    TempDir only;
    std::filesystem::create_directories(only.at("logos"));
    putlogo(only.at("logos/big.bmp"), 64, 64);
    const InFolder there(only.path());
    auto lone = Tgui_spray::Create(nullptr, 0, 0);
    EXPECT_EQ(lone->path, "");
    EXPECT_FALSE(lone->image);
}

// The real program: a 64 x 64 logo, first in the folder and the stored spray
// logo, is passed over and the program starts.
TEST(MenuSprayProgram, ALogoOfAnotherSizeDoesNotStopTheProgram) {
    Program program;
    program.put("logos/0wrong.bmp", ""); // makes the folder
    putlogo(program.at("logos/0wrong.bmp"), 64, 64);
    program.autoexec({"debuglog 1", "spraylogo 0wrong.bmp"});
    program.setenv("FW_TEST_FRAMES", "20");
    const Exit e = program.run({"-nointro"}, 60000);
    EXPECT_EQ(e.code, 0) << program.output();
    EXPECT_NE(program.log().find("Spray logo 'logos/0wrong.bmp' is 64x64 pixels, not 32x32: skipped"),
              std::string::npos)
        << program.log();
}

class MenuSprayDrawn : public GuiDriver {
  protected:
    void SetUp() override {
        GuiDriver::SetUp();
        if (HasFatalFailure()) return;
        std::filesystem::create_directories(temp.at("logos/sub"));
        putlogos(temp);
        langtexts[862] = "Not in a game";
        here = std::make_unique<InFolder>(temp.path());
        win = Tgui_win::Create("player", 100, 50, 300, 200);
        picker = Tgui_spray::Create(win.get(), 10, 30); // box at screen 110..150, 80..120
        win->open(0, 1);
        frames(10);
    }
    void TearDown() override {
        here.reset();
        GuiDriver::TearDown();
    }
    // The middle of swatch i.
    static int swatchx(int i) { return 110 + 45 + 22 * (i % 4) + 9; }
    static int swatchy(int i) { return 80 + (i < 4 ? 0 : 22) + 9; }

    TempDir temp;
    std::unique_ptr<InFolder> here;
    std::shared_ptr<Tgui_win> win;
    std::shared_ptr<Tgui_spray> picker;
};

TEST_F(MenuSprayDrawn, TheBoxAndTheArrowsStep) {
    struct Case {
        int x, y, button;
        const char* path;
    } cases[] = {
        {130, 100, 1, "B.BMP"}, // the box: left steps on
        {130, 100, 2, "a.bmp"}, // right steps back
        {112, 125, 1, "c.bmp"}, // the left arrow
        {145, 125, 1, "a.bmp"}, // the right arrow
        {130, 135, 1, "a.bmp"}, // below the arrows
    };
    for (const Case& c : cases) {
        click(c.x, c.y, c.button);
        EXPECT_EQ(picker->path, c.path) << c.x << "," << c.y << " button " << c.button;
    }
    frames(10);
    click(130, 100);
    EXPECT_EQ(picker->blendin, 255 - 30) << "a change flashes, fading by 30 a frame";
}

TEST_F(MenuSprayDrawn, SwatchesWorkAlsoWhileReadOnly) {
    for (int active : {1, 0}) {
        picker->active = active;
        for (int i : {5, 2}) {
            click(swatchx(i), swatchy(i));
            EXPECT_EQ(picker->color, i) << "active " << active;
        }
    }
    // Read-only: the box and the arrows do nothing, and the box says why.
    for (int x : {130, 112, 145}) click(x, x == 130 ? 100 : 125);
    EXPECT_EQ(picker->path, "a.bmp");
    moveto(130, 100);
    frames(2);
    EXPECT_EQ(tooltipshow, 1);
    EXPECT_EQ(tooltip, "Not in a game");
}

TEST_F(MenuSprayDrawn, ASwatchClickMakesEffectsWhenTheMenuAsksForThem) {
    cfg::menu_gfx = 2;
    Tgui_fx::clear();
    moveto(swatchx(3), swatchy(3));
    press();
    frame();
    EXPECT_EQ(guifxlist.size(), 20u);
    release();
    frame();
    Tgui_fx::clear();
    cfg::menu_gfx = 1;
    click(swatchx(4), swatchy(4));
    EXPECT_EQ(guifxlist.size(), 0u);
}

} // namespace
} // namespace fw::testing
