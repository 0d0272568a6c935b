// Starting a server on a map, changing its map and the server settings that
// clients must know.
#include "world/mapfixture.h"

#include "base/codec.h"
#include "base/gamemodes.h"
#include "base/hooktable.h"
#include "core/settings.h"
#include "core/settingstable.h"
#include "core/svsettings.h"
#include "game/player.h"
#include "hud/gamemenu.h"
#include "hud/gamewindows.h"
#include "hud/radar.h"
#include "net/ban.h"
#include "net/netstate.h"
#include "net/server.h"
#include "net/stats.h"
#include "net/transfer.h"
#include "online/vorx.h"
#include "platform/pixmap.h"
#include "rules/round.h"
#include "script/bots.h"
#include "support/hookscript.h"
#include "support/hudqueues.h"
#include "support/netfixture.h"
#include "support/sendwatch.h"
#include "support/wavbytes.h"
#include "world/map.h"
#include "world/resources.h"
#include "world/rspawn.h"
#include "world/tiles.h"

#include <algorithm>
#include <vector>

namespace fw::testing {
namespace {

// Common ground for the server tests. A test writes its wishes into slot 0 of the paired cfg
// settings, calls startserver, and then reads the program's globals and the console. Slot 1 holds
// the value in force, which the start takes from slot 0, so checks of slot 1 show that a setting
// really arrived.
class ServerStart : public MapFixture {
  protected:
    void SetUp() override {
        MapFixture::SetUp();
        initgamemodes();
        // Tests write serverinfo.txt, mapcycle.cfg, servertransfer.lst and scripts below this
        // folder, so it has to exist before their first writefile.
        files::createfolder(sysfolder, true);
        cfg::sv_hostport[0] = 0; // no fixed port, whoever opens the socket
    }

    // A small wood-floor map with a Terrorist spawn, saved as maps/NAME.map.
    static void savedmap(const std::string& name) {
        newmap(9, 7, 7);
        addentity(ent_info_t, 2, 2);
        // ASSERT_EQ returns from the function it stands in, which is why this helper is void. When
        // saving fails it leaves here, and the calling test carries on to its own checks.
        ASSERT_EQ(savemap(name), 1);
        // The map in memory is dropped, so the map a test later finds loaded must have come from
        // the file by way of startserver.
        freemap();
    }

