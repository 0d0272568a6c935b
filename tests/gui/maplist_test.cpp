// The map list on a temporary maps folder: which files are maps, how the
// type filters group them, the default map to host, and the list under the
// mouse (headings never chosen, a map line shows its preview tooltip).
#include "app/reset.h"
#include "base/framestate.h"
#include "core/lang.h"
#include "core/svsettings.h"
#include "gui/gui.h"
#include "gui/maplist.h"
#include "gui/tooltip.h"
#include "gui/window.h"
#include "support/guidriver.h"
#include "support/tempfolder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <unistd.h>

namespace fw::testing {
namespace {

using lines = std::vector<std::string>;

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

// A maps folder of every kind of entry: maps in both cases, two maps of one
// type next to each other in the listing, the received-maps file, files and
// folders that are no maps.
void putmaps(const TempDir& temp) {
    for (const char* f : {"maps/aim_map.map", "maps/cs_office.map", "maps/De_Aztec.MAP", "maps/de_dust.map",
                          "maps/dm_yard.map", "maps/zz_fun.Map", "maps/temp.map", "maps/Temp.MAP.map",
                          "maps/notes.txt", "maps/.map", "maps/folder.map/inside.map"})
        temp.put(f, "x");
}

class MenuMapList : public TempFolder {
  protected:
    void SetUp() override {
        resetprocess();
        putmaps(temp);
        langtexts[181] = "All types";
        langtexts[182] = "Other";
        maptypeprefixes = {"de_", "cs_", "de_d", "DM_"};
        maptypenames = {"Defuse", "Rescue", "Dust maps", "Deathmatch"};
        cfg::sv_map[0] = "dm_yard";
    }
    void TearDown() override { resetprocess(); }
};

TEST_F(MenuMapList, LoadallListsTheMapsByNameAndServesTheBrowser) {
    const InFolder here(dir);
    mapnames = {"stale"};
    Tgui_ml::Loadall();
    // "Temp.MAP.map" is a map named "Temp.MAP"; only the received file itself is left out.
    EXPECT_EQ(mapnames, (lines{"aim_map", "cs_office", "De_Aztec", "de_dust", "dm_yard", "Temp.MAP", "zz_fun"}));
    struct Case {
        const char* name;
        int here;
    } cases[] = {{"de_aztec", 1}, {"DE_DUST", 1}, {"zz_fun", 1}, {"temp", 0}, {"notes", 0},
                 {"folder", 0},   {"", 0},        {"de_dust.map", 0}};
    for (const Case& c : cases) EXPECT_EQ(islocalmap(c.name), c.here) << c.name;
}

TEST_F(MenuMapList, NoMapsFolderListsNothing) {
    TempDir empty;
    const InFolder here(empty.path());
    mapnames = {"stale"};
    Tgui_ml::Loadall();
    EXPECT_TRUE(mapnames.empty());
    auto ml = Tgui_ml::Create(nullptr, 0, 0, 300, 342);
    ml->Load("");
    EXPECT_TRUE(ml->map.empty());
    EXPECT_EQ(ml->vscr->maxscr, 0);
}

TEST_F(MenuMapList, FiltersGroupTheMapsUnderTheirTypes) {
    const InFolder here(dir);
    const lines typed = {":Defuse", "De_Aztec", "de_dust", ":Rescue", "cs_office",
                         ":Other",  "Temp.MAP", "aim_map", "dm_yard", "zz_fun"};
    struct Case {
        const char* what;
        std::string filter;
        lines prefixes, names;
        lines want;
    } cases[] = {
        // "de_dust" matches "de_" and "de_d": under the first only. "DM_"
        // is written with capitals and matches no map.
        {"empty filter", "", {}, {}, typed},
        {"entry 181", "All types", {}, {}, typed},
        {"entry 182", "Other", {}, {}, {":Other", "Temp.MAP", "aim_map", "dm_yard", "zz_fun"}},
        {"a type", "Rescue", {}, {}, {":Rescue", "cs_office"}},
        {"a type whose maps an earlier type also takes", "Dust maps", {}, {}, {":Dust maps", "de_dust"}},
        {"a type written with capitals", "Deathmatch", {}, {}, {":Deathmatch"}},
        {"an unknown type", "Nothing", {}, {}, {":Nothing"}},
        {"no map types", "", {"-"}, {"-"}, {":Other", "De_Aztec", "Temp.MAP", "aim_map", "cs_office", "de_dust",
                                           "dm_yard", "zz_fun"}},
        {"entry 182 with every map typed", "Other", {"a", "c", "d", "t", "z"}, {"A", "C", "D", "T", "Z"},
         {":Other"}},
    };
    for (const Case& c : cases) {
        if (!c.prefixes.empty()) {
            maptypeprefixes = c.prefixes[0] == "-" ? lines{} : c.prefixes;
            maptypenames = c.names[0] == "-" ? lines{} : c.names;
        }
        auto ml = Tgui_ml::Create(nullptr, 0, 0, 300, 342);
        ml->Load(c.filter);
        EXPECT_EQ(ml->map, c.want) << c.what;
        EXPECT_EQ(ml->vscr->maxscr, static_cast<int>(c.want.size())) << c.what;
    }
}

TEST_F(MenuMapList, AnEmptyConfiguredMapBecomesTheFirstMapLine) {
    const InFolder here(dir);
    auto ml = Tgui_ml::Create(nullptr, 0, 0, 300, 342);
    ml->Load("");
    EXPECT_EQ(cfg::sv_map[0], "dm_yard") << "a configured map stays";
    cfg::sv_map[0].clear();
    ml->Load("Nothing");
    EXPECT_EQ(cfg::sv_map[0], "") << "a heading is never a map";
    ml->Load("");
    EXPECT_EQ(cfg::sv_map[0], "De_Aztec");
    EXPECT_EQ(cfg::sv_map[1], "") << "only the configured value";
}

TEST_F(MenuMapList, CentreSelScrollsTheSelectionToTheMiddle) {
    auto ml = Tgui_ml::Create(nullptr, 0, 0, 300, 342);
    for (int i = 0; i < 40; ++i) ml->map.push_back(std::string("m").append(std::to_string(i)));
    struct Case {
        const char* sel;
        int scr;
    } cases[] = {{"", 0}, {"m0", 1 - 8}, {"m19", 20 - 8}, {"gone", 40 - 8}};
    for (const Case& c : cases) {
        ml->vscr->scr = 99;
        ml->sel = c.sel;
        ml->centersel();
        EXPECT_EQ(ml->vscr->scr, c.scr) << c.sel;
    }
}

class MenuMapListDrawn : public GuiDriver {
  protected:
    void SetUp() override {
        GuiDriver::SetUp();
        if (HasFatalFailure()) return;
        putmaps(temp);
        langtexts[182] = "Other";
        maptypeprefixes = {"cs_"};
        maptypenames = {"Rescue"};
        win = Tgui_win::Create("maps", 100, 50, 400, 400);
        {
            const InFolder here(temp.path());
            ml = Tgui_ml::Create(win.get(), 10, 30, 300, 342); // lines from screen y 80, x 110..392
            ml->Load("");
        }
        win->open(0, 1);
        frames(10);
    }
    // The screen y of the middle of line i when the first line shown is 0.
    static int liney(int i) { return 80 + 20 * i + 10; }

