// The server's side of the join: the attempt's checks in their order, the
// map check, the map loaded with the settings and the game state it sends,
// the downloads' end, a stalled join, and the confirmation of a claimed
// online id with the reserved slots it frees.
#include "support/hookscript.h"
#include "support/hudqueues.h"
#include "support/netfixture.h"

#include "base/codec.h"
#include "base/color.h"
#include "core/conlog.h"
#include "core/settings.h"
#include "core/svsettings.h"
#include "game/items.h"
#include "game/itemtable.h"
#include "net/ban.h"
#include "net/join.h"
#include "net/joinrecords.h"
#include "net/netstate.h"
#include "net/recvcheck.h"
#include "net/sendto.h"
#include "net/stats.h"
#include "net/transfer.h"
#include "net/usercheck.h"
#include "online/vorx.h"
#include "rules/round.h"
#include "wire/messages.h"
#include "world/map.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace fw::testing {
namespace {

using lines = std::vector<std::string>;

constexpr uint16_t joinerport = 45000;

// A join attempt (step 1) as the client writes it.
struct attempt {
    std::string name = "Neo";
    std::string password;
    std::string version = "b 0.1.2.0";
    int build = 120;
    int userid = 0;
    std::string logo;
    int joinmode = -1; // -1: the byte is left out
    std::shared_ptr<Tudp_con> from;

    std::string bytes() const {
        std::string m =
            joinstep(msgs::joinstep_attempt,
                     msgs::joinattempt{name, scramble(password, scramblekey_joinpassword, 0),
                                       scramble(version, scramblekey_version, 0), build, userid, logo});
        if (joinmode >= 0) msgs::write(m, msgs::attemptmode{joinmode});
        return m;
    }
};

// Step 5 as the client writes it: the map it loaded.
std::string clientloaded(const std::string& map) {
    return joinstep(msgs::joinstep_loaded, msgs::joinloaded{map});
}

// The hexadecimal of the server's answers to an attempt: a refusal's code,
// a ban with its reason, the player accepted on de_test.
std::string answerhex(int code) {
    return hexbytes(joinstep(msgs::joinstep_answer, msgs::joincode{code}));
}
std::string bannedhex(const std::string& reason) {
    return hexbytes(joinstep(msgs::joinstep_answer, msgs::joincode{4}, msgs::joinbanreason{reason}));
}
// A joining client's claim of its own web downloads: a transfer request
// closed with 1000.
std::string downloadsclaim() {
    return joinstep(msgs::joinstep_transfer, msgs::transfer{msgs::transfer_request}, msgs::transfernames{1000});
}
std::string acceptedhex(int id) {
    return hexbytes(joinstep(msgs::joinstep_answer, msgs::joincode{0}, msgs::joinaccepted{id, "de_test"}));
}

// The hexadecimal of the server's answer to a map loaded (step 6) with the
// code, of a packet of join data's head and of the join data's end.
std::string loadanswerhex(int code) {
    return hexbytes(joinstep(msgs::joinstep_settings, msgs::joincode{code}));
}
std::string datahex(int kind, int count) {
    return hexbytes(joinstep(msgs::joinstep_data, msgs::joindata{kind}, msgs::joincount{count}));
}
std::string finalhex() {
    return hexbytes(joinstep(msgs::joinstep_data, msgs::joindata{joinkind_final}, msgs::joinmark{"ACK"}));
}

// An attempt of Neo's with no password, the version text unscrambled, build
// 120, no user id and no logo.
std::string shortattempt(const std::string& version) {
    return joinstep(msgs::joinstep_attempt, msgs::joinattempt{"Neo", "", version, 120, 0, ""});
}

// The packets queued on a connection, each apart, then forgotten.
lines takepackets(const std::shared_ptr<Tudp_con>& con) {
    lines out;
    for (const auto& p : con->out) out.push_back(hexbytes(p->d));
    takequeued(con);
    return out;
}

struct JoinServer : ::testing::Test {
    void SetUp() override {
        joinhost();
        langtexts[36] = "Somebody";
        cfg::sv_checkvorxlogin = 0;
        cfg::sv_vorxonly[1] = 0;
        conlines.clear();
        calllog::lines.clear();
        testing::clearhudqueues();
    }
    void TearDown() override { resetprocess(); }

    static std::shared_ptr<Tudp_con> joiner() { return strangercon(joinerport); }

    // The answer bytes the attempt got on its connection.
    static std::string join(const attempt& a) {
        auto con = a.from ? a.from : joiner();
        takequeued(con);
        EXPECT_EQ(deliver(a.bytes(), con), recv_ok);
        return hexbytes(takequeued(con));
    }

