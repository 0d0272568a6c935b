// The menu's network pump against a stand-in server over an in-memory
// network: the client's side of the join step by step (the attempt, the
// answers and pages, the map check and load, the settings record, the join
// data of every kind and what abandons the join), the server browser's
// answers, the master server's replies as the menu reads them, the game
// messages valid in the menu and the idle connections it frees.
#include "base/color.h"
#include "platform/sock.h"
#include "base/framestate.h"
#include "core/conlog.h"
#include "core/lang.h"
#include "core/settings.h"
#include "core/svsettings.h"
#include "game/dynobj.h"
#include "game/hostages.h"
#include "game/items.h"
#include "game/itemtable.h"
#include "game/player.h"
#include "game/projectiles.h"
#include "gui/maplist.h"
#include "gui/msgbox.h"
#include "net/connect.h"
#include "net/joinstate.h"
#include "net/lan.h"
#include "net/netloop.h"
#include "net/netstate.h"
#include "net/usercheck.h"
#include "online/http.h"
#include "online/joinmenu.h"
#include "online/masterwire.h"
#include "online/serverlist.h"
#include "online/vorx.h"
#include "rules/round.h"
#include "support/calllog.h"
#include "support/joinserver.h"
#include "support/masterpeer.h"
#include "support/objectfixture.h"
#include "wire/messages.h"
#include "world/mapfixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace fw::testing {
namespace {

using namespace joinwire;

constexpr uint32_t menuhere = sock::loopback;
constexpr uint16_t menuclientport = 40500;
constexpr uint16_t serverport_ = 36963;
constexpr uint16_t otherport = 41000;
constexpr uint16_t menumasterport = 47000;
// Times that the tests expect are written relative to this clock. It is large enough that going
// back from it, as in startclock - 44000 = 656000, still gives a positive stamp.
constexpr int32_t startclock = 700000;

// What the client sends at steps 3 and 5: its map's checksum with its
// download setting 4, and the map it loaded.
std::string mapcheckstep(const std::string& hash) {
    // The 4 has to agree with cfg::download as SetUp sets it, since the tests compare whole
    // messages and not single fields.
    return step(wire::joinstep_mapcheck, wire::joinmapcheck{hash, 4});
}
std::string loadedstep(const std::string& map) {
    return step(wire::joinstep_loaded, wire::joinloaded{map});
}

class JoinClient : public MapFixture {
  protected:
    memnet net{7};
    // It is built on net, so it is declared after it: members go in reverse order, and the server
    // is gone before the network it is linked to. TearDown drops it even earlier, ahead of the
    // base fixture's own clean-up.
    std::unique_ptr<standinserver> server;

    // The two maps are saved in different sizes, 9 by 9 and 5 by 5, so that a test can tell by
    // checksum and by width which of them the client took. The console and the call log are
    // cleared last, so nothing printed during the set-up counts as output of a test.
    void SetUp() override {
        MapFixture::SetUp();
        setclock(startclock);
        defineitems();
        namedobjecttypes();
        // The server's map, and a different one as the temporary copy.
        newmap(9, 9);
        ASSERT_EQ(savemap("dm_join"), 1);
        newmap(5, 5);
        ASSERT_EQ(savemap("temp"), 1);
        // Both maps now exist as files only. When a test later finds a map in memory, the client
        // must have loaded it in the course of the join.
        freemap();
        hosting = 0;
        gamestate = gs_menu;
        cfg::debug = 0;
        cfg::name = "Ann";
        cfg::spraylogo = "";
        cfg::download = 4;
        langtexts[170] = "Joining";
        // The client's socket is a link of the in-memory network. Packets injected to menuhere and
        // menuclientport end up here, whoever they claim to come from.
        udpstream = net.link(menuhere, menuclientport);
        server = std::make_unique<standinserver>(net, menuhere, serverport_);
        serverip = menuhere;
        serverport = serverport_;
        conlines.clear();
        calllog::lines.clear();
    }
    void TearDown() override {
        server.reset();
        MapFixture::TearDown();
    }

    // Code under test may read the system clock or the stored clockms, so both are set together.
    // If one stayed behind, ages and deadlines would be off by the difference.
    void setclock(int32_t value) {
        sys::test_setclock(value);
        clockms = value;
    }
    // The client's pass: what arrived is read, and its answers go out.
    static void client() {
        netmenu(0);
        udpupdate();
    }
    // The server sends, and the client reads it.
    void serversends(const std::vector<std::string>& messages, bool together = false) {
        server->send(messages, together);
        client();
    }
    void serversends(const std::string& message) { serversends(std::vector<std::string>{message}); }

