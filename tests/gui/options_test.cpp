// The options window as a player uses it: every control changed by mouse and
// keys, OK and Cancel, the files written and the settings read back; the
// window's rules in the menu and in a game; the language and sound driver
// lists; and the filter count and the replay list beside it.
#include "base/color.h"
#include "base/gamemodes.h"
#include "base/state.h"
#include "base/text.h"
#include "core/binds.h"
#include "core/cmdline.h"
#include "core/command.h"
#include "core/console.h"
#include "core/controlslist.h"
#include "core/keys.h"
#include "core/lang.h"
#include "core/options.h"
#include "core/settings.h"
#include "core/settingsfiles.h"
#include "core/settingstable.h"
#include "core/svsettings.h"
#include "gui/menuwindows.h"
#include "gui/msgbox.h"
#include "gui/optionsdialog.h"
#include "gui/optionswindow.h"
#include "gui/popups.h"
#include "gui/serveroptionswindow.h"
#include "net/netstate.h"
#include "net/server.h"
#include "net/udpcon.h"
#include "online/serverlist.h"
#include "platform/audio.h"
#include "platform/files.h"
#include "platform/pixmap.h"
#include "support/calllog.h"
#include "support/guidriver.h"
#include "support/tempfolder.h"
#include "wire/messages.h"
#include "world/entities.h"
#include "world/tiles.h"

#include <algorithm>
#include <filesystem>
#include <map>

namespace fw {
namespace {

namespace fs = std::filesystem;

class OptionsWindow : public testing::GuiDriver {
  protected:
    void SetUp() override {
        GuiDriver::SetUp();
        ASSERT_EQ(::getcwd(oldcwd, sizeof oldcwd), oldcwd);
        ASSERT_EQ(::chdir(dir.c_str()), 0);
        sysfolder = dir + "/sys";
        fs::create_directories(dir + "/sys/language");
        const fs::path run = FW_RUN_DIR;
        fs::copy_file(run / "sys/language/English.txt", dir + "/sys/language/English.txt");
        fs::copy_file(run / "sys/controls.lst", dir + "/sys/controls.lst");
        fs::copy_file(run / "sys/controls.cfg", dir + "/sys/controls.cfg");
        cfg::debuglog = 0;
        initkeynames();
        initoptions();
        ASSERT_EQ(loadlanguage("English"), 1);
        cfg::language = "English";
        sys::test_setdatetime("07 Mar 2026", "12:34:56");
        buildmenus();
        ASSERT_TRUE(optionswin);
        conlines.clear();
    }
    void TearDown() override {
        GuiDriver::TearDown();
        if (oldcwd[0] != 0) {
            EXPECT_EQ(::chdir(oldcwd), 0);
        }
    }

    // One frame as a menu runs it: the windows drawn, then the window's
    // event handled and the captions refreshed.
    void step() {
        frame();
        optionsevent();
        refreshoptions(stateclass() == 1 ? 1 : 0);
    }
    void steps(int n) {
        for (int i = 0; i < n; ++i) step();
    }
    void clickat(int x, int y, int button = 1) {
        moveto(x, y);
        press(button);
        step();
        release(button);
        step();
    }
    // Opens the window on `page` as the menu's options button does.
    void openoptions(int page) {
        if (optionswin->visible != 1) {
            optionswin->x = 200;
            optionswin->y = 10;
            showoptions(page);
            optionswin->open(0, 0);
        } else {
            optionswin->tofront();
        }
        step();
    }
    // A point inside a widget, `dx` and `dy` from its top left.
    void clickon(const Tgui& w, int dx = 5, int dy = 5) { clickat(w.screenx() + dx, w.screeny() + dy); }
    void clicktab(int page) {
        gfx::setfont(fontbig);
        int ox = 0;
        for (int i = 0; i < page; ++i) ox += gfx::textwidth(optionstabs->tab[size_t(i)]) + 12;
        clickon(*optionstabs, ox + 6, 10);
    }
    // Opens the combo box's list and picks entry `index`.
    void choose(Tgui_combo& box, int index) {
        clickon(box, box.w / 2, 8);
        std::shared_ptr<Tgui_clist> list;
        guipopups.each([&](Tgui& p) {
            if (p.typ == gui_clist) list = std::static_pointer_cast<Tgui_clist>(guipopups.share(&p));
        });
        ASSERT_TRUE(list) << "no list opened";
        const int first = firstrow(list->vscr->scr, list->vscr->maxscr, list->vscr->scrv, int64_t(list->list.size()));
        ASSERT_GE(index, first);
        clickat(list->screenx() + 10, list->screeny() + (index - first) * 20 + 8);
        ASSERT_EQ(box.title, box.combo[size_t(index)]);
    }
    // Replaces an input's text by typing.
    void typeinto(Tgui_in& in, const std::string& text) {
        clickon(in, in.w - 3, 8);
        tap(SDL_SCANCODE_END);
        step();
        while (!in.txt.empty()) {
            tap(SDL_SCANCODE_BACKSPACE);
            step();
        }
        // Typed text reaches the input one character a frame.
        type(text.c_str());
        steps(static_cast<int>(text.size()) + 1);
        ASSERT_EQ(in.txt, text);
    }
    // Moves a slider to the position that a press at `fraction` of its
    // length gives.
    void slide(Tgui_hscr& bar, double fraction) {
        clickon(bar, int(fraction * (bar.w - 1)), 8);
    }
    // The run folder's media, maps and logos in the working folder.
    void runmedia() {
        const fs::path run = FW_RUN_DIR;
        for (const char* d : {"gfx", "sfx", "maps", "logos", "help"})
            if (!fs::exists(dir + "/" + d)) fs::create_directory_symlink(run / d, dir + "/" + d);
    }
    // Hosts a game on a shipped map, as the server options' start does.
    void hostgame() {
        runmedia();
        inittileclass();
        initentitytypes();
        initgamemodes();
        cfg::sv_hostport[0] = 0; // no fixed port: whichever is free
        cfg::sv_map[0] = "de_foundry";
        startserver();
        ASSERT_EQ(gamestate, gs_game);
        ASSERT_EQ(hosting, 1);
        ASSERT_EQ(stateclass(), 1);
        conlines.clear();
    }
    template <class T> std::shared_ptr<T> control(const std::string& cmd) {
        for (const Optfield& f : optionsfields)
            if (f.cmd == cmd) return std::static_pointer_cast<T>(f.control);
        ADD_FAILURE() << "no control for " << cmd;
        return nullptr;
    }
    std::string sysbytes(const std::string& name) {
        std::string data;
        files::readfile(sysfolder + "/" + name, data);
        return data;
    }
    static std::string golden(const std::string& name) {
        std::string data;
        files::readfile(std::string(FW_SOURCE_DIR) + "/tests/data/options/" + name, data);
        return data;
    }
    std::map<std::string, std::string> allvalues() {
        std::map<std::string, std::string> v;
        for (const std::string& n : settingvaluenames()) v[n] = settingvalue(n);
        return v;
    }
    // The setting's value as the scripts read it, or its text where they
    // cannot.
    static std::string readback(const std::string& cmd) {
        const auto& names = settingvaluenames();
        if (std::find(names.begin(), names.end(), cmd) != names.end()) return settingvalue(cmd);
        return settingtext(*findsetting(cmd));
    }
    std::vector<std::string> redlines() {
        std::vector<std::string> out;
        for (const std::string& l : conlines)
            if (l.rfind(color_red, 0) == 0) out.push_back(l);
        return out;
    }

