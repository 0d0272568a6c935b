// The server options window under synthetic input: every page's controls
// edited and written to server.cfg by the start button in the menu (which
// also starts a listen server on the chosen map) and by OK in a hosted game;
// Cancel; reopening; choices a short language file cannot show; the LAN
// rule; the "More Settings" list; maptypes.lst. The run folder's media, maps
// and English texts are read in place from a temporary working folder.
#include "support/guidriver.h"

#include "base/color.h"
#include "base/gamemodes.h"
#include "base/state.h"
#include "base/text.h"
#include "core/command.h"
#include "core/conlog.h"
#include "core/lang.h"
#include "core/media.h"
#include "core/options.h"
#include "core/settings.h"
#include "core/settingsfiles.h"
#include "core/settingstable.h"
#include "core/svsettings.h"
#include "gui/menuwindows.h"
#include "gui/serveroptionswindow.h"
#include "net/server.h"
#include "platform/files.h"
#include "support/joinsession.h"
#include "support/program.h"
#include "support/tempfolder.h"
#include "world/entities.h"
#include "world/map.h"
#include "world/tiles.h"

#include <algorithm>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace fw::testing {
namespace {

namespace fs = std::filesystem;

class OptionsServer : public GuiDriver {
  protected:
    void SetUp() override {
        GuiDriver::SetUp();
        ASSERT_EQ(::getcwd(oldcwd, sizeof oldcwd), oldcwd);
        ASSERT_EQ(::chdir(folder.path().c_str()), 0);
        const fs::path run = FW_RUN_DIR;
        for (const char* d : {"gfx", "sfx", "maps", "logos", "help"})
            fs::create_directory_symlink(run / d, d);
        fs::create_directories("sys");
        fs::create_directory_symlink(run / "sys" / "language", "sys/language");
        fs::copy_file(run / "sys" / "maptypes.lst", "sys/maptypes.lst");
        cfg::debuglog = 0;
        initoptions();
        initgamemodes();
        inittileclass();
        initentitytypes();
        ASSERT_EQ(loadlanguage("English"), 1);
        sys::test_setdatetime("07 Mar 2026", "12:34:56");
        cfg::sv_hostport[0] = 0; // whatever port is free
    }
    void TearDown() override {
        GuiDriver::TearDown();
        if (oldcwd[0] != 0) {
            EXPECT_EQ(::chdir(oldcwd), 0);
        }
    }

    // ---- The window as the menus drive it -----------------------------------

    // One frame with the window's dispatch and the per-frame rule after the
    // GUI drew, as the main menu and the in-game menu run them.
    void step() {
        frame();
        serveroptionsevent();
        refreshserveroptions();
    }
    void steps(int n) {
        for (int i = 0; i < n; ++i) step();
    }
    void press(int x, int y) {
        moveto(x, y);
        GuiDriver::press();
        step();
        release();
        step();
    }
    // Opens the window as the menus' server options buttons do.
    void openwindow() {
        serveroptionswin->x = 200;
        serveroptionswin->y = 10;
        showserveroptions(serveroptionstabs->sel);
        serveroptionswin->open(0, 0);
        step();
    }
    int sx(const Tgui& w) const { return w.screenx(); }
    int sy(const Tgui& w) const { return w.screeny(); }
    void presson(const Tgui& w, int dx = 5, int dy = 8) { press(sx(w) + dx, sy(w) + dy); }

