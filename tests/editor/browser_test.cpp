// The editor's file browser: folders listed by a filter, moving through the
// folders, the tests a chosen file passes, and the browser for saving with
// its warning about a missing team spawn. Listings come in the order the
// platform delivers names, so they are compared as sets.
#include "core/lang.h"
#include "editor/dialogs.h"
#include "editor/editor.h"
#include "editor/entereditor.h"
#include "gui/msgbox.h"
#include "platform/files.h"
#include "platform/pixmap.h"
#include "support/gamedriver.h"
#include "world/entities.h"
#include "world/map.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace fw {
namespace {

namespace fs = std::filesystem;
using entries = std::set<std::string>;

constexpr const char* parent = "[< Parent Dir]";

class EditorBrowser : public testing::GameDriver {
  protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(GameDriver::SetUp());
        ASSERT_NO_FATAL_FAILURE(entereditor());
        step(2);
    }
    // A folder tree of every kind of entry the filters tell apart.
    void maketree() {
        for (const char* f :
             {"a.map", "B.MAP", "notes.txt", "noext", "pic.PNG", "x.jpeg", "s.WAV", "t.ogg", "[odd]"})
            folder.put(std::string("tree/") + f, "x");
        fs::create_directories("tree/sub/deeper");
        fs::create_directories("tree/old.map");
        folder.put("tree/sub/inner.png", "x");
    }
    static entries listed() { return {browselist->list.begin(), browselist->list.end()}; }
    void clickon(const std::shared_ptr<Tgui>& widget) {
        ASSERT_TRUE(widget);
        click(widget->screenx() + std::max(widget->w, 8) / 2, widget->screeny() + std::max(widget->h, 8) / 2);
    }
    // A click on the shown list's row of `entry`.
    void clickrow(const std::string& entry) {
        const auto at = std::find(browselist->list.begin(), browselist->list.end(), entry);
        ASSERT_NE(at, browselist->list.end()) << entry;
        const int row = int(at - browselist->list.begin());
        ASSERT_LT(row, 18) << "the row is in view";
        click(browselist->screenx() + 20, browselist->screeny() + 20 * row + 10);
    }
};

// Every filter lists the sub-folders in brackets and the way up; the file
// names by the filter, the extension's case aside.
TEST_F(EditorBrowser, EachFilterListsItsFilesAndEveryFolder) {
    maketree();
    const entries folders = {parent, "[sub]", "[old.map]"};
    struct Case {
        const char* filter;
        entries files;
    } cases[] = {
        {"", {"a.map", "B.MAP", "notes.txt", "noext", "pic.PNG", "x.jpeg", "s.WAV", "t.ogg", "[odd]"}},
        {"map", {"a", "B"}},
        {"[image]", {"pic.PNG", "x.jpeg"}},
        {"[sound]", {"s.WAV", "t.ogg"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.filter);
        browselist->vscr->scr = 3;
        edbrowse("tree", c.filter);
        EXPECT_EQ(edbrowsefolder, "tree");
        EXPECT_EQ(edbrowsefilter, c.filter);
        entries want = folders;
        want.insert(c.files.begin(), c.files.end());
        EXPECT_EQ(listed(), want);
        EXPECT_EQ(browselist->list.front(), parent) << "the way up comes first";
        EXPECT_EQ(browselist->list.size(), want.size());
        EXPECT_EQ(browselist->vscr->scr, 0);
        EXPECT_EQ(browselist->vscr->maxscr, int(want.size()));
    }
}

// The folders the browser is opened on for their own files offer no way up;
// their sub-folders do. A folder that cannot be listed lists nothing.
TEST_F(EditorBrowser, TheWayUpIsOfferedBelowGfxAndSfx) {
    struct Case {
        const char* folder;
        bool up;
    } cases[] = {{"gfx", false}, {"sfx", false}, {"gfx/tiles", true}, {"sfx/player", true}, {"maps", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder);
        edbrowse(c.folder, "");
        ASSERT_FALSE(browselist->list.empty());
        EXPECT_EQ(browselist->list.front() == parent, c.up);
        EXPECT_EQ(std::count(browselist->list.begin(), browselist->list.end(), parent), c.up ? 1 : 0);
    }
    maketree();
    for (const char* missing : {"nosuchfolder", "", "tree/notes.txt"}) {
        SCOPED_TRACE(missing);
        edbrowse(missing, "");
        EXPECT_TRUE(browselist->list.empty());
        EXPECT_EQ(browselist->vscr->maxscr, 0);
    }
}

// Clicking a folder's row lists it with the same filter and empties the
// name; the way up goes back; a file's row only names the file.
TEST_F(EditorBrowser, ClickingThroughTheFolders) {
    maketree();
    edbrowse("tree", "[image]");
    edopenwindow(browsewin);
    step(12);
    clickrow("[sub]");
    EXPECT_EQ(edbrowsefolder, "tree/sub");
    EXPECT_EQ(edbrowsefilter, "[image]");
    EXPECT_EQ(browsename->txt, "");
    EXPECT_EQ(listed(), (entries{parent, "[deeper]", "inner.png"}));
    clickrow("inner.png");
    EXPECT_EQ(browsename->txt, "inner.png");
    EXPECT_EQ(edbrowsefolder, "tree/sub");
    clickrow(parent);
    EXPECT_EQ(edbrowsefolder, "tree");
    EXPECT_EQ(browsename->txt, "");
    EXPECT_EQ(edbrowsefilter, "[image]");
}

TEST_F(EditorBrowser, FollowingEntries) {
    maketree();
    fs::create_directories("gfx2/<up");
    struct Case {
        const char* from;
        const char* entry;
        const char* to; // the folder afterwards
        bool relisted;
    } cases[] = {
        // Up from maps: the empty folder text.
        {"maps", parent, "", true},
        {"gfx/tiles", parent, "gfx", true},
        {"tree/sub", parent, "tree", true},
        {"tree", "[sub]", "tree/sub", true},
        // A file, also one whose name has brackets.
        {"tree", "a.map", "tree", false},
        {"tree", "[odd]", "tree", false},
        // A folder whose name begins with "<".
        {"gfx2", "[<up]", "gfx2/<up", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.from) + " " + c.entry);
        edbrowse(c.from, "map");
        browsename->txt = c.entry;
        edbrowsego(c.entry);
        EXPECT_EQ(edbrowsefolder, c.to);
        EXPECT_EQ(edbrowsefilter, "map");
        EXPECT_EQ(browsename->txt, c.relisted ? "" : c.entry);
    }
    edbrowse("maps", "map");
    edbrowsego(parent);
    EXPECT_TRUE(browselist->list.empty()) << "the empty folder text lists nothing";
}

