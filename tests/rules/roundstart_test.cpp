// The round start on both sides: the result booked by its code, the money
// of the new round, the bomb carrier and the VIP, the restart, the team-kill
// punishment, message 22 as each receiver gets it and as a client reads it
// (hostile bodies among them), the team balance, the hooks and players that
// scripts remove on the way.
#include "base/color.h"
#include "base/text.h"
#include "combatfixture.h"
#include "core/conlog.h"
#include "core/lang.h"
#include "core/settings.h"
#include "game/hostages.h"
#include "net/netstate.h"
#include "rules/round.h"
#include "rules/roundstart.h"
#include "script/lua.h"
#include "support/chatnotes.h"
#include "support/hookscript.h"
#include "world/entities.h"
#include "world/map.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace fw::testing {
namespace {

class RoundsStart : public CombatFixture {
  public:
    void SetUp() override {
        CombatFixture::SetUp();
        started();
    }
    // A hosted Standard game some rounds in, with 800 start money.
    void started() {
        hosting = 1;
        roundsplayed = 5;
        cfg::mp_startmoney = {800, 800};
        cfg::mp_autoteambalance = {0, 0};
        cfg::mp_tkpunish = {0, 0};
    }
    // A map entity that the round reset places again.
    static void startentity(int typ, int x, int y, const std::vector<int>& ints = {}) {
        Te& e = entityat(typ, x, y, ints);
        entlist_start.add(Te::copy(e));
    }
    // The host starts the round that `code` ended.
    static void hoststart(int code) {
        roundendmode = code;
        startround(nullptr);
    }
    // A client applies message 22's body (after its id byte).
    static void clientstart(const std::string& body) {
        hosting = 0;
        Tudp_p p;
        p.d = body;
        startround(&p);
    }
    static std::vector<std::string> redlines() {
        std::vector<std::string> out;
        for (const std::string& l : conlines)
            if (l.rfind(color_red, 0) == 0) out.push_back(l);
        return out;
    }
};

// One record of message 22.
std::string record(int id, int x, int y, float rot, int weapon, int armor, int special) {
    return wire::write(wire::roundplayer{id, x, y, rot, weapon, armor, special});
}
// The tail of message 22 for its receiver: money and the given items.
std::string tail(int money, const std::vector<int>& items) {
    std::string m = wire::write(wire::roundmoney{money});
    wire::write(m, wire::givenitems{int(items.size())});
    for (int t : items) wire::write(m, wire::givenitem{t});
    return m;
}
// The start of message 22 behind its id byte: the code, and the count of
// records when there is one.
std::string head(int code) {
    return wire::write(wire::roundstart{code}).substr(1);
}
std::string head(int code, int count) {
    return head(code) + wire::write(wire::roundplayers{count});
}

// Scores and streaks by the code that ended the round, the same on both
// sides; an unknown code books nothing and says so in red.
TEST_F(RoundsStart, TheCodeBooksScoresAndStreaks) {
    struct bookcase {
        int code;
        int tscore, ctscore, tstreak, ctstreak;
    } cases[] = {
        {1, 4, 2, 3, 0},  {10, 4, 2, 3, 0},  {12, 4, 2, 3, 0}, {20, 4, 2, 3, 0}, {30, 4, 2, 3, 0},
        {40, 4, 2, 3, 0}, {50, 4, 2, 3, 0},  {60, 4, 2, 3, 0}, {2, 3, 3, 0, 1},  {11, 3, 3, 0, 1},
        {21, 3, 3, 0, 1}, {22, 3, 3, 0, 1},  {31, 3, 3, 0, 1}, {41, 3, 3, 0, 1}, {51, 3, 3, 0, 1},
        {61, 3, 3, 0, 1}, {3, 3, 2, 0, 0},   {4, 0, 0, 0, 0},  {5, 0, 0, 0, 0},  {0, 3, 2, 2, 0},
        {7, 3, 2, 2, 0},  {255, 3, 2, 2, 0},
    };
    for (int host : {1, 0}) {
        for (const bookcase& c : cases) {
            SCOPED_TRACE(std::to_string(c.code) + (host == 1 ? " (host)" : " (client)"));
            fresh();
            started();
            tscore = 3;
            ctscore = 2;
            tstreak = 2;
            if (host == 1)
                hoststart(c.code);
            else
                clientstart(head(c.code, 0));
            EXPECT_EQ((std::vector<int>{tscore, ctscore, tstreak, ctstreak}),
                      (std::vector<int>{c.tscore, c.ctscore, c.tstreak, c.ctstreak}));
            const bool known = c.code != 0 && c.code != 7 && c.code != 255;
            EXPECT_EQ(redlines(), known ? std::vector<std::string>{}
                                        : std::vector<std::string>{color_red + "unknown startround mode: " +
                                                                   std::to_string(c.code)});
            EXPECT_EQ(roundendmode, 0);
            EXPECT_EQ(roundlive, 0);
            EXPECT_EQ(roundsplayed, c.code == 4 || c.code == 5 ? 1 : 6);
        }
    }
}

// The money of the new round: what the player earned, the loss bonus of his
// side's streak and the win money of the code, kept within 0..16000.
TEST_F(RoundsStart, EachSideIsPaidByTheCodeAndTheStreak) {
    struct moneycase {
        const char* name;
        int code, team, streak, hostagesalive, hostagesrescued, money, moneyadd;
        int expected;
    } cases[] = {
        {"team 1 wins by elimination", 1, 1, 0, 0, 0, 1000, 0, 3500},
        {"team 1 wins on a hostage map", 1, 1, 0, 2, 1, 1000, 0, 3300},
        {"team 2 wins on a hostage map: 3 of 4 rescued", 2, 2, 0, 1, 3, 1000, 0, 3900},
        {"the VIP's side wins", 2, 3, 0, 0, 0, 1000, 0, 3500},
        {"the loser of one round", 2, 1, 0, 0, 0, 1000, 0, 2400},
        {"the loser of two rounds", 2, 1, 1, 0, 0, 1000, 0, 2400},
        {"the loser of three rounds", 2, 1, 2, 0, 0, 1000, 0, 2900},
        {"the loser of four rounds", 2, 1, 3, 0, 0, 1000, 0, 3400},
        {"the loser of five rounds", 2, 1, 4, 0, 0, 1000, 0, 3900},
        {"the loser of fifty rounds", 2, 1, 49, 0, 0, 1000, 0, 3900},
        {"the VIP killed", 10, 1, 0, 0, 0, 0, 0, 2750},
        {"the VIP escaped", 11, 2, 0, 0, 0, 0, 0, 2750},
        {"the VIP not escaped", 12, 1, 0, 0, 0, 0, 0, 2000},
        {"the bomb exploded", 20, 1, 0, 0, 0, 0, 0, 2750},
        {"the bomb defused", 21, 2, 0, 0, 0, 0, 0, 2750},
        {"the target saved", 22, 2, 0, 0, 0, 0, 0, 2000},
        {"the hostages not rescued", 30, 1, 0, 3, 0, 0, 0, 2450},
        {"the hostages rescued", 31, 2, 0, 1, 3, 0, 0, 2900},
        {"a draw pays nothing but the earnings", 3, 1, 0, 0, 0, 100, 250, 350},
        {"a flag capture pays no win money", 40, 1, 0, 0, 0, 100, 0, 100},
        {"the money stops at 16000", 1, 1, 0, 0, 0, 15000, 0, 16000},
        {"huge earnings stop at 16000", 1, 1, 0, 0, 0, 16000, INT_MAX, 16000},
        {"huge losses stop at 0", 3, 1, 0, 0, 0, 100, INT_MIN, 0},
    };
    for (const moneycase& c : cases) {
        SCOPED_TRACE(c.name);
        fresh();
        started();
        // The streak before the round is booked: one less than it becomes.
        const bool t1wins =
            c.code == 1 || c.code == 10 || c.code == 12 || c.code == 20 || c.code == 30 || c.code == 40;
        (t1wins ? ctstreak : tstreak) = 0;
        (c.team == 1 ? ctstreak : tstreak) = c.streak;
        mission_hostages = c.hostagesalive + c.hostagesrescued;
        for (int i = 0; i < c.hostagesalive + c.hostagesrescued; ++i) {
            Thostage* h = Thostage::add(1);
            h->health = i < c.hostagesalive ? 100 : 0;
        }
        Tpl& p = player(1, c.team);
        p.money = c.money;
        p.money_add = c.moneyadd;
        hoststart(c.code);
        EXPECT_EQ(p.money, c.expected);
        EXPECT_EQ(p.money_add, 0);
    }
}

// Team 1 losing five rounds in a row gets 1400, 1400, 1900, 2400, 2900; the
// first round after a restart pays the start money and nothing else.
TEST_F(RoundsStart, TheLossBonusGrowsWithTheStreak) {
    Tpl& loser = player(1, 1);
    Tpl& winner = player(2, 2);
    hoststart(5);
    EXPECT_EQ(roundsplayed, 1);
    EXPECT_EQ(loser.money, 800);
    EXPECT_EQ(winner.money, 800);
    std::vector<int> bonus;
    for (int round = 0; round < 5; ++round) {
        loser.money = 0;
        hoststart(2);
        bonus.push_back(loser.money);
    }
    EXPECT_EQ(bonus, (std::vector<int>{1400, 1400, 1900, 2400, 2900}));
    EXPECT_EQ(ctstreak, 5);
}

// The bomb carrier goes round team 1 in list order and the VIP round team
// 2; a carrier or VIP who left hands the turn to the first of the side.
TEST_F(RoundsStart, TheBombAndTheVipGoRoundTheirSides) {
    mission_bombspots = 1;
    mission_vips = 1;
    defineitems();
    player(1, 1);
    player(2, 2);
    player(3, 1);
    player(4, 0);
    player(5, 2);
    player(6, 1);
    std::vector<int> carriers, vips;
    for (int round = 0; round < 4; ++round) {
        hoststart(3);
        carriers.push_back(bombcarrier);
        vips.push_back(vipid);
        int withbomb = 0;
        playerlist.each([&](Tpl& p) {
            if (p.bomb == 1 && Titem::counttypeatplayer(p.id, 55) == 1) withbomb = p.id;
            if (p.id == vipid) {
                EXPECT_EQ(p.team, 3);
                EXPECT_EQ(p.armor, 200);
            } else if (p.id == 2 || p.id == 5) {
                EXPECT_EQ(p.team, 2);
            }
        });
        EXPECT_EQ(withbomb, bombcarrier);
    }
    EXPECT_EQ(carriers, (std::vector<int>{1, 3, 6, 1}));
    EXPECT_EQ(vips, (std::vector<int>{2, 5, 2, 5}));

    Tpl::free(5);
    Tpl::free(1);
    hoststart(3);
    EXPECT_EQ(bombcarrier, 3);
    EXPECT_EQ(vipid, 2);

    // One player of team 1 carries it every round; no bomb spot, no bomb.
    Tpl::free(3);
    hoststart(3);
    EXPECT_EQ(bombcarrier, 6);
    hoststart(3);
    EXPECT_EQ(bombcarrier, 6);
    mission_bombspots = 0;
    mission_vips = 0;
    hoststart(3);
    EXPECT_EQ(bombcarrier, 0);
    EXPECT_EQ(vipid, 0);
    EXPECT_EQ(Tpl::get(6)->bomb, 0);
    EXPECT_EQ(Tpl::get(2)->team, 2);
}

// Codes 4 and 5 restart the game: scores, streaks, the players' records
// and equipment, the map's time.
TEST_F(RoundsStart, ARestartClearsTheGame) {
    for (int code : {4, 5}) {
        SCOPED_TRACE(code);
        fresh();
        started();
        defineitems();
        tscore = 7;
        ctscore = 4;
        ctstreak = 2;
        maptimer.time = clockms - 600000;
        Tpl& p = player(1, 1);
        give(p, 30);
        p.score = 12;
        p.deaths = 3;
        p.armor = 100;
        p.nv = p.defuse = p.gasmask = 1;
        p.teammatekilled = 1;
        p.teamkills = 2;
        p.hostagekills = 3;
        p.teambuildingkills = 4;
        p.speedmod = 20;
        p.money = 9000;
        p.money_add = 500;
        hoststart(code);
        EXPECT_EQ((std::vector<int>{tscore, ctscore, tstreak, ctstreak, roundsplayed}),
                  (std::vector<int>{0, 0, 0, 0, 1}));
        EXPECT_EQ(maptimer.time, clockms);
        EXPECT_EQ((std::vector<int>{p.score, p.deaths, p.armor, p.nv, p.defuse, p.gasmask, p.teammatekilled,
                                    p.teamkills, p.hostagekills, p.teambuildingkills, p.speedmod}),
                  (std::vector<int>(11, 0)));
        EXPECT_EQ(Titem::counttypeatplayer(1, 30), 0);
        EXPECT_EQ(p.money, 800);
        EXPECT_EQ(p.money_add, 0);
    }
}

// A team killer dies at the next round start and everybody is told; without
// the punishment only his mark is cleared.
TEST_F(RoundsStart, TeamKillersArePunishedAtTheNextRound) {
    for (int punish : {1, 0}) {
        SCOPED_TRACE(punish);
        fresh();
        started();
        langtexts[642] = "$1 punished";
        cfg::mp_tkpunish = {uint8_t(punish), uint8_t(punish)};
        Tpl& killer = player(1, 1);
        killer.name = "Ann";
        killer.teammatekilled = 2;
        Tpl& spectator = player(2, 0);
        spectator.teammatekilled = 1;
        player(3, 2);
        hoststart(3);
        EXPECT_EQ(killer.teammatekilled, 0);
        EXPECT_EQ(spectator.teammatekilled, 0);
        EXPECT_EQ(killer.health, punish == 1 ? 0 : 100);
        EXPECT_EQ(calls("sendtojoined F0 00 01"),
                  punish == 1 ? lines{serverlinenote(1, "Ann punished")} : lines{});
    }
}

// A round start leaves no bomb of the round before: the planted one goes,
// plants and defuses stop, the countdown is over.
TEST_F(RoundsStart, NoBombOutlivesItsRound) {
    defineitems();
    Titem::add(-1, 63, 4, 4);
    Titem::add(-1, 63, 6, 6);
    bombstate = bomb_planted;
    bombtimer.time = clockms - 5000;
    bombbeeptimer.time = clockms;
    Tpl& planter = player(1, 1);
    planter.proc = 1;
    Tpl& defuser = player(2, 2);
    defuser.proc = 2;
    hoststart(21);
    EXPECT_EQ(Titem::gettype(63), nullptr);
    EXPECT_EQ(bombstate, bomb_none);
    EXPECT_FALSE(bombplanted());
    EXPECT_EQ(bombtimer.time, 0);
    EXPECT_EQ(bombbeeptimer.time, 0);
    EXPECT_EQ(planter.proc, 0);
    EXPECT_EQ(defuser.proc, 0);
}

// The round's hostages are those of the map, at their tiles' centres with
// the look the map gives them, kept to the eight there are.
TEST_F(RoundsStart, HostagesStandAtTheirEntitiesAgain) {
    startentity(ent_info_hostage, 3, 4, {0, 2});
    startentity(ent_info_hostage, 5, 6, {0, 99});
    startentity(ent_info_hostage, 7, 8, {0, -5});
    Thostage::add(1)->health = 0;
    hoststart(31);
    std::vector<std::vector<int>> seen;
    hostagelist.each([&](Thostage& h) {
        seen.push_back({int(h.x), int(h.y), h.tilex, h.tiley, h.look, h.health});
    });
    EXPECT_EQ(seen, (std::vector<std::vector<int>>{
                        {112, 144, 3, 4, 2, 100}, {176, 208, 5, 6, 7, 100}, {240, 272, 7, 8, 0, 100}}));
}

// With noweapons 2 nobody keeps what he had: at most the melee item.
TEST_F(RoundsStart, NoWeaponsLeavesOnlyTheMelee) {
    defineitems();
    noweapons = 2;
    Tpl& a = player(1, 1);
    give(a, 30);
    Tpl& b = player(2, 2);
    give(b, 1);
    give(b, 40);
    hoststart(3);
    itemlist.each([](Titem& it) {
        if (it.player != 0) {
            EXPECT_EQ(itemslot[itemindex(it.typ)], 3) << it.player << " keeps " << it.typ;
        }
    });
}

// The startround hook gets the code after everybody is placed and paid;
// the bots and the map's limits follow it.
TEST_F(RoundsStart, TheHookSeesTheCodeAfterThePlayersArePaid) {
    startscripts();
    Tpl& p = player(1, 2);
    p.money = 100;
    // A bot walking straight to a point: the round's reset ends that.
    Tpl& bot = player(2, 1);
    bot.bot = 1;
    bot.health = 100;
    bot.ai_path_free = 1;
    bot.ai_goal = 4;
    int moneyseen = -1;
    watchhook("startround", "act('money')", "money", [&] { moneyseen = Tpl::get(1)->money; });
    hoststart(22);
    EXPECT_EQ(calls("hook"), lines{"hook startround 22"});
    EXPECT_EQ(moneyseen, 2100);
    ASSERT_NE(Tpl::get(2), nullptr);
    EXPECT_EQ(Tpl::get(2)->ai_path_free, 0);
    EXPECT_EQ(Tpl::get(2)->ai_goal, 0);
}

// The limits change the map at the round start that reaches them, the time
// limit first; none is tested while a map change is on its way.
TEST_F(RoundsStart, TheLimitsChangeTheMap) {
    struct limitcase {
        const char* name;
        int timelimit, winlimit, roundlimit, minutes, score, rounds, changing;
        const char* line;
    } cases[] = {
        {"no limit", 0, 0, 0, 90, 50, 50, 0, nullptr},
        {"the time", 5, 3, 2, 5, 3, 9, 0, "sv_timelimit reached - changing map"},
        {"not yet the time", 5, 0, 0, 4, 0, 0, 0, nullptr},
        {"the wins", 0, 3, 2, 0, 3, 9, 0, "sv_winlimit reached - changing map"},
        {"the rounds: the 11th would start", 0, 0, 10, 0, 0, 10, 0, "sv_roundlimit reached - changing map"},
        {"not yet the rounds", 0, 0, 10, 0, 0, 9, 0, nullptr},
        {"a change on its way", 5, 3, 2, 5, 3, 9, 1, nullptr},
    };
    for (const limitcase& c : cases) {
        SCOPED_TRACE(c.name);
        fresh();
        started();
        cfg::mp_timelimit = {c.timelimit, c.timelimit};
        cfg::mp_winlimit = {c.winlimit, c.winlimit};
        cfg::mp_roundlimit = {c.roundlimit, c.roundlimit};
        maptimer.time = clockms - c.minutes * 60000;
        tscore = c.score - 1;
        roundsplayed = c.rounds;
        mapchanging = c.changing;
        conlines.clear();
        mapchangeto = "-"; // a map change names the next map here
        hoststart(1);
        if (c.line == nullptr) {
            EXPECT_EQ(mapchangeto, "-");
        } else {
            EXPECT_NE(mapchangeto, "-");
            EXPECT_EQ(mapchanging, 1);
            EXPECT_NE(std::find(conlines.begin(), conlines.end(), c.line), conlines.end());
        }
    }
}

// Message 22 as each joined player gets it: the code, the records of the
// players with a team (the bomb carrier's flag, the night vision), then the
// receiver's own money and the items given to him at this start.
TEST_F(RoundsStart, EachReceiverGetsTheRecordsWithHisOwnMoneyAndItems) {
    defineitems();
    startentity(ent_info_t, 2, 3);
    startentity(ent_info_ct, 10, 12);
    mission_bombspots = 1;
    Tpl& a = joined(1, 1, 80, 112);
    give(a, 30);
    a.rot = 90;
    a.money = 1000;
    Tpl& b = joined(2, 2, 336, 400);
    give(b, 40);
    b.rot = -45.5f;
    b.nv = 1;
    b.money = 3000;
    joined(3, 0).money = 500;
    watchsendtoplayer();
    hoststart(21);
    const std::string records = "16 15 02 "
                                "01 50 00 70 00 00 00 B4 42 1E 00 01 "
                                "02 50 01 90 01 00 00 36 C2 28 00 02 ";
    EXPECT_EQ(calls("sendtoplayer"), (lines{"sendtoplayer 1 " + records + "60 09 02 02 32 1",
                                            "sendtoplayer 2 " + records + "76 16 02 01 32 1",
                                            "sendtoplayer 3 " + records + "F4 01 00 1"}));
}

// A client takes the server's records, money and items as the host had
// them for that receiver.
TEST_F(RoundsStart, AClientReachesTheHostsState) {
    defineitems();
    mission_bombspots = 1;
    Tpl& a = joined(1, 1, 80, 112);
    give(a, 30);
    a.rot = 90;
    Tpl& b = joined(2, 2, 336, 400);
    give(b, 40);
    b.rot = -45.5f;
    b.nv = 1;
    b.money = 3000;
    joined(3, 0);
    std::string sent;
    test_watchsendtoplayer([&](int id, const std::string& message, int) {
        if (id == 2) sent = message;
    });
    hoststart(21);
    ASSERT_FALSE(sent.empty());
    ASSERT_EQ(sent[0], char(22));
    struct seen {
        std::vector<std::vector<float>> players;
        int money;
        std::vector<int> items;
        bool operator==(const seen&) const = default;
    };
    const auto look = [] {
        seen s;
        playerlist.each([&](Tpl& p) {
            if (p.team < 1) return;
            s.players.push_back({float(p.id), p.x, p.y, p.rot, float(p.weapon ? p.weapon->typ : 0),
                                 float(p.armor), float(p.health), float(p.getspecialbyte()), float(p.team)});
        });
        s.money = Tpl::get(2)->money;
        itemlist.each([&](Titem& it) {
            if (it.player == 2) s.items.push_back(it.typ);
        });
        std::sort(s.items.begin(), s.items.end());
        return s;
    };
    const seen host = look();
    const int t = tscore, c = ctscore;

    fresh();
    defineitems();
    Tpl& ca = player(1, 1);
    player(2, 2);
    player(3, 0);
    localplayer = Tpl::get(2);
    ca.health = 0;
    clientstart(sent.substr(1));
    const seen client = look();
    EXPECT_EQ(client.players, host.players);
    EXPECT_EQ(client.money, host.money);
    EXPECT_EQ(client.items, host.items);
    EXPECT_EQ(tscore, t);
    EXPECT_EQ(ctscore, c);
}

// Message 22 bodies that are short or hostile change only what they hold
// and nothing out of bounds: records by id and whole, types with a row,
// finite rotations, money within 0..16000, items while bytes last.
TEST_F(RoundsStart, AClientReadsOnlyWhatTheBodyHolds) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const std::string rec = record(1, 300, 400, 90, 30, 50, 0);
    struct bodycase {
        const char* name;
        std::string body;
        float x, rot;
        int money, held, items;
    } cases[] = {
        {"empty", "", 100, 45, 1234, 50, 1},
        {"the code alone", head(3), 100, 45, 1234, 50, 1},
        {"a whole record", head(3, 1) + rec + tail(5000, {}), 300, 90, 5000, 30, 1},
        // Bytes too few for a record are what follows the records: the money
        // (id 1 and x's low byte) and an item count of 1 (x's high byte)
        // before a type without a row.
        {"a record cut short", head(3, 1) + rec.substr(0, 11), 100, 45, 0x2C01, 50, 1},
        {"more records counted than sent", head(3, 5) + rec + tail(5000, {}), 300, 90, 5000, 30, 1},
        {"fewer records counted than sent", head(3, 0) + rec, 100, 45, 0x2C01, 50, 1},
        {"ids of nobody",
         head(3, 3) + record(0, 1, 1, 0, 30, 0, 0) + record(33, 1, 1, 0, 30, 0, 0) +
             record(255, 1, 1, 0, 30, 0, 0) + tail(5000, {}),
         100, 45, 5000, 50, 1},
        {"types without a row",
         head(3, 3) + record(1, 300, 400, 90, 0, 0, 0) + record(1, 300, 400, 90, 100, 0, 0) +
             record(1, 300, 400, 90, 255, 0, 0),
         300, 90, 1234, 50, 1},
        {"rotations that are no numbers",
         head(3, 3) + record(1, 300, 400, nan, 30, 0, 0) + record(1, 300, 400, inf, 30, 0, 0) +
             record(1, 300, 400, -inf, 30, 0, 0),
         300, 45, 1234, 30, 1},
        {"every special flag", head(3, 1) + record(1, 300, 400, 90, 30, 0, 255), 300, 90, 1234, 50, 1},
        {"the furthest position", head(3, 1) + record(1, 65535, 65535, 90, 30, 0, 0), 65535, 90, 1234, 30, 1},
        {"money cut short", head(3, 0) + wire::write(wire::roundmoney{0x10}).substr(0, 1), 100, 45, 1234, 50,
         1},
        {"money past 16000", head(3, 0) + wire::write(wire::roundmoney{65535}), 100, 45, 16000, 50, 1},
        {"more items counted than sent",
         head(3, 0) + wire::write(wire::roundmoney{5000}) + wire::write(wire::givenitems{200}) +
             wire::write(wire::givenitem{30}) + wire::write(wire::givenitem{255}),
         100, 45, 5000, 30, 1},
        {"item types without a row", head(3, 0) + tail(5000, {0, 100, 255}), 100, 45, 5000, 50, 1},
    };
    for (const bodycase& c : cases) {
        SCOPED_TRACE(c.name);
        fresh();
        defineitems();
        Tpl& me = player(1, 1);
        me.rot = 45;
        me.money = 1234;
        localplayer = &me;
        player(2, 2);
        clientstart(c.body);
        EXPECT_EQ(me.x, c.x);
        EXPECT_EQ(me.rot, c.rot);
        EXPECT_EQ(me.money, c.money);
        EXPECT_EQ(me.weapon != nullptr ? me.weapon->typ : 0, c.held);
        int items = 0;
        itemlist.each([&](Titem& it) { items += it.player == 1 ? 1 : 0; });
        EXPECT_EQ(items, c.items);
    }
}