    // A player admitted by step 1 from the joiner's connection, not yet in
    // the game.
    static Tpl& admitted(int joinmode = 0) {
        attempt a;
        a.joinmode = joinmode;
        join(a);
        Tpl* p = Tpl::get(playerbyaddress(sock::loopback, joinerport));
        EXPECT_NE(p, nullptr);
        calllog::lines.clear();
        testing::clearhudqueues();
        conlines.clear();
        return *p;
    }

    static lines failures() {
        lines out;
        for (const std::string& l : conlines)
            if (l.find("JOIN FAILURE") != std::string::npos || l.find("ERROR: ") != std::string::npos ||
                l.find("V.O.R.X.") != std::string::npos)
                out.push_back(l);
        return out;
    }

    // Whether the host announced that player `id` left for `reason`.
    static bool leftfor(int id, int reason) {
        char want[32];
        std::snprintf(want, sizeof want, "sendtojoined FD %02X %02X", id, reason);
        return std::any_of(calllog::lines.begin(), calllog::lines.end(),
                           [&](const std::string& c) { return c.rfind(want, 0) == 0; });
    }

    static int players() {
        int n = 0;
        playerlist.each([&](Tpl&) { ++n; });
        return n;
    }
};

const std::string yellow = colorprefix(255, 255, 0);
const std::string orange = colorprefix(255, 150, 0);

std::string failure(const std::string& colour, const std::string& name, const std::string& reason,
                    uint16_t port = joinerport) {
    return colour + "JOIN FAILURE: " + name + " (127.0.0.1:" + std::to_string(port) + ") can't join (" + reason +
           ")";
}

// Every refusal of step 1 in its place: each row also breaks every rule
// checked after its own, so the row's code shows that its rule comes first.
// No refused attempt makes a player.
TEST_F(JoinServer, AttemptsAreRefusedInTheOrderOfTheChecks) {
    using setup = std::function<void(attempt&)>;
    struct row {
        const char* what;
        int order;
        setup apply;
        std::string answer; // hexadecimal
        lines printed;
    };
    const std::string longname(26, 'N');
    const std::vector<row> rows = {
        {"a name of 26", 0, [&](attempt& a) { a.name = longname; }, answerhex(22),
         {failure(yellow, longname, "illegal name length")}},
        {"an empty password", 1, [](attempt& a) { cfg::sv_password[1] = "secret"; a.password = ""; }, answerhex(1), {}},
        {"a wrong password", 1, [](attempt& a) { cfg::sv_password[1] = "secret"; a.password = "guess"; }, answerhex(1),
         {failure(yellow, "Neo", "wrong password")}},
        {"a full server", 2, [](attempt&) { cfg::sv_maxplayers[1] = 2; }, answerhex(3),
         {failure(yellow, "Neo", "server is full")}},
        {"a name ban with a reason", 3, [](attempt&) { Tban::add(1, "Neo", 0, "cheating"); },
         bannedhex("cheating"), {failure(yellow, "Neo", "banned: cheating")}},
        {"a name ban without one", 3, [](attempt&) { Tban::add(1, "Neo", 0, ""); }, bannedhex("-"),
         {failure(yellow, "Neo", "banned: ")}},
        {"an id ban of the claimed id", 3,
         [](attempt& a) {
             a.userid = 77;
             Tban::add(2, "77", 0, "x");
         },
         bannedhex("x"), {failure(yellow, "Neo", "banned: x")}},
        {"another version", 4, [](attempt& a) { a.version = "b 0.1.1.9"; }, answerhex(5),
         {failure(yellow, "Neo", "wrong game version")}},
        {"another build", 4, [](attempt& a) { a.build = 119; }, answerhex(5),
         {failure(yellow, "Neo", "wrong game version")}},
        {"a map change", 5, [](attempt&) { mapchanging = 1; }, answerhex(8), {failure(yellow, "Neo", "server is busy")}},
        {"a player at the address and port", 6,
         [](attempt&) {
             Tpl& twin = joinedplayer(9);
             twin.port = joinerport;
         },
         answerhex(9), {failure(orange, "Neo", "already connected")}},
        {"a player's own connection", 6, [](attempt& a) { a.from = Tudp_con::Get(sock::loopback, peerport(2), 1); },
         answerhex(9), {failure(orange, "Neo", "already connected", peerport(2))}},
        {"too many from the address", 7, [](attempt&) { cfg::mp_maxclientsip = 1; }, answerhex(23),
         {failure(orange, "Neo", "too many clients with this ip")}},
        {"no id on a registered-only server", 8,
         [](attempt& a) {
             cfg::sv_vorxonly[1] = 1;
             a.userid = 0;
         },
         answerhex(2), {failure(yellow, "Neo", "no registered V.O.R.X. user")}},
        {"a negative id there", 8,
         [](attempt& a) {
             cfg::sv_vorxonly[1] = 1;
             a.userid = -5;
         },
         answerhex(2), {failure(yellow, "Neo", "no registered V.O.R.X. user")}},
        {"a claimed id checked first", 9,
         [](attempt& a) {
             cfg::sv_checkvorxlogin = 1;
             a.userid = 5;
         },
         answerhex(6),
         {colorprefix(0, 125, 0) + "V.O.R.X.: Neo (127.0.0.1:45000) joining with V.O.R.X. ID #5 - verifying..."}},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        SetUp();
        attempt a;
        // The first row of every later place, last one first, then the row.
        for (int order = 9; order > r.order; --order) {
            const auto later = std::find_if(rows.begin(), rows.end(), [&](const row& x) { return x.order == order; });
            if (later != rows.end()) later->apply(a);
        }
        r.apply(a);
        conlines.clear();
        const int before = players();
        EXPECT_EQ(join(a), r.answer);
        EXPECT_EQ(failures(), r.printed);
        EXPECT_EQ(players(), before);
        EXPECT_EQ(vorxureqlist.size(), r.order == 9 ? 1u : 0u);
    }
}

// The 61st request from one address within a minute is not answered.
TEST_F(JoinServer, AFloodOfRequestsIsCutAtSixtyAMinute) {
    auto con = joiner();
    for (int i = 1; i <= 61; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(deliver(joinstep(msgs::joinstep_hello), con), recv_ok);
        EXPECT_EQ(hexbytes(takequeued(con)), i <= 60 ? hexbytes(joinstep(msgs::joinstep_hello)) : "");
    }
}

// An accepted attempt makes the player with the sender's address, the
// cleaned name, the start money and the join mode, answers with its id and
// the map in force, and announces it; a logo name with a folder is none.
TEST_F(JoinServer, AnAcceptedAttemptMakesThePlayer) {
    struct row {
        int joinmode; // -1 none sent
        std::string logo;
        int kept;
    };
    for (const row& r : {row{-1, "", 0}, row{2, "wings.png", 2}, row{7, "sub/wings.png", 0}}) {
        SCOPED_TRACE(r.joinmode);
        SetUp();
        attempt a;
        a.name = "  Neo ";
        a.joinmode = r.joinmode;
        a.logo = r.logo;
        EXPECT_EQ(join(a), acceptedhex(3));
        const Tpl* p = Tpl::get(3);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->name, "Neo");
        EXPECT_EQ(p->con, joiner());
        EXPECT_EQ(p->ip, sock::loopback);
        EXPECT_EQ(p->port, joinerport);
        EXPECT_EQ(p->money, 800);
        EXPECT_EQ(p->net_joinmode, r.kept);
        EXPECT_EQ(p->net_mode, 0);
        EXPECT_EQ(p->vorxid, 0);
        const std::string logo = r.logo.find('/') == std::string::npos ? r.logo : "";
        const std::string notice = fw::wire::write(fw::wire::playerjoins{3, "Neo", logo});
        const lines announced = {"sendtoplayer 2 " + hexbytes(notice) + " 1"};
        lines sent;
        for (const auto& c : calllog::lines)
            if (c.rfind("sendtoplayer", 0) == 0) sent.push_back(c);
        EXPECT_EQ(sent, announced);
        const lines shown = testing::hudactions();
        EXPECT_NE(std::find(shown.begin(), shown.end(), "Neo joined 255 220 0 8000"), shown.end());
        EXPECT_NE(std::find(conlines.begin(), conlines.end(), "Neo is using IP 127.0.0.1:45000 and no V.O.R.X. ID"),
                  conlines.end());
    }
}

