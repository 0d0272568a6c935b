// The settings table: start values, readers and clamping, the pairs with
// their values in force, the settings the command line locks, and what
// settings do beyond storing; and what the rows of settingslist.h cannot
// say for themselves.
#include "settings_fixture.h"

#include "base/color.h"
#include "base/state.h"
#include "base/text.h"
#include "core/settingsrow.h"
#include "core/svsettings.h"
#include "game/player.h"
#include "online/vorx.h"
#include "world/lighting/smartlighting.h"

#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>

namespace fw {
namespace {

using testing::SettingsTest;

// The globals must be defined with the table's start values. Only a fresh
// process still holds what they were defined with, so the check runs in one
// of its own (gtest's "threadsafe" death tests start the program anew).
[[noreturn]] void checkstartvalues() {
    bool good = true;
    initserversettings();
    for (const Tsetting& s : settingtable()) {
        // "win" belongs to the command line, which sets it before anything runs.
        if ((s.flags & sf_supply) || s.names == "win") continue;
        const Sval v = getsval(s.ref);
        bool same = true;
        if (std::holds_alternative<std::string*>(s.ref))
            same = v.s == s.start;
        else if (std::holds_alternative<float*>(s.ref))
            same = v.f == tofloat(s.start);
        else
            same = v.i == toint(s.start);
        if (!same) std::fprintf(stderr, "start value of %s differs\n", s.names.c_str());
        good = good && same;
    }
    good = good && arrayjoin(cfg::mp_supply_items[0]) == "51,58,11,22,32,35,80,73" &&
           cfg::mp_supply_items[2] == cfg::mp_supply_items[0] && cfg::mp_hud[2] == 127;
    std::_Exit(good ? 0 : 1);
}

TEST(SettingsStartDeathTest, GlobalsStartWithTheTablesValues) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(checkstartvalues(), ::testing::ExitedWithCode(0), "");
}

TEST(SettingsTable, InitServerSettingsLeavesTheValuesInForce) {
    cfg::mp_hud[1] = 5;
    cfg::mp_c4timer[1] = 9;
    initserversettings();
    EXPECT_EQ(cfg::mp_c4timer[0], 35);
    EXPECT_EQ(cfg::mp_roundtime[0], 5);
    EXPECT_EQ(cfg::mp_startmoney[0], 800);
    EXPECT_EQ(cfg::mp_autoteambalance[0], 1);
    EXPECT_EQ(cfg::mp_radar[0], 1);
    EXPECT_EQ(cfg::mp_flashlight[0], 1);
    EXPECT_EQ(cfg::mp_hud[0], 127);
    EXPECT_EQ(cfg::mp_hud[1], 5);
    EXPECT_EQ(cfg::mp_c4timer[1], 9);
}

TEST(SettingsTable, RowsAreWellFormed) {
    std::map<std::string, int> seen;
    for (const Tsetting& s : settingtable()) {
        SCOPED_TRACE(s.names);
        for (const std::string& n : split(s.names, "/")) EXPECT_EQ(seen[n]++, 0);
        EXPECT_FALSE(std::holds_alternative<std::monostate>(s.ref));
        EXPECT_EQ(s.pair, !std::holds_alternative<std::monostate>(s.inforce));
        // A byte cannot hold more than 255.
        if (std::holds_alternative<uint8_t*>(s.ref) && s.read == Rd::integer) {
            EXPECT_LE(s.hi, 255);
        }
        EXPECT_NE(findcmd(s.name()), nullptr);
    }
    // The notice channels of the server settings.
    const std::map<std::string, int> channels = {
        {"sv_name", 1},       {"sv_fow", 2},        {"sv_specmode", 3},      {"mp_roundtime", 4},
        {"mp_freezetime", 5}, {"mp_c4timer", 6},    {"sv_gamemode", 7},      {"mp_respawndelay", 8},
        {"mp_infammo", 9},    {"mp_radar", 10},     {"mp_supply_items", 11}, {"mp_buymenu", 12},
        {"mp_hud", 13},       {"mp_flashlight", 14}};
    for (const Tsetting& s : settingtable()) {
        auto it = channels.find(s.name());
        EXPECT_EQ(s.channel, it == channels.end() ? 0 : it->second) << s.names;
    }
}

// The names a script's game("...") and the "more" lists may read are the
// scripts' interface: a setting that appears there, or leaves it, is a
// decision, not a side effect of a new row.
TEST_F(SettingsTest, SettingValueKnowsItsNames) {
    ASSERT_EQ(settingvaluenames().size(), 154u)
        << "the settings the scripts (game(\"name\")) and the \"more\" lists may read changed: a row of "
           "core/settingslist.h without sf_hidden adds its name (and, with sf_aliasvalue, its aliases). A "
           "setting the scripts may read: raise this count; one they may not: give its row sf_hidden";
    for (const std::string& n : settingvaluenames()) EXPECT_NE(findsetting(n), nullptr) << n;
    EXPECT_EQ(settingvalue("Debug"), "");
    EXPECT_EQ(settingvalue("light"), "");
    EXPECT_EQ(settingvalue("language"), "");
    EXPECT_EQ(settingvalue("nosuchthing"), "");
    EXPECT_EQ(settingvalue("debug"), "1");
    EXPECT_EQ(settingvalue("mp_kevlar"), "0.300000012");
    EXPECT_EQ(settingvalue("mp_kickpercent"), "0.660000026");
    EXPECT_EQ(settingvalue("mp_damagefactor"), "1.00000000");
    EXPECT_EQ(settingvalue("stats_folder"), "sys\\stats");
    EXPECT_EQ(settingvalue("mp_supply_items"), "51,58,11,22,32,35,80,73");
    parsecmd("sv_checkvorxlogin 0");
    EXPECT_EQ(settingvalue("mp_checkvorxlogin"), "0");
    EXPECT_EQ(settingvalue("mp_checkvorxlogin"), settingvalue("sv_checkvorxlogin"));
    // The configured value, not the one in force.
    cfg::mp_startmoney[1] = 1000;
    EXPECT_EQ(settingvalue("mp_startmoney"), "800");
}

struct Case {
    const char* lines; // run one after the other, separated by "|"
    const char* name;  // the setting asked for afterwards
    const char* value; // its value
};

TEST_F(SettingsTest, ReadersClampAndCut) {
    const Case cases[] = {
        {"volume 150", "volume", "100"},
        {"volume -5", "volume", "0"},
        {"volume 50|volume", "volume", "0"},
        {"localport 70000", "localport", "65535"},
        {"clientport 1234", "localport", "1234"},
        {"mp_roundtime 500", "mp_roundtime", "99"},
        {"mp_roundtime abc", "mp_roundtime", "1"},
        {"mp_roundtime 1234567890123", "mp_roundtime", "99"},
        {"mp_roundtime $a", "mp_roundtime", "10"},
        {"mp_zombiespeedmod -150", "mp_zombiespeedmod", "-100"},
        {"shadowz_wall 5", "shadowz_wall", "20"},
        {"sv_maxplayers 0", "sv_maxplayers", "1"},
        {"spraycolor 9", "spraycolor", "7"},
        {"mp_mapvoteratio 2", "mp_mapvoteratio", "1.00000000"},
        {"mp_buytime -1", "mp_buytime", "0.00000000"},
        {"mp_buytime 1e9", "mp_buytime", "1000000.00"},
        {"mp_kevlar x", "mp_kevlar", "0.00000000"},
        {"mp_hud 383", "mp_hud", "127"},
        {"mp_hud -2", "mp_hud", "254"},
        {"mp_flashlight -1", "mp_flashlight", "255"},
        {"markplayer 2", "markplayer", "0"},
        {"markplayer on|markplayer yes", "markplayer", "0"},
        {"markplayer ON", "markplayer", "1"},
        {"markplayer|markplayer|markplayer", "markplayer", "1"},
        {"debug", "debug", "0"},
        {"playershadows 1|playershadows", "playershadows", "0"},
        {"sv_fow 1|sv_fow", "sv_fow", "0"},
        {"autoscreen 1|hud_takesshots 0", "autoscreen", "0"},
        {"sv_gm 3", "sv_gamemode", "3"},
        {"name abcdefghijklmnopqrstuvw   xyz", "name", "abcdefghijklmnopqrstuvw"},
        {"name    ", "name", "Player"},
        {"nick Ann", "name", "Ann"},
        {"sv_name two words", "sv_name", "two words"},
        {"sv_name say hi ;", "sv_name", "say hi "},
        {"mp_unbuyable \"Tactical Shield\"", "mp_unbuyable", "Tactical Shield"},
        {"mp_unbuyable AWP Scout", "mp_unbuyable", "AWP"},
        {"bot_prefix 123456789012", "bot_prefix", "1234567890"},
        {"sv_rconusers \" 1,2 \"", "sv_rconusers", "1,2"},
        {"screen_folder shots", "screen_folder", "shots"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines);
        resetsettings();
        for (const std::string& line : split(c.lines, "|")) parsecmd(line);
        EXPECT_EQ(settingvalue(c.name), c.value);
    }
    lines();
    // The second word of mp_unbuyable is a command of its own.
    parsecmd("mp_unbuyable AWP Sword");
    ASSERT_FALSE(conlines.empty());
    EXPECT_NE(conlines.front().find("Unknown command 'sword'"), std::string::npos);
}

TEST_F(SettingsTest, PairsPutValuesInForceOnlyWhileHosting) {
    cfg::mp_timelimit[1] = 7;
    parsecmd("mp_timelimit 20");
    EXPECT_EQ(cfg::mp_timelimit[0], 20);
    EXPECT_EQ(cfg::mp_timelimit[1], 7);

    hosting = 1;
    parsecmd("mp_timelimit 30");
    EXPECT_EQ(cfg::mp_timelimit[1], 30);
    cfg::mp_roundtime[1] = 3;
    parsecmd("mp_roundtime 3");
    EXPECT_EQ(cfg::mp_roundtime[1], 3);
    parsecmd("mp_roundtime 4");
    EXPECT_EQ(cfg::mp_roundtime[1], 4);
    parsecmd("sv_name Ferro Server");
    EXPECT_EQ(cfg::sv_name[1], "Ferro Server");
    parsecmd("sv_friendlyfire 1");
    EXPECT_EQ(cfg::sv_friendlyfire[1], 1);
    // The single game settings have no value in force.
    parsecmd("mp_idletime 100");
    EXPECT_EQ(cfg::mp_idletime, 100);
}

TEST_F(SettingsTest, CommandLineAndGameStateLockSomeSettings) {
    cmdmaxplayers = "20";
    cmdport = "1";
    cmdrcon = "pw";
    cmdwinmode = 1;
    cfg::win = 0;
    cfg::sv_maxplayers[0] = 20;
    parsecmd("sv_maxplayers 10; echo after");
    parsecmd("sv_hostport 99");
    parsecmd("sv_rcon secret");
    parsecmd("win 1");
    EXPECT_EQ(cfg::sv_maxplayers[0], 20);
    EXPECT_EQ(cfg::sv_hostport[0], 0);
    EXPECT_EQ(cfg::sv_rcon[0], "");
    EXPECT_EQ(cfg::win, 0);
    EXPECT_EQ(lines(), std::vector<std::string>{"after"});
    cmdmaxplayers.clear();
    cmdport.clear();
    cmdrcon.clear();
    cmdwinmode = -1;

    gamestate = 2;
    parsecmd("tileanimations 1");
    parsecmd("vorx_user someone");
    parsecmd("vorx_pw secret");
    EXPECT_EQ(cfg::tileanimations, 0);
    EXPECT_EQ(cfg::vorx_user, "");
    EXPECT_EQ(cfg::vorx_pw, "");
    gamestate = 0;
    parsecmd("tileanimations 1");
    EXPECT_EQ(cfg::tileanimations, 1);
}

TEST_F(SettingsTest, NewRconPasswordForgetsConfirmedLogins) {
    Tpl* p = &playerlist.make();
    p->validrconpw = 1;
    parsecmd("sv_rcon secret");
    EXPECT_EQ(p->validrconpw, 0);
    p->validrconpw = 1;
    parsecmd("sv_rcon secret");
    EXPECT_EQ(p->validrconpw, 1);
}

TEST_F(SettingsTest, AccountChangesDropTheOnlineLogin) {
    vorxloginname = "me";
    vorxloginpw = "pw";
    vorxstate = 1;
    vorxuserid = 42;
    parsecmd("vorx_user me");
    parsecmd("vorx_pw pw");
    EXPECT_EQ(vorxstate, 1);
    parsecmd("vorx_pw other");
    EXPECT_EQ(vorxstate, 0);
    EXPECT_EQ(vorxcountdown, 1);
    EXPECT_EQ(vorxuserid, 0);
    EXPECT_EQ(vorxloggedinname, "");
}

TEST_F(SettingsTest, LanguageLoadsItsFileOrKeepsTheOldOne) {
    parsecmd("language Klingon");
    EXPECT_EQ(cfg::language, "English");
    EXPECT_EQ(lines(), std::vector<std::string>{color_red + "ERROR: language file '" + sysfolder +
                                                "\\language\\Klingon.txt' does not exist!"});
    files::createfolder(sysfolder + "/language");
    files::writefile(sysfolder + "/language/Other.txt", "0036 Someone\r\n");
    parsecmd("language Other");
    EXPECT_EQ(cfg::language, "Other");
    EXPECT_EQ(langtexts[36], "Someone");
    // The same language again does nothing, even when its file is gone.
    files::deletefile(sysfolder + "/language/Other.txt");
    parsecmd("language Other");
    EXPECT_TRUE(lines().empty());
}

TEST_F(SettingsTest, SoundDriverTakesTheDefaultTextOrAnExistingDriver) {
    parsecmd("sounddriver No Such Driver");
    EXPECT_EQ(cfg::sounddriver, "");
    parsecmd("sounddriver Default driver");
    EXPECT_EQ(cfg::sounddriver, "Default driver");
    parsecmd("sounddriver Null");
    EXPECT_EQ(cfg::sounddriver, "Null");
}

TEST_F(SettingsTest, SupplyItemsByNameOrNumber) {
    parsecmd("mp_supply_items \"usp,2, nothing ,999\"");
    EXPECT_EQ(cfg::mp_supply_items[0], std::string("\x01\x02\x00\x00", 4));
    EXPECT_EQ(settingvalue("mp_supply_items"), "1,2,0,0");
    parsecmd("mp_supply_items 1,1,1,1,1,1,1,1,1,3");
    EXPECT_EQ(settingvalue("mp_supply_items"), "1,1,1,1,1,1,1,1,1");
    parsecmd("mp_supply_items DEFAULT");
    EXPECT_EQ(cfg::mp_supply_items[0], cfg::mp_supply_items[2]);
}

TEST_F(SettingsTest, NoRconFailLimitForgetsTheFailures) {
    rconfaillist.push_back(Trconfail{0x7F000001u, 3});
    parsecmd("mp_maxrconfails 2");
    EXPECT_EQ(rconfaillist.size(), 1u);
    parsecmd("mp_maxrconfails 0");
    EXPECT_TRUE(rconfaillist.empty());
}

TEST_F(SettingsTest, NamesFromOutsideMustStayBelowTheirFolder) {
    struct Pathcase {
        const char* line;
        Cmdsrc src;
        const char* name;
        const char* value; // afterwards
        bool refused;      // with a red line
    };
    const Pathcase cases[] = {
        {"screen_folder ../up", Cmdsrc::rcon, "screen_folder", "screens", true},
        {"screen_folder ../up", Cmdsrc::console, "screen_folder", "../up", false},
        {"stats_folder /etc", Cmdsrc::script, "stats_folder", "sys\\stats", true},
        {"stats_folder data\\stats", Cmdsrc::script, "stats_folder", "sys\\stats", true}, // outside its folder
        {"stats_folder sys\\stats\\data", Cmdsrc::script, "stats_folder", "sys\\stats\\data", false},
        {"stats_output C:x.html", Cmdsrc::rcon, "stats_output", "serverstats.html", true},
        {"mp_luaserver ../../evil.lua", Cmdsrc::script, "mp_luaserver", "server.lua", true},
        {"mp_luaserver other.lua", Cmdsrc::script, "mp_luaserver", "other.lua", false},
        {"mp_luaserver other.lua", Cmdsrc::rcon, "mp_luaserver", "server.lua", true},
        {"mp_luaserver /tmp/x.lua", Cmdsrc::file, "mp_luaserver", "/tmp/x.lua", false},
        {"spraylogo ../../x.bmp", Cmdsrc::rcon, "spraylogo", "", true},
    };
    for (const Pathcase& c : cases) {
        SCOPED_TRACE(c.line);
        resetsettings();
        lines();
        parsecmd(c.line, c.src);
        EXPECT_EQ(settingvalue(c.name), c.value);
        EXPECT_EQ(lines().size(), c.refused ? 1u : 0u);
    }
    // mp_luaserver over remote control is fine when the program allows Lua by rcon.
    rconlua = 1;
    parsecmd("mp_luaserver other.lua", Cmdsrc::rcon);
    EXPECT_EQ(cfg::mp_luaserver, "other.lua");
    rconlua = 0;
    // The map commands take a map name.
    makemap("good");
    parsecmd("sv_map ../maps/good", Cmdsrc::rcon);
    EXPECT_EQ(cfg::sv_map[0], "");
}

TEST_F(SettingsTest, MapCommandsCheckTheMapAndConfigureOrStart) {
    files::writefile(sysfolder + "/server.cfg", "// x\r\nsv_map old\r\n");
    parsecmd("sv_map missing");
    EXPECT_EQ(lines(), std::vector<std::string>{color_red + "LOAD MAP: 'maps/missing.map' does not exist"});
    EXPECT_EQ(cfg::sv_map[0], "");
    makemap("de_one");
    parsecmd("sv_map de_one");
    EXPECT_EQ(cfg::sv_map[0], "de_one");
    EXPECT_EQ(sysbytes("server.cfg"), "// x\r\nsv_map old\r\n");
    // "map" in the menu writes the map line (and starts a server).
    parsecmd("map de_one");
    EXPECT_EQ(sysbytes("server.cfg"), "// x\r\nsv_map de_one\r\n");

    // Hosting a game: sv_map with the configured map does not reload it.
    gamestate = 2;
    hosting = 1;
    cfg::sv_map[1] = "before";
    parsecmd("sv_map de_one");
    EXPECT_EQ(cfg::sv_map[1], "before");
    parsecmd("changelevel de_one");
    EXPECT_EQ(cfg::sv_map[1], "de_one");
    // A client only configures.
    hosting = 0;
    makemap("de_two");
    parsecmd("map de_two");
    EXPECT_EQ(cfg::sv_map[0], "de_two");
    EXPECT_EQ(cfg::sv_map[1], "de_one");
}

TEST_F(SettingsTest, LightingSettingsInAGameRebuildTheirLayers) {
    // Without a map the lighting holds nothing; the layers are made anew all
    // the same, and the lighting keeps the frame skipping.
    gamestate = 2;
    parsecmd("mapshadows 2");
    parsecmd("shadows 40");
    parsecmd("light 3");
    parsecmd("mapshadows 4");
    EXPECT_EQ(cfg::mapshadows, 4);
    EXPECT_EQ(cfg::shadows, 40);
    EXPECT_EQ(cfg::light, 3);
    // The light buffer's cells: 2 pixels for light 3, 8 for light 1.
    const int fine = lightbufferw;
    parsecmd("light 1");
    EXPECT_EQ(lightbufferw * 4, fine);
}

TEST_F(SettingsTest, ShadowsOutsideAGameOnlyStore) {
    parsecmd("shadows 40");
    parsecmd("mapshadows 3");
    parsecmd("light 2");
    parsecmd("shadow_frameskipping 9");
    EXPECT_EQ(cfg::shadows, 40);
    EXPECT_EQ(cfg::mapshadows, 3);
    EXPECT_EQ(cfg::light, 2);
    EXPECT_EQ(cfg::shadow_frameskipping, 4);
}

// ---- What the rows of settingslist.h cannot say for themselves ------------
//
// Each setting's global, reader, range and start value fit together, and each
// record of the "more" lists fits the setting it edits and starts at the
// setting's start value. A new row that breaks one of these names itself.

bool textreader(Rd r) {
    return r == Rd::rest || r == Rd::word;
}
bool onoffreader(Rd r) {
    return r == Rd::toggle || r == Rd::boolean;
}

// The start values that lie outside their setting's range on purpose: the
// server settings' dialog and server.cfg give the real ones before a server
// starts.
const std::set<std::string> startoutside = {"sv_maxplayers"};

TEST_F(SettingsTest, EachRowsGlobalReaderRangeAndStartFitTogether) {
    for (const Tsetting& s : settingtable()) {
        SCOPED_TRACE(s.names);
        // The global holds what the reader reads.
        if (textreader(s.read)) {
            EXPECT_TRUE(std::holds_alternative<std::string*>(s.ref));
        } else if (s.read == Rd::decimal) {
            EXPECT_TRUE(std::holds_alternative<float*>(s.ref));
            EXPECT_LE(s.flo, s.fhi);
            EXPECT_TRUE(s.lo == 0 && s.hi == 0) << "a decimal's range is flo..fhi";
        } else {
            EXPECT_FALSE(std::holds_alternative<std::string*>(s.ref) || std::holds_alternative<float*>(s.ref));
            EXPECT_LE(s.lo, s.hi);
        }
        if (onoffreader(s.read)) {
            EXPECT_TRUE(s.lo == 0 && s.hi == 1);
        }
        if (s.read == Rd::lowbyte) {
            EXPECT_TRUE(s.lo == 0 && s.hi == 255);
        }
        // An unsigned global takes no value below 0 nor above its width.
        if (std::holds_alternative<uint8_t*>(s.ref) || std::holds_alternative<uint16_t*>(s.ref)) {
            EXPECT_GE(s.lo, 0);
            EXPECT_LE(s.hi, std::holds_alternative<uint8_t*>(s.ref) ? 255 : 65535);
        }
        // The start value is one the command could have stored.
        if (startoutside.count(s.name()) != 0) continue;
        if (textreader(s.read)) {
            if (s.hi > 0) {
                EXPECT_LE(int(s.start.size()), s.hi);
            }
        } else if (s.read == Rd::decimal) {
            EXPECT_GE(tofloat(s.start), s.flo);
            EXPECT_LE(tofloat(s.start), s.fhi);
        } else {
            EXPECT_EQ(itos(toint(s.start)), s.start) << "a whole number";
            EXPECT_GE(toint(s.start), s.lo);
            EXPECT_LE(toint(s.start), s.hi);
        }
    }
}

// Every record in both lists: in a section of its list, its value spec fits
// its setting's reader and range, and its default, run as the files would
// run it, leaves the setting at its start value.
TEST_F(SettingsTest, EachRecordFitsItsSettingAndStartsAtItsStartValue) {
    for (const auto* list : {&optionslist, &serveroptionslist}) {
        const bool server = list == &serveroptionslist;
        int cat = -1;
        for (const Tmo& r : *list) {
            SCOPED_TRACE(r.cmd);
            EXPECT_EQ(r.cat >= 100, server) << "the list of its category";
            if (r.cmd[0] == ':') {
                EXPECT_GT(r.cat, cat) << "sections in the order of their categories";
                cat = r.cat;
                continue;
            }
            EXPECT_EQ(r.cat, cat) << "a record lies in its heading's section";
            EXPECT_FALSE(r.info.empty());
            const Tsetting* s = findsetting(r.cmd);
            ASSERT_NE(s, nullptr);
            EXPECT_EQ(s->name(), r.cmd);
            const std::string kind = left(r.values, 1);
            const std::string range = mid(r.values, 3);
            if (kind == "b") {
                EXPECT_EQ(r.values, "b");
                EXPECT_TRUE(onoffreader(s->read) || (s->lo <= 0 && s->hi >= 1));
            } else if (kind == "s") {
                EXPECT_EQ(r.values, "s");
                EXPECT_TRUE(textreader(s->read));
            } else if (kind == "c") {
                EXPECT_EQ(s->read, Rd::integer);
                EXPECT_EQ(s->lo, 0);
                const std::vector<std::string> entries = split(range, ",");
                EXPECT_EQ(int(entries.size()), s->hi + 1);
                for (size_t i = 0; i < entries.size(); ++i)
                    EXPECT_EQ(left(entries[i], int(itos(int(i)).size()) + 3), itos(int(i)) + " - ") << entries[i];
            } else if (kind == "i") {
                EXPECT_TRUE(s->read == Rd::integer || s->read == Rd::lowbyte);
                // "LO-HI" where LO may be negative.
                const size_t dash = range.find('-', 1);
                ASSERT_NE(dash, std::string::npos);
                EXPECT_GE(toint(range.substr(0, dash)), s->lo);
                EXPECT_LE(toint(range.substr(dash + 1)), s->hi);
            } else if (kind == "f") {
                EXPECT_EQ(s->read, Rd::decimal);
                const std::vector<std::string> bounds = split(range, "-");
                ASSERT_EQ(bounds.size(), 2u);
                EXPECT_EQ(tofloat(bounds[0]), s->flo);
                EXPECT_EQ(tofloat(bounds[1]), s->fhi);
            } else {
                ADD_FAILURE() << "unknown value spec " << r.values;
            }
            // The default as a file writes and runs it, against the start
            // value (a supply list's is the one "default" stands for).
            std::string line;
            ASSERT_TRUE(valueline(r.cmd, r.def, kind == "s", "test", line));
            parsecmd(line);
            const std::string got = settingtext(*s);
            if (s->flags & sf_supply)
                initserversettings();
            else
                applystart(*s);
            EXPECT_EQ(got, settingtext(*s)) << line;
            cfg::debuglog = 0; // no log files from the tests
        }
        EXPECT_GE(cat, 0) << "a list with sections";
    }
}

} // namespace
} // namespace fw