    // The noted calls and console lines that start with one of `starts`, in
    // the order they came.
    static std::vector<std::string> calls(const std::vector<std::string>& starts) {
        std::vector<std::string> out;
        for (const std::string& l : calllog::lines)
            for (const std::string& s : starts)
                if (l.rfind(s, 0) == 0) out.push_back(l);
        return out;
    }
    // Returns a copy, so a test can filter or erase entries while the console itself stays whole.
    static std::vector<std::string> lines() { return {conlines.begin(), conlines.end()}; }
};

// Each setting goes in through slot 0 and is looked for in the place the running server uses: slot
// 1 for map, spectating and fog, and the globals servername and joinpassword for the two texts.
TEST_F(ServerStart, StartsTheGameOnTheConfiguredMapWithTheSettingsInForce) {
    savedmap("yard");
    // savedmap may have printed something itself, so the console is emptied before the start that
    // is to be examined.
    conlines.clear();
    cfg::sv_map[0] = "yard";
    cfg::sv_specmode[0] = 1;
    cfg::sv_fow[0] = 1;
    cfg::sv_name[0] = "Yard Server";
    cfg::sv_password[0] = "secret";
    startserver();
    EXPECT_EQ(gamestate, gs_game);
    EXPECT_EQ(hosting, 1);
    EXPECT_EQ(mapname, "yard");
    EXPECT_EQ(cfg::sv_map[1], "yard");
    EXPECT_EQ(cfg::sv_specmode[1], 1);
    EXPECT_EQ(cfg::sv_fow[1], 1);
    EXPECT_EQ(servername, "Yard Server");
    EXPECT_EQ(joinpassword, "secret");
    EXPECT_EQ(serverip, 0u);
    // The hash in use must equal one computed afresh from the saved file. The next check rules out
    // that both are merely empty strings.
    EXPECT_EQ(maphash, filechecksum("maps/yard.map"));
    EXPECT_FALSE(maphash.empty());
    EXPECT_TRUE(printed("----- Server started -----"));
    // The spawn points flood the floor from the spawn entity.
    EXPECT_EQ(rspawnlist.size(), 80u);
}

// One start with nearly every optional step switched on. The files and globals are prepared first,
// each with a value that differs from the expected result or can be recognised in it, and the
// checks then go through what each step left behind.
TEST_F(ServerStart, RunsItsStepsInOrder) {
    savedmap("de_yard");
    files::writefile(sysfolder + "/serverinfo.txt", "Welcome\r\nBe nice\r\n");
    // The block is named after the map, so its command applies when de_yard starts. The 7 is
    // looked for in mp_roundtime at the end of the test.
    files::writefile(sysfolder + "/mapcycle.cfg", "de_yard { mp_roundtime 7 }\r\n");
    files::writefile(sysfolder + "/servertransfer.lst", "http://127.0.0.1/a.png>gfx/a.png\r\n");
    files::writefile(bansfile(), "banname\t\t\"Cheater\"\r\n");
    cfg::sv_map[0] = "de_yard";
    cfg::sv_name[0] = "Yard";
    cfg::sv_lan[0] = 1;
    // Mode 3 is only a starting value. With mp_autogamemode on, the prefix de_ replaces it by 0 in
    // both slots.
    cfg::sv_gamemode[0] = 3;
    cfg::mp_autogamemode = 1;
    // The step messages collected further down appear only with debug on; the next test runs
    // without it and expects them to be gone.
    cfg::debug = 1;
    // State 1 together with a user id makes the host logged in, so his player record must carry
    // 77. The spectator test sets neither and expects id 0 and no ranking record.
    vorxstate = 1;
    vorxuserid = 77;
    // The countdown and the listed flag start out as left over from an earlier session. The start
    // has to reset both to 0 and set serverlistcountdown to 1.
    vorxcountdown = 40;
    serverlisted = 1;
    cfg::name = "Host";
    // The start stamps the map and phase timers with the clock, so both must read 5000 afterwards.
    clockms = 5000;
    cfg::bot_count = 3;
    cfg::bot_jointeam = 2;
    cfg::bot_freeze = 1;
    conlines.clear();
    calllog::lines.clear();
    testing::clearhudqueues();
    startserver();

    // The bots are queued to join and unfrozen.
    EXPECT_EQ(botqueue, 3);
    EXPECT_EQ(botqueueteam, 2);
    EXPECT_EQ(botqueuedelay, 150);
    EXPECT_EQ(cfg::bot_freeze, 0);
    // The HUD's reset put up the team choice.
    EXPECT_EQ(hudmenu.menu, 10);
    EXPECT_EQ(teammenupending, 1);
    // The minimap of the loaded map is built before the game starts.
    ASSERT_NE(minimapimage, nullptr);
    EXPECT_EQ(minimapimage->width(), mapwidth + 1);
    EXPECT_EQ(minimapimage->height(), mapheight + 1);
    // The information text shows in its window, opened under the server's name.
    ASSERT_NE(gameinfotext, nullptr);
    EXPECT_EQ(std::vector<std::string>(gameinfotext->lines.begin(), gameinfotext->lines.end()),
              (std::vector<std::string>{"Welcome", "Be nice"}));
    EXPECT_EQ(gameinfowin.visible, 1);
    EXPECT_EQ(gameinfowin.title, "Yard - Info");
    // Walks the console in printing order and notes which of the five marker texts each line
    // contains. Comparing the result with the full list therefore checks the order, and also that
    // no marker is missing or printed twice.
    std::vector<std::string> ordered;
    for (const std::string& l : lines())
        for (const char* s : {"adding HTTP", "trying to automatically", "parsing mapcycle",
                              "----- Server started", "Warning: 'Offline / LAN'"})
            if (l.find(s) != std::string::npos) ordered.push_back(s);
    EXPECT_EQ(ordered, (std::vector<std::string>{"adding HTTP", "trying to automatically", "parsing mapcycle",
                                                 "----- Server started", "Warning: 'Offline / LAN'"}));
    EXPECT_EQ(transferlist, (std::vector<std::string>{"http://127.0.0.1/a.png>gfx/a.png"}));
    // The online registration comes at the next second.
    EXPECT_EQ(serverlisted, 0);
    EXPECT_EQ(serverlistcountdown, 1);
    EXPECT_EQ(vorxcountdown, 0);
    // The logged-in host keeps his user id and his ranking record.
    ASSERT_NE(localplayer, nullptr);
    EXPECT_EQ(localplayer->vorxid, 77);
    ASSERT_NE(localplayer->userstats, nullptr);
    EXPECT_EQ(localplayer->userstats->name, "Host");
    EXPECT_EQ(statsloaded, 1);
    EXPECT_EQ(maptimer.time, 5000);
    EXPECT_EQ(phasetimer.time, 5000);
    EXPECT_EQ(banlist.size(), 1u);
    // The map's name chose the mode; the map cycle's commands ran after it.
    EXPECT_EQ(cfg::sv_gamemode[0], 0);
    EXPECT_EQ(cfg::sv_gamemode[1], 0);
    // Reading 7 here shows that the block for de_yard was carried out and that nothing later in
    // the start put the round time back.
    EXPECT_EQ(cfg::mp_roundtime[0], 7);
}

TEST_F(ServerStart, WithoutDebugItsStepsPrintOnlyTheAnnouncement) {
    savedmap("yard");
    // The transfer entry is there although debug is off, so the step has something it could
    // report. Its message must still be absent from the console.
    files::writefile(sysfolder + "/servertransfer.lst", "http://127.0.0.1/a.png>gfx/a.png\r\n");
    cfg::sv_map[0] = "yard";
    cfg::mp_autogamemode = 1;
    cfg::debug = 0;
    conlines.clear();
    calllog::lines.clear();
    testing::clearhudqueues();
    startserver();
    std::vector<std::string> said = lines();
    // The socket's own line names the port the system chose.
    std::erase_if(said,
                  [](const std::string& l) { return l.starts_with("UDP socket initialized using port "); });
    // The literal is split after \xA9 because a hex escape in C++ takes in every hex digit that
    // follows; joined up, the digits 255255255 would become part of the escape.
    EXPECT_EQ(said, (std::vector<std::string>{"load map 'yard'", "\xA9"
                                                                 "255255255----- Server started -----"}));
    // No information text, no window.
    EXPECT_EQ(gameinfowin.visible, 0);
}

// The mode follows from the part before the first underscore, whatever its case: ZM_Big and zm_a_b
// both give 4. A name without an underscore, such as dm or arena, gives 0, as does the unknown
// prefix xx. An empty prefix, as in _odd, gives 1.
TEST_F(ServerStart, TheMapsNameChoosesTheGameMode) {
    const struct {
        const char* map;
        int mode;
    } cases[] = {
        {"zm_city", 4}, {"dm_arena", 2}, {"arena", 0},  {"as_x", 0}, {"cs_x", 0}, {"de_x", 0},   {"ctf_x", 2},
        {"dom_x", 2},   {"con_x", 3},    {"pl_x", 2},   {"fy_x", 2}, {"he_x", 2}, {"ka_x", 2},   {"awp_x", 2},
        {"aim_x", 2},   {"xx_x", 0},     {"ZM_Big", 4}, {"_odd", 1}, {"dm", 0},   {"zm_a_b", 4},
    };
    for (const auto& c : cases) {
        savedmap(c.map);
        cfg::sv_map[0] = c.map;
        // The start before this one wrote its chosen mode into slot 0 too, so the configured 3 has
        // to be put back on every pass.
        cfg::sv_gamemode[0] = 3;
        cfg::mp_autogamemode = 1;
        startserver();
        EXPECT_EQ(cfg::sv_gamemode[0], c.mode) << c.map;
        EXPECT_EQ(cfg::sv_gamemode[1], c.mode) << c.map;
    }
    // Switched off, the configured mode stays.
    cfg::mp_autogamemode = 0;
    // zm_city.map is still on disk from the loop's first pass. Its name would give mode 4, so a
    // result of 3 shows that the name was not consulted.
    cfg::sv_map[0] = "zm_city";
    cfg::sv_gamemode[0] = 3;
    startserver();
    EXPECT_EQ(cfg::sv_gamemode[1], 3);
}

// Runs one list through the reader with good entries, wrong types, a missing file, a remark, an
// empty line and an HTTP entry, then checks the accepted list, the messages and the loaded
// resources.
TEST_F(ServerStart, TheTransferListTakesFilesOfTheTypesItCanSend) {
    savedmap("yard");
    files::createfolder("gfx/server", true);
    files::createfolder("sfx/server", true);
    // A folder with a dot in its name: the file type must be taken from the file name alone, or
    // gfx/server.d/plain would seem to have one.
    files::createfolder("gfx/server.d", true);
    // The logo and the sound need real content because they are looked up as loaded resources
    // below. For the other files it is enough that they exist.
    Pixmap pm(4, 4);
    ASSERT_TRUE(savepng(pm, "gfx/server/Logo.PNG", 1));
    files::writefile("sfx/server/beep.wav", onesamplewav(1000, 22050));
    // The files with a wrong type or none do exist, so the refusal they get is for the type and
    // not for being absent.
    for (const char* f : {"gfx/server/a.bmp", "gfx/server/b.jpg", "gfx/server/c.jpeg", "sfx/server/d.ogg",
                          "gfx/server/readme.txt", "gfx/server/noext", "gfx/server.d/plain"})
        files::writefile(f, "x");
    files::writefile(sysfolder + "/servertransfer.lst", "// the server's own media\r\n"
                                                        "\r\n"
                                                        "  gfx/server/Logo.PNG  \r\n"
                                                        "sfx/server/beep.wav\r\n"
                                                        "gfx/server/a.bmp\r\n"
                                                        "gfx/server/b.jpg\r\n"
                                                        "gfx/server/c.jpeg\r\n"
                                                        "sfx/server/d.ogg\r\n"
                                                        "gfx/server/readme.txt\r\n"
                                                        "gfx/server/noext\r\n"
                                                        "gfx/server.d/plain\r\n"
                                                        "gfx/server/missing.png\r\n"
                                                        "http://127.0.0.1/x.png>gfx/x.png\n");
    cfg::sv_map[0] = "yard";
    cfg::debug = 1;
    conlines.clear();
    startserver();
    // The logo's entry has lost its surrounding spaces and its capitals. The HTTP entry is kept
    // although no gfx/x.png was made here, so the check for an existing file does not apply to it.
    // Accepted entries keep the order of the list.
    EXPECT_EQ(transferlist,
              (std::vector<std::string>{"gfx/server/logo.png", "sfx/server/beep.wav", "gfx/server/a.bmp",
                                        "gfx/server/b.jpg", "gfx/server/c.jpeg", "sfx/server/d.ogg",
                                        "http://127.0.0.1/x.png>gfx/x.png"}));
    EXPECT_TRUE(printed("adding transfer file: gfx/server/logo.png"));
    EXPECT_TRUE(printed("adding HTTP transfer file: http://127.0.0.1/x.png>gfx/x.png"));
    for (const char* f : {"gfx/server/readme.txt", "gfx/server/noext", "gfx/server.d/plain"})
        EXPECT_TRUE(
            printed("ERROR: Can't add '" + std::string(f) + "' to transfer list: no valid file type!"))
            << f;
    // The type png is allowed, so this entry passes the type check and fails only on the missing
    // file, with a message of its own.
    EXPECT_TRUE(printed("ERROR: Can't add 'gfx/server/missing.png' to transfer list: file does not exist!"));
    EXPECT_FALSE(printed("the server's own media"));
    // The files that load are the map's resources, as images or sounds.
    EXPECT_NE(Tres::get("gfx/server/logo.png", 1), nullptr);
    EXPECT_NE(Tres::get("sfx/server/beep.wav", 2), nullptr);
    // A restart reads the list afresh.
    files::writefile(sysfolder + "/servertransfer.lst", "");
    // The list file is now empty, so any entry remaining after this start would be left over from
    // the first one.
    startserver();
    EXPECT_TRUE(transferlist.empty());
}

TEST_F(ServerStart, TheLocalPlayerIsMadeAsASpectatorBeforeTheTeamPage) {
    savedmap("yard");
    cfg::sv_map[0] = "yard";
    cfg::name = " Ho,st ";                         // the registry cleans the name as for any player
    for (int start = 0; start < 2; ++start) { // a restart makes him anew
        // The second pass starts over a running server. Exactly one player with id 1 must be there
        // again, not a second one beside the first.
        startserver();
        ASSERT_NE(localplayer, nullptr);
        EXPECT_EQ(playerlist.size(), 1u);
        EXPECT_EQ(localplayer->id, 1);
        EXPECT_EQ(localplayer->name, "Host");
        EXPECT_EQ(localplayer->vorxid, 0); // not logged in
        EXPECT_EQ(localplayer->userstats, nullptr);
        EXPECT_NE(localplayer->firetimer, nullptr); // the registry's record has its timers
        // Like a joining player he watches until he chose a side on the
        // team page, and the round begins with its freeze time.
        EXPECT_EQ(localplayer->team, 0);
        EXPECT_LE(localplayer->health, 0);
        EXPECT_EQ(localplayer->firstteamselection, 0);
        EXPECT_EQ(hudmenuwin.visible, 1);
        EXPECT_EQ(hudmenu.menu, 10);
        EXPECT_EQ(teammenupending, 1);
        EXPECT_EQ(roundlive, 0);
    }
}

TEST_F(ServerStart, TheScriptsRunAndTheJoinHookGreetsTheLocalPlayer) {
    savedmap("yard");
    files::createfolder(sysfolder + "/lua", true);
    // The script prints once while it loads and once from its join hook, so the console shows both
    // when it ran and when the player joined.
    files::writefile(
        sysfolder + "/lua/server.lua",
        "function greet(id) print('joined ' .. id) end addhook('join', 'greet') print('server')");
    files::writefile("maps/yard.lua", "print('map')");
    cfg::sv_map[0] = "yard";
    cfg::mp_luaserver = "server.lua";
    cfg::mp_luamap = 1;
    inithooknames();
    conlines.clear();
    startserver();
    std::vector<std::string> seen;
    for (const std::string& l : lines())
        if (l == "server" || l == "map" || l == "joined 1" || l.find("Server started") != std::string::npos)
            seen.push_back(l);
    // Both scripts have run before the local player joins. Were he made earlier, the hook would
    // not yet be in place and "joined 1" would be missing.
    EXPECT_EQ(seen, (std::vector<std::string>{"\xA9"
                                              "255255255----- Server started -----",
                                              "server", "map", "joined 1"}));
}

TEST_F(ServerStart, AMapThatDoesNotLoadLeavesTheProgramInTheMenu) {
    // No map of this name was saved, so loading fails and the start must end without a host, a
    // player or an announcement.
    cfg::sv_map[0] = "missing";
    startserver();
    EXPECT_EQ(gamestate, gs_menu);
    EXPECT_EQ(hosting, 0);
    EXPECT_EQ(localplayer, nullptr);
    EXPECT_FALSE(printed("----- Server started -----"));
}

// ---- Settings channels ----------------------------------------------------------

struct channelcase {
    // The number that names the setting in message 237. Channels 1, 11 and 12 carry a text, the
    // others in the table a number.
    int channel;
    std::function<void(int value, const std::string& text)> set; // the value in force
    // Holds the number for a number channel and stays 0 for a text channel, whose setter ignores
    // it and uses text instead.
    int value;
    std::string text;
    std::string wire;   // the bytes of message 237 after its id and channel
    std::string notice; // "" for none
};

// A number setting's value as message 237 carries it behind the channel.
std::string intbytes(int32_t v) {
    // Four bytes with the lowest first: 2 becomes 02 00 00 00, as the game mode test below spells
    // out.
    return msgs::write(msgs::settingnumber{v});
}

// The table serves both the host and the client test, so the two sides are held to the same
// notices. Channels 2 and 14 have two rows because their notice differs between on and off;
// channels 12 and 13 change without any notice.
std::vector<channelcase> channelcases() {
    const auto sstr = [](const std::string& t) { return msgs::write(msgs::settingtext{t}); };
    return {
        {1, [](int, const std::string& t) { cfg::sv_name[1] = t; }, 0, "Arena", sstr("Arena"),
         "servername changed to 'Arena'"},
        {2, [](int v, const std::string&) { cfg::sv_fow[1] = uint8_t(v); }, 1, "", intbytes(1),
         "fog of war ENABLED"},
        {2, [](int v, const std::string&) { cfg::sv_fow[1] = uint8_t(v); }, 0, "", intbytes(0),
         "fog of war DISABLED"},
        {3, [](int v, const std::string&) { cfg::sv_specmode[1] = uint8_t(v); }, 2, "", intbytes(2),
         "spectating changed"},
        {4, [](int v, const std::string&) { cfg::mp_roundtime[1] = v; }, 9, "", intbytes(9),
         "roundtime changed to 9"},
        {5, [](int v, const std::string&) { cfg::mp_freezetime[1] = v; }, 6, "", intbytes(6),
         "freezetime changed to 6"},
        {6, [](int v, const std::string&) { cfg::mp_c4timer[1] = v; }, 45, "", intbytes(45),
         "c4 timer changed to 45"},
        {7, [](int v, const std::string&) { cfg::sv_gamemode[1] = uint8_t(v); }, 4, "", intbytes(4),
         "game mode changed to Zombies!"},
        {8, [](int v, const std::string&) { cfg::mp_respawndelay[1] = v; }, 3, "", intbytes(3),
         "respawn delay changed to 3"},
        {9, [](int v, const std::string&) { cfg::mp_infammo[1] = uint8_t(v); }, 1, "", intbytes(1),
         "infinite ammo ENABLED"},
        {10, [](int v, const std::string&) { cfg::mp_radar[1] = uint8_t(v); }, 0, "", intbytes(0),
         "radar DISABLED"},
        {11, [](int, const std::string& t) { cfg::mp_supply_items[1] = t; }, 0, "\x01\x02", sstr("\x01\x02"),
         "supply items have been changed"},
        {12, [](int, const std::string& t) { cfg::mp_buymenu[1] = t; }, 0, "1,2|3", sstr("1,2|3"), ""},
        {13, [](int v, const std::string&) { cfg::mp_hud[1] = uint8_t(v); }, 200, "", intbytes(200), ""},
        {14, [](int v, const std::string&) { cfg::mp_flashlight[1] = v; }, 1, "", intbytes(1),
         "flashlights ENABLED"},
        {14, [](int v, const std::string&) { cfg::mp_flashlight[1] = v; }, 0, "", intbytes(0),
         "flashlights DISABLED"},
    };
}

std::string noticecall(const std::string& text) {
    return "centre " + text + " 255 220 0 5000";
}

// The value is put straight into slot 1, and hostserversettings then has to read it from there,
// send it and show the notice. Each pass builds a new map and player, so no case depends on the
// one before.
TEST_F(ServerStart, TheHostSendsEachChannelsValueInForceWithItsNotice) {
    for (const channelcase& c : channelcases()) {
        objectmap(9, 9, 1000, 1);
        gamestate = gs_menu; // the game mode's round restart has its own test
        initgamemodes();
        joinedplayer(2);
        c.set(c.value, c.text);
        // Setting up the map and the player may have left calls and notices behind; only what
        // hostserversettings causes is to be compared.
        calllog::lines.clear();
        testing::clearhudqueues();
        hostserversettings(c.channel);
        std::vector<std::string> want;
        if (!c.notice.empty()) want.push_back(noticecall(c.notice));
        // The expected call is the message id with the channel, then the value's bytes, all in
        // hex.
        want.push_back("sendtojoined " + hexbytes(msgs::write(msgs::changesettings{c.channel}) + c.wire) +
                       " 1");
        EXPECT_EQ(takecalls(), testing::shownlast(want)) << c.channel;
    }
}

TEST_F(ServerStart, AClientPutsTheReceivedValueInForceWithItsNotice) {
    for (const channelcase& c : channelcases()) {
        resetprocess();
        initgamemodes();
        asclient();
        watchsendtojoined();
        // The earlier value must differ from the one received, or an ignored message would go
        // unnoticed. Channel 7 gets 1 instead of 100 because game modes end at 4.
        c.set(c.channel == 7 ? 1 : 100, "old"); // something else in force
        clientserversettings(c.channel, c.value, c.text);
        std::vector<std::string> want;
        if (!c.notice.empty()) want.push_back(noticecall(c.notice));
        EXPECT_EQ(takecalls(), testing::shownlast(want)) << c.channel; // and nothing sent
        // Finds the setting through the same table the program uses, so the value in force can be
        // read by channel number without a case for each setting.
        const Tsetting* row = nullptr;
        for (const Tsetting& s : settingtable())
            if (s.pair && s.channel == c.channel) row = &s;
        ASSERT_NE(row, nullptr);
        const Sval v = getsval(row->inforce);
        if (c.channel == 1 || c.channel == 11 || c.channel == 12)
            EXPECT_EQ(v.s, c.text) << c.channel;
        else
            EXPECT_EQ(v.i, c.value) << c.channel;
    }
    // The last pass reset the process and handled channel 14, so no server name has arrived yet.
    // Channel 1 must fill servername as well as its setting.
    EXPECT_EQ(servername, "");
    clientserversettings(1, 0, "Arena");
    EXPECT_EQ(servername, "Arena");
}

// Most values lie just past a limit: 5 and -1 for the game mode, 0 and 100 for the round time, 31
// for the freeze time. Channels 0, 15 and 255 name no setting that a client may take.
TEST_F(ServerStart, AClientRefusesValuesOutsideTheSettingsRange) {
    const struct {
        int channel, value;
        std::string text;
    } cases[] = {
        {7, 200, ""}, {7, 5, ""},   {7, -1, ""},   {2, 2, ""},   {3, 3, ""}, {4, 0, ""},  {4, 100, ""},
        {5, 31, ""},  {6, 256, ""}, {13, 256, ""}, {14, -5, ""}, {0, 1, ""}, {15, 1, ""}, {255, 1, "x"},
    };
    for (const auto& c : cases) {
        resetprocess();
        initserversettings();
        hostserversettings(0);
        asclient();
        // Taken after the settings are set up, so the comparison below shows whether the refused
        // value got through.
        const uint8_t mode = cfg::sv_gamemode[1];
        const int roundtime = cfg::mp_roundtime[1];
        EXPECT_EQ(serversettingvalid(c.channel, c.value, c.text), 0) << c.channel << " " << c.value;
        if (c.channel != 0) clientserversettings(c.channel, c.value, c.text);
        EXPECT_EQ(cfg::sv_gamemode[1], mode);
        EXPECT_EQ(cfg::mp_roundtime[1], roundtime);
        // A refusal is silent: nothing is sent and no notice appears.
        EXPECT_TRUE(calllog::lines.empty()) << c.channel << " " << c.value;
        EXPECT_TRUE(testing::hudqueues().empty()) << c.channel << " " << c.value;
    }
    // Texts are cut where they are stored.
    asclient();
    // An overlong text is accepted and shortened, unlike a number out of range: 200 characters
    // become 30 here, and 20 supply bytes become 9 below.
    clientserversettings(1, 0, std::string(200, 'n'));
    EXPECT_EQ(cfg::sv_name[1], std::string(30, 'n'));
    EXPECT_EQ(servername, std::string(30, 'n'));
    clientserversettings(11, 0, std::string(20, '\x05'));
    EXPECT_EQ(cfg::mp_supply_items[1], std::string(9, '\x05'));
}

TEST_F(ServerStart, ChangingTheGameModeRestartsTheRoundAtOnceOnTheHost) {
    objectmap(9, 9, 4000, 1);
    initgamemodes();
    gamestate = gs_game;
    roundendmode = 0;
    // A delay left from an ordinary round end. The mode change must set it to 0, so that the
    // restart does not wait.
    roundenddelay = 5000;
    joinedplayer(2);
    cfg::sv_gamemode[1] = 2;
    hostserversettings(7);
    EXPECT_EQ(roundendmode, 5);
    EXPECT_EQ(roundenddelay, 0);
    EXPECT_EQ(roundendtimer.time, 4000);
    // ED is 237, the message id; 07 is the channel and 02 00 00 00 the mode.
    EXPECT_EQ(takecalls(), (std::vector<std::string>{"sendtojoined ED 07 02 00 00 00 1",
                                                     noticecall("game mode changed to Team Deathmatch")}));
    // A client only shows it.
    asclient();
    roundendmode = 0;
    clientserversettings(7, 1, "");
    EXPECT_EQ(roundendmode, 0);
    EXPECT_EQ(cfg::sv_gamemode[1], 1);
}

// ---- Map change -----------------------------------------------------------------

class ServerMapChange : public ServerStart {
  protected:
    // Leaves a host running on yard with the local player and two joined clients, 2 and 3. The
    // logs are emptied last, so the tests see only what the map change itself causes.
    void SetUp() override {
        ServerStart::SetUp();
        savedmap("yard");
        savedmap("court");
        cfg::sv_map[0] = "yard";
        startserver();
        watchsendtojoined();
        joinedplayer(2);
        joinedplayer(3);
        clockms = 10000;
        conlines.clear();
        calllog::lines.clear();
        testing::clearhudqueues();
    }
    // A frame of the map change at `ms` after its start.
    static void frameat(int ms) {
        // The clock is set absolutely, counted from the 10000 in SetUp, so successive calls do not
        // add up. clientmapchange is the frame step for host and client alike.
        clockms = 10000 + ms;
        clientmapchange();
    }
};

// hostchangemap only announces the change and marks it as under way. Each confirmation is noted on
// its player, and the next frame that finds none outstanding restarts the server on the new map.
TEST_F(ServerMapChange, TheHostChangesOnceEveryClientConfirmed) {
    hostchangemap("court");
    EXPECT_EQ(mapchanging, 1);
    EXPECT_EQ(mapchangeto, "court");
    // EF is message 239. The host's announcement carries 01, and a client's confirmation, seen in
    // the client test below, carries 02.
    EXPECT_EQ(takecalls(), (std::vector<std::string>{"sendtojoined EF 01 1"}));
    frameat(100);
    EXPECT_EQ(mapname, "yard");
    hostmapconfirmed(2);
    frameat(200);
    EXPECT_EQ(mapname, "yard");
    EXPECT_EQ(Tpl::get(2)->net_changemap, 1);
    hostmapconfirmed(3);
    // 900 ms is far below the time limit, so it is the second confirmation that sets off the
    // change.
    frameat(900);
    EXPECT_EQ(mapname, "court");
    EXPECT_EQ(cfg::sv_map[1], "court");
    // The configured map changes along with the one in force, because the restart takes its map
    // from slot 0.
    EXPECT_EQ(cfg::sv_map[0], "court");
    EXPECT_EQ(mapchanging, 0);
    EXPECT_EQ(gamestate, gs_game);
    EXPECT_EQ(hosting, 1);
    ASSERT_NE(localplayer, nullptr);
    EXPECT_EQ(playerlist.size(), 1u); // the clients join again
    std::vector<std::string> said;
    for (const std::string& l : lines())
        if (l.find("-----") != std::string::npos) said.push_back(l);
    EXPECT_EQ(said, (std::vector<std::string>{"\xA9"
                                              "255255255----- Mapchange -----",
                                              "\xA9"
                                              "255255255----- Server started -----"}));
}

TEST_F(ServerMapChange, AClientThatNeverConfirmsDelaysTheChangeBySevenAndAHalfSeconds) {
    hostchangemap("court");
    hostmapconfirmed(2);
    // Player 3 stays silent, so only the time limit can bring the change. It must be exceeded: at
    // 7500 ms the old map still stands, and at 7501 ms the new one is loaded.
    for (int ms : {1000, 4000, 7000, 7500}) {
        frameat(ms);
        EXPECT_EQ(mapname, "yard") << ms;
    }
    frameat(7501);
    EXPECT_EQ(mapname, "court");
}

TEST_F(ServerMapChange, TheMapchangeHookHearsTheNewMap) {
    startscripts();
    // The hook returns 1 to show that its result is ignored: the announcement still goes out after
    // it and the change stays under way.
    watchhook("mapchange", "return 1");
    hostchangemap("court");
    EXPECT_EQ(takecalls(), (std::vector<std::string>{"hook mapchange court", "sendtojoined EF 01 1"}));
    EXPECT_EQ(mapchanging, 1); // its result changes nothing
}

TEST_F(ServerMapChange, TheStatisticsAreSavedBeforeTheRestart) {
    cfg::stats = 1;
    cfg::stats_folder = "statsdir";
    loadallstats();
    hostchangemap("court");
    // With both clients confirmed, the frame at 10 ms already makes the change, and the statistics
    // folder must exist once it has returned.
    hostmapconfirmed(2);
    hostmapconfirmed(3);
    frameat(10);
    EXPECT_EQ(files::filetype("statsdir"), files::isfolder);
}

TEST_F(ServerMapChange, AClientConfirmsAndReconnectsAfterTheFade) {
    const auto server = asclient();
    // Address, port and password are set so that the end of the test can show they outlive the
    // return to the menu; joining again needs them.
    serverip = sock::loopback;
    serverport = 36963;
    joinpassword = "pw";
    gamestate = gs_game;
    watchsendtojoined();
    clientchangemap();
    EXPECT_EQ(mapchanging, 1);
    EXPECT_EQ(takecalls(), (std::vector<std::string>{"sendtoserver EF 02 1"}));
    frameat(7000);
    EXPECT_EQ(gamestate, gs_game);
    // A client has no confirmations to wait for, so time alone ends its change, at the same limit
    // as the host's.
    frameat(7501);
    EXPECT_EQ(gamestate, gs_menu);
    EXPECT_EQ(mapchanging, 0);
    EXPECT_EQ(localplayer, nullptr);
    EXPECT_EQ(serverip, sock::loopback);
    EXPECT_EQ(serverport, 36963);
    EXPECT_EQ(joinpassword, "pw");
    EXPECT_FALSE(printed("Mapchange"));
}

// First the host is given the client's call and a confirmation from an unknown player, then a
// client is given the two host calls. Neither side may begin a change or send anything.
TEST_F(ServerMapChange, TheOtherSidesEntryPointsChangeNothing) {
    clientchangemap();
    hostmapconfirmed(40); // no such player
    EXPECT_EQ(mapchanging, 0);
    EXPECT_TRUE(takecalls().empty());
    asclient();
    hostchangemap("court");
    hostmapconfirmed(2);
    EXPECT_EQ(mapchanging, 0);
    EXPECT_TRUE(takecalls().empty());
    // Without a change under way the frame does nothing.
    frameat(20000);
    EXPECT_EQ(gamestate, gs_game);
}

} // namespace
} // namespace fw::testing