// Step 3: the map decision by checksum, join mode, map transfer and what was
// served already; refusals remove the player (reason 7). A client whose map
// still differs after its files arrived is refused rather than told to load.
TEST_F(JoinServer, TheMapCheckDecides) {
    struct row {
        const char* what;
        std::string checksum;
        int joinmode, maptransfer, served, listed;
        int decision;
        bool leaves;
        lines printed;
    };
    const std::string differs = failure(yellow, "Neo", "map differs");
    const std::vector<row> rows = {
        {"the same map", "100|5", 0, 0, 0, 0, 0, false, {}},
        {"another map", "99|1", 0, 1, 0, 0, 11, true, {differs}},
        {"another map, temporary copy", "99|1", 1, 1, 0, 0, 13, false, {}},
        {"another map, overwrite", "99|1", 2, 1, 0, 0, 13, false, {}},
        {"another map, no transfers", "99|1", 1, 0, 0, 0, 11, true, {differs}},
        {"no map, no transfers", "", 0, 0, 0, 0, 12, true, {failure(yellow, "Neo", "map missing")}},
        {"no map", "", 0, 1, 0, 0, 13, false, {}},
        {"still another map after the files", "99|1", 2, 1, 1, 0, 11, true, {differs}},
        {"no map after the files", "", 0, 1, 1, 0, 0, false,
         {color_red + "ERROR: Neo (127.0.0.1:45000) re-requested files but already downloaded them!"}},
        {"the same map, listed files owed", "100|5", 0, 1, 0, 1, 13, false, {}},
        {"the same map, listed files served", "100|5", 0, 1, 1, 1, 0, false, {}},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        SetUp();
        Tpl& p = admitted(r.joinmode);
        const int id = p.id;
        cfg::sv_maptransfer[1] = static_cast<uint8_t>(r.maptransfer);
        p.transferdone = p.httptransferdone = r.served;
        if (r.listed == 1) transferlist = {"gfx/extra.png"};
        EXPECT_EQ(deliver(joinstep(msgs::joinstep_mapcheck, msgs::joinmapcheck{r.checksum, 6}), joiner()),
                  recv_ok);
        // The decision comes first; an offer of files may follow it.
        EXPECT_EQ(hexbytes(takequeued(joiner())).substr(0, 8),
                  hexbytes(joinstep(msgs::joinstep_decision, msgs::joincode{r.decision})));
        EXPECT_EQ(failures(), r.printed);
        EXPECT_EQ(Tpl::get(id) == nullptr, r.leaves);
        EXPECT_EQ(leftfor(id, 7), r.leaves);
        if (!r.leaves) {
            EXPECT_EQ(p.transfersetting, 6);
        }
    }
}

