// The editor's settings file: written from the options dialog's check boxes
// byte for byte, replaced only by a whole new file, and run as a console
// script.
#include "base/color.h"
#include "base/state.h"
#include "core/conlog.h"
#include "core/settings.h"
#include "editor/dialogs.h"
#include "editor/editor.h"
#include "editor/edtools.h"
#include "platform/files.h"
#include "platform/sys.h"
#include "support/gamedriver.h"

#include <gtest/gtest.h>

#include <string>

namespace fw::testing {
namespace {

// Fixture that gives edsavecfg five fresh check boxes to read and fixes the date it stamps into
// the file. The tests set box states or write the file themselves, call edsavecfg or edloadcfg,
// then compare the file, the settings and the console lines.
class EditorCfg : public GameDriver {
  protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(GameDriver::SetUp());
        for (auto* box : {&edoptminimap, &edoptgrid, &edoptshadows, &edoptentities, &edoptentgfx})
            *box = Tgui_chk::Create(nullptr, "", 0, 0);
        sys::test_setdatetime("05 Mar 2024", "13:04:05");
    }
    void TearDown() override {
        // The pinned date is replaced before the base fixture tears down, so the next test does
        // not start with it.
        sys::test_setdatetime("", "");
        GameDriver::TearDown();
    }
    static std::string file() {
        std::string out;
        files::readfile("sys/editor.cfg", out);
        return out;
    }
    // Whole lines are compared, so the colour code in front of an error message counts as part of
    // it.
    static int count(const std::string& line) {
        int n = 0;
        for (const std::string& l : conlines) n += l == line ? 1 : 0;
        return n;
    }
};

TEST_F(EditorCfg, TheFileHoldsTheBoxesByteForByte) {
    struct Case {
        int minimap, grid, shadows, entities, entgfx;
    } cases[] = {{1, 1, 1, 1, 1}, {1, 0, 1, 1, 1}, {0, 0, 0, 0, 0}, {0, 1, 0, 1, 0}};
    for (const Case& c : cases) {
        edoptminimap->state = c.minimap;
        edoptgrid->state = c.grid;
        edoptshadows->state = c.shadows;
        edoptentities->state = c.entities;
        edoptentgfx->state = c.entgfx;
        // The settings themselves do not count.
        cfg::editor_minimap = cfg::editor_grid = cfg::editor_shadows = cfg::editor_entities = cfg::editor_entitygraphics = 1 - c.grid;
        // All five settings now hold the opposite of the grid box. With {1, 0, 1, 1, 1} they are
        // all 1 while the box is 0, so a file written from the settings would have a wrong
        // editor_grid line.
        edsavecfg();
        const std::string expected = "// Ferrowind Editor Configuration\r\n"
                                     "// automatically generated 05 Mar 2024 13:04:05\r\n"
                                     "editor_minimap " + std::to_string(c.minimap) + "\r\n"
                                     "editor_grid " + std::to_string(c.grid) + "\r\n"
                                     "editor_shadows " + std::to_string(c.shadows) + "\r\n"
                                     "editor_entities " + std::to_string(c.entities) + "\r\n"
                                     "editor_entitygraphics " + std::to_string(c.entgfx) + "\r\n";
        EXPECT_EQ(file(), expected);
        // Run, it sets the five settings to the boxes.
        edloadcfg();
        // Before the load the settings were all equal to 1 - c.grid, so the grid value at least
        // has to flip here.
        EXPECT_EQ(cfg::editor_minimap, c.minimap);
        EXPECT_EQ(cfg::editor_grid, c.grid);
        EXPECT_EQ(cfg::editor_shadows, c.shadows);
        EXPECT_EQ(cfg::editor_entities, c.entities);
        EXPECT_EQ(cfg::editor_entitygraphics, c.entgfx);
    }
}

TEST_F(EditorCfg, AFailedWriteKeepsTheOldFileAndSaysSo) {
    const std::string error = color_red + "ERROR: failed to write '" + edcfgpath() + "'";
    // The path is spelled with a backslash, and the error text repeats it that way, while the
    // tests reach the same file with a forward slash.
    EXPECT_EQ(edcfgpath(), "sys\\editor.cfg");
    folder.put("sys/editor.cfg", "editor_grid 0\r\n");
    for (files::Writefault fault : {files::Writefault::data, files::Writefault::rename}) {
        // Cleared for each fault, so that the count of 1 below belongs to this one call.
        conlines.clear();
        files::test_failnextwrite(fault);
        edsavecfg();
        EXPECT_EQ(file(), "editor_grid 0\r\n");
        EXPECT_EQ(count(error), 1);
    }
}

TEST_F(EditorCfg, RunningTheFileRunsWhatItHoldsAndAMissingFileIsTheDefaultsSilently) {
    folder.put("sys/editor.cfg", "// a comment\r\n\r\neditor_grid 0\r\neditor_shadows 0\r\nmp_startmoney 1234\r\n");
    // Starting from 1 makes both outcomes visible: grid and shadows must drop to 0, and minimap,
    // which the file does not mention, must stay 1.
    cfg::editor_grid = cfg::editor_shadows = cfg::editor_minimap = 1;
    conlines.clear();
    edloadcfg();
    EXPECT_EQ(cfg::editor_grid, 0);
    EXPECT_EQ(cfg::editor_shadows, 0);
    EXPECT_EQ(cfg::editor_minimap, 1);
    EXPECT_EQ(settingvalue("mp_startmoney"), "1234") << "an ordinary console script";
    EXPECT_TRUE(conlines.empty());

    // The editor's first start: no file yet.
    ASSERT_TRUE(files::deletefile("sys/editor.cfg"));
    conlines.clear();
    cfg::editor_grid = 1;
    edloadcfg();
    // The second call shows that repeating the load stays silent too.
    edloadcfg();
    EXPECT_EQ(cfg::editor_grid, 1);
    EXPECT_TRUE(conlines.empty()) << "a missing file is no error";
}

TEST_F(EditorCfg, AFileThatIsThereButCannotBeReadIsAnError) {
    const std::string error = color_red + "ERROR: failed to load 'sys\\editor.cfg'";
    // A folder in the file's place cannot be opened as a file.
    ASSERT_TRUE(files::createfolder("sys/editor.cfg"));
    cfg::editor_grid = 1;
    conlines.clear();
    edloadcfg();
    edloadcfg();
    EXPECT_EQ(cfg::editor_grid, 1);
    EXPECT_EQ(count(error), 2) << "once per call";
}

} // namespace
} // namespace fw::testing