    // The join request went out and the server answered it: the client
    // sent its join attempt, which is returned.
    std::string toattempt() {
        // The first udpupdate sends the hello without reading anything. heard() hands over what
        // arrived since it was last called, so every helper here takes the messages of its own
        // step and the next one sees a single new message.
        connect(0);
        udpupdate();
        const auto first = server->heard();
        EXPECT_EQ(first, (std::vector<std::string>{step(wire::joinstep_hello)}));
        serversends(ready());
        const auto attempt = server->heard();
        // A fatal assertion cannot be used in a function that returns a value, so the size is only
        // expected, and the return below copes with an empty list instead of indexing into it.
        EXPECT_EQ(attempt.size(), 1u);
        return attempt.empty() ? "" : attempt[0];
    }
    // Accepted as player 3 on dm_join: the map check that went out.
    std::string tomapcheck() {
        // The attempt's text is not needed here, but the call must come first: an acceptance
        // counts only while the client is on the connecting page.
        toattempt();
        serversends(accepted(3, "dm_join"));
        const auto check = server->heard();
        EXPECT_EQ(check.size(), 1u);
        return check.empty() ? "" : check[0];
    }
    // The map loaded: the step 5 that went out.
    std::string toloaded() {
        tomapcheck();
        // Code 0 tells the client to load the map it has. The load happens within this same pass,
        // which is why the step 5 can be picked up right after it.
        serversends(decision(0));
        const auto loaded = server->heard();
        EXPECT_EQ(loaded.size(), 1u);
        return loaded.empty() ? "" : loaded[0];
    }
    // The settings taken: the client waits for the players.
    void tojoindata() {
        toloaded();
        serversends(settings(settingsrecord{}));
        // This fatal assertion leaves only the helper, not the test that called it. The caller
        // goes on and fails at its own checks if the settings were not taken.
        ASSERT_EQ(joinstate.joinstep, 1);
    }
    // The end markers of the kinds from `kind` to 8.
    static std::vector<std::string> endmarkers(int kind) {
        // A count of 0 closes a kind, so this list takes the client through all the remaining
        // kinds without a single record. endmarkers(7), for instance, gives the markers of 7 and
        // 8.
        std::vector<std::string> out;
        for (int k = kind; k <= 8; ++k) out.push_back(data(k, 0));
        return out;
    }
    static std::vector<std::string> lines() { return {conlines.begin(), conlines.end()}; }
    // Looks through everything since conlines was last cleared and wants the whole line to match,
    // its colour prefix included. It suits cases where other lines may stand beside the one that
    // matters; lines() is for cases where the complete output is fixed.
    static bool printed(const std::string& line) {
        for (const auto& l : conlines)
            if (l == line) return true;
        return false;
    }
    // The join was abandoned: the error page of broken join data.
    static void expectabandoned(const std::string& what) {
        // Checks the whole outcome and not just the error page: the step is back at 0, so later
        // join data is refused, and no map is left behind in the menu.
        EXPECT_EQ(joinstate.menu, 2) << what;
        EXPECT_EQ(joinstate.error, 201) << what;
        EXPECT_EQ(joinstate.joinstep, 0) << what;
        EXPECT_EQ(gamestate, gs_menu) << what;
        EXPECT_TRUE(mapname.empty()) << what;
    }
};

TEST_F(JoinClient, JoinsAStandInServerStepByStep) {
    cfg::name = "A name that is longer than the twenty-five characters";
    joinpassword = "secret";
    vorxuserid = 77;
    joinmode = 0;
    const std::string attempt = toattempt();
    // The attempt: the name cut to 25 characters, the password and version
    // scrambled, the build, the online id, the logo and the join mode.
    const std::string cut = "A name that is longer tha";
    // The cut is written back to the setting, so the name the player sees is the one the server
    // was sent. An empty name is handled differently: its replacement is sent but not stored.
    EXPECT_EQ(cfg::name, cut);
    EXPECT_EQ(attempt, step(wire::joinstep_attempt,
                            wire::joinattempt{cut, scramble("secret", scramblekey_joinpassword, 0),
                                              scramble("b 0.1.2.0", scramblekey_version, 0), 120, 77, ""},
                            wire::attemptmode{0}));

    serversends(accepted(3, "dm_join"));
    EXPECT_EQ(joinstate.menu, 3);
    EXPECT_EQ(joinstate.joinid, 3);
    EXPECT_EQ(joinstate.mapname, "dm_join");
    EXPECT_EQ(joinstate.title, "Joining");
    const std::string hash = filechecksum("maps/dm_join.map");
    // The checksum is taken from the client's own file as soon as the acceptance is read, kept in
    // maphash and sent in the same pass. The server can then compare it with its own map.
    EXPECT_EQ(maphash, hash);
    EXPECT_EQ(server->heard(), (std::vector<std::string>{mapcheckstep(hash)}));

    serversends(decision(0));
    EXPECT_EQ(mapname, "dm_join");
    EXPECT_EQ(lastjoinedmap, "dm_join");
    EXPECT_EQ(server->heard(), (std::vector<std::string>{loadedstep("dm_join")}));

    settingsrecord s;
    // The record carries seconds, and the client turns them into a stamp in the past on its own
    // clock: 44 seconds at 700000 give 700000 - 44000 = 656000, which is checked below. The phase
    // timer is derived the same way, with 12 seconds giving 688000.
    s.bombseconds = 44;
    serversends(settings(s));
    // Reading the settings opens the join data at kind 1. The game state must stay on the menu,
    // because players, objects and the final mark are still to come.
    EXPECT_EQ(joinstate.joinstep, 1);
    EXPECT_EQ(gamestate, gs_menu);
    EXPECT_EQ(servername, "Stand-in server");
    EXPECT_EQ(tscore, 3);
    EXPECT_EQ(ctscore, 4);
    EXPECT_EQ(cfg::mp_roundtime[1], 5);
    EXPECT_EQ(cfg::mp_freezetime[1], 2);
    EXPECT_EQ(cfg::mp_c4timer[1], 35);
    EXPECT_EQ(phasetimer.time, startclock - 12000);
    EXPECT_EQ(roundlive, 1);
    EXPECT_EQ(bombstate, bomb_planted);
    EXPECT_EQ(bombtimer.time, startclock - 44000);
    EXPECT_EQ(cfg::sv_maxplayers[1], 12);
    EXPECT_EQ(cfg::sv_fow[1], 1);
    EXPECT_EQ(cfg::sv_specmode[1], 2);
    EXPECT_EQ(cfg::mp_respawndelay[1], 3);
    EXPECT_EQ(cfg::mp_radar[1], 1);
    EXPECT_EQ(cfg::mp_supply_items[1], "\x4F\x51");
    EXPECT_EQ(cfg::mp_buymenu[1], "1,2|3");
    EXPECT_EQ(cfg::mp_hud[1], 100);
    EXPECT_EQ(cfg::mp_flashlight[1], 0);

    // Nine players in packets of 8 and 1: only the end marker moves on.
    std::vector<player> first, second;
    for (int id = 1; id <= 8; ++id) {
        player p;
        p.id = id;
        p.name = "P" + std::to_string(id);
        first.push_back(p);
    }
    player nine;
    nine.id = 9;
    nine.name = "Nine";
    nine.team = 2;
    nine.look = 3;
    nine.score = -4;
    nine.deaths = 6;
    nine.x = 300;
    nine.y = -20;
    // A negative rotation travels as its unsigned 16-bit value: 65536 - 45 = 65491 is sent, and
    // the client has to read it back as -45. Score -4 and y -20 test the sign of other fields.
    nine.rot = 65536 - 45;
    nine.health = 80;
    nine.armor = 201;
    nine.weapon = 30;
    nine.mode = 1;
    second.push_back(nine);
    serversends(data(1, first));
    EXPECT_EQ(joinstate.joinstep, 1);
    serversends(data(1, second));
    EXPECT_EQ(joinstate.joinstep, 1);
    EXPECT_EQ(playerlist.size(), 9u);
    serversends(data(1, 0));
    EXPECT_EQ(joinstate.joinstep, 2);
    // The acceptance gave this client id 3, and the player with that id came in the first packet.
    // Once the players are closed, localplayer must point at that entry.
    ASSERT_NE(localplayer, nullptr);
    EXPECT_EQ(localplayer->id, 3);
    const Tpl* p = Tpl::get(9);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->name, "Nine");
    EXPECT_EQ(p->team, 2);
    EXPECT_EQ(p->look, 3);
    EXPECT_EQ(p->score, -4);
    EXPECT_EQ(p->deaths, 6);
    EXPECT_EQ(p->x, 300);
    EXPECT_EQ(p->y, -20);
    EXPECT_EQ(p->rot, -45);
    EXPECT_EQ(p->health, 80);
    EXPECT_EQ(p->armor, 201);
    ASSERT_NE(p->weapon, nullptr);
    EXPECT_EQ(p->weapon->typ, 30);
    EXPECT_EQ(p->weapon->mode, 1);