    TempDir temp;
    std::shared_ptr<Tgui_win> win;
    std::shared_ptr<Tgui_ml> ml;
};

TEST_F(MenuMapListDrawn, AClickChoosesAMapAndNothingElse) {
    ASSERT_EQ(ml->map, (lines{":Rescue", "cs_office", ":Other", "De_Aztec", "Temp.MAP", "aim_map", "de_dust",
                              "dm_yard", "zz_fun"}));
    click(200, liney(1));
    EXPECT_EQ(ml->sel, "cs_office");
    EXPECT_EQ(guievent, 0) << "a choice is no GUI event";
    for (int heading : {0, 2}) {
        click(200, liney(heading));
        EXPECT_EQ(ml->sel, "cs_office") << "heading line " << heading;
    }
    click(200, liney(5));
    EXPECT_EQ(ml->sel, "aim_map");
    click(393, liney(3)); // the last column before the scroll bar
    EXPECT_EQ(ml->sel, "aim_map");
}

TEST_F(MenuMapListDrawn, AMapLineAsksForItsPreviewAndAHeadingForNothing) {
    moveto(200, liney(3));
    frames(2); // the first frame after a move asks for nothing
    EXPECT_EQ(tooltipshow, 1);
    EXPECT_EQ(tooltip, "De_Aztec");
    EXPECT_EQ(tooltipkind, 2);
    EXPECT_EQ(tooltipx, 215);
    EXPECT_EQ(tooltipy, liney(3) + 5);
    moveto(200, liney(2));
    frames(2);
    EXPECT_EQ(tooltipshow, 0);
    EXPECT_EQ(tooltipkind, 0);
}

TEST_F(MenuMapListDrawn, ScrolledLinesAreChosenWhereTheyShow) {
    ml->map.clear();
    for (int i = 0; i < 30; ++i) ml->map.push_back(std::string("m").append(std::to_string(i)));
    ml->vscr->maxscr = 30;
    ml->vscr->scr = 3;
    frame();
    click(200, liney(0));
    EXPECT_EQ(ml->sel, "m3");
    // 17 lines fit the box; the line below them is not drawn and takes nothing.
    click(200, liney(16));
    EXPECT_EQ(ml->sel, "m19");
    click(200, liney(17));
    EXPECT_EQ(ml->sel, "m19");
}

} // namespace
} // namespace fw::testing