// Step 5: a failed or wrong map ends the join (reason 8) and the packet;
// the right one sends the settings, the game and the end mark, each in its
// own packet.
TEST_F(JoinServer, TheLoadedMapIsCheckedAndTheGameSent) {
    struct row {
        const char* what;
        std::string map;
        int result;
        std::string answer;
        lines printed;
    };
    const std::vector<row> rows = {
        {"a failed load", "", recv_incomplete, loadanswerhex(20), {failure(yellow, "Neo", "failed to load map")}},
        {"another map", "de_other", recv_incomplete, loadanswerhex(21),
         {failure(yellow, "Neo", "loaded wrong map: 'de_other'")}},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        SetUp();
        const int id = admitted().id;
        EXPECT_EQ(deliver(clientloaded(r.map) + joinstep(msgs::joinstep_hello), joiner()), r.result);
        EXPECT_EQ(hexbytes(takequeued(joiner())), r.answer);
        EXPECT_EQ(failures(), r.printed);
        EXPECT_EQ(Tpl::get(id), nullptr);
        EXPECT_TRUE(leftfor(id, 8));
    }
    // From an address that never joined: the refusal, but never the game.
    SetUp();
    EXPECT_EQ(deliver(clientloaded("de_test"), joiner()), recv_ok);
    EXPECT_EQ(takepackets(joiner()), lines{});
}

// A game without hostages, items or objects still sends one end marker of
// every kind and the final "ACK"; the settings record is byte for byte.
TEST_F(JoinServer, AnEmptyGameSendsEveryEndMarker) {
    Tpl& p = admitted();
    servername = "Yard";
    tscore = 3;
    ctscore = 2;
    cfg::mp_roundtime[1] = 5;
    cfg::mp_freezetime[1] = 3;
    cfg::mp_c4timer[1] = 35;
    phasetimer.time = 90000;
    roundlive = 1;
    cfg::sv_maxplayers[1] = 8;
    cfg::sv_fow[1] = 0;
    cfg::sv_specmode[1] = 1;
    cfg::sv_gamemode[1] = 0;
    cfg::mp_respawndelay[1] = 3;
    cfg::mp_infammo[1] = 0;
    cfg::mp_radar[1] = 1;
    cfg::mp_supply_items[1] = "AB";
    cfg::mp_buymenu[1] = "1,2";
    cfg::mp_hud[1] = 255;
    cfg::mp_flashlight[1] = 1;
    cfg::sv_spraytransfer[1] = 0;
    playerlist.free(Tpl::get(2));
    EXPECT_EQ(deliver(clientloaded("de_test"), joiner()), recv_ok);
    EXPECT_EQ(p.net_mode, 1);
    const lines packets = takepackets(joiner());
    ASSERT_EQ(packets.size(), 11u);
    // The phase's clock counts from the round's start: 10 seconds in.
    EXPECT_EQ(packets[0],
              hexbytes(joinstep(msgs::joinstep_settings, msgs::joincode{0},
                                msgs::joinround{"de_test", "Yard", 3, 2, 5, 3, 35, 10000, 1, 0},
                                msgs::joinrules{8, 0, 1, 0, 3, 0}, msgs::joinmenus{1, "AB", "1,2"},
                                msgs::joinhud{255, 1}, msgs::joinmark{"ACK"})));
    EXPECT_EQ(packets[1].substr(0, 11), datahex(joinkind_players, 2)); // the host and the joiner
    EXPECT_EQ(packets[2], datahex(joinkind_players, 0));
    for (int kind = joinkind_hostages; kind <= joinkind_tweens; ++kind)
        EXPECT_EQ(packets[size_t(kind) + 1], datahex(kind, 0));
    EXPECT_EQ(packets[10], finalhex());
}