    // The position decides the tile that is checked further down: with tiles of 32 pixels, 100 /
    // 32 rounds down to 3 and 70 / 32 to 2.
    hostage h;
    h.x = 100;
    h.y = 70;
    serversends(data(2, std::vector<hostage>{h}));
    serversends(data(2, 0));
    item it;
    it.id = 12;
    // Two kinds go out for a single client pass. The marker of kind 3 has to move the step on at
    // once, or the entity record behind it would be passed over as unexpected.
    serversends({data(3, std::vector<item>{it}), data(3, 0), data(4, std::vector<entity>{entity{}}), data(4, 0)});
    object wall, img;
    wall.id = 5;
    img.id = 6;
    // This object is created now and gets its picture only with kind 7, whose record names the
    // same id 6. Objects therefore have to come before images, and the checks below find the
    // rotation from one record and the path from the other on one object.
    img.type = 40;
    img.rot = 30;
    serversends({data(5, std::vector<object>{wall, img}), data(5, 0)});
    projectile pro;
    serversends({data(6, std::vector<projectile>{pro}), data(6, 0)});
    image im;
    im.id = 6;
    serversends({data(7, std::vector<image>{im}), data(7, 0), data(8, 0)});
    // After the last kind the step jumps from 8 to 200, the number of the closing message, and not
    // to 9. The game still does not start, since the closing mark can yet be refused.
    EXPECT_EQ(joinstate.joinstep, 200);
    EXPECT_EQ(gamestate, gs_menu);

    const Thostage* hh = Thostage::get(1);
    ASSERT_NE(hh, nullptr);
    EXPECT_EQ(hh->x, 100);
    EXPECT_EQ(hh->tx, 3);
    EXPECT_EQ(hh->ty, 2);
    EXPECT_EQ(Titem::droppedcount(), 1);
    const Tdo* o = Tdo::get(6);
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->rot, 30);
    EXPECT_EQ(o->path, im.path);
    EXPECT_EQ(o->alpha, 0.5f);
    EXPECT_EQ(o->blendmode, 1);
    EXPECT_EQ(groundprojlist.size(), 1u);

    // Only this closing message switches to the game. Everything before it leaves the client in
    // the menu, so a join that breaks off late has no running game to undo.
    serversends(final());
    EXPECT_EQ(gamestate, gs_game);
    EXPECT_TRUE(printed(colorprefix(255, 255, 255) + "----- Server joined -----"));
}

// A fresh settings folder has no name: the attempt carries the default
// player name, which every server accepts, and the setting stays as it was.
TEST_F(JoinClient, AnEmptyNameJoinsUnderTheDefaultName) {
    cfg::name = "";
    langtexts[36] = "Player";
    const std::string attempt = toattempt();
    // Reading starts at index 1, behind the message number. The head has to be read before the
    // attempt, as the fields have no names or offsets of their own and are found by order alone.
    wire::reader r{attempt, 1};
    wire::join head;
    wire::joinattempt sent;
    ASSERT_TRUE(wire::read(r, head) && wire::read(r, sent));
    EXPECT_EQ(sent.name, "Player");
    EXPECT_EQ(cfg::name, "");
}

// The usual refusal leads to page 2 with the server's code as the error. Three codes have pages of
// their own: 1 for the password, 4 for the validation of code 6, and 5 for the busy server of code
// 8. An acceptance with unusable contents ends as error 201.
TEST_F(JoinClient, JoinAnswersLeadToTheirPages) {
    struct Case {
        const char* what;
        std::string answer;
        int page, error;
        std::string banreason;
    };
    const Case cases[] = {
        {"password", refused(1), 1, 1, ""},
        {"online users only", refused(2), 2, 2, ""},
        {"full", refused(3), 2, 3, ""},
        {"banned", refused(4, "cheating"), 2, 4, "cheating"},
        {"banned without reason", refused(4, "-"), 2, 4, "-"},
        {"version", refused(5), 2, 5, ""},
        {"validation", refused(6), 4, 6, ""},
        {"busy", refused(8), 5, 8, ""},
        {"connected", refused(9), 2, 9, ""},
        {"name", refused(22), 2, 22, ""},
        {"address", refused(23), 2, 23, ""},
        // A map name that is no plain map name, or an id that no player has,
        // abandons the join.
        {"folder in the map name", accepted(3, "../sys/config"), 2, 201, ""},
        {"map in a folder", accepted(3, "sub/dm_join"), 2, 201, ""},
        {"backslash", accepted(3, "sub\\dm_join"), 2, 201, ""},
        {"empty map name", accepted(3, ""), 2, 201, ""},
        {"player id 0", accepted(0, "dm_join"), 2, 201, ""},
        {"player id 33", accepted(33, "dm_join"), 2, 201, ""},
    };
    for (const Case& c : cases) {
        resetjoinmenu();
        toattempt();
        // The clock moves on between the attempt and the answer, so the check below can tell where
        // the retry wait starts. Counted from the answer it ends at 700100 + 5000 = 705100;
        // counted from the attempt it would end 100 earlier.
        setclock(startclock + 100);
        serversends(c.answer);
        EXPECT_EQ(joinstate.menu, c.page) << c.what;
        EXPECT_EQ(joinstate.error, c.error) << c.what;
        EXPECT_EQ(joinstate.banreason, c.banreason) << c.what;
        if (c.page == 5) {
            EXPECT_EQ(joinstate.retrytimer.time, startclock + 100 + 5000) << c.what;
        }
        // None of these answers may draw a map check from the client, not even the acceptances,
        // whose map name or id is refused before the name is used for a file.
        EXPECT_TRUE(server->heard().empty()) << c.what;
        setclock(startclock);
    }
}

TEST_F(JoinClient, JoinAnswersOnOtherPagesAndCutShortAreIgnored) {
    toattempt();
    // The page is set by hand to stand for a join that has already ended. A late acceptance must
    // not bring it back to life, so neither the page nor the server's inbox may change.
    joinstate.menu = 2;
    serversends(accepted(3, "dm_join"));
    EXPECT_EQ(joinstate.menu, 2);
    EXPECT_TRUE(server->heard().empty());
    joinstate.menu = 0;
    // The message has its step but no code behind it. Reading fails, which prints a line with the
    // sender's address, and the client stays on the connecting page, still able to take a complete
    // answer.
    serversends(start(wire::joinstep_answer));
    EXPECT_TRUE(printed(color_orange + "NET: received incomplete join attempt (127.0.0.1:36963)"));
    EXPECT_EQ(joinstate.menu, 0);
    // A step-0 answer outside the connecting page sends no second attempt.
    joinstate.menu = 3;
    serversends(ready());
    EXPECT_TRUE(server->heard().empty());
    // rfind with position 0 can match only at the very start, so this asks whether the last line
    // begins with the error prefix. The rest of its text is left open.
    EXPECT_EQ(conlines.back().rfind(color_red + "ERROR: ", 0), 0u);
}

TEST_F(JoinClient, JoinModeOneChecksAndLoadsTheTemporaryMap) {
    joinmode = 1;
    const std::string check = tomapcheck();
    const std::string hash = filechecksum("maps/temp.map");
    // If both files had the same checksum, the next check would pass whichever map the client had
    // used. This stops the test before it can prove nothing.
    ASSERT_NE(hash, filechecksum("maps/dm_join.map"));
    EXPECT_EQ(check, mapcheckstep(hash));
    serversends(decision(0));
    EXPECT_EQ(mapname, "temp");
    // The width confirms that the 5 by 5 file is really the one in memory and that not just the
    // name was set; dm_join is 9 wide.
    EXPECT_EQ(mapwidth, 5);
    // The server is told the name of its own map.
    EXPECT_EQ(server->heard(), (std::vector<std::string>{loadedstep("dm_join")}));
}

