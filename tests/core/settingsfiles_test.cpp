// The settings files: their layouts (golden files with a fixed date), the
// round trip of every setting, the map line, the password file, the first
// start, values that could end their command line, and private files.
#include "settings_fixture.h"

#include "app/app.h"
#include "base/codec.h"
#include "base/color.h"
#include "base/text.h"
#include "core/controlslist.h"
#include "core/keys.h"
#include "core/svsettings.h"
#include "online/vorx.h"

#include <map>
#include <sys/stat.h>

namespace fw {
namespace {

using testing::SettingsTest;

int filemode(const std::string& path) {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) return -1;
    return static_cast<int>(st.st_mode & 0777);
}

class SettingsFiles : public SettingsTest {
  protected:
    // The "more" lists as the dialogs show them when they open.
    void filllists() {
        Tmo::updatelist_options();
        Tmo::updatelist_server();
    }
    std::map<std::string, std::string> allvalues() {
        std::map<std::string, std::string> v;
        for (const std::string& n : settingvaluenames()) v[n] = settingvalue(n);
        return v;
    }
};

TEST_F(SettingsFiles, WrittenFilesAtTheStartValues) {
    initkeynames();
    files::writefile(sysfolder + "/controls.lst", "\"blank\" \"Movement\"\r\n"
                                                  "\"forward\"\t\"$5\"\r\n"
                                                  "\r\n"
                                                  "\"attack\" \"Fire\"\r\n"
                                                  "\"say hi;kill\" \"Greet\"\r\n"
                                                  "\"use\" \"Use\"\r\n");
    parsecmd("bind w forward");
    parsecmd("bind mouse1 attack");
    parsecmd("bind x \"say hi;kill\"");
    parsecmd("bind k kill"); // not in the controls list: not saved
    loadcontrolslist();
    cfg::debuglog = 1;
    filllists();
    saveconfig();
    saveserverconfig();
    savefilters();
    EXPECT_EQ(sysbytes("controls.cfg"), golden("controls.cfg"));
    EXPECT_EQ(sysbytes("config.cfg"), golden("config.cfg"));
    EXPECT_EQ(sysbytes("more.cfg"), golden("more.cfg"));
    EXPECT_EQ(sysbytes("server.cfg"), golden("server.cfg"));
    EXPECT_EQ(sysbytes("filters.cfg"), golden("filters.cfg"));
    EXPECT_EQ(sysbytes("vorx_pw.dat"), "\r\n");
    EXPECT_TRUE(lines().empty());
    // The written binds replaced those of their commands; others stay.
    EXPECT_EQ(Tbind::find("kill"), "K");
    EXPECT_EQ(Tbind::find("forward"), "forward-key");
    loadconfig();
    EXPECT_EQ(Tbind::find("forward"), "W");
    EXPECT_EQ(Tbind::find("say hi;kill"), "X");
}

TEST_F(SettingsFiles, PasswordFilesAreForTheirOwnerOnly) {
    const mode_t oldmask = ::umask(022);
    filllists();
    saveconfig();
    saveserverconfig();
    EXPECT_EQ(filemode(sysfolder + "/server.cfg"), 0600);
    EXPECT_EQ(filemode(sysfolder + "/vorx_pw.dat"), 0600);
    EXPECT_EQ(filemode(sysfolder + "/config.cfg"), 0644);
    // Rewriting the map line keeps server.cfg private.
    ::chmod((sysfolder + "/server.cfg").c_str(), 0644);
    savesvmap();
    EXPECT_EQ(filemode(sysfolder + "/server.cfg"), 0600);
    ::umask(oldmask);
}

// Every setting changed, saved, and read back by a fresh load.
TEST_F(SettingsFiles, EverySettingSurvivesSaveAndLoad) {
    makemap("de_round");
    for (const Tsetting& s : settingtable()) {
        std::string v;
        switch (s.read) {
        case Rd::integer:
            v = itos(toint(s.start) == s.hi ? s.lo : s.hi);
            break;
        case Rd::toggle:
        case Rd::boolean:
            v = toint(s.start) == 0 ? "1" : "0";
            break;
        case Rd::decimal:
            v = s.fhi <= 1 ? "0.25" : "12.5";
            break;
        case Rd::lowbyte:
            v = "5";
            break;
        case Rd::rest:
            v = s.name() + " value";
            break;
        case Rd::word:
            // Quoted, so the value may hold blanks and ";".
            v = "\"" + s.name() + " v;1\"";
            break;
        }
        if (s.name() == "sv_map") v = "de_round";
        if (s.name() == "sounddriver") v = "Default driver";
        if (s.name() == "language") v = "English";
        if (s.name() == "mp_supply_items") v = "3,usp,2";
        if (s.name() == "bot_prefix") v = "[B]";
        parsecmd(s.name() + " " + v);
    }
    EXPECT_TRUE(lines().empty());
    cfg::vorx_pw = "hidden pass";
    const auto before = allvalues();
    EXPECT_EQ(before.at("mp_supply_items"), "3,1,2");
    EXPECT_EQ(before.at("mp_unbuyable"), "mp_unbuyable v;1");
    EXPECT_EQ(before.at("sv_name"), "sv_name value");

    filllists();
    saveconfig();
    saveserverconfig();
    savefilters();
    EXPECT_TRUE(lines().empty());

    resetsettings();
    loadconfig();
    loadserverconfig();
    loadfilters();
    EXPECT_TRUE(lines().empty());
    const auto after = allvalues();
    for (const auto& [n, v] : before) EXPECT_EQ(after.at(n), v) << n;
    EXPECT_EQ(cfg::vorx_pw, "hidden pass");
    EXPECT_EQ(cfg::filter_name, "filter_name value");
    EXPECT_EQ(cfg::download, 10);
    EXPECT_EQ(cfg::win, 1);
    EXPECT_EQ(cfg::deathnoticeimg, 1);
}

TEST_F(SettingsFiles, ValuesThatCouldEndTheirLineReadBackOrAreLeftOut) {
    // The dialogs' text inputs take any text; remote control and scripts can
    // put a line break into a quoted word.
    std::map<std::string, std::string> dialog = {{"sv_name", "A;quit"}, {"sv_password", "p\"w"}};
    serveroptionscontrols = [&](const std::string& cmd) {
        auto it = dialog.find(cmd);
        return it != dialog.end() ? it->second : dialogvalue(nullptr, cmd);
    };
    parsecmd("mp_unbuyable \"a;b\"", Cmdsrc::rcon);
    // A rest of the command runs to ";" or a quote, not to a line break.
    parsecmd(std::string("bot_prefix b\nquit"), Cmdsrc::rcon);
    ASSERT_EQ(cfg::bot_prefix, "b\nquit");
    parsecmd(std::string("mp_buymenu \"1,2\nquit;\""), Cmdsrc::script);
    parsecmd("mp_unbuildable \"\"quote first\"");
    parsecmd("stats_output \"\"");
    ASSERT_EQ(cfg::mp_buymenu[0], "1,2\nquit;");
    ASSERT_EQ(cfg::mp_unbuildable, "\"quote first");
    ASSERT_EQ(cfg::stats_output, "\"");
    cfg::stats_output.clear();
    makemap("m1");
    cfg::sv_map[0] = "m1";
    filllists();
    lines();
    saveserverconfig();
    const std::vector<std::string> printed = lines();
    ASSERT_EQ(printed.size(), 4u);
    for (const char* cmd : {"sv_name", "sv_password", "bot_prefix", "mp_buymenu"})
        EXPECT_NE(
            std::find(
                printed.begin(), printed.end(),
                color_red + "ERROR: '" + cmd + "' not saved in '" + sysfolder +
                    "\\server.cfg': its value would not read back (a double quote, ';' or a line break)"),
            printed.end())
            << cmd;
    const std::string text = sysbytes("server.cfg");
    EXPECT_EQ(text.find("quit"), std::string::npos);
    EXPECT_NE(text.find("\r\nmp_unbuyable \"a;b\"\r\n"), std::string::npos);
    EXPECT_NE(text.find("\r\nmp_unbuildable \"\"quote first\"\r\n"), std::string::npos);
    // An empty word is the command alone: "" would read as a double quote.
    EXPECT_NE(text.find("\r\nstats_output\r\n"), std::string::npos);

    resetsettings();
    cfg::sv_name[0] = "kept";
    loadserverconfig();
    EXPECT_TRUE(lines().empty());
    EXPECT_EQ(cfg::sv_name[0], "kept");
    EXPECT_EQ(cfg::mp_unbuyable, "a;b");
    EXPECT_EQ(cfg::mp_unbuildable, "\"quote first");
    EXPECT_EQ(cfg::stats_output, "");
    EXPECT_EQ(cfg::mp_buymenu[0], "");
    EXPECT_EQ(cfg::bot_prefix, "");
}

TEST_F(SettingsFiles, MapLinesAreReplaced) {
    struct Mapcase {
        const char* before;
        const char* after;
    };
    const Mapcase cases[] = {
        {"// x\r\nsv_map old\r\nsv_name n\r\n", "// x\r\nsv_map new one\r\nsv_name n\r\n"},
        {"sv_map\r\nsv_map a\r\n", "sv_map new one\r\nsv_map new one\r\n"},
        {"sv_mapx\r\nsv_maps a\r\n", "sv_mapx\r\nsv_maps a\r\n"},
        {"// no map\nmp_roundtime 3", "// no map\r\nmp_roundtime 3\r\n"},
    };
    cfg::sv_map[0] = "new one";
    for (const Mapcase& c : cases) {
        files::writefile(sysfolder + "/server.cfg", c.before);
        savesvmap();
        EXPECT_EQ(sysbytes("server.cfg"), c.after) << c.before;
    }
    // Without server.cfg nothing is written; a map name that would start a
    // command leaves the old line.
    files::deletefile(sysfolder + "/server.cfg");
    savesvmap();
    EXPECT_EQ(files::filetype(sysfolder + "/server.cfg"), files::nofile);
    files::writefile(sysfolder + "/server.cfg", "sv_map old\r\n");
    cfg::sv_map[0] = "x;quit";
    savesvmap();
    EXPECT_EQ(sysbytes("server.cfg"), "sv_map old\r\n");
    EXPECT_EQ(lines().size(), 1u);
}

TEST_F(SettingsFiles, PasswordFileRoundTrip) {
    // A controls list, so that saving writes controls.cfg without a word.
    files::writefile(sysfolder + "/controls.lst", "\"attack\" \"Fire\"\r\n");
    loadcontrolslist();
    for (const std::string pw : {"", "secret", "with blank", "\xE9t\xE9"}) {
        SCOPED_TRACE(pw);
        cfg::vorx_pw = pw;
        saveconfig();
        EXPECT_EQ(sysbytes("vorx_pw.dat"), scramble(pw, scramblekey_onlinepassword, 0) + "\r\n");
        cfg::vorx_pw = "something else";
        loadconfig();
        EXPECT_EQ(cfg::vorx_pw, pw);
    }
    // A password whose scrambled form holds a line end cannot be kept in the
    // one-line file: the old file stays and a line says so.
    const std::string breaking(1, static_cast<char>(10 - scramblekey_onlinepassword[0]));
    cfg::vorx_pw = breaking;
    lines();
    saveconfig();
    EXPECT_EQ(lines().size(), 1u);
    EXPECT_EQ(sysbytes("vorx_pw.dat"), scramble("\xE9t\xE9", scramblekey_onlinepassword, 0) + "\r\n");
    // A missing file leaves the password as it is.
    files::deletefile(sysfolder + "/vorx_pw.dat");
    cfg::vorx_pw = "stays";
    loadconfig();
    EXPECT_EQ(cfg::vorx_pw, "stays");
}

TEST_F(SettingsFiles, LoadingResetsTheOnlineLoginOnlyForANewAccount) {
    vorxloginname = "me";
    vorxloginpw = "pw";
    files::writefile(sysfolder + "/config.cfg", "vorx_user me\r\n");
    files::writefile(sysfolder + "/vorx_pw.dat", scramble("pw", scramblekey_onlinepassword, 0) + "\r\n");
    vorxstate = 1;
    vorxuserid = 5;
    loadconfig();
    EXPECT_EQ(vorxstate, 1);
    files::writefile(sysfolder + "/vorx_pw.dat", scramble("new", scramblekey_onlinepassword, 0) + "\r\n");
    loadconfig();
    EXPECT_EQ(vorxstate, 0);
    EXPECT_EQ(vorxcountdown, 0);
    EXPECT_EQ(vorxuserid, 0);
}

TEST_F(SettingsFiles, MissingFilesAreReported) {
    loadconfig();
    loadserverconfig();
    loadfilters();
    const std::string p = color_red + "ERROR: failed to load '" + sysfolder + "\\";
    EXPECT_EQ(lines(), (std::vector<std::string>{p + "controls.cfg'", p + "config.cfg'", p + "more.cfg'",
                                                 p + "server.cfg'", p + "filters.cfg'"}));
    // A settings folder that cannot take files: each file is reported and
    // the next one follows; nothing at its default is applied.
    files::deletefolder(sysfolder, true);
    filllists();
    cfg::debug = 0;
    saveconfig();
    saveserverconfig();
    const std::string w = color_red + "ERROR: failed to write '" + sysfolder + "\\";
    EXPECT_EQ(lines(), (std::vector<std::string>{w + "controls.cfg'", w + "config.cfg'", w + "vorx_pw.dat'",
                                                 w + "more.cfg'", w + "server.cfg'"}));
    EXPECT_EQ(cfg::debug, 0);
}

TEST_F(SettingsFiles, FailedWriteKeepsTheOldFile) {
    files::writefile(sysfolder + "/filters.cfg", "old filters\r\n");
    // A folder in the way of the temporary file's rename.
    files::deletefile(sysfolder + "/filters.cfg");
    files::createfolder(sysfolder + "/filters.cfg");
    files::writefile(sysfolder + "/filters.cfg/keep", "x");
    savefilters();
    EXPECT_EQ(lines().size(), 1u);
    std::string kept;
    EXPECT_TRUE(files::readfile(sysfolder + "/filters.cfg/keep", kept));
    // No temporary file is left behind.
    for (const std::string& n : files::listfolder(sysfolder)) EXPECT_EQ(left(n, 1) == ".", false) << n;
}

TEST_F(SettingsFiles, FirstStartWritesItsMarkOnce) {
    firststart();
    EXPECT_EQ(files::filetype(sysfolder + "/core/started.cfg"), files::nofile); // no core folder
    files::createfolder(sysfolder + "/core");
    firststart();
    EXPECT_EQ(sysbytes("core/started.cfg"), "07 Mar 2026\r\n");
    sys::test_setdatetime("08 Mar 2026", "00:00:00");
    firststart();
    EXPECT_EQ(sysbytes("core/started.cfg"), "07 Mar 2026\r\n");
}

TEST_F(SettingsFiles, FiltersComeFromTheFilterWindow) {
    filtercontrols = [](const std::string& cmd) { return cmd == "filter_name" ? "my server" : "2"; };
    savefilters();
    filtercontrols = nullptr;
    loadfilters();
    EXPECT_EQ(cfg::filter_online, 2);
    EXPECT_EQ(cfg::filter_mode, 2);
    EXPECT_EQ(cfg::filter_name, "my server");
    EXPECT_EQ(cfg::filter_map, "2");
}

} // namespace
} // namespace fw