// Items and objects that a client's reader would refuse stay home: one
// such record would end every join. The rest go as ever.
TEST_F(JoinServer, RecordsAClientWouldRefuseStayHome) {
    Tpl& p = admitted();
    for (const auto& [x, y] : std::vector<std::pair<int, int>>{{-5, 2}, {2, 3}, {40, 1}, {65536 + 2, 3}})
        ASSERT_NE(Titem::add(-1, 30, x, y), nullptr);
    EXPECT_EQ(deliver(clientloaded("de_test"), joiner()), recv_ok);
    ASSERT_EQ(p.net_mode, 1);
    lines items;
    for (const std::string& packet : takepackets(joiner()))
        if (packet.rfind(hexbytes(joinstep(msgs::joinstep_data, msgs::joindata{joinkind_items})) + " ", 0) ==
            0)
            items.push_back(packet.substr(0, 11));
    EXPECT_EQ(items, (lines{datahex(joinkind_items, 1), datahex(joinkind_items, 0)}));
}

// Nine players go in packets of 8 and 1 before the end marker; a player
// record is byte for byte; a bomb planted 300 seconds ago is 44 seconds old
// in the settings' byte.
TEST_F(JoinServer, PlayersGoInPacketsOfEight) {
    Tpl& p = admitted();
    for (int id = 4; id <= 8; ++id) joinedplayer(id);
    std::vector<std::shared_ptr<Titem>> held;
    Tpl& neo = armedplayer(10, 2, 100.9f, -20.5f, -90.5f, 30, held);
    neo.name = "Neo";
    neo.sprayname = "ab";
    neo.look = 1;
    neo.score = -5;
    neo.deaths = 7;
    neo.armor = 201;
    neo.nv = 1;
    held[0]->mode = 1;
    bombstate = bomb_planted;
    bombtimer.time = clockms - 300000;
    ASSERT_EQ(players(), 9); // host, 2, joiner, 4..8, Neo
    EXPECT_EQ(deliver(clientloaded("de_test"), joiner()), recv_ok);
    ASSERT_EQ(p.net_mode, 1);
    const lines packets = takepackets(joiner());
    ASSERT_GE(packets.size(), 4u);
    // The settings: round live, then the bomb's seconds.
    EXPECT_EQ(packets[0].substr(0, 8), hexbytes(joinstep(msgs::joinstep_settings, msgs::joincode{0})));
    EXPECT_EQ(packets[1].substr(0, 11), datahex(joinkind_players, 8));
    // Neo's place and rotation toward zero, his score offset by 1000, the
    // night vision's flag and the rifle in its mode.
    EXPECT_EQ(packets[2],
              datahex(joinkind_players, 1) + " " +
                  hexbytes(msgs::write(msgs::joinplayer{10, scramble("Neo", scramblekey_playername, 0),
                                                        scramble("ab", scramblekey_sprayname, 0), 2, 0, 1,
                                                        -5 + 1000, 7, 100, -20, -90, 100, 201, 2, 30, 1})));
    EXPECT_EQ(packets[3], datahex(joinkind_players, 0));
    // The bomb byte follows the phase time and the round-live byte.
    const size_t afterstrings = 3 + 1 + mapname.size() + 1 + servername.size();
    const size_t bombat = afterstrings + 2 + 2 + 3 + 4 + 1;
    EXPECT_EQ(packets[0].substr(bombat * 3, 2), "2C");
}