// Code 0 is followed by a load, whose result decides between page 3 and error 20. The other codes
// put themselves into the error: 11 and 12 end the join on page 2, while 13 leads to page 10 to
// wait for files.
TEST_F(JoinClient, MapDecisions) {
    struct Case {
        const char* what;
        int code;
        bool removemap;
        int page, error;
        std::string answer; // the step 5 sent, "" none
    };
    const Case cases[] = {
        {"load", 0, false, 3, 0, loadedstep("dm_join")},
        {"load fails", 0, true, 2, 20, loadedstep("")},
        {"differs", 11, false, 2, 11, ""},
        {"missing", 12, false, 2, 12, ""},
        {"files follow", 13, false, 10, 13, ""},
    };
    for (const Case& c : cases) {
        resetjoinmenu();
        tomapcheck();
        // The file goes only after the map check has read its checksum, so the client is told to
        // load a map that has vanished since. It reports this to the server with an empty map name
        // and shows error 20.
        if (c.removemap) files::deletefile("maps/dm_join.map");
        serversends(decision(c.code));
        EXPECT_EQ(joinstate.menu, c.page) << c.what;
        EXPECT_EQ(joinstate.error, c.error) << c.what;
        const auto heard = server->heard();
        EXPECT_EQ(heard, c.answer.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.answer})
            << c.what;
        if (c.removemap) {
            // The remaining rows need the map again for their own checksum, so the file is put
            // back as SetUp made it and the copy in memory is dropped.
            newmap(9, 9);
            ASSERT_EQ(savemap("dm_join"), 1);
            freemap();
        }
    }
}

TEST_F(JoinClient, SettingsThatCannotBeUsedAbandonTheJoin) {
    const std::string failed = color_red + "ERROR: failed to load server settings";
    const std::string ackfailure = color_red + "ERROR: failed to load server settings (ACK failure)";
    struct Case {
        const char* what;
        settingsrecord s;
        std::vector<std::string> errors;
    };
    // Starts from a record that the client accepts and changes a single field, so a refusal can
    // come from nothing else. The lambdas of the later tests follow the same idea.
    const auto with = [](auto change) {
        settingsrecord s;
        change(s);
        return s;
    };
    // Each group that is missing costs one line, and the missing mark another: with one of four
    // groups sent, three failures and the ACK failure are expected. A value out of range gives
    // just its own line and no ACK failure.
    const Case cases[] = {
        {"no ACK", with([](settingsrecord& s) { s.mark = ""; }), {ackfailure}},
        {"another mark", with([](settingsrecord& s) { s.mark = "NAK"; }), {ackfailure}},
        // The closing mark stands where the last group should: only the mark is missed.
        {"last group missing", with([](settingsrecord& s) { s.groups = 3; }), {ackfailure}},
        {"only the first group", with([](settingsrecord& s) { s.groups = 1; }),
         {failed, failed, failed, ackfailure}},
        {"round time 0", with([](settingsrecord& s) { s.roundtime = 0; }), {failed}},
        {"freeze time 31", with([](settingsrecord& s) { s.freezetime = 31; }), {failed}},
        {"40 players", with([](settingsrecord& s) { s.maxplayers = 40; }), {failed}},
        {"no player", with([](settingsrecord& s) { s.maxplayers = 0; }), {failed}},
        {"game mode 9", with([](settingsrecord& s) { s.gamemode = 9; }), {failed}},
        {"spectator mode 3", with([](settingsrecord& s) { s.specmode = 3; }), {failed}},
        {"fog 2", with([](settingsrecord& s) { s.fow = 2; }), {failed}},
        {"radar 7", with([](settingsrecord& s) { s.radar = 7; }), {failed}},
    };
    for (const Case& c : cases) {
        resetjoinmenu();
        toloaded();
        conlines.clear();
        serversends(settings(c.s));
        // The complete output is compared, so a row also fails when the client prints an error too
        // many or repeats one.
        EXPECT_EQ(lines(), c.errors) << c.what;
        expectabandoned(c.what);
        // What the server sends next is passed over.
        conlines.clear();
        serversends(data(1, 0));
        EXPECT_EQ(lines(), (std::vector<std::string>{
                               color_red + "ERROR: ignoring joindata 1 (an error occured in previous data / "
                                           "data unexpected)"}))
            << c.what;
        EXPECT_EQ(joinstate.joinstep, 0) << c.what;
    }
}

TEST_F(JoinClient, SettingsRefusedOrWithoutAMap) {
    toloaded();
    serversends(settingsrefused(21));
    EXPECT_EQ(joinstate.menu, 2);
    EXPECT_EQ(joinstate.error, 21);
    resetjoinmenu();
    toloaded();
    // The map loaded properly and is taken away before the settings arrive. They cannot be used
    // without a map, so the join ends with error 20, the same one as for a failed load.
    freemap();
    serversends(settings(settingsrecord{}));
    EXPECT_EQ(joinstate.error, 20);
    EXPECT_EQ(joinstate.joinstep, 0);
    // Settings while join data is already expected.
    resetjoinmenu();
    tojoindata();
    conlines.clear();
    // A second settings record while players are expected ends the join with error 201. This is
    // stricter than the treatment of other join data out of turn, which the next test shows to be
    // passed over.
    serversends(settings(settingsrecord{}));
    EXPECT_EQ(lines(), (std::vector<std::string>{color_red + "ERROR: unexpected joindata (step 0 expected)"}));
    EXPECT_EQ(joinstate.error, 201);
}

TEST_F(JoinClient, JoinDataOfAnotherKindIsPassedOver) {
    tojoindata();
    serversends(data(1, std::vector<player>{player{}}));
    serversends(data(1, 0));
    ASSERT_EQ(joinstate.joinstep, 2);
    conlines.clear();
    // Step 2 waits for hostages and an item arrives. The record is dropped with one line, no item
    // is created, and the join goes on at the same step and page, so the expected kind can still
    // follow.
    serversends(data(3, std::vector<item>{item{}}));
    EXPECT_EQ(lines(), (std::vector<std::string>{color_red + "ERROR: unexpected joindata 3 (step 2 expected)"}));
    EXPECT_EQ(Titem::droppedcount(), 0);
    EXPECT_EQ(joinstate.joinstep, 2);
    EXPECT_EQ(joinstate.menu, 3);
}