    testing::TempDir temp;
    const std::string dir = temp.path();
    char oldcwd[4096] = {};
};

// Every control of every page changed by the mouse and the keyboard, then
// OK: the files hold the new values and the settings read them back. In a
// hosted game the controls that rest there keep their values.
class OptionsEveryControl : public OptionsWindow, public ::testing::WithParamInterface<bool> {};

TEST_P(OptionsEveryControl, ChangedAndSavedWithOk) {
    const bool game = GetParam();
    runmedia();
    if (game) {
        ASSERT_NO_FATAL_FAILURE(hostgame());
    }
    openoptions(0);
    ASSERT_EQ(optionswin->visible, 1);

    typeinto(*optionsname, "Tester");
    for (const char* c : {"markplayer", "lefthand", "recoil", "wiggle"}) clickon(*control<Tgui_chk>(c));
    // The logo box steps to the next logo, outside a game; the colour
    // swatches work in both.
    clickon(*optionsspray, 20, 20);
    clickon(*optionsspray, 45 + 66 + 8, 8);

    clicktab(1);
    ASSERT_EQ(optionspage, 1);
    clickon(*control<Tgui_opt>("relativemovement"), 5, 25);
    clickon(*control<Tgui_chk>("hud_fastswitch"));
    clickon(*control<Tgui_opt>("grenademode"), 5, 25);

    clicktab(2);
    for (const char* c : {"ah", "autoswitch", "autoscreen", "dmgindicator", "deathnoticeimg"})
        clickon(*control<Tgui_chk>(c));
    slide(*control<Tgui_hscr>("gore"), 1.0);
    clickon(*control<Tgui_opt>("drawradar"), 5, 45);

    clicktab(3);
    slide(*control<Tgui_hscr>("shadows"), 0.0);
    choose(*control<Tgui_combo>("mapshadows"), 3);
    choose(*control<Tgui_combo>("light"), 2);
    for (const char* c : {"playershadows", "itemshadows", "bullets", "visibleshots", "tileanimations"})
        clickon(*control<Tgui_chk>(c));
    slide(*control<Tgui_hscr>("particles"), 0.5);
    choose(*control<Tgui_combo>("fowdetails"), 2);
    slide(*control<Tgui_hscr>("fowalpha"), 1.0);

    clicktab(4);
    slide(*control<Tgui_hscr>("volume"), 0.7);
    clickon(*control<Tgui_chk>("mapsounds"));
    clickon(*control<Tgui_opt>("soundmode"), 5, 45);

    clicktab(5);
    clickon(*control<Tgui_opt>("connection"), 5, 25);
    typeinto(*control<Tgui_in>("localport"), "36970");
    if (!game) {
        typeinto(*optionsvorxuser, "someone");
        typeinto(*optionsvorxpw, "secret");
    } else {
        // The account fields take no clicks in a game.
        clickon(*optionsvorxuser, 20, 8);
        type("x");
        step();
        EXPECT_EQ(optionsvorxuser->txt, "");
    }
    choose(*control<Tgui_combo>("download"), 4);

    conlines.clear();
    clickon(*optionsokbutton, 50, 10);
    EXPECT_EQ(optionswin->visible, 0);
    EXPECT_EQ(redlines(), std::vector<std::string>{});
    EXPECT_EQ(sysbytes("config.cfg"), golden(game ? "config-game.cfg" : "config.cfg"));
    EXPECT_EQ(sysbytes("controls.cfg"), golden("controls.cfg"));

    const std::map<std::string, std::string> expected = {
        {"name", "Tester"},      {"markplayer", "1"}, {"lefthand", "1"},       {"recoil", "1"},
        {"wiggle", "1"},         {"spraycolor", "3"},
        {"spraylogo", game ? "stencil.bmp" : "tallowmere.bmp"}, {"relativemovement", "1"}, {"hud_fastswitch", "1"},
        {"grenademode", "1"},    {"gore", "4"},       {"drawradar", "2"},      {"shadows", "0"},
        {"mapshadows", "3"},     {"light", "2"},      {"fowdetails", "2"},     {"fowalpha", "100"},
        {"soundmode", "2"},      {"connection", "1"}, {"localport", "36970"},  {"vorx_user", game ? "" : "someone"},
        {"download", "4"},       {"language", "English"}, {"tileanimations", game ? "0" : "1"}};
    for (const auto& [cmd, value] : expected) EXPECT_EQ(readback(cmd), value) << cmd;
    EXPECT_EQ(cfg::vorx_pw, game ? "" : "secret");
}

INSTANTIATE_TEST_SUITE_P(Options, OptionsEveryControl, ::testing::Values(false, true),
                         [](const auto& info) { return std::string(info.param ? "hostedgame" : "menu"); });

// Cancel writes nothing and the next opening shows the saved values; the
// edits survive switching pages and opening the open window again.
TEST_F(OptionsWindow, CancelSavesNothingAndEditsSurvivePageSwitches) {
    openoptions(0);
    typeinto(*optionsname, "Saved");
    clickon(*optionsokbutton, 50, 10);
    const std::string saved = sysbytes("config.cfg");
    ASSERT_NE(saved.find("\r\nname Saved\r\n"), std::string::npos);

    openoptions(0);
    typeinto(*optionsname, "Edited");
    clicktab(2);
    const auto ah = control<Tgui_chk>("ah");
    const int ticked = 1 - ah->state;
    clickon(*ah);
    clicktab(0);
    EXPECT_EQ(optionsname->txt, "Edited");
    EXPECT_EQ(optionsname->visible, 1);
    EXPECT_EQ(ah->visible, 0);
    // The menu's options button on the open window: the edits stay and
    // only the page changes.
    showoptions(2);
    step();
    EXPECT_EQ(ah->state, ticked);
    EXPECT_EQ(optionsname->txt, "Edited");
    EXPECT_EQ(optionsname->visible, 0);

    clickon(*optionscancelbutton, 50, 10);
    EXPECT_EQ(optionswin->visible, 0);
    EXPECT_EQ(sysbytes("config.cfg"), saved);
    EXPECT_EQ(settingvalue("name"), "Saved");

    // A change made in the console since the last save is not what the
    // window shows: it opens with the saved values.
    parsecmd("name Console");
    openoptions(2);
    EXPECT_EQ(settingvalue("name"), "Saved");
    EXPECT_EQ(optionsname->txt, "Saved");
    EXPECT_EQ(ah->state, 1 - ticked);
}

// Where the full screen cannot be set, unticking Windowed keeps the window
// and says so once: config.cfg then holds the mode shown, so neither the
// next opening of the options nor the next start asks for the full screen
// and says so again, and the options show the mode the program is in.
TEST_F(OptionsWindow, AFullScreenThatFellBackIsSavedAsTheWindow) {
    screendepth = 15; // no display has it: the full screen cannot be set
    cfg::win = 1;
    openoptions(3);
    ASSERT_EQ(optionswincheck->state, 1);
    clickon(*optionswincheck);
    ASSERT_EQ(optionswincheck->state, 0);
    clickon(*optionsokbutton, 50, 10);
    EXPECT_EQ(cfg::win, 1);
    ASSERT_TRUE(msgboxwin);
    EXPECT_EQ(msgboxwin->visible, 1);
    const std::vector<std::string> said = redlines();
    EXPECT_EQ(std::count_if(said.begin(), said.end(),
                            [](const std::string& l) { return l.find("cannot be set") != std::string::npos; }),
              1)
        << ::testing::PrintToString(said);
    const std::string saved = sysbytes("config.cfg");
    EXPECT_NE(saved.find("\r\nwin 1\r\n"), std::string::npos) << saved;
    EXPECT_EQ(saved.find("win 0"), std::string::npos) << saved;
    msgboxwin->close(1);

    conlines.clear();
    openoptions(3);
    EXPECT_EQ(msgboxwin->visible, 0);
    EXPECT_EQ(redlines(), std::vector<std::string>{});
    EXPECT_EQ(optionswincheck->state, 1);
    clickon(*optionscancelbutton, 50, 10);
    // The start runs the file with the window in force as well.
    loadconfig();
    EXPECT_EQ(msgboxwin->visible, 0);
    EXPECT_EQ(redlines(), std::vector<std::string>{});
    EXPECT_EQ(cfg::win, 1);
}

// Which controls can be used and which are shown, by where the window opens
// and what the command line forced.
struct rulecase {
    const char* name;
    int state;   // gamestate
    int winmode; // cmdwinmode
    bool ingame;
};
class OptionsRules : public OptionsWindow, public ::testing::WithParamInterface<rulecase> {};

TEST_P(OptionsRules, EnabledAndShown) {
    const rulecase& c = GetParam();
    gamestate = c.state;
    cmdwinmode = c.winmode;
    openoptions(5);
    const int outside = c.ingame ? 0 : 1;
    for (const auto& w : std::vector<std::shared_ptr<Tgui>>{optionsspray, optionstileanimations, optionsvorxuser,
                                                            optionsvorxpw, optionslostpwbutton, optionsregisterbutton})
        EXPECT_EQ(w->active, outside) << w->title;
    EXPECT_EQ(optionsdownloadsbutton->visible, outside);
    EXPECT_EQ(optionshelpbutton->visible, outside);
    const int free = c.winmode == -1 ? 1 : 0;
    EXPECT_EQ(optionswinlabel->active, free);
    EXPECT_EQ(optionswincheck->active, free);
    // Pages without the downloads button never show it.
    showoptions(3);
    EXPECT_EQ(optionsdownloadsbutton->visible, 0);
    EXPECT_EQ(optionstileanimations->visible, 1);
    EXPECT_EQ(optionshelpbutton->visible, outside);

    // A disabled check box takes no click.
    const int before = optionstileanimations->state;
    clickon(*optionstileanimations);
    EXPECT_EQ(optionstileanimations->state, c.ingame ? before : 1 - before);
}

INSTANTIATE_TEST_SUITE_P(Options, OptionsRules,
                         ::testing::Values(rulecase{"menu", gs_menu, -1, false}, rulecase{"game", gs_game, -1, true},
                                           rulecase{"menuwin", gs_menu, 0, false},
                                           rulecase{"menufull", gs_menu, 1, false},
                                           rulecase{"gamefull", gs_game, 1, true},
                                           rulecase{"editor", gs_editor, -1, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// In a game the window saves with OK as in the menu, and its Cancel keeps
// the "More" list's edits, which only the menu's Cancel drops.
TEST_F(OptionsWindow, InAGameOkSavesAndCancelKeepsTheMoreList) {
    ASSERT_NO_FATAL_FAILURE(hostgame());
    openoptions(6);
    ASSERT_FALSE(moreview.lines.empty());
    clickon(*optionscancelbutton, 50, 10);
    EXPECT_EQ(optionswin->visible, 0);
    EXPECT_FALSE(moreview.lines.empty());
    openoptions(0);
    typeinto(*optionsname, "Gamer");
    clickon(*optionsokbutton, 50, 10);
    EXPECT_EQ(settingvalue("name"), "Gamer");
    EXPECT_NE(sysbytes("config.cfg").find("\r\nname Gamer\r\n"), std::string::npos);

    gamestate = gs_menu;
    hosting = 0;
    openoptions(6);
    clickon(*optionscancelbutton, 50, 10);
    EXPECT_TRUE(moreview.lines.empty());
}

// The "More" page: a record chosen in the list, its value set with the
// editor, and OK writing it to more.cfg.
TEST_F(OptionsWindow, MorePageSetsARecord) {
    openoptions(0);
    clicktab(6);
    ASSERT_EQ(moreoptions->visible, 1);
    EXPECT_EQ(moreinput->visible, 0);
    EXPECT_EQ(morecombo->visible, 0);
    const int row = selindex(moreoptions->list, "debugai" + std::string(1, morecolumn) + "0");
    ASSERT_GE(row, 0);
    clickon(*moreoptions, 20, row * 20 + 8);
    EXPECT_EQ(morecombo->visible, 1);
    EXPECT_EQ(moresetbutton->visible, 1);
    choose(*morecombo, 1);
    clickon(*moresetbutton, 40, 10);
    EXPECT_NE(selindex(moreoptions->list, "debugai" + std::string(1, morecolumn) + "1"), -1);
    clickon(*optionsokbutton, 50, 10);
    EXPECT_NE(sysbytes("more.cfg").find("\r\ndebugai 1\r\n"), std::string::npos);
    EXPECT_EQ(settingvalue("debugai"), "1");
}

// A configured sound driver that does not exist becomes the default entry,
// and is saved so.
TEST_F(OptionsWindow, UnknownSoundDriverBecomesTheDefaultEntry) {
    cfg::sounddriver = "NoSuchDriver";
    openoptions(4);
    EXPECT_EQ(cfg::sounddriver, langline(183));
    EXPECT_EQ(optionssounddriver->title, langline(183));
    std::vector<std::string> entries = {langline(183)};
    for (const std::string& d : audio::drivers())
        if (d != "Null") entries.push_back(d);
    EXPECT_EQ(optionssounddriver->combo, entries);
    clickon(*optionsokbutton, 50, 10);
    EXPECT_NE(sysbytes("config.cfg").find("\r\nsounddriver " + langline(183) + "\r\n"), std::string::npos);
}

// The language combo box lists the language folder's files by name.
struct languagecase {
    const char* name;
    std::vector<std::string> files; // below sys/language, "x/" a folder
    std::vector<std::string> entries;
};
class OptionsLanguages : public OptionsWindow, public ::testing::WithParamInterface<languagecase> {};

TEST_P(OptionsLanguages, ListsTheFolder) {
    openoptions(0);
    clickon(*optionscancelbutton, 50, 10);
    fs::remove_all(dir + "/sys/language");
    fs::create_directories(dir + "/sys/language");
    for (const std::string& f : GetParam().files) {
        if (f.back() == '/')
            fs::create_directories(dir + "/sys/language/" + f);
        else
            files::writefile(dir + "/sys/language/" + f, "0014 x\r\n");
    }
    openoptions(2);
    EXPECT_EQ(optionslanguage->combo, GetParam().entries);
    EXPECT_EQ(optionslanguage->title, "English");
}

INSTANTIATE_TEST_SUITE_P(
    Options, OptionsLanguages,
    ::testing::Values(languagecase{"none", {}, {""}}, languagecase{"onlyfolder", {"sub/"}, {""}},
                      languagecase{"several", {"zz.txt", "English.txt", "Deutsch.txt", "sub/"},
                                   {"Deutsch", "English", "zz"}}),
    [](const auto& info) { return std::string(info.param.name); });

// A translated language file whose lists have fewer items than the settings
// have values: the controls show no choice, and OK leaves every setting as
// it was.
TEST_F(OptionsWindow, ShortenedLanguageLeavesEverySettingUnchanged) {
    for (const char* cmd : {"drawradar 2", "mapshadows 4", "light 3", "fowdetails 2", "soundmode 2", "connection 2",
                            "download 10", "relativemovement 1", "grenademode 1", "name Someone"})
        parsecmd(cmd);
    cfg::sounddriver = langline(183);
    Tmo::updatelist_options();
    saveconfig();
    const std::string before = sysbytes("config.cfg");
    const auto values = allvalues();
    for (int entry : {64, 70, 72, 80, 85, 88, 95}) langtexts[size_t(entry)] = "Only";
    buildmenus();
    openoptions(3);
    EXPECT_EQ(control<Tgui_combo>("light")->title, "");
    clickon(*optionsokbutton, 50, 10);
    EXPECT_EQ(allvalues(), values);
    EXPECT_EQ(sysbytes("config.cfg"), before);
}

// Choosing another language and OK: the files are written, every window is
// built again with the new texts while the OK handler still runs, and the
// old window is gone from the screen.
TEST_F(OptionsWindow, AnotherLanguageRebuildsTheWindowsWhileOkRuns) {
    std::string text;
    ASSERT_TRUE(files::readfile(dir + "/sys/language/English.txt", text));
    files::writefile(dir + "/sys/language/Deutsch.txt", text + "0014 Optionen\r\n0030 Gut\r\n");
    openoptions(2);
    const Tgui_win* old = optionswin.get();
    choose(*optionslanguage, 0);
    ASSERT_EQ(optionslanguage->title, "Deutsch");
    clickon(*optionsokbutton, 50, 10);

    EXPECT_EQ(cfg::language, "Deutsch");
    EXPECT_NE(optionswin.get(), old);
    EXPECT_EQ(optionswin->title, "Optionen");
    EXPECT_EQ(optionsokbutton->title, "Gut");
    EXPECT_EQ(optionswin->visible, 0);
    for (const auto& w : guiwindows) EXPECT_NE(w.get(), old);
    EXPECT_NE(sysbytes("config.cfg").find("\r\nlanguage Deutsch\r\n"), std::string::npos);
    steps(3);
    openoptions(0);
    EXPECT_EQ(optionswin->visible, 1);
}

// A language change from the console while the window is open: the menus
// open its new build, which shows the edits on the same page in the new
// texts.
TEST_F(OptionsWindow, LanguageChangeWhileOpenKeepsTheEdits) {
    std::string text;
    ASSERT_TRUE(files::readfile(dir + "/sys/language/English.txt", text));
    files::writefile(dir + "/sys/language/Deutsch.txt", text + "0014 Optionen\r\n");
    openoptions(0);
    typeinto(*optionsname, "Edited");
    clicktab(3);
    choose(*control<Tgui_combo>("light"), 3);
    const Tgui_win* old = optionswin.get();
    parsecmd("language Deutsch");
    step();
    ASSERT_NE(optionswin.get(), old);
    EXPECT_EQ(optionswin->visible, 1);
    EXPECT_EQ(optionswin->title, "Optionen");
    EXPECT_EQ(optionspage, 3);
    EXPECT_EQ(optionstabs->sel, 3);
    EXPECT_EQ(control<Tgui_combo>("light")->visible, 1);
    EXPECT_EQ(optionsname->visible, 0);
    EXPECT_EQ(optionsname->txt, "Edited");
    EXPECT_EQ(control<Tgui_combo>("light")->selid(), 3);
    clickon(*optionsokbutton, 50, 10);
    EXPECT_EQ(settingvalue("name"), "Edited");
    EXPECT_EQ(readback("light"), "3");
}

// A key bound on the controls page is written to controls.cfg.
TEST_F(OptionsWindow, BoundKeyLandsInControlsCfg) {
    openoptions(1);
    const auto it = std::find(controlactions.begin(), controlactions.end(), "forward");
    ASSERT_NE(it, controlactions.end());
    const int row = static_cast<int>(it - controlactions.begin());
    ASSERT_LT(row, 17);
    clickon(*optionskeys, 20, row * 20 + 8);
    ASSERT_EQ(optionskeys->keylisten, row);
    tap(SDL_SCANCODE_K);
    step();
    ASSERT_EQ(optionskeys->keylisten, -1);
    clickon(*optionsokbutton, 50, 10);
    EXPECT_NE(sysbytes("controls.cfg").find("\r\nbind \"K\" \"forward\"\r\n"), std::string::npos);
    EXPECT_EQ(sysbytes("controls.cfg").find("\"W\" \"forward\""), std::string::npos);
    EXPECT_EQ(Tbind::find("forward"), "K");
}

// Without a controls list, OK keeps controls.cfg and says why.
TEST_F(OptionsWindow, MissingControlsListKeepsControlsCfg) {
    const std::string kept = "bind \"W\" \"forward\"\r\n";
    files::writefile(sysfolder + "/controls.cfg", kept);
    fs::remove(dir + "/sys/controls.lst");
    openoptions(1);
    EXPECT_TRUE(controlactions.empty());
    conlines.clear();
    clickon(*optionsokbutton, 50, 10);
    EXPECT_EQ(sysbytes("controls.cfg"), kept);
    EXPECT_EQ(redlines(), std::vector<std::string>{color_red + "ERROR: '" + sysfolder +
                                                   "\\controls.cfg' not saved: the controls list '" + sysfolder +
                                                   "\\controls.lst' is missing or empty"});
    EXPECT_NE(sysbytes("config.cfg"), "");
}

// The net page's web buttons open their pages through the platform.
TEST_F(OptionsWindow, WebButtonsOpenTheirPages) {
    std::vector<std::vector<std::string>> opened;
    sys::test_setlauncher([&](const std::vector<std::string>& args) {
        opened.push_back(args);
        return true;
    });
    openoptions(5);
    clickon(*optionslostpwbutton, 50, 10);
    clickon(*optionsregisterbutton, 50, 10);
    sys::test_setlauncher(nullptr);
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[0].back(), "https://vorx.ferrowind.invalid/lostpassword");
    EXPECT_EQ(opened[1].back(), "https://vorx.ferrowind.invalid/register");
}

// The help button scrolls the help text to the shown page's part; the
// downloads button opens the downloads window, or raises it.
TEST_F(OptionsWindow, HelpAndDownloadsButtons) {
    runmedia();
    auto lineof = [](const std::string& heading) {
        for (int i = 0; i < helptext->size(); ++i)
            if (helptext->lines[size_t(i)].find(heading) != std::string::npos) return i;
        return -1;
    };
    for (const auto& [page, heading] : std::vector<std::pair<int, std::string>>{{1, "- Controls -"}, {3, "- Graphics -"}}) {
        if (optionswin->visible == 1)
            clicktab(page);
        else
            openoptions(page);
        clickon(*optionshelpbutton, 20, 10);
        ASSERT_GT(lineof(heading), 0) << heading;
        EXPECT_EQ(helptext->vscr->scr, lineof(heading)) << heading;
        // The help window opened over the options.
        helpwin->close(0);
        step();
    }

    clicktab(5);
    clickon(*optionsdownloadsbutton, 100, 10);
    EXPECT_EQ(downloadswin->visible, 1);
    EXPECT_EQ(frontwindow(), downloadswin.get());
    optionswin->tofront();
    step();
    clickon(*optionsdownloadsbutton, 100, 10);
    EXPECT_EQ(frontwindow(), downloadswin.get());
}

// The slider captions follow the sliders.
TEST_F(OptionsWindow, SliderCaptions) {
    openoptions(3);
    slide(*control<Tgui_hscr>("particles"), 1.0);
    slide(*control<Tgui_hscr>("shadows"), 0.0);
    EXPECT_EQ(optionsparticlesvalue->title, langline(193));
    EXPECT_EQ(optionsshadowsvalue->title, "0%");
    clicktab(2);
    slide(*control<Tgui_hscr>("gore"), 0.0);
    EXPECT_EQ(optionsgorevalue->title, langline(189));
    clicktab(4);
    slide(*control<Tgui_hscr>("volume"), 1.0);
    EXPECT_EQ(optionsvolumevalue->title, "100%");
}

// Each page as a player sees it, saved as a picture under the build folder.
TEST_F(OptionsWindow, PagesAsPictures) {
    const std::string out = std::string(FW_RUN_DIR) + "/../options-pages";
    fs::create_directories(out);
    runmedia();
    for (int page = 0; page < 7; ++page) {
        if (optionswin->visible == 1)
            showoptions(page);
        else
            openoptions(page);
        moveto(0, 479);
        steps(20);
        EXPECT_TRUE(savepng(shot(), out + "/page" + std::to_string(page) + ".png", 6));
    }
}

// ---- The filter count and the replay list -------------------------------------

class OptionsDialogs : public OptionsWindow {};

TEST_F(OptionsDialogs, FilterCountOnTheFilterButton) {
    serverlistfilterbutton = Tgui_btn::Create(nullptr, "", 0, 0, 100, 20);
    parsecmd("filter_online 0");
    countfilters();
    EXPECT_EQ(serverlistfilterbutton->title, langline(104, {"(0)"}));
    const std::vector<std::string> filters = {"filter_online 1", "filter_nopw 1",    "filter_novorx 2",
                                              "filter_players 1", "filter_bots 1",   "filter_notfull 1",
                                              "filter_fog 1",     "filter_scripts 1", "filter_mode 3",
                                              "filter_name abc",  "filter_map de_x"};
    int n = 0;
    for (const std::string& f : filters) {
        // Each filter command counts through its own effect.
        parsecmd(f);
        ++n;
        EXPECT_EQ(serverlistfilterbutton->title, langline(104, {"(" + itos(n) + ")"})) << f;
    }
    parsecmd("filter_name \"\"");
    EXPECT_EQ(serverlistfilterbutton->title, langline(104, {"(" + itos(n - 1) + ")"}));
}

TEST_F(OptionsDialogs, ReplayList) {
    fs::create_directories(dir + "/replays/folder.rep");
    for (const char* f : {"b.REP", "a.rep", "c.txt", "rep", "d.rep.bak"}) files::writefile(dir + "/replays/" + f, "x");
    files::writefile(dir + "/outside.rep", "x");

    listreplays("");
    EXPECT_EQ(replaylist->list, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(replaylist->sel, "a");
    EXPECT_EQ(replaylist->vscr->maxscr, 2);

    // Names outside the folder or not listed delete nothing.
    for (const char* name : {"../outside", "/outside", "zz", "folder"}) {
        listreplays(name);
        EXPECT_EQ(replaylist->list, (std::vector<std::string>{"a", "b"})) << name;
        EXPECT_EQ(replaylist->sel, "a") << name;
    }
    EXPECT_EQ(files::filetype(dir + "/outside.rep"), files::isfile);

    // The last line deleted: the one before it is selected.
    listreplays("b");
    EXPECT_EQ(replaylist->list, (std::vector<std::string>{"a"}));
    EXPECT_EQ(replaylist->sel, "a");
    EXPECT_EQ(files::filetype(dir + "/replays/b.REP"), files::nofile);
    EXPECT_EQ(replaylist->vscr->maxscr, 1);

    // A line in the middle: the one after it.
    files::writefile(dir + "/replays/c.rep", "x");
    files::writefile(dir + "/replays/e.rep", "x");
    listreplays("c");
    EXPECT_EQ(replaylist->list, (std::vector<std::string>{"a", "e"}));
    EXPECT_EQ(replaylist->sel, "e");

    listreplays("a");
    listreplays("e");
    EXPECT_TRUE(replaylist->list.empty());
    EXPECT_EQ(replaylist->sel, "");
    fs::remove_all(dir + "/replays");
    listreplays("");
    EXPECT_TRUE(replaylist->list.empty());
}


// ---- The per-frame refresh of the menu windows -----------------------------------

class OptionsRefresh : public OptionsWindow {
  protected:
    void SetUp() override {
        OptionsWindow::SetUp();
        cfg::menu_gfx = 0;
    }
};

TEST_F(OptionsRefresh, ServerBrowserButtons) {
    serverlistwin->open(0, 1);
    step();
    EXPECT_EQ(serverlistjoinbutton->active, 0);
    EXPECT_EQ(serverlistfilterbutton->active, 1);
    // A selection the shown list holds.
    Tsv::add(0x7F000001, 36963, serverlist.lists[sl_favourites], 1);
    serverlist.sel_ip = 0x7F000001;
    serverlist.sel_port = 36963;
    serverlisttabs->sel = 2;
    serverlist.update();
    step();
    EXPECT_EQ(serverlistjoinbutton->active, 1);
    EXPECT_EQ(serverlistfilterbutton->active, 0);
}

TEST_F(OptionsRefresh, DownloadsButtons) {
    downloadswin->open(0, 1);
    step();
    EXPECT_EQ(downloadsdeletebutton->active, 0);
    EXPECT_EQ(downloadsdeleteallbutton->active, 0);
    downloadslist->list = {"maps/a.map", "gfx/b.bmp"};
    step();
    EXPECT_EQ(downloadsdeletebutton->active, 0);
    EXPECT_EQ(downloadsdeleteallbutton->active, 1);
    downloadslist->sel = "gfx/b.bmp";
    step();
    EXPECT_EQ(downloadsdeletebutton->active, 1);
}

// The join dialog keeps the connection it waits on from timing out.
TEST_F(OptionsRefresh, JoinWindowHoldsTheConnection) {
    serverip = 0x7F000001;
    serverport = 36999;
    const auto con = Tudp_con::Get(serverip, static_cast<uint16_t>(serverport), 1);
    con->timeout = 9;
    step();
    EXPECT_EQ(con->timeout, 9);
    joinwin->open(0, 1);
    step();
    EXPECT_EQ(con->timeout, 0);
}

// While the information window waits for a player list, the server is asked
// once a second.
TEST_F(OptionsRefresh, ServerInformationAsksForPlayersOnceASecond) {
    auto requests = [] {
        const std::string question = wire::write(wire::infoask{wire::info_playerdetails});
        int n = 0;
        const auto con = Tudp_con::Get(0x7F000001, 36998, 0);
        if (!con) return 0;
        for (const auto& p : con->out)
            for (size_t at = p->d.find(question); at != std::string::npos; at = p->d.find(question, at + 1))
                ++n;
        return n;
    };
    serverinfowin->open(0, 1);
    steps(120);
    EXPECT_EQ(requests(), 0); // no address yet
    infoip = 0x7F000001;
    infoport = 36998;
    steps(150); // three seconds
    EXPECT_EQ(requests(), 3);
    serverinfoplayers->addline("Player 1");
    steps(100);
    EXPECT_EQ(requests(), 3);
}

// The chat's frame runs through its slot every frame, with the chat window
// open and closed alike: the chat itself works while the window is open and
// empties it once it is closed.
TEST_F(OptionsRefresh, ChatFrameRunsEveryFrame) {
    int runs = 0;
    chatupdate = [&runs] { ++runs; };
    step();
    ircwin->open(0, 1);
    step();
    EXPECT_EQ(runs, 2);
}

// Typing a command's beginning into the console's input opens the completion
// menu at the mouse.
TEST_F(OptionsRefresh, ConsoleCompletionMenu) {
    auto conwindow = Tgui_win::Create("console", 5, 5, 400, 300);
    if (!coninput) coninput = Tgui_in::Create(conwindow.get(), 16, 250, 300, 20);
    concmdlist = {{"listplayers", ""}, {"listmaps", ""}, {"kick", "<player>"}};
    coninput->parent->visible = 1;
    windowtofront(*static_cast<Tgui_win*>(coninput->parent));
    setguievent(coninput);
    coninput->txt = "lis";
    moveto(100, 200);
    step();
    std::shared_ptr<Tgui_cm> menu = Tgui_cm::getcm();
    ASSERT_TRUE(menu);
    const std::string nbsp = "\xA0";
    EXPECT_EQ(menu->button, (std::vector<std::string>{"listplayers " + nbsp, "listmaps " + nbsp}));
    // Without the focus the input's text is not completed.
    setguievent(nullptr);
    coninput->txt = "ki";
    clearpopups();
    step();
    EXPECT_FALSE(Tgui_cm::getcm());
}

// On the server options' first page, a ticked LAN box unticks and locks the
// online-only box in the next frame; unticked, the box is free again. On
// another page nothing changes.
struct lancase {
    const char* name;
    int page;
    int lan;
    int vorxonlybefore;
    int vorxonly; // after a frame
    int active;
};
class OptionsLan : public OptionsRefresh, public ::testing::WithParamInterface<lancase> {};

TEST_P(OptionsLan, LanLocksOnlineOnly) {
    const lancase& c = GetParam();
    serveroptionswin->x = 200;
    serveroptionswin->y = 10;
    showserveroptions(c.page);
    serveroptionswin->open(0, 1);
    svlancheck->state = c.lan;
    svvorxonlycheck->state = c.vorxonlybefore;
    svvorxonlycheck->active = 1;
    step();
    EXPECT_EQ(svvorxonlycheck->state, c.vorxonly);
    EXPECT_EQ(svvorxonlycheck->active, c.active);
    if (c.page == 0 && c.lan == 0) {
        // A click on the LAN box locks it from the next frame on.
        clickon(*svlancheck);
        EXPECT_EQ(svlancheck->state, 1);
        EXPECT_EQ(svvorxonlycheck->active, 0);
        EXPECT_EQ(svvorxonlycheck->state, 0);
        clickon(*svlancheck);
        EXPECT_EQ(svvorxonlycheck->active, 1);
    }
}

INSTANTIATE_TEST_SUITE_P(Options, OptionsLan,
                         ::testing::Values(lancase{"lanon", 0, 1, 1, 0, 0}, lancase{"lanoff", 0, 0, 1, 1, 1},
                                           lancase{"otherpage", 1, 1, 1, 1, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

// The refresh button of the browser's shown tab: its caption, whether it
// can be pressed and its progress follow the tab's state and countdown.
struct refreshcase {
    const char* name;
    int state, countdown;
    int caption; // language entry
    int active, progress, stateafter;
};
class OptionsRefreshButton : public OptionsRefresh, public ::testing::WithParamInterface<refreshcase> {};

TEST_P(OptionsRefreshButton, FollowsTheTab) {
    const refreshcase& c = GetParam();
    serverlistwin->open(0, 1);
    // The list itself counts the refresh down once a second as it draws
    // (tests/online/serverlist_test.cpp); here the button follows alone.
    serverlist.visible = 0;
    serverlisttabs->sel = 1;
    serverlist.state[1] = c.state;
    serverlist.refresh[1] = c.countdown;
    serverlist.state[0] = 1; // another tab's state counts for nothing
    serverlist.refresh[0] = 15;
    step();
    EXPECT_EQ(serverlistrefreshbutton->title, langline(c.caption));
    EXPECT_EQ(serverlistrefreshbutton->active, c.active);
    EXPECT_EQ(serverlistrefreshbutton->progress, c.progress);
    EXPECT_EQ(serverlist.state[1], c.stateafter);
    EXPECT_EQ(serverlist.state[0], 1);
}

INSTANTIATE_TEST_SUITE_P(Options, OptionsRefreshButton,
                         ::testing::Values(refreshcase{"idle", 0, 0, 194, 1, 0, 0},
                                           refreshcase{"idlecounting", 0, 5, 194, 0, 66, 0},
                                           refreshcase{"refreshing", 1, 15, 105, 1, 0, 1},
                                           refreshcase{"refreshinglong", 1, 30, 105, 1, 0, 1},
                                           refreshcase{"refreshingnearlydone", 1, 1, 105, 1, 93, 1},
                                           refreshcase{"refreshdone", 1, 0, 105, 1, 0, 0},
                                           refreshcase{"stopped", 2, 7, 194, 0, 53, 2},
                                           refreshcase{"stoppeddone", 2, -1, 194, 1, 0, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace fw