// With spray transfer on, the joiner is asked for its logo and gets a
// relay of every other human's logo; the server information follows in
// packets under 1000 bytes, and the join hook gets the joiner's id.
TEST_F(JoinServer, TheJoinEndsWithLogosInformationAndTheHook) {
    startscripts();
    watchhook("join");
    Tpl& p = admitted();
    const int id = p.id;
    cfg::sv_spraytransfer[1] = 1;
    udp_partsize = 5000; // packets stay whole, as they were made
    serverinfolines = {"Welcome", std::string(300, 'x'), std::string(300, 'y'), std::string(300, 'z'),
                      std::string(300, 'w'), "Bye"};
    EXPECT_EQ(deliver(clientloaded("de_test"), joiner()), recv_ok);
    const lines packets = takepackets(joiner());
    ASSERT_EQ(packets.size(), 14u);
    // The logo request rides with the final mark.
    EXPECT_EQ(packets[10], finalhex() + " " + hexbytes(msgs::write(msgs::spray{0, msgs::spray_asklogo})));
    // Lines are cut to 255 characters and share packets under 1000 bytes.
    const auto line = [](char c) { return " F0 00 33 FF 00 " + hexbytes(std::string(255, c)); };
    EXPECT_EQ(packets[11], "F0 00 32 01 00 31 F0 00 33 07 00 57 65 6C 63 6F 6D 65" + line('x') + line('y') + line('z'));
    EXPECT_EQ(packets[12], line('w').substr(1) + " F0 00 33 03 00 42 79 65");
    EXPECT_EQ(packets[13], "F0 00 32 01 00 32");
    std::vector<std::pair<int, int>> jobs;
    spraylist.each([&](Ttrans_spray& j) { jobs.emplace_back(j.dest, j.source); });
    EXPECT_EQ(jobs, (std::vector<std::pair<int, int>>{{id, 1}, {id, 2}}));
    EXPECT_NE(std::find(calllog::lines.begin(), calllog::lines.end(), "hook join " + std::to_string(id)),
              calllog::lines.end());
}

// Step 51 from the player's own connection ends its downloads and, without
// a transfer running, answers the join again in a packet of its own; from
// another connection it changes nothing.
TEST_F(JoinServer, DownloadsDoneAnswerTheJoinAgain) {
    Tpl& p = admitted();
    p.httptransfer = 1;
    EXPECT_EQ(deliverfrom(2, joinstep(msgs::joinstep_downloads, msgs::joindownloads{p.id})), recv_ok);
    EXPECT_EQ(p.httptransfer, 1);
    EXPECT_EQ(p.httptransferdone, 0);
    EXPECT_EQ(deliver(joinstep(msgs::joinstep_downloads, msgs::joindownloads{p.id}), joiner()), recv_ok);
    EXPECT_EQ(p.httptransfer, 0);
    EXPECT_EQ(p.httptransferdone, 1);
    EXPECT_EQ(takepackets(joiner()), lines{acceptedhex(3)});
}

// Steps cut short, unknown steps and the wrong side.
TEST_F(JoinServer, ShortUnknownAndClientSide) {
    struct row {
        std::string bytes;
        int result;
    };
    const std::vector<row> rows = {
        {cutshort(joinstep(msgs::joinstep_hello), 1), recv_incomplete},
        {cutshort(shortattempt("v"), 1), recv_incomplete}, // the logo's count
        {cutshort(shortattempt("v"), 5), recv_incomplete}, // the user id too
        {cutshort(joinstep(msgs::joinstep_mapcheck, msgs::joinmapcheck{"1|1", 0}), 1), recv_incomplete},
        {cutshort(clientloaded("A" + std::string(8, 'x')), 8), recv_incomplete},
        {cutshort(joinstep(msgs::joinstep_downloads, msgs::joindownloads{3}), 1), recv_incomplete},
        {joinstep(msgs::joinstep_answer, msgs::joincode{0}), recv_unknown},
        {joinstep(msgs::joinstep_decision, msgs::joincode{0}), recv_unknown},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(hexbytes(r.bytes));
        EXPECT_EQ(deliver(r.bytes, joiner()), r.result);
        EXPECT_EQ(hexbytes(takequeued(joiner())), "");
    }
    EXPECT_EQ(players(), 2);
    asclient();
    EXPECT_EQ(deliver(joinstep(msgs::joinstep_hello), joiner()), recv_side);
}

// A half-joined player leaves (reason 7) after 60 seconds without progress;
// a step restarts the count; a joined player is never counted.
TEST_F(JoinServer, AStalledJoinEndsAfterAMinute) {
    Tpl& p = admitted();
    const int id = p.id;
    for (int s = 1; s <= 30; ++s) joinwatch();
    EXPECT_EQ(deliver(joinstep(msgs::joinstep_mapcheck, msgs::joinmapcheck{"100|5", 0}), joiner()), recv_ok);
    for (int s = 1; s <= 59; ++s) joinwatch();
    ASSERT_NE(Tpl::get(id), nullptr);
    joinwatch();
    EXPECT_NE(Tpl::get(2), nullptr);
    EXPECT_EQ(Tpl::get(id), nullptr);
    EXPECT_TRUE(leftfor(id, 7));
    EXPECT_EQ(failures(), lines{failure(yellow, "Neo", "join stalled")});
}