// In "Zombies!" everybody with a team is dealt afresh: favourites kept, the
// rest filling the smaller side, and random players of the larger side
// crossing until the sides differ by one at most, whatever the sides were.
TEST_F(RoundsStart, TheZombieDealEvensTheSides) {
    struct dealcase {
        const char* name;
        std::vector<int> teams, favourites;
        int side1, side2;
    } cases[] = {
        {"nobody", {}, {}, 0, 0},
        {"spectators only", {0, 0}, {1, 2}, 0, 0},
        {"one player", {2}, {0}, 1, 0},
        {"five without favourites", {1, 2, 2, 2, 1}, {0, 0, 0, 0, 0}, 3, 2},
        {"everybody favours the zombies", {1, 2, 2, 1}, {1, 1, 1, 1}, 2, 2},
        {"everybody favours the survivors", {1, 2, 3, 1, 2}, {2, 2, 2, 2, 2}, -1, -1},
        {"two favourites among others", {2, 2, 2, 1}, {2, 2, 0, 0}, 2, 2},
    };
    for (int seed = 1; seed <= 3; ++seed) {
        for (const dealcase& c : cases) {
            SCOPED_TRACE(std::string(c.name) + " " + std::to_string(seed));
            fresh();
            started();
            sys::seedrnd(seed);
            cfg::sv_gamemode = {4, 4};
            for (size_t i = 0; i < c.teams.size(); ++i)
                player(int(i) + 1, c.teams[i]).favteam = c.favourites[i];
            teambalance();
            int side1 = 0, side2 = 0;
            playerlist.each([&](Tpl& p) {
                if (p.team <= 0) return;
                EXPECT_EQ(p.team, p.temp);
                (p.temp == 1 ? side1 : side2) += 1;
            });
            EXPECT_LE(std::abs(side1 - side2), 1);
            EXPECT_EQ(side1 + side2,
                      int(std::count_if(c.teams.begin(), c.teams.end(), [](int t) { return t > 0; })));
            if (c.side1 >= 0) {
                EXPECT_EQ(side1, c.side1);
                EXPECT_EQ(side2, c.side2);
            }
        }
    }
}