TEST_F(EditorBrowser, TheFileTests) {
    fs::create_directories("own/folder.png");
    folder.put("own/notes.png", "no picture");
    ASSERT_TRUE(savepng(Pixmap(3, 2, 0xFF102030), "own/pic.png", 9));
    struct Case {
        const char* path;
        int image, sound;
    } cases[] = {
        {"own/pic.png", 1, 0},        {"own/notes.png", 0, 0},
        {"own/folder.png", 0, 0},     {"own", 0, 0},
        {"own/missing.png", 0, 0},    {"sfx/wpn_select.wav", 0, 1},
        {"sfx/tallowmere.ogg", 0, 1}, {"gfx/fwnd.bmp", 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(fileisimage(c.path), c.image);
        EXPECT_EQ(fileissound(c.path), c.sound);
    }
    // The picture a new sprite shows until another is chosen.
    const Pixmap sprite = loadpixmap("gfx/fwnd.bmp");
    EXPECT_EQ(sprite.width, 32);
    EXPECT_EQ(sprite.height, 32);
}

// The save browser opens on the maps folder, named and selected by the
// map's name; a map that lacks a team's spawn gets a warning over it, which
// stops nothing.
TEST_F(EditorBrowser, SavingWarnsWhenATeamHasNoSpawn) {
    struct Case {
        bool t, ct;
    } cases[] = {{true, false}, {false, true}, {false, false}, {true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.t ? "T" : "-") + (c.ct ? "CT" : "-"));
        Te::freeall();
        if (c.t) Te::add().typ = ent_info_t;
        if (c.ct) {
            Te& e = Te::add();
            e.typ = ent_info_ct;
            e.x = 1;
        }
        mapname = "de_foundry";
        edpickmode = 1;
        clickon(sbsave);
        EXPECT_EQ(edpickmode, 0);
        ASSERT_EQ(browsewin.visible, 1);
        EXPECT_EQ(browsewin.title, langtexts[423]);
        EXPECT_EQ(browseok->title, langtexts[546]);
        EXPECT_EQ(edbrowsefolder, "maps");
        EXPECT_EQ(edbrowsefilter, "map");
        EXPECT_EQ(browsename->txt, "de_foundry");
        EXPECT_EQ(browselist->sel, "de_foundry");
        const bool warned = msgboxwin && msgboxwin->visible == 1;
        EXPECT_EQ(warned, !(c.t && c.ct));
        if (!warned) {
            browsewin.close(0);
            continue;
        }
        EXPECT_EQ(msgboxwin->title, langtexts[547]);
        EXPECT_EQ(msgboxlines, langtext(548));
        EXPECT_EQ(msgboxbtn1->title, langtexts[30]);
        EXPECT_EQ(msgboxbtn2->visible, 0);
        clickon(msgboxbtn1);
        EXPECT_EQ(msgboxwin->visible, 0);
        EXPECT_EQ(browsewin.visible, 1) << "the map can still be saved";
        browsewin.close(0);
    }
}

} // namespace
} // namespace fw