    // Tab `page` of the tab bar, clicked where it is drawn.
    void tab(int page) {
        gfx::setfont(fontbig);
        int ox = 0;
        for (int i = 0; i < page; ++i) ox += gfx::textwidth(serveroptionstabs->tab[size_t(i)]) + 12;
        presson(*serveroptionstabs, ox + 7, 10);
        ASSERT_EQ(serveroptionstabs->sel, page);
    }
    // Replaces an input's text by typing: click, cut, type.
    void typeinto(const Tgui_in& in, const std::string& text) {
        presson(in);
        GuiDriver::tap(SDL_SCANCODE_X, SDLK_x, KMOD_CTRL);
        step();
        ASSERT_EQ(in.txt, "");
        type(text.c_str());
        steps(int(text.size()) + 1);
        ASSERT_EQ(in.txt, text);
    }
    // Chooses entry `index` of a combo box in its drop-down list.
    void choose(const Tgui_combo& box, int index) {
        presson(box, box.w - 8, 10);
        std::shared_ptr<Tgui_clist> list;
        guipopups.each([&](Tgui& p) {
            if (p.typ == gui_clist) list = std::static_pointer_cast<Tgui_clist>(p.ref());
        });
        ASSERT_TRUE(list) << "no drop-down list";
        const int first =
            firstrow(list->vscr->scr, list->vscr->maxscr, list->vscr->scrv, int64_t(list->list.size()));
        press(sx(*list) + 10, sy(*list) + (index - first) * 20 + 10);
        ASSERT_EQ(box.title, box.combo[size_t(index)]);
    }
    // The page's control of a setting.
    template <class T> static T& control(const std::string& cmd) {
        auto w = std::dynamic_pointer_cast<T>(serveroptionscontrol(cmd));
        if (!w) throw std::runtime_error("no control for " + cmd);
        return *w;
    }

    // Every control of pages 0, 2 and 3 edited by input, and a map chosen on
    // page 1; switching pages on the way keeps what was edited.
    void editpages(const std::string& map) {
        tab(0);
        typeinto(control<Tgui_in>("sv_name"), "Edited Server");
        typeinto(control<Tgui_in>("sv_password"), "join pw");
        typeinto(control<Tgui_in>("sv_rcon"), "rcon pw");
        if (svhostportinput->active == 1) typeinto(*svhostportinput, itos(freeport()));
        typeinto(control<Tgui_in>("sv_maxplayers"), "12");
        for (const char* c :
             {"sv_fow", "sv_friendlyfire", "sv_maptransfer", "sv_spraytransfer", "sv_vorxonly"})
            presson(control<Tgui_chk>(c));
        choose(control<Tgui_combo>("sv_gamemode"), 2);
        choose(control<Tgui_combo>("sv_specmode"), 1);

        tab(1);
        pickmap(map);

        tab(2);
        const std::pair<const char*, const char*> inputs[] = {
            {"mp_timelimit", "25"},    {"mp_winlimit", "7"},        {"mp_roundlimit", "9"},
            {"mp_roundtime", "4"},     {"mp_freezetime", "3"},      {"mp_buytime", "1.25"},
            {"mp_startmoney", "2500"}, {"mp_teamkillpenalty", "4"}, {"mp_hostagepenalty", "6"}};
        for (const auto& [cmd, text] : inputs) typeinto(control<Tgui_in>(cmd), text);
        for (const char* c : {"mp_tkpunish", "mp_idlekick", "mp_vulnerablehostages", "mp_autoteambalance"})
            presson(control<Tgui_chk>(c));

        tab(3);
        typeinto(control<Tgui_in>("bot_prefix"), "[SO]");
        typeinto(control<Tgui_in>("bot_count"), "0");
        Tgui_opt& join = control<Tgui_opt>("bot_jointeam");
        press(sx(join) + 5, sy(join) + 2 * 20 + 6);
        EXPECT_EQ(join.sel, 2);
        choose(control<Tgui_combo>("bot_skill"), 4);
        choose(control<Tgui_combo>("bot_weapons"), 3);

        // Back on the first page the edits are still there.
        tab(0);
        EXPECT_EQ(control<Tgui_in>("sv_name").txt, "Edited Server");
        EXPECT_EQ(serveroptionsvalue("sv_gamemode"), "2");
    }

    // Clicks a map's line in the map list.
    void pickmap(const std::string& name) {
        Tgui_ml& list = *maplistwidget;
        const auto at = std::find(list.map.begin(), list.map.end(), name);
        ASSERT_NE(at, list.map.end()) << name;
        const int row = int(at - list.map.begin());
        list.vscr->scr = row;
        step();
        const int first =
            firstrow(list.vscr->scr, list.vscr->maxscr, list.vscr->scrv, int64_t(list.map.size()));
        const int rowheight = list.h / list.vscr->scrv;
        press(sx(list) + 30, sy(list) + (row - first) * rowheight + rowheight / 2);
        ASSERT_EQ(list.sel, name);
    }