// A step asked again is no progress once the join has had its own: map
// checks past the one before the files, the one after and one to spare, and
// a claim of downloads after they were said to be over (step 51) restart
// nothing, so a client that repeats them still leaves when its join stalls.
TEST_F(JoinServer, RepeatedStepsHoldNoSlot) {
    struct row {
        const char* what;
        bool reclaim; // claims its downloads again after step 51, else checks the map again and again
    };
    const std::vector<row> rows = {{"map checks every 50 s", false}, {"a claim after step 51", true}};
    const std::string check = joinstep(msgs::joinstep_mapcheck, msgs::joinmapcheck{"100|5", 4});
    const std::string claim = downloadsclaim();
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        SetUp();
        cfg::sv_maptransfer[1] = 1;
        transferlist = {"http://127.0.0.1/w.png>gfx/w.png"};
        Tpl& p = admitted();
        const int id = p.id;
        int left = 0; // seconds until the watch may remove the player
        if (r.reclaim) {
            EXPECT_EQ(deliver(check, joiner()), recv_ok);
            EXPECT_EQ(deliver(claim, joiner()), recv_ok);
            EXPECT_EQ(deliver(joinstep(msgs::joinstep_downloads, msgs::joindownloads{id}), joiner()), recv_ok);
            EXPECT_EQ(deliver(claim, joiner()), recv_ok);
            EXPECT_EQ(p.httptransfer, 0);
            left = 60;
        } else {
            // Three checks 50 s apart count; the fourth does not, so the
            // minute runs from the third.
            for (int n = 1; n <= 3; ++n) {
                EXPECT_EQ(deliver(check, joiner()), recv_ok);
                for (int s = 1; s <= 50; ++s) joinwatch();
                ASSERT_NE(Tpl::get(id), nullptr);
            }
            EXPECT_EQ(deliver(check, joiner()), recv_ok);
            left = 10;
        }
        takequeued(joiner());
        for (int s = 1; s < left; ++s) joinwatch();
        ASSERT_NE(Tpl::get(id), nullptr);
        joinwatch();
        EXPECT_EQ(Tpl::get(id), nullptr);
        EXPECT_TRUE(leftfor(id, 7));
    }
}

// Files still flowing to a joining player are progress; a transfer that
// only waits for the player's own downloads is not. A claim of downloads
// (a request closed with 1000) holds the join only where this server listed
// web files to the player, and then as long as an honest client could still
// be fetching them under its own limits: per file two minutes and its
// largest size (by the announced setting) at a kilobyte a second and an
// eighth, then two minutes and the minute. Step 51 within that answers the
// join again, and the minute counts from there. Each row ends with the
// player removed for a stalled join.
TEST_F(JoinServer, AClaimOfDownloadsHoldsTheJoinOnlyWhileAnHonestOneCouldRun) {
    struct row {
        const char* what;
        int web;      // web files in the transfer list
        int setting;  // the download setting the client announces
        bool sending; // files of the server's own flow for ten minutes first
        bool done;    // step 51 comes in the last second
        int limit;    // seconds from the claim (or the last file sent) to the removal
    };
    const std::vector<row> rows = {
        {"no web file listed", 0, 1, false, false, 60},
        {"no web file listed, files sent first", 0, 1, true, false, 60},
        {"web files, but the client takes no files", 2, 0, false, false, 60},
        // 120 + 50 + 6 for the file, 120 + 60 after it.
        {"a web file of 50 KB at most", 1, 4, false, false, 356},
        {"a web file of 50 KB at most, files sent first", 1, 4, true, false, 356},
        {"a web file of 50 KB at most, done in time", 1, 4, false, true, 356},
        // 2 x (120 + 2048 + 256) + 180: a 2 MB file at 15 KB/s takes about 140 s.
        {"two web files of 2 MB at most", 2, 9, false, true, 5028},
        // 120 + 102400 + 12800 + 180: a 40 MB file over a fair link takes minutes.
        {"a web file of 100 MB at most", 1, 1, false, false, 115500},
    };
    const std::string claim = downloadsclaim();
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        SetUp();
        cfg::sv_maptransfer[1] = 1;
        transferlist = {"gfx/extra.png"};
        for (int i = 0; i < r.web; ++i)
            transferlist.push_back("http://127.0.0.1/w" + std::to_string(i) + ".png>gfx/w" + std::to_string(i) + ".png");
        Tpl& p = admitted();
        const int id = p.id;
        // The map check announces the setting and gets the offer.
        EXPECT_EQ(deliver(joinstep(msgs::joinstep_mapcheck, msgs::joinmapcheck{"100|5", r.setting}), joiner()),
                  recv_ok);
        EXPECT_EQ(countpairs(p.transferoffer), r.setting > 0 ? r.web : 0);
        udppacketcon = joiner();
        Ttrans* sending = r.sending ? Ttrans::add() : nullptr;
        udppacketcon.reset();
        if (r.sending) {
            ASSERT_NE(sending, nullptr);
            sending->addfile("gfx/tiles/tiles.png");
        }
        EXPECT_EQ(deliver(claim, joiner()), recv_ok);
        ASSERT_EQ(p.httptransfer, 1);
        if (sending != nullptr) {
            for (int s = 1; s <= 600; ++s) joinwatch();
            ASSERT_NE(Tpl::get(id), nullptr);
            // The last file went out: the transfer waits for step 51 alone.
            sending->files.clear();
        }
        for (int s = 1; s < r.limit; ++s) joinwatch();
        ASSERT_NE(Tpl::get(id), nullptr);
        EXPECT_TRUE(failures().empty());
        if (r.done) {
            takequeued(joiner());
            EXPECT_EQ(deliver(joinstep(msgs::joinstep_downloads, msgs::joindownloads{id}), joiner()), recv_ok);
            EXPECT_EQ(takepackets(joiner()), lines{acceptedhex(id)});
            for (int s = 1; s < 60; ++s) joinwatch();
            ASSERT_NE(Tpl::get(id), nullptr);
        }
        joinwatch();
        EXPECT_EQ(Tpl::get(id), nullptr);
        EXPECT_TRUE(leftfor(id, 7));
        EXPECT_EQ(failures(), lines{failure(yellow, "Neo", "join stalled")});
    }
}