TEST_F(JoinClient, RecordsThatCannotBeUsedAbandonTheJoin) {
    const auto withplayer = [](auto change) {
        player p;
        change(p);
        return data(1, std::vector<player>{p});
    };
    const auto withobject = [](auto change) {
        object o;
        change(o);
        return data(5, std::vector<object>{o});
    };
    const auto withimage = [](auto change) {
        image i;
        change(i);
        return data(7, std::vector<image>{i});
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const std::string playererror = color_red + "ERROR: failed to load player data";
    const std::string objecterror = color_red + "ERROR: failed to load dynamic object data";
    const std::string imageerror = color_red + "ERROR: failed to load dynamic object image data";
    struct Case {
        const char* what;
        std::vector<std::string> before; // accepted data first
        std::string bad;
        std::string error;
    };
    const std::vector<std::string> players = {data(1, std::vector<player>{player{}}), data(1, 0)};
    // Builds the accepted data that brings the client to the given kind: one player with the
    // marker of kind 1, then bare markers for the kinds between. upto(5) adds those of 2, 3 and 4,
    // and upto(9) closes everything, so that only the final message is left.
    const auto upto = [&](int kind) {
        std::vector<std::string> out = players;
        for (int k = 2; k < kind; ++k) out.push_back(data(k, 0));
        return out;
    };
    // Each row holds one record that must not be taken, in the kind the client waits for at that
    // point. The rows that pass raw text to data() announce one record and give fewer bytes than
    // it takes. Values that are not finite and paths leading out of the game's folder are refused
    // like ids out of range.
    const Case cases[] = {
        {"player id 0", {}, withplayer([](player& p) { p.id = 0; }), playererror},
        {"player id 33", {}, withplayer([](player& p) { p.id = 33; }), playererror},
        {"player id in use", {data(1, std::vector<player>{player{}})}, withplayer([](player&) {}), playererror},
        {"team 4", {}, withplayer([](player& p) { p.team = 4; }), playererror},
        {"look 6", {}, withplayer([](player& p) { p.look = 6; }), playererror},
        {"unknown weapon", {}, withplayer([](player& p) { p.weapon = 99; }), playererror},
        {"player cut short", {}, data(1, 1, std::string(24, '\x01')), playererror},
        {"name past the end", {}, data(1, 1, std::string("\x01\x30", 2) + std::string(30, 'a')), playererror},
        {"hostage id 0", upto(2), data(2, std::vector<hostage>{hostage{0}}),
         color_red + "ERROR: failed to load hostage data"},
        {"hostage id in use", upto(2), data(2, std::vector<hostage>{hostage{}, hostage{}}),
         color_red + "ERROR: failed to load hostage data"},
        {"unknown item", upto(3), data(3, std::vector<item>{item{1, 99}}), color_red + "ERROR: failed to load item data"},
        {"item id 0", upto(3), data(3, std::vector<item>{item{0}}), color_red + "ERROR: failed to load item data"},
        {"item off the map", upto(3), data(3, std::vector<item>{item{1, 30, 40, 40}}),
         color_red + "ERROR: failed to load item data"},
        {"entity cut short", upto(4), data(4, 1, std::string("\x01\x00", 2)), color_red + "ERROR: failed to load entity states"},
        {"object id 0", upto(5), withobject([](object& o) { o.id = 0; }), objecterror},
        {"object id in use", upto(5), data(5, std::vector<object>{object{}, object{}}), objecterror},
        {"unknown object type", upto(5), withobject([](object& o) { o.type = 49; }), objecterror},
        {"object team 5", upto(5), withobject([](object& o) { o.team = 5; }), objecterror},
        {"object rotation NaN", upto(5), withobject([&](object& o) { o.rot = nan; }), objecterror},
        {"unknown projectile type", upto(6), data(6, std::vector<projectile>{projectile{1, 99}}),
         color_red + "ERROR: failed to load projectile data"},
        {"image alpha NaN", upto(7), withimage([&](image& i) { i.alpha = nan; }), imageerror},
        {"image scale infinite", upto(7), withimage([&](image& i) { i.sy = inf; }), imageerror},
        {"image path up", upto(7), withimage([](image& i) { i.path = "../../etc/passwd"; }), imageerror},
        {"image path absolute", upto(7), withimage([](image& i) { i.path = "/etc/passwd"; }), imageerror},
        {"tween cut short", upto(8), data(8, 1, std::string(5, '\x01')), color_red + "ERROR: failed to load tween data"},
        // Join data that ends without the player the server gave us.
        {"no such player", upto(9), final(), playererror},
        {"final mark missing", upto(9), data(200, 0), color_red + "ERROR: failed to load server settings (final ACK failure)"},
    };
    for (const Case& c : cases) {
        resetjoinmenu();
        tojoindata();
        // Without player 3 a complete join would fail at its end for that reason, and a row about
        // the closing mark would see the wrong error. The excepted row wants just that failure, so
        // it gets player 1 alone.
        if (std::string(c.what) != "no such player") {
            // Player 3 is the one the server gave us.
            player me;
            me.id = 3;
            server->send(data(1, std::vector<player>{me}));
        }
        // This pass also reads the player queued above, even when the row has no data of its own.
        // The console is cleared after it, so the error found later belongs to the bad record.
        serversends(c.before);
        conlines.clear();
        serversends(c.bad);
        EXPECT_TRUE(printed(c.error)) << c.what;
        expectabandoned(c.what);
        EXPECT_NE(gamestate, gs_game) << c.what;
    }
}

TEST_F(JoinClient, BrowserPingAnswers) {
    struct Case {
        const char* what;
        int earlier;   // the sample before
        int32_t age;   // of the answered stamp
        int tabstate;  // of the selected tab
        int asked;     // pings awaiting an answer
        bool taken;
        int ping, first, second;
    };
    // A taken answer moves the samples along, newest first, and shows their mean: 120 and 80 give
    // 100. An earlier sample of 0 means there is none, so 120 stands alone. In the refused rows
    // the samples and the old ping of 5 stay as they were.
    const Case cases[] = {
        {"two samples", 80, 120, 0, 1, true, 100, 120, 80},
        {"one sample", 0, 120, 0, 2, true, 120, 120, 0},
        {"stopped tab", 80, 120, 2, 1, false, 5, 80, 0},
        {"never asked", 80, 120, 0, 0, false, 5, 80, 0},
        {"from the future", 0, -30, 0, 1, false, 5, 0, 0},
        {"older than the answer window", 0, svlanswerwindow + 1, 0, 1, false, 5, 0, 0},
    };
    for (const Case& c : cases) {
        resetserverlist();
        // The same server stands in two lists, but only the online entry is marked as asked. A
        // taken answer has to reach the favourite as well, which the check on its ping shows.
        auto online = Tsv::add(menuhere, otherport, serverlist.lists[sl_online], 1);
        auto favourite = Tsv::add(menuhere, otherport, serverlist.lists[sl_favourites], 1);
        online->pings = {c.earlier, 0};
        online->ping = 5;
        online->pingwait = c.asked;
        online->pingasked = startclock - 100;
        serverlist.state[sl_online] = c.tabstate;
        net.inject(menuhere, otherport, menuhere, menuclientport, std::string("\x01\x00", 2) + pinganswer(startclock - c.age));
        client();
        EXPECT_EQ(online->ping, c.ping) << c.what;
        EXPECT_EQ(online->pings[0], c.first) << c.what;
        EXPECT_EQ(online->pings[1], c.second) << c.what;
        EXPECT_EQ(online->gotping, c.taken ? 1 : 0) << c.what;
        EXPECT_EQ(online->pingblend, c.taken ? 255 : 0) << c.what;
        // Only an answer that was taken uses up one of the outstanding pings. A refused one leaves
        // the count alone, so a proper answer can still be counted afterwards.
        EXPECT_EQ(online->pingwait, c.taken ? c.asked - 1 : c.asked) << c.what;
        EXPECT_EQ(favourite->ping, c.taken ? c.ping : 0) << c.what;
        EXPECT_EQ(serverlist.updatepending, c.taken ? 1 : 0) << c.what;
    }
    // A server the browser does not list is ignored, and so is a listed
    // server's answer from another port.
    resetserverlist();
    // Address and port together name a server. The entry has an open ping but a different port, so
    // the answer must neither count for it nor add a second entry to the list.
    auto asked = Tsv::add(menuhere, otherport + 1, serverlist.lists[sl_online], 1);
    asked->pingwait = 1;
    asked->pingasked = startclock;
    net.inject(menuhere, otherport, menuhere, menuclientport, std::string("\x01\x00", 2) + pinganswer(startclock));
    client();
    EXPECT_EQ(serverlist.lists[sl_online].size(), 1u);
    EXPECT_EQ(asked->gotping, 0);
}

TEST_F(JoinClient, BrowserInformationAnswers) {
    struct Case {
        const char* what;
        info answer;
        int pl, plmax, active, gmode, bots, existingmap;
    };
    const auto with = [](auto change) {
        info i;
        change(i);
        return i;
    };
    // Counts are brought into range rather than refused: a limit of 40 becomes 32 and marks the
    // server as not active, 12 players on 10 slots become 10, and 9 bots on 4 slots become 4. The
    // game mode is taken over in the row that also sets flag 32.
    const Case cases[] = {
        {"plain", info{}, 3, 12, 1, 0, 1, 1},
        {"limit 40", with([](info& i) { i.limit = 40; }), 3, 32, 0, 0, 1, 1},
        {"12 players over 10", with([](info& i) {
             i.players = 12;
             i.limit = 10;
         }),
         10, 10, 1, 0, 1, 1},
        {"more bots than slots", with([](info& i) {
             i.limit = 4;
             i.bots = 9;
         }),
         3, 4, 1, 0, 4, 1},
        {"game mode follows", with([](info& i) {
             i.flags = 32;
             i.gamemode = 2;
         }),
         3, 12, 1, 2, 1, 1},
        {"a map not menuhere", with([](info& i) { i.map = "de_elsewhere"; }), 3, 12, 1, 0, 1, 0},
    };
    Tgui_ml::Loadall();
    for (const Case& c : cases) {
        resetserverlist();
        Tgui_ml::Loadall();
        auto sv = Tsv::add(menuhere, otherport, serverlist.lists[sl_online], 1);
        auto recent = Tsv::add(menuhere, otherport, serverlist.lists[sl_recent], 1);
        // No request really goes out in this test, so the entry is marked as having been asked
        // just now.
        sv->inforeqs = 1;
        sv->infoasked = startclock;
        net.inject(menuhere, otherport, menuhere, menuclientport, std::string("\x01\x00", 2) + infoanswer(c.answer));
        client();
        EXPECT_EQ(sv->name, "Stand-in server") << c.what;
        EXPECT_EQ(sv->pl, c.pl) << c.what;
        EXPECT_EQ(sv->plmax, c.plmax) << c.what;
        EXPECT_EQ(sv->active, c.active) << c.what;
        EXPECT_EQ(sv->gmode, c.gmode) << c.what;
        EXPECT_EQ(sv->bots, c.bots) << c.what;
        EXPECT_EQ(sv->existingmap, c.existingmap) << c.what;
        EXPECT_EQ(sv->inforeqstate, 1) << c.what;
        EXPECT_EQ(sv->version, (c.answer.flags & 16) != 0 ? 1 : 0) << c.what;
        // The other list's entry for the same address is brought up to date by the same answer,
        // and keeps its port.
        EXPECT_EQ(recent->plmax, c.plmax) << c.what;
        EXPECT_EQ(recent->port, otherport) << c.what;
    }
}

TEST_F(JoinClient, LanAnswersAreTakenOnlyWhileAQueryIsPendingIntoACappedList) {
    // Servers on many machines: the layer takes only so many connections
    // from one address.
    const auto answer = [&](int n) {
        // Each n answers from an address of its own while the port stays the same, so answer(0)
        // twice is one server and two different numbers are two.
        info i;
        i.kind = 2;
        net.inject(menuhere + static_cast<uint32_t>(n), otherport, menuhere, menuclientport,
                   std::string("\x01\x00", 2) + infoanswer(i));
        client();
    };
    // No query: nothing is taken.
    answer(0);
    EXPECT_TRUE(serverlist.lists[sl_lan].empty());
    EXPECT_EQ(lanfound, 0);
    // A query went out: answers are taken for ten seconds.
    test_lantarget(menuhere, 42000);
    // The second's tick is raised for this one call and lowered again, so that the client passes
    // that follow run as ordinary ones.
    secondtick = 1;
    lanbroadcast();
    secondtick = 0;
    answer(0);
    ASSERT_EQ(serverlist.lists[sl_lan].size(), 1u);
    EXPECT_EQ(serverlist.lists[sl_lan][0]->lan, 1);
    EXPECT_EQ(serverlist.lists[sl_lan][0]->name, "Stand-in server");
    EXPECT_EQ(lanfound, 1);
    // The same server again keeps its one entry.
    answer(0);
    EXPECT_EQ(serverlist.lists[sl_lan].size(), 1u);
    // Together with the first server these are 20 more than the list may hold. The surplus has to
    // be left out without an error, with the size staying exactly at the limit.
    for (int n = 1; n < lanmaxservers + 20; ++n) answer(n);
    EXPECT_EQ(serverlist.lists[sl_lan].size(), static_cast<size_t>(lanmaxservers));
    // The window is already closed when its full length has passed, as the clock is set to exactly
    // that moment. The list is emptied first, so an answer that was still taken would show up as
    // an entry.
    setclock(startclock + lananswerwindow);
    resetserverlist();
    answer(0);
    EXPECT_TRUE(serverlist.lists[sl_lan].empty());
}

TEST_F(JoinClient, InformationWindowPlayerLists) {
    // These two name the server whose window is open. A player list is compared with them, and the
    // last packet of this test, from the next port, must change nothing.
    infoip = menuhere;
    infoport = otherport;
    const std::string names = wire::write(wire::info{wire::info_players}) + wire::write(wire::infocount{2}) +
                              wire::write(wire::infoname{"Ann"}) + wire::write(wire::infoname{"Bob"});
    net.inject(menuhere, otherport, menuhere, menuclientport, std::string("\x01\x00", 2) + names);
    client();
    EXPECT_EQ(infolist, (std::vector<std::string>{"Ann", "Bob"}));

    std::string scores = wire::write(wire::info{wire::info_playerdetails}) + wire::write(wire::infocount{3});
    // The three players cover the team colours: team 1 and team 3 get different prefixes, and team
    // 0 gets none. The negative score of the second must appear with its sign.
    for (const wire::infoplayer& p :
         {wire::infoplayer{1, "Ann", 1, 5, 2}, wire::infoplayer{4, "Bob", 3, -1, 0},
          wire::infoplayer{7, "Cy", 0, 0, 9}})
        wire::write(scores, p);
    net.inject(menuhere, otherport, menuhere, menuclientport, std::string("\x01\x00", 2) + scores);
    client();
    EXPECT_EQ(infolist, (std::vector<std::string>{colorprefix(255, 25, 0) + "#1 Ann (S: 5 | D: 2)",
                                                  colorprefix(50, 150, 255) + "#4 Bob (S: -1 | D: 0)",
                                                  "#7 Cy (S: 0 | D: 9)"}));

    // A count of 0 is a valid answer and not a broken one. The old names have to go, and one line
    // of text takes their place so that the window is not blank.
    const std::string empty =
        wire::write(wire::info{wire::info_playerdetails}) + wire::write(wire::infocount{0});
    net.inject(menuhere, otherport, menuhere, menuclientport, std::string("\x01\x00", 2) + empty);
    client();
    EXPECT_EQ(infolist, (std::vector<std::string>{"Server is empty!"}));
    // Another server's list leaves the window alone.
    net.inject(menuhere, otherport + 1, menuhere, menuclientport, std::string("\x01\x00", 2) + names);
    client();
    EXPECT_EQ(infolist, (std::vector<std::string>{"Server is empty!"}));
}

TEST_F(JoinClient, MasterRepliesAsTheMenuReadsThem) {
    const std::string green = colorprefix(0, 125, 0);
    struct Case {
        const char* what;
        std::string body;
        int statebefore, listedbefore;
        std::vector<std::string> lines;
        int state, listed;
        bool box;
    };
    namespace master = online::master;
    using online::mastermsg;
    // The stamp lies 42 ms before the clock that each case sets, and the expected line shows that
    // difference.
    const std::string ping = wire::write(master::ping{startclock - 42});
    const std::string failed = wire::write(master::loginresult{0});
    const std::string banned = wire::write(master::loginresult{-1});
    // A list entry's answer: its id and the result.
    const auto entry = [](mastermsg id, int result) {
        return wire::write(master::head{online::id(id)}) + wire::write(master::entryresult{result});
    };
    // A failed login moves the state from 0 to 2 and opens the box once; the same answer in state
    // 2 stays silent. A removal counts only with result 1, so result 5 leaves the server listed.
    // In the last row the message behind the unexpected one prints nothing, as reading stops
    // there.
    const Case cases[] = {
        {"ping", ping, 1, 0, {green + "V.O.R.X.: Ping/State 'idle' (42 ms)"}, 1, 0, false},
        {"idle", wire::write(master::playing{0}), 1, 0, {green + "V.O.R.X.: Ping/State 'idle'"}, 1, 0, false},
        {"playing",
         wire::write(master::playing{1}),
         1,
         0,
         {green + "V.O.R.X.: Ping/State 'playing'"},
         1,
         0,
         false},
        {"failed login",
         failed,
         0,
         0,
         {color_red + "V.O.R.X.: Failed to login as 'ann' (please check username and password!)"},
         2,
         0,
         true},
        {"banned account",
         banned,
         0,
         0,
         {color_red + "V.O.R.X.: Failed to login as 'ann' (account is banned or inactive)"},
         2,
         0,
         true},
        {"failed again", failed, 2, 0, {}, 2, 0, false},
        // The last one is cut short: the menu passes over its missing result.
        {"list entry answers pass",
         entry(mastermsg::entry, 1) + wire::write(master::head{online::id(mastermsg::update)}),
         1,
         0,
         {},
         1,
         0,
         false},
        {"removed",
         entry(mastermsg::remove, 1),
         1,
         1,
         {green + "V.O.R.X.: Server removed from serverlist"},
         1,
         0,
         false},
        {"removal refused", entry(mastermsg::remove, 5), 1, 1, {}, 1, 1, false},
        {"another answer ends the packet",
         entry(mastermsg::entryport, 1) + wire::write(master::playing{1}),
         1,
         1,
         {green + "V.O.R.X.: Received unexpected masterserver message (30)"},
         1,
         1,
         false},
    };
    for (const Case& c : cases) {
        // Clears the program's state between cases, so all that SetUp did and this test needs has
        // to be done again: the clock, the socket and the settings below.
        resetprocess();
        setclock(startclock);
        udpstream = net.link(menuhere, menuclientport);
        cfg::debug = 1;
        vorxip = menuhere;
        vorxport = menumasterport;
        cfg::vorx_user = "ann";
        langtexts[30] = "OK";
        vorxstate = c.statebefore;
        serverlisted = c.listedbefore;
        // The master answers what it was asked: each kind asked twice, as
        // the program's own senders ask.
        testing::askmasterall(2);
        conlines.clear();
        net.inject(menuhere, menumasterport, menuhere, menuclientport, std::string("\x01\x00", 2) + c.body);
        client();
        EXPECT_EQ(lines(), c.lines) << c.what;
        EXPECT_EQ(vorxstate, c.state) << c.what;
        EXPECT_EQ(serverlisted, c.listed) << c.what;
        EXPECT_EQ(masterseen, 1) << c.what;
        // The window may not exist at all, so the pointer is tested before its fields. The title
        // is compared too, since a different message box would not be the one expected.
        const bool box = msgboxwin && msgboxwin->visible == 1 && msgboxwin->title == "V.O.R.X. Login failed";
        EXPECT_EQ(box, c.box) << c.what;
    }
}

TEST_F(JoinClient, GameMessagesInTheMenu) {
    cfg::debug = 1;
    // The server's in-game ping is answered at once with the same value.
    toattempt();
    const std::string ping = fw::wire::write(fw::wire::ping{123456});
    serversends(ping);
    EXPECT_EQ(server->heard(), (std::vector<std::string>{ping}));
    // Another sender's is not.
    net.inject(menuhere, otherport, menuhere, menuclientport, std::string("\x01\x00", 2) + ping);
    client();
    EXPECT_TRUE(server->heard().empty());

    conlines.clear();
    const std::string punch = fw::wire::write(fw::wire::holepunch{});
    net.inject(menuhere, otherport, menuhere, menuclientport, std::string("\x01\x00", 2) + punch);
    client();
    // Join data from a stranger comes first and a hole punch follows it in the same packet, as it
    // does behind message 100 below. The punch is in all three packets, yet the expected output
    // has just one line for it.
    net.inject(menuhere, otherport, menuhere, menuclientport, std::string("\x01\x00", 2) + ready() + punch);
    client();
    // 100 is no message of the menu's loop.
    net.inject(menuhere, otherport, menuhere, menuclientport, std::string("\x01\x00\x64", 3) + punch);
    client();
    EXPECT_EQ(lines(), (std::vector<std::string>{
                           "received NAT hole punch from 127.0.0.1:41000",
                           color_orange + "R-URO: received join data from unexpected source (252, 127.0.0.1:41000)",
                           color_orange + "R-URO: received unexpected msg (100, 127.0.0.1:41000)",
                       }));
    EXPECT_EQ(joinstate.menu, 0);
    // A stranger that keeps sending gets a line a second of each kind, and
    // the count of those left out before the next one.
    conlines.clear();
    // A line of this kind was already printed at the present clock, so all 30 are held back and
    // only counted. They appear as one summary line when the clock has moved on by peerlinems and
    // the next such message comes in.
    for (int i = 0; i < 30; ++i) {
        net.inject(menuhere, otherport, menuhere, menuclientport, std::string("\x01\x00\x64", 3));
        client();
    }
    EXPECT_TRUE(conlines.empty());
    setclock(sys::millisecs() + peerlinems);
    net.inject(menuhere, otherport, menuhere, menuclientport, std::string("\x01\x00\x64", 3));
    client();
    EXPECT_EQ(lines(), (std::vector<std::string>{
                           color_orange + "(30 more lines like the next one were left out)",
                           color_orange + "R-URO: received unexpected msg (100, 127.0.0.1:41000)",
                       }));
}

TEST_F(JoinClient, SilentConnectionsAreFreedAfterTenSeconds) {
    // The last argument of 1 creates the connection when there is none; the lookup at the end
    // passes 0 and must find nothing.
    auto quiet = Tudp_con::Get(menuhere, otherport, 1);
    const auto tick = [] {
        secondtick = 1;
        netmenu(1);
        secondtick = 0;
    };
    // Ten ticks of silence are still allowed and the eleventh frees the connection. The longer
    // test below counts the same way.
    for (int s = 0; s < 10; ++s) tick();
    EXPECT_FALSE(quiet->freed);
    tick();
    EXPECT_TRUE(quiet->freed);
    EXPECT_EQ(Tudp_con::Get(menuhere, otherport, 0), nullptr);
}

// A server that ends a join without a word (a drop, a kick, its own end)
// or cannot be reached any more goes silent: at whatever step the join
// waits, the client frees the silent connection after ten seconds as ever
// (while the server checks its id, after that check's time on top) and
// leaves the join with the page that says the server does not answer,
// back in the menu without the join's map, players or downloads. A server
// that keeps the join pings the client, and the join waits on.
TEST_F(JoinClient, AJoinTheServerLeavesSilentEndsWithItsReason) {
    struct row {
        const char* what;
        std::function<void()> to;
        int page;
        int quiet = 10; // the seconds of silence the join waits
    };
    // Each row brings the client to one place where it waits for the server and names the page
    // shown there. Most rows use the default wait of 10 seconds; the validation row adds the
    // passes the id check may take, which makes 25.
    const std::vector<row> rows = {
        {"waiting for the map decision", [this] { tomapcheck(); }, 3},
        {"waiting for the settings", [this] { toloaded(); }, 3},
        {"in the join data",
         [this] {
             tojoindata();
             serversends(data(1, std::vector<player>{player{}}));
         },
         3},
        {"waiting for the online network's check",
         [this] {
             toattempt();
             serversends(refused(6));
         },
         // The server's check of the id has its own 15 s.
         4, 10 + vorxureqpasses},
        {"waiting for the files",
         [this] {
             tomapcheck();
             serversends(decision(13));
         },
         10},
        {"downloading from the web",
         [this] {
             tomapcheck();
             serversends(decision(13));
             Thttp::addjob("http://files.never-answers.test/a.png", "gfx/a.png");
         },
         10},
    };
    const auto tick = [] {
        secondtick = 1;
        netmenu(1);
        secondtick = 0;
    };
    // Host names get no answer from here on, so the download of the last row is still open when
    // the server falls silent. The check on httpjobs then shows that ending the join also drops
    // it.
    sock::test_lookupsilent(true);
    int32_t clock = startclock;
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        // Each join a session of its own.
        clock += 1000;
        setclock(clock);
        resetjoinmenu();
        r.to();
        ASSERT_EQ(joinstate.menu, r.page);
        server->heard();
        // A server that keeps the join pings every two seconds.
        for (int s = 0; s < 60; ++s) {
            if (s % 2 == 0) server->send(wire::write(wire::ping{s}));
            tick();
        }
        EXPECT_EQ(joinstate.menu, r.page);
        server->heard();
        // Then it says nothing more: its silence ends the join once it
        // lasted longer than the wait.
        server->send(wire::write(wire::ping{60}));
        // This tick reads the last ping and counts as the first of the wait; the loop adds the
        // rest. For a wait of 10 that makes 1 + 9 = 10 ticks with the page unchanged, and the
        // eleventh, after the console is cleared, ends the join.
        tick();
        for (int s = 1; s < r.quiet; ++s) tick();
        EXPECT_EQ(joinstate.menu, r.page);
        conlines.clear();
        tick();
        EXPECT_EQ(joinstate.menu, 2);
        EXPECT_EQ(joinstate.error, 200);
        // The console and its log say why, too.
        EXPECT_TRUE(printed(color_red + "Could not join " + sock::iptext(serverip) + ":" + itos(serverport) +
                            " - The server does not answer."))
            << ::testing::PrintToString(lines());
        EXPECT_EQ(joinstate.joinstep, 0);
        EXPECT_EQ(gamestate, gs_menu);
        EXPECT_TRUE(mapname.empty());
        // The row that stops within the join data has already created player 1. Leaving the join
        // must take such players away again, along with the map and the connection.
        EXPECT_EQ(Tpl::get(1), nullptr);
        EXPECT_TRUE(httpjobs.empty());
        EXPECT_EQ(Tudp_con::Get(serverip, static_cast<uint16_t>(serverport), 0), nullptr);
        server->heard();
    }
    setclock(clock + 1000);
    // A join that completed, back in the menu after its game, is no join
    // that waits: its server's silence changes no page.
    resetjoinmenu();
    tojoindata();
    player me;
    // The final message is accepted only if the player with the id from the acceptance was
    // received, so this one has to be number 3.
    me.id = 3;
    serversends(data(1, std::vector<player>{me}));
    serversends(endmarkers(1));
    serversends(joinwire::final());
    ASSERT_EQ(gamestate, gs_game);
    // The game is left by hand, with the join's page and its step of 200 still in place. Eleven
    // ticks are enough to free a silent connection, so an unfinished join would be ended here with
    // page 2.
    gamestate = gs_menu;
    for (int s = 0; s < 11; ++s) tick();
    EXPECT_EQ(joinstate.menu, 3);
    EXPECT_EQ(joinstate.joinstep, 200);
}

} // namespace
} // namespace fw::testing