    // Sets a server setting of the "More Settings" page: its line clicked,
    // the value typed or chosen, the set button pressed.
    void setmore(const std::string& cmd, const std::string& value) {
        tab(4);
        const auto& lines = moresettings->list;
        int row = -1;
        for (size_t i = 0; i < lines.size(); ++i)
            if (left(lines[i], int(cmd.size()) + 1) == cmd + morecolumn) row = int(i);
        ASSERT_GE(row, 0) << cmd;
        moresettings->vscr->scr = row;
        step();
        press(sx(*moresettings) + 20, sy(*moresettings) + 10);
        ASSERT_EQ(left(moresettings->sel, int(cmd.size()) + 1), cmd + morecolumn);
        if (svmoreinput->visible == 1) {
            typeinto(*svmoreinput, value);
        } else {
            ASSERT_EQ(svmorecombo->visible, 1);
            choose(*svmorecombo, toint(value));
        }
        presson(*svmoreset, 20, 10);
        EXPECT_EQ(moresettings->sel, cmd + morecolumn + value);
    }

    std::string sysbytes(const std::string& name) {
        std::string data;
        files::readfile("sys/" + name, data);
        return data;
    }
    static std::string golden(const std::string& name) {
        std::string data;
        EXPECT_TRUE(files::readfile(std::string(FW_SOURCE_DIR) + "/tests/data/serveroptions/" + name, data))
            << name;
        return data;
    }
    // Console lines in red since the last call.
    std::vector<std::string> redlines() {
        std::vector<std::string> red;
        for (const std::string& l : conlines)
            if (left(l, int(color_red.size())) == color_red) red.push_back(l);
        conlines.clear();
        return red;
    }