// A full server holds a slot for a reserved id only once the online
// network confirmed it: the claim waits (code 6) and removes nobody; the
// confirmation checks the join again and only then removes the first player
// whose confirmed id is not reserved (reason 14) and admits the claimant
// with its id confirmed. A refusal at the confirmation removes nobody, an
// answer naming another id admits nobody, and without an id the server is
// simply full.
TEST_F(JoinServer, AReservedSlotIsFreedOnlyForAConfirmedId) {
    struct row {
        const char* what;
        int answered;                // the id the online network names
        std::function<void()> meanwhile; // what changed before the answer
        std::string answer;
        bool admitted;
    };
    const std::vector<row> rows = {
        {"confirmed", 99, [] {}, acceptedhex(2), true},
        {"too many from the address by then", 99, [] { cfg::mp_maxclientsip = 1; }, answerhex(23), false},
        {"banned by then", 99, [] { Tban::add(2, "99", 0, ""); }, bannedhex("-"), false},
        {"another id: admitted without it, but the server is full", 98, [] {}, answerhex(3), false},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        SetUp();
        cfg::mp_reservations = "1234,99";
        Tpl::get(2)->vorxid = 1234; // claimed, not confirmed: not protected
        Tpl& three = joinedplayer(3);
        three.vorxid = 1234;
        three.vorxconfirmed = 1;
        cfg::sv_maxplayers[1] = 3;
        attempt a;
        EXPECT_EQ(join(a), answerhex(3));
        a.userid = 99;
        EXPECT_EQ(join(a), answerhex(6));
        EXPECT_EQ(players(), 3);
        ASSERT_EQ(vorxureqlist.size(), 1u);
        calllog::lines.clear();
        testing::clearhudqueues();
        r.meanwhile();
        Tvorx_ureq::getanswer(sock::loopback, r.answered);
        EXPECT_TRUE(vorxureqlist.empty());
        EXPECT_EQ(hexbytes(takequeued(joiner())), r.answer);
        EXPECT_EQ(leftfor(2, 14), r.admitted);
        EXPECT_NE(Tpl::get(3), nullptr);
        EXPECT_EQ(players(), 3);
        const Tpl* p = Tpl::get(playerbyaddress(sock::loopback, joinerport));
        ASSERT_EQ(p != nullptr, r.admitted);
        if (!r.admitted) continue;
        EXPECT_EQ(p->vorxid, 99);
        EXPECT_EQ(p->vorxconfirmed, 1);
        ASSERT_TRUE(p->userstats);
        EXPECT_EQ(p->userstats->vorx, 99);
    }
}

// A claimed id on a server that checks nothing first is admitted at once,
// but counts (statistics, remote-control users) only once confirmed.
TEST_F(JoinServer, AClaimedIdCountsOnceConfirmed) {
    attempt a;
    a.userid = 5;
    EXPECT_EQ(join(a), acceptedhex(3));
    Tpl& p = *Tpl::get(3);
    EXPECT_EQ(p.vorxid, 5);
    EXPECT_FALSE(vorxconfirmedid(p));
    EXPECT_FALSE(p.userstats);
    Tvorx_ureq::getanswer(sock::loopback, 5);
    EXPECT_TRUE(vorxconfirmedid(p));
    ASSERT_TRUE(p.userstats);
    EXPECT_EQ(p.userstats->vorx, 5);
    // Asked again, another user is logged in there now: the id is gone.
    Tvorx_ureq::add(sock::loopback, joinerport, 5, "Neo", "", 0);
    Tvorx_ureq::getanswer(sock::loopback, 6);
    EXPECT_EQ(p.vorxid, 0);
    EXPECT_FALSE(vorxconfirmedid(p));
    EXPECT_FALSE(p.userstats);
}

} // namespace
} // namespace fw::testing