// In the other team modes the latest joined of the larger side cross, one
// at a time, until the sides are even, and everybody is told.
TEST_F(RoundsStart, TheBalanceMovesTheLatestJoined) {
    struct balancecase {
        const char* name;
        int mode, autobalance;
        std::vector<int> teams, after;
        bool told;
    } cases[] = {
        {"four against one", 0, 1, {1, 1, 2, 1, 1}, {1, 1, 2, 1, 2}, true},
        {"one against four, the VIP among them", 0, 1, {3, 2, 1, 2, 2}, {3, 2, 1, 2, 1}, true},
        {"three against one", 2, 1, {1, 1, 1, 2}, {1, 1, 2, 2}, true},
        {"two against one", 0, 1, {1, 1, 2}, {1, 1, 2}, false},
        {"switched off", 0, 0, {1, 1, 1, 1}, {1, 1, 1, 1}, false},
        {"a mode without teams", 1, 1, {1, 1, 1, 1}, {1, 1, 1, 1}, false},
        {"nobody", 0, 1, {}, {}, false},
    };
    for (const balancecase& c : cases) {
        SCOPED_TRACE(c.name);
        fresh();
        started();
        cfg::sv_gamemode = {uint8_t(c.mode), uint8_t(c.mode)};
        cfg::mp_autoteambalance = {uint8_t(c.autobalance), uint8_t(c.autobalance)};
        langtexts[645] = "balanced";
        for (size_t i = 0; i < c.teams.size(); ++i) player(int(i) + 1, c.teams[i]);
        teambalance();
        std::vector<int> after;
        playerlist.each([&](Tpl& p) { after.push_back(p.team); });
        EXPECT_EQ(after, c.after);
        EXPECT_EQ(calls("sendtojoined F0"), c.told ? lines{serverlinenote(2, "balanced")} : lines{});
    }
}