    TempDir folder;
    char oldcwd[4096] = {};
};

// In the menu the start button writes every page to server.cfg, runs it and
// starts a listen server on the map chosen in the list.
TEST_F(OptionsServer, StartWritesEveryPageAndHostsTheChosenMap) {
    loadmedia();
    buildserveroptionswindow();
    files::writefile("sys/server.cfg", "sv_name \"From the file\"\r\nsv_map cs_harbor\r\n");
    openwindow();
    // Opening in the menu read server.cfg first.
    EXPECT_EQ(serveroptionswin->title, langline(132));
    EXPECT_EQ(serveroptionsstart->title, langline(134));
    EXPECT_EQ(serveroptionshelp->visible, 1);
    EXPECT_EQ(control<Tgui_in>("sv_name").txt, "From the file");
    EXPECT_EQ(maplistwidget->sel, "cs_harbor");

    ASSERT_NO_FATAL_FAILURE(editpages("de_foundry"));
    ASSERT_NO_FATAL_FAILURE(setmore("mp_c4timer", "40"));
    ASSERT_NO_FATAL_FAILURE(setmore("mp_deathdrop", "3"));
    const std::string port = svhostportinput->txt;
    tab(0);
    conlines.clear();
    presson(*serveroptionsstart, 50, 10);

    std::string cfg = sysbytes("server.cfg");
    // The port is whichever was free: the golden file has "PORT".
    const std::string portline = "\r\nsv_hostport " + port + "\r\n";
    ASSERT_NE(cfg.find(portline), std::string::npos) << cfg;
    cfg.replace(cfg.find(portline), portline.size(), "\r\nsv_hostport PORT\r\n");
    EXPECT_EQ(cfg, golden("server_menu.cfg"));
    // The game runs on the chosen map with what the window showed.
    EXPECT_EQ(gamestate, gs_game);
    EXPECT_EQ(hosting, 1);
    EXPECT_EQ(mapname, "de_foundry");
    EXPECT_EQ(cfg::sv_name[1], "Edited Server");
    EXPECT_EQ(settingvalue("sv_specmode"), "1");
    EXPECT_EQ(settingvalue("mp_buytime"), "1.25000000");
    EXPECT_EQ(settingvalue("bot_weapons"), "3");
    EXPECT_EQ(settingvalue("mp_deathdrop"), "3");
    EXPECT_EQ(settingvalue("mp_c4timer"), "40");
    EXPECT_EQ(cfg::sv_hostport[1], toint(port));
    EXPECT_EQ(redlines(), std::vector<std::string>{});
}

// In a hosted game the window does not read server.cfg, locks the host
// port, hides the help, and OK writes, closes and applies without a restart.
TEST_F(OptionsServer, OkInAHostedGameAppliesWithoutARestart) {
    loadmedia();
    buildserveroptionswindow();
    cfg::sv_map[0] = "cs_harbor";
    startserver();
    ASSERT_EQ(gamestate, gs_game);
    files::writefile("sys/server.cfg", "sv_name \"From the file\"\r\n");
    const std::string configured = cfg::sv_name[0];
    openwindow();
    EXPECT_EQ(serveroptionswin->title, langline(184));
    EXPECT_EQ(serveroptionsstart->title, langline(30));
    EXPECT_EQ(serveroptionshelp->visible, 0);
    EXPECT_EQ(svhostportinput->active, 0);
    EXPECT_EQ(control<Tgui_in>("sv_name").txt, configured);
    EXPECT_EQ(maplistwidget->sel, "cs_harbor");

    ASSERT_NO_FATAL_FAILURE(editpages("cs_harbor"));
    ASSERT_NO_FATAL_FAILURE(setmore("mp_kevlar", "0.5"));
    tab(0);
    conlines.clear();
    presson(*serveroptionsstart, 50, 10);

    EXPECT_EQ(serveroptionswin->visible, 0);
    EXPECT_EQ(sysbytes("server.cfg"), golden("server_game.cfg"));
    EXPECT_EQ(cfg::sv_name[0], "Edited Server");
    EXPECT_EQ(settingvalue("mp_kevlar"), "0.500000000");
    EXPECT_EQ(settingvalue("bot_prefix"), "[SO]");
    // The game goes on: no restart, still the same map.
    EXPECT_EQ(gamestate, gs_game);
    EXPECT_EQ(mapname, "cs_harbor");
    EXPECT_EQ(cfg::sv_hostport[0], 0);
    struct stat st {};
    ASSERT_EQ(::stat("sys/server.cfg", &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

// Cancel saves nothing; the next opening in the menu shows server.cfg again;
// opening the open window keeps its edits and only changes the page.
TEST_F(OptionsServer, CancelSavesNothingAndReopeningReloads) {
    buildserveroptionswindow();
    const std::string file = "// mine\r\nsv_name Saved\r\nmp_roundtime 3\r\n";
    files::writefile("sys/server.cfg", file);
    openwindow();
    typeinto(control<Tgui_in>("sv_name"), "Unsaved");
    presson(control<Tgui_chk>("sv_fow"));
    // The menu's button while the window is open: same edits, another page.
    showserveroptions(2);
    EXPECT_EQ(control<Tgui_in>("mp_roundtime").txt, "3");
    showserveroptions(0);
    EXPECT_EQ(control<Tgui_in>("sv_name").txt, "Unsaved");

    presson(*serveroptionscancel, 50, 10);
    EXPECT_EQ(serveroptionswin->visible, 0);
    EXPECT_EQ(sysbytes("server.cfg"), file);
    // The console changed the setting meanwhile: server.cfg wins again.
    cfg::sv_name[0] = "Console";
    openwindow();
    EXPECT_EQ(control<Tgui_in>("sv_name").txt, "Saved");
    EXPECT_EQ(serveroptionsvalue("sv_fow"), "0");
}

// A language file whose item lists are shorter than the settings' ranges:
// the boxes show no choice, and saving keeps each setting's own value, also
// when an earlier opening had shown a valid entry.
TEST_F(OptionsServer, AChoiceThatShowsNoEntrySavesTheSettingsOwnValue) {
    langtexts[147] = "Only one";
    langtexts[165] = "Auto|Red";
    langtexts[167] = "Easy|Normal";
    langtexts[169] = "All";
    cfg::sv_map[0] = "cs_harbor";
    buildserveroptionswindow();
    struct Case {
        const char* cmd;
        const char* value;
    } const cases[] = {{"sv_specmode", "2"}, {"bot_jointeam", "2"}, {"bot_skill", "4"}, {"bot_weapons", "7"}};
    // First shown with values the boxes can show.
    for (const Case& c : cases) parsecmd(std::string(c.cmd) + " 0");
    showserveroptions(0);
    for (const Case& c : cases) EXPECT_EQ(serveroptionsvalue(c.cmd), "0") << c.cmd;
    for (const Case& c : cases) parsecmd(std::string(c.cmd) + " " + c.value);
    conlines.clear();
    for (const Case& c : cases) ASSERT_EQ(settingvalue(c.cmd), c.value) << c.cmd;

    files::writefile("sys/server.cfg", "");
    showserveroptions(3);
    saveserverconfig();
    const std::string cfg = sysbytes("server.cfg");
    for (const Case& c : cases) {
        EXPECT_NE(cfg.find("\r\n" + std::string(c.cmd) + " " + c.value + "\r\n"), std::string::npos) << c.cmd;
        EXPECT_EQ(serveroptionsvalue(c.cmd), c.value) << c.cmd;
    }
    for (const Case& c : cases) parsecmd(std::string(c.cmd) + " 0");
    conlines.clear();
    loadserverconfig();
    for (const Case& c : cases) EXPECT_EQ(settingvalue(c.cmd), c.value) << c.cmd;
    EXPECT_EQ(redlines(), std::vector<std::string>{});
}

// The menus built again for another language while the window is open: the
// new window opens in its place on the same page with the new texts and the
// edits of the earlier one, which has left the window list.
TEST_F(OptionsServer, ALanguageChangeWhileOpenKeepsTheEditsAndThePage) {
    files::writefile("sys/server.cfg", "sv_map cs_harbor\r\nbot_skill 1\r\n");
    buildmenus();
    openwindow();
    tab(2);
    typeinto(control<Tgui_in>("mp_roundtime"), "7");
    tab(3);
    choose(control<Tgui_combo>("bot_skill"), 3);
    const std::shared_ptr<Tgui_win> earlier = serveroptionswin;
    langtexts[133] = "One|Two|Three|Four|Five";
    langtexts[167] = "E0|E1|E2|E3|E4";
    buildmenus();
    ASSERT_NE(serveroptionswin, earlier);
    EXPECT_EQ(std::find(guiwindows.begin(), guiwindows.end(), earlier), guiwindows.end());
    EXPECT_EQ(serveroptionswin->visible, 1);
    EXPECT_EQ(serveroptionstabs->sel, 3);
    EXPECT_EQ(serveroptionstabs->tab[0], "One");
    EXPECT_EQ(control<Tgui_combo>("bot_skill").title, "E3");
    EXPECT_EQ(control<Tgui_combo>("bot_skill").visible, 1);
    EXPECT_EQ(control<Tgui_in>("mp_roundtime").txt, "7");
    EXPECT_EQ(control<Tgui_in>("mp_roundtime").visible, 0);
    // The new window's own controls answer for server.cfg.
    gamestate = gs_game;
    step();
    presson(*serveroptionsstart, 50, 10);
    const std::string cfg = sysbytes("server.cfg");
    EXPECT_NE(cfg.find("\r\nmp_roundtime 7\r\n"), std::string::npos) << cfg;
    EXPECT_NE(cfg.find("\r\nbot_skill 3\r\n"), std::string::npos) << cfg;
    EXPECT_EQ(serveroptionswin->visible, 0);
}

// The help button opens the help window on the window's topic, scrolled to
// the heading of the page shown.
TEST_F(OptionsServer, HelpShowsThePagesHeading) {
    files::writefile("sys/server.cfg", "sv_map cs_harbor\r\n");
    buildmenus();
    openwindow();
    const std::pair<int, const char*> pages[] = {{3, "- Bots -"}, {1, "- Map -"}};
    for (const auto& [page, heading] : pages) {
        tab(page);
        presson(*serveroptionshelp, 20, 10);
        ASSERT_EQ(helpwin->visible, 1);
        const int first = helptext->vscr->scr;
        ASSERT_GE(first, 0);
        ASSERT_LT(size_t(first), helptext->lines.size());
        EXPECT_NE(instr(helptext->lines[size_t(first)], heading), 0) << helptext->lines[size_t(first)];
        serveroptionswin->tofront();
        step();
    }
}

// Ticking LAN unticks and locks the online-only box in the same frame;
// unticking frees it again.
TEST_F(OptionsServer, LanLocksTheOnlineOnlyBox) {
    buildserveroptionswindow();
    openwindow();
    Tgui_chk& online = *svvorxonlycheck;
    presson(online);
    ASSERT_EQ(online.state, 1);
    moveto(sx(*svlancheck) + 5, sy(*svlancheck) + 8);
    GuiDriver::press();
    step();
    EXPECT_EQ(svlancheck->state, 1);
    EXPECT_EQ(online.state, 0);
    EXPECT_EQ(online.active, 0);
    release();
    step();
    presson(online); // locked: no change
    EXPECT_EQ(online.state, 0);
    presson(*svlancheck);
    EXPECT_EQ(online.active, 1);
    presson(online);
    EXPECT_EQ(online.state, 1);
}

// Choosing a map type in the combo box lists that type's maps alone, from
// the top, and keeps the selection.
TEST_F(OptionsServer, TheMapTypeBoxFiltersTheList) {
    files::writefile("sys/maptypes.lst", "de_\tBomb defusal\r\ncs_\tHostage rescue\r\n");
    cfg::sv_map[0] = "de_foundry";
    buildserveroptionswindow();
    EXPECT_EQ(maptypecombo->combo,
              (std::vector<std::string>{langline(181), "Bomb defusal", "Hostage rescue", langline(182)}));
    EXPECT_EQ(maptypecombo->title, langline(181));
    openwindow();
    tab(1);
    EXPECT_EQ(maplistwidget->sel, "de_foundry");
    choose(*maptypecombo, 2);
    EXPECT_EQ(maplistwidget->map, (std::vector<std::string>{":Hostage rescue", "cs_harbor"}));
    EXPECT_EQ(maplistwidget->sel, "de_foundry");
    EXPECT_LE(maplistwidget->vscr->scr, 0);
    // The selection is written though the list no longer shows it.
    EXPECT_EQ(serveroptionsvalue("sv_map"), "de_foundry");
    choose(*maptypecombo, 0);
    EXPECT_NE(std::find(maplistwidget->map.begin(), maplistwidget->map.end(), "de_foundry"),
              maplistwidget->map.end());
}

// maptypes.lst: a prefix, blanks or tabs, a name; lines that lack either are
// skipped. The combo box lists every type between "all" and "other".
TEST_F(OptionsServer, MapTypesAreReadFromMaptypesLst) {
    buildserveroptionswindow();
    struct Case {
        const char* line;
        const char* prefix; // nullptr: skipped
        const char* name;
    } const cases[] = {
        {"de_\tBomb defusal", "de_", "Bomb defusal"},
        {"cs_     Hostage  rescue  ", "cs_", "Hostage  rescue"},
        {"aim_ \t Aim maps", "aim_", "Aim maps"},
        {"  lead_ Leading blank", nullptr, nullptr},
        {"zm_", nullptr, nullptr},
        {"fy_   ", nullptr, nullptr},
        {"\tNo prefix", nullptr, nullptr},
        {"", nullptr, nullptr},
        {"x\t\tTabs\tand blanks", "x", "Tabs\tand blanks"},
    };
    for (const Case& c : cases) {
        files::writefile("sys/maptypes.lst", std::string(c.line) + "\r\n");
        loadmaptypes();
        if (c.prefix == nullptr) {
            EXPECT_TRUE(maptypeprefixes.empty()) << c.line;
            EXPECT_TRUE(maptypenames.empty()) << c.line;
            EXPECT_EQ(maptypecombo->combo, (std::vector<std::string>{langline(181), langline(182)}))
                << c.line;
            continue;
        }
        EXPECT_EQ(maptypeprefixes, std::vector<std::string>{c.prefix}) << c.line;
        EXPECT_EQ(maptypenames, std::vector<std::string>{c.name}) << c.line;
        EXPECT_EQ(maptypecombo->combo, (std::vector<std::string>{langline(181), c.name, langline(182)}))
            << c.line;
    }
    // Several lines keep their order; the last needs no line end.
    files::writefile("sys/maptypes.lst", "b_ B\nskip\na_\tA\r\nc_ C");
    maptypecombo->title = "C";
    loadmaptypes();
    EXPECT_EQ(maptypeprefixes, (std::vector<std::string>{"b_", "a_", "c_"}));
    EXPECT_EQ(maptypecombo->combo, (std::vector<std::string>{langline(181), "B", "A", "C", langline(182)}));
    EXPECT_EQ(maptypecombo->title, langline(181));
    // Without the file there are no types.
    ASSERT_TRUE(files::deletefile("sys/maptypes.lst"));
    loadmaptypes();
    EXPECT_TRUE(maptypeprefixes.empty());
    EXPECT_EQ(maptypecombo->combo, (std::vector<std::string>{langline(181), langline(182)}));
}

// Each page in the menu, the "More Settings" page with a setting chosen, and
// the first page in a game, as pictures under the build folder's
// screenshots/serveroptions, with no red console line on the way.
TEST_F(OptionsServer, PagesAsPictures) {
    buildserveroptionswindow();
    files::writefile("sys/server.cfg", "sv_map cs_harbor\r\n");
    conlines.clear();
    openwindow();
    const fs::path out = fs::path(FW_RUN_DIR).parent_path() / "screenshots" / "serveroptions";
    fs::create_directories(out);
    auto save = [&](const std::string& name) {
        // The mouse away and the click effects faded.
        moveto(635, 475);
        steps(120);
        for (auto& child : serveroptionswin->childs) child->overblend = 0;
        step();
        ASSERT_TRUE(savepng(shot(), (out / name).string(), 1));
    };
    for (int page = 0; page < 5; ++page) {
        tab(page);
        save("page" + std::to_string(page) + ".png");
    }
    ASSERT_NO_FATAL_FAILURE(setmore("mp_deathdrop", "2"));
    save("page4_chosen.png");
    presson(*serveroptionscancel, 50, 10);
    gamestate = gs_game;
    openwindow();
    tab(0);
    save("page0_game.png");
    EXPECT_EQ(redlines(), std::vector<std::string>{});
}

// The real program in the menu, driven by scripted clicks: the menu's new
// game button opens the window, the map tab shows the list, a map is picked
// and the start button starts a listen server on it.
TEST(OptionsServerProgram, StartsAListenServerOnTheMapPickedInTheList) {
    Program p;
    // The list's selection at its top, so that it shows from its first line:
    // "VIP escort", as_convoy, "Hostage rescue", cs_harbor, "Bomb defusal",
    // de_foundry, de_quarry, ... in rows of 20 pixels from y 85.
    p.put("sys/server.cfg", "sv_name Picked\r\nsv_hostport " + itos(freeport()) + "\r\nsv_map as_convoy\r\n");
    scriptfor(p, "menu\n"
                 "wait 90\n"
                 "click 40 238\n" // the new game button
                 "wait 3\n"
                 "click 300 45\n" // the map tab
                 "wait 3\n"
                 "click 260 215\n" // de_quarry
                 "wait 3\n"
                 "click 459 444\n" // start
                 "ingame\n"
                 "dump state.txt\n"
                 "quit\n");
    p.autoexec(sessionsettings("Host"));
    const Exit e = p.run({"-nointro", "-offline"}, 120000);
    EXPECT_EQ(e.code, 0) << p.output();
    std::string state, cfg;
    ASSERT_TRUE(files::readfile(p.at("state.txt"), state)) << p.output();
    EXPECT_NE(instr(state, "map de_quarry\n"), 0) << state;
    EXPECT_NE(instr(state, "hosting 1"), 0) << state;
    ASSERT_TRUE(files::readfile(p.at("sys/server.cfg"), cfg));
    EXPECT_NE(instr(cfg, "\r\nsv_map de_quarry\r\n"), 0) << cfg;
    EXPECT_NE(instr(cfg, "\r\nsv_name Picked\r\n"), 0) << cfg;
    EXPECT_FALSE(sanitizerreport(p.output())) << p.output();
}

} // namespace
} // namespace fw::testing