// Scripts that remove players from the spawn hook: the removed are neither
// equipped, paid nor sent to, and the walk goes on with the others.
TEST_F(RoundsStart, PlayersRemovedByTheSpawnHookAreLeftAlone) {
    defineitems();
    startscripts();
    started();
    Tpl& first = joined(1, 1);
    first.money = 100;
    first.money_add = 400;
    joined(2, 2);
    Tpl& third = joined(3, 1);
    third.money = 100;
    const auto gone1 = playerlist.share(&first);
    const auto gone3 = playerlist.share(&third);
    const auto leave = [] {
        Tpl::free(1);
        Tpl::free(3);
    };
    watchhook("spawn", "act('leave')", "leave", leave);
    std::vector<int> sentto;
    std::string sent;
    test_watchsendtoplayer([&](int id, const std::string& message, int) {
        sentto.push_back(id);
        sent = message;
    });
    hoststart(1);
    EXPECT_EQ(sentto, std::vector<int>{2});
    ASSERT_GE(sent.size(), 3u);
    EXPECT_EQ(sent.substr(0, 4), wire::write(wire::roundstart{1}) + wire::write(wire::roundplayers{1}) +
                                     wire::write(wire::roundplayer{2, 0, 0, 0, 0, 0, 0}).substr(0, 1));
    EXPECT_EQ(gone1->money, 100);
    EXPECT_EQ(gone1->money_add, 400);
    EXPECT_EQ(gone3->money, 100);
    for (const std::string& l : calls())
        EXPECT_TRUE(l.find(" 3") == std::string::npos || l.rfind("hook", 0) != 0) << l;
}

} // namespace
} // namespace fw::testing
