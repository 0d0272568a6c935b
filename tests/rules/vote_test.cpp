// Kick and map votes on the host and on clients: what the host takes,
// refuses and announces, how it counts from the players who are there at
// the moment of the count, and what a client sends and shows.
#include "app/reset.h"
#include "base/gamemodes.h"
#include "base/state.h"
#include "core/conlog.h"
#include "core/lang.h"
#include "core/settings.h"
#include "core/svsettings.h"
#include "game/player.h"
#include "net/ban.h"
#include "net/netstate.h"
#include "net/udpcon.h"
#include "platform/files.h"
#include "rules/vote.h"
#include "support/calllog.h"
#include "support/chatnotes.h"
#include "support/hookscript.h"
#include "support/hudqueues.h"
#include "support/objectfixture.h"
#include "support/sendwatch.h"
#include "support/tempfolder.h"
#include "wire/messages.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace fw::testing {
namespace {

using lines = std::vector<std::string>;

class CombatVote : public TempFolder {
  protected:
    void SetUp() override {
        TempFolder::SetUp();
        ASSERT_EQ(::getcwd(oldcwd, sizeof oldcwd), oldcwd);
        ASSERT_EQ(::chdir(dir.c_str()), 0);
        resetprocess();
        watchsendtojoined();
        initgamemodes();
        hosting = 1;
        sysfolder = "sys";
        files::createfolder("sys");
        files::createfolder("maps");
        for (const char* m : {"arena", "harbour", "yard"})
            files::writefile(std::string("maps/") + m + ".map", "x");
        files::writefile("sys/mapcycle.cfg", "arena\r\nharbour {mp_roundtime 3}\r\nyard\r\n");
        const char* texts[] = {"the host may not vote", "no such player", "not in the cycle",
                               "no kick votes",         "no map votes",   "wait",
                               "votes to kick",         "press $1",       "votes for"};
        for (int i = 0; i < 9; ++i) langtexts[size_t(717 + i)] = texts[i];
        cfg::mp_kickpercent = 0.6f;
        cfg::mp_mapvoteratio = 0.6f;
        cfg::sv_gamemode = {0, 0};
        cfg::ah = 1;
        calllog::lines.clear();
        testing::clearhudqueues();
    }
    void TearDown() override {
        resetprocess();
        ASSERT_EQ(::chdir(oldcwd), 0);
        TempFolder::TearDown();
    }

    // A player of the team; joined ones have a connection the test reads.
    static Tpl& voter(int id, int team, bool joined = false) {
        auto p = std::make_shared<Tpl>();
        p->id = id;
        p->team = team;
        p->name = "P" + std::to_string(id);
        p->ip = 0x0A000000u + uint32_t(id);
        p->vorxid = 1000 + id;
        p->vorxconfirmed = 1;
        if (joined) {
            p->con = Tudp_con::Create(0x7F000001, uint16_t(41000 + id));
            p->net_mode = 1;
        }
        return playerlist.add(p);
    }
    static std::string msg(int kind, const std::string& text) {
        return hexbytes(wire::write(wire::vote{kind, text}));
    }
    static bool banned(int typ, const std::string& data) {
        bool found = false;
        banlist.each([&](Tban& b) {
            if (b.typ == typ && b.data == data && b.temp == 1) found = true;
        });
        return found;
    }
    static int votesof(int target) {
        int n = 0;
        playerlist.each([&](Tpl& p) { n += p.votekick == target ? 1 : 0; });
        return n;
    }

    char oldcwd[4096] = {};
};

// Four players of team 1 at 0.6: one vote never kicks, the second gives
// 2 / 3 and bans the target by address and user id for a while.
TEST_F(CombatVote, FourPlayersOfATeamKickAtSixtyPercent) {
    for (int id = 1; id <= 4; ++id) voter(id, 1);
    vote(1, 1, "P4", 0);
    EXPECT_EQ(takecalls(),
              (lines{"sendtojoined " + msg(101, "1,4") + " 1", "chat P1 votes to kick P4 255 150 0 10000"}));
    EXPECT_NE(Tpl::get(4), nullptr);
    EXPECT_EQ(Tpl::get(1)->lastvote, 15);
    vote(2, 1, "4", 0);
    EXPECT_EQ(takecalls(),
              shownlast({"sendtojoined " + msg(101, "2,4") + " 1", "chat P2 votes to kick P4 255 150 0 10000",
                         // voted out: everybody is told, in the player's name too
                         "action " + langline(659, {"P4"}) + " 255 220 0 8000",
                         "chat P4 " + langline(660) + " 0 255 150 10000", "sendtojoined FD 04 0D 1",
                         announcementnote(3), serverlinenote(20, "3")}));
    EXPECT_EQ(Tpl::get(4), nullptr);
    EXPECT_TRUE(banned(0, "10.0.0.4"));
    EXPECT_TRUE(banned(2, "1004"));
    EXPECT_EQ(votesof(4), 0);
}

// Who counts against a target: his own side in a team mode, anybody with a
// team in a mode without teams; never a spectator, never the host's own
// player as a target.
struct countcase {
    const char* name;
    int gamemode;
    std::vector<int> teams; // of players 1, 2, ...; the target is the last
    std::vector<int> voters;
    int localtarget;
    bool kicked;
};

class CombatVoteCount : public CombatVote, public ::testing::WithParamInterface<countcase> {};

TEST_P(CombatVoteCount, CountsOnlyTheVotesThatMayCount) {
    const countcase& c = GetParam();
    cfg::sv_gamemode = {uint8_t(c.gamemode), uint8_t(c.gamemode)};
    const int target = int(c.teams.size());
    for (size_t i = 0; i < c.teams.size(); ++i) voter(int(i) + 1, c.teams[i]);
    if (c.localtarget) localplayer = Tpl::get(target);
    for (size_t i = 0; i + 1 < c.voters.size(); ++i) Tpl::get(c.voters[i])->votekick = target;
    vote(c.voters.back(), 1, std::to_string(target), 0);
    EXPECT_EQ(Tpl::get(target) == nullptr, c.kicked);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CombatVoteCount,
    ::testing::Values(countcase{"sameside", 0, {1, 1, 1, 1}, {1, 2}, 0, true},
                      countcase{"othersidedoesnotcount", 0, {2, 2, 1, 1, 1, 1}, {1, 2}, 0, false},
                      countcase{"vipisteamtwo", 0, {2, 3, 2}, {1, 2}, 0, true},
                      countcase{"othersidecountswithoutteams", 1, {2, 2, 1, 1}, {1, 2}, 0, true},
                      countcase{"spectatorsdonotcount", 1, {0, 0, 1, 1, 1}, {1, 2}, 0, false},
                      countcase{"belowtheshare", 0, {1, 1, 1, 1, 1}, {1, 2}, 0, false},
                      countcase{"neverthehost", 0, {1, 1, 1, 1}, {1, 2, 3}, 1, false}),
    [](const auto& info) { return std::string(info.param.name); });

// A voter who left no longer counts; one kicked earlier in the same count
// neither; a vote for a target that left is cleared.
TEST_F(CombatVote, CountsOnlyThePlayersStillThere) {
    cfg::mp_kickpercent = 0.5f;
    for (int id = 1; id <= 5; ++id) voter(id, 1);
    Tpl::get(1)->votekick = 5;
    Tpl::free(1);
    vote(2, 1, "5", 0);
    EXPECT_NE(Tpl::get(5), nullptr) << "the vote of player 1, who left, still counted";
    vote(3, 1, "5", 0);
    EXPECT_EQ(Tpl::get(5), nullptr);

    // Players 2 and 3 against 4 reach the share first; 4's own vote
    // against 6 goes with him, so 6 keeps his place.
    voter(6, 1);
    voter(7, 1);
    Tpl::get(2)->votekick = 4;
    Tpl::get(4)->votekick = 6;
    Tpl::get(7)->votekick = 6;
    Tpl::get(3)->lastvote = 0;
    vote(3, 1, "4", 0);
    EXPECT_EQ(Tpl::get(4), nullptr);
    EXPECT_NE(Tpl::get(6), nullptr);
    EXPECT_EQ(Tpl::get(7)->votekick, 6);

    Tpl::get(7)->votekick = 30;
    Tpl::get(6)->lastvote = 0;
    vote(6, 1, "0", 0);
    EXPECT_EQ(Tpl::get(7)->votekick, 0);
}

// A player on a freed id is somebody else: he carries no votes of the one
// before him, and the votes against that one do not reach him.
TEST_F(CombatVote, ANewPlayerOnAFreedIdCarriesNoOldVotes) {
    cfg::mp_kickpercent = 0.5f;
    for (int id = 1; id <= 5; ++id) voter(id, 1);
    Tpl::get(1)->votekick = 5;
    Tpl::get(2)->votekick = 4;
    Tpl::free(1);
    Tpl::free(4);
    voter(1, 1);
    voter(4, 1);
    EXPECT_EQ(Tpl::get(1)->votekick, 0);
    EXPECT_EQ(Tpl::get(2)->votekick, 0);
    vote(3, 1, "5", 0);
    vote(2, 1, "4", 0);
    EXPECT_NE(Tpl::get(5), nullptr);
    EXPECT_NE(Tpl::get(4), nullptr);
}

// Refusals reach the voter alone, change nothing but the wait, and cost
// 3 seconds more, never above 15.
struct refusalcase {
    const char* name;
    int kind;
    const char* text;
    float kickpercent, mapratio;
    int lastvote;
    const char* code;
    int waitafter;
};

class CombatVoteRefusal : public CombatVote, public ::testing::WithParamInterface<refusalcase> {};

TEST_P(CombatVoteRefusal, AnswersTheVoterAlone) {
    const refusalcase& c = GetParam();
    cfg::mp_kickpercent = c.kickpercent;
    cfg::mp_mapvoteratio = c.mapratio;
    Tpl& v = voter(1, 1, true);
    voter(2, 1, true);
    v.lastvote = c.lastvote;
    v.votekick = 2;
    v.votemap = "yard";
    vote(1, c.kind, c.text, 0);
    EXPECT_EQ(takecalls(), lines{"sendtoplayer 1 " + msg(0, c.code) + " 1"});
    EXPECT_EQ(v.lastvote, c.waitafter);
    EXPECT_EQ(v.votekick, 2);
    EXPECT_EQ(v.votemap, "yard");
    EXPECT_EQ(Tpl::get(2)->con->lp, nullptr);
}

INSTANTIATE_TEST_SUITE_P(Cases, CombatVoteRefusal,
                         ::testing::Values(refusalcase{"np", 1, "Nobody", 0.6f, 0.6f, 0, "np", 3},
                                           refusalcase{"ns", 1, "P1", 0.6f, 0.6f, 0, "ns", 3},
                                           refusalcase{"nvp", 1, "P2", 0, 0.6f, 0, "nvp", 3},
                                           refusalcase{"nvpnegative", 1, "2", -1, 0.6f, 0, "nvp", 3},
                                           refusalcase{"nm", 2, "desert", 0.6f, 0.6f, 0, "nm", 3},
                                           refusalcase{"nmconsoleline", 2, "yard;quit", 0.6f, 0.6f, 0, "nm",
                                                       3},
                                           refusalcase{"nvm", 2, "yard", 0.6f, 0, 0, "nvm", 3},
                                           refusalcase{"w", 1, "P2", 0.6f, 0.6f, 5, "w", 8},
                                           refusalcase{"wcapped", 2, "arena", 0.6f, 0.6f, 14, "w", 15},
                                           refusalcase{"wother", 7, "", 0.6f, 0.6f, 15, "w", 15}),
                         [](const auto& info) { return std::string(info.param.name); });

// Withdrawals are announced with "0" and "!" and show no line.
TEST_F(CombatVote, WithdrawalsAreAnnouncedWithoutALine) {
    Tpl& v = voter(1, 1, true);
    voter(2, 1);
    v.votekick = 2;
    v.votemap = "yard";
    vote(1, 1, "0", 0);
    EXPECT_EQ(v.votekick, 0);
    v.lastvote = 0;
    vote(1, 1, "", 0);
    v.lastvote = 0;
    vote(1, 2, "", 0);
    EXPECT_EQ(v.votemap, "");
    EXPECT_EQ(v.lastvote, 15);
    EXPECT_EQ(takecalls(),
              (lines{"sendtojoined " + msg(101, "1,0") + " 1", "sendtojoined " + msg(101, "1,0") + " 1",
                     "sendtojoined " + msg(102, "1,!") + " 1"}));
    // The joined voter got the three states byte for byte, reliably.
    std::string states;
    for (const char* t : {"1,0", "1,0"}) fw::wire::write(states, fw::wire::vote{101, t});
    fw::wire::write(states, fw::wire::vote{102, "1,!"});
    ASSERT_NE(v.con->lp, nullptr);
    EXPECT_EQ(v.con->lp->d, states);
    EXPECT_EQ(v.con->lp->id % 2, 0);
}

// Map votes: a share of the players in a team starts the first cycle map
// that reaches it, by the cycle's own name; spectators neither vote nor
// count, and nobody in a team acts on nothing.
TEST_F(CombatVote, MapVotesChangeToTheCyclesOwnEntry) {
    voter(1, 1);
    voter(2, 2);
    voter(3, 1);
    voter(4, 0).votemap = "harbour";
    voter(5, 0).votemap = "harbour";
    vote(1, 2, "harbour.map", 0);
    EXPECT_EQ(Tpl::get(1)->votemap, "harbour.map");
    EXPECT_EQ(takecalls(), (lines{"sendtojoined " + msg(102, "1,harbour.map") + " 1",
                                  "chat P1 votes for harbour.map 255 150 0 10000"}));
    mapchanging = 1;
    mapchangeto = "-"; // a map change names its map here
    vote(2, 2, "harbour", 0);
    EXPECT_EQ(mapchangeto, "-");
    takecalls();
    mapchanging = 0;
    Tpl::get(2)->lastvote = 0;
    vote(2, 2, "harbour", 0);
    EXPECT_EQ(mapchangeto, "harbour");
    EXPECT_EQ(mapchanging, 1);
}

TEST_F(CombatVote, MapVotesOfSpectatorsAloneActOnNothing) {
    voter(1, 0).votemap = "yard";
    voter(2, 0);
    cfg::mp_mapvoteratio = 0.01f;
    vote(2, 2, "yard", 0);
    EXPECT_EQ(mapchanging, 0);
    EXPECT_EQ(mapchangeto, "");
}

// The host's own player cannot vote; a client sends texts of up to 100
// characters for kinds 1 and 2.
TEST_F(CombatVote, TheHostsOwnPlayerCannotVote) {
    localplayer = &voter(1, 1);
    voter(2, 1);
    vote(1, 1, "P2", 1);
    EXPECT_EQ(takecalls(), lines{"centre the host may not vote 255 0 0 5000"});
    EXPECT_EQ(Tpl::get(1)->votekick, 0);
}

TEST_F(CombatVote, AClientSendsItsRequest) {
    hosting = 0;
    vote(0, 1, "Bob", 1);
    vote(0, 2, "yard", 1);
    vote(0, 1, std::string(100, 'x'), 1);
    vote(0, 1, std::string(101, 'x'), 1);
    vote(0, 3, "Bob", 1);
    vote(0, 0, "Bob", 1);
    EXPECT_EQ(takecalls(),
              (lines{"sendtoserver " + msg(1, "Bob") + " 1", "sendtoserver " + msg(2, "yard") + " 1",
                     "sendtoserver " + msg(1, std::string(100, 'x')) + " 1"}));
}

// What a client shows of the host's messages.
struct shown {
    const char* name;
    int kind;
    const char* text;
    int local; // the local player's id
    int ah;
    lines calls;
};

class CombatVoteShown : public CombatVote, public ::testing::WithParamInterface<shown> {};

TEST_P(CombatVoteShown, AClientShowsRefusalsAndAnnouncements) {
    const shown& c = GetParam();
    hosting = 0;
    cfg::ah = uint8_t(c.ah);
    voter(1, 1).name = "Ann";
    voter(2, 2).name = "Bob";
    if (c.local != 0) localplayer = Tpl::get(c.local);
    vote(0, c.kind, c.text, 0);
    EXPECT_EQ(takecalls(), c.calls);
    EXPECT_NE(Tpl::get(2), nullptr);
}

const lines kickline = {"chat Ann votes to kick Bob 255 150 0 10000"};
const lines kickhint = {"chat Ann votes to kick Bob 255 150 0 10000",
                        "chat press votemenu-key 255 150 0 10000"};

INSTANTIATE_TEST_SUITE_P(
    Cases, CombatVoteShown,
    ::testing::Values(shown{"np", 0, "np", 2, 1, {"centre no such player 255 0 0 5000"}},
                      shown{"nm", 0, "nm", 2, 1, {"centre not in the cycle 255 0 0 5000"}},
                      shown{"nvp", 0, "nvp", 2, 1, {"centre no kick votes 255 0 0 5000"}},
                      shown{"nvm", 0, "nvm", 2, 1, {"centre no map votes 255 0 0 5000"}},
                      shown{"w", 0, "w", 2, 1, {"centre wait 255 0 0 5000"}},
                      shown{"ns", 0, "ns", 2, 1, {"centre votes to kick 255 0 0 5000"}},
                      shown{"unknowncode", 0, "zz", 2, 1, {}}, shown{"kick", 101, "1,2", 2, 1, kickhint},
                      shown{"kickbythevoter", 101, "1,2", 1, 1, kickline},
                      shown{"kickwithouthints", 101, "1,2", 2, 0, kickline},
                      shown{"kickwithoutlocalplayer", 101, "1,2", 0, 1, kickhint},
                      shown{"map", 102, "1,yard", 1, 1, {"chat Ann votes for yard 255 150 0 10000"}},
                      shown{"withdrawnkick", 101, "1,0", 2, 1, {}},
                      shown{"withdrawnmap", 102, "1,!", 2, 1, {}}, shown{"novoter", 101, "7,2", 2, 1, {}},
                      shown{"notarget", 101, "1,9", 2, 1, {}}, shown{"nocomma", 101, "12", 2, 1, {}},
                      shown{"empty", 102, "", 2, 1, {}}, shown{"otherkind", 103, "1,2", 2, 1, {}},
                      shown{"request", 1, "Bob", 2, 1, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// The console gets the announcement as the chat shows it.
TEST_F(CombatVote, AnnouncementsReachTheConsole) {
    voter(1, 1, true);
    voter(2, 1);
    vote(1, 1, "P2", 0);
    ASSERT_FALSE(conlines.empty());
    EXPECT_EQ(conlines.back(), "P1 votes to kick P2");
}

// Values a client may send at the host's entry point: no crash, nothing
// sent, no vote taken.
struct hostilecase {
    int id;
    int kind;
    std::string text;
};

TEST_F(CombatVote, HostileRequestsChangeNothing) {
    voter(1, 1, true);
    voter(2, 1, true);
    const std::string nan = std::to_string(std::numeric_limits<double>::quiet_NaN());
    const std::vector<hostilecase> cases = {
        {0, 1, "P2"},
        {33, 1, "P2"},
        {255, 2, "yard"},
        {-1, 1, "P2"},
        {1, 0, "P2"},
        {1, 100, "P2"},
        {1, 255, "yard"},
        {1, -7, "P2"},
        {1, 101, "1,2"},
        {1, 102, "1,yard"},
        {1, 1, "33"},
        {1, 1, "-1"},
        {1, 1, "255"},
        {1, 1, nan},
        {1, 1, std::string(255, ',')},
        {1, 2, std::string(255, 'y')},
        {1, 2, "../yard"},
        {1, 2, "/etc/passwd"},
        {1, 2, std::string("ya\0rd", 5)},
        {1, 50, "P2"},
    };
    for (const hostilecase& c : cases) {
        SCOPED_TRACE(std::to_string(c.id) + " " + std::to_string(c.kind) + " " + c.text);
        vote(c.id, c.kind, c.text, 0);
        const lines calls = takecalls();
        for (const std::string& l : calls) EXPECT_TRUE(l.starts_with("sendtoplayer 1 2B 00")) << l;
        EXPECT_EQ(Tpl::get(1)->votekick, 0);
        EXPECT_EQ(Tpl::get(1)->votemap, "");
        EXPECT_NE(Tpl::get(2), nullptr);
        Tpl::get(1)->lastvote = 0;
    }
}

// The hook gets the voter, the kind and the text before anything is
// taken, and a hook that removes the voter ends the vote.
TEST_F(CombatVote, TheHookSeesTheVoteAndMayRemoveTheVoter) {
    startscripts();
    voter(1, 1, true);
    voter(2, 1);
    watchhook("vote", "act('leave', ...)", "leave", [](const std::vector<int>& args) {
        if (args[1] == 2) Tpl::free(args[0]);
    });
    vote(1, 1, "P2", 0);
    EXPECT_EQ(takecalls(), (lines{"hook vote 1 1 P2", "sendtojoined " + msg(101, "1,2") + " 1",
                                  "chat P1 votes to kick P2 255 150 0 10000"}));
    Tpl::get(1)->lastvote = 0;
    vote(1, 2, "yard", 0);
    EXPECT_EQ(takecalls(), lines{"hook vote 1 2 yard"});
    EXPECT_EQ(Tpl::get(1), nullptr);
}

} // namespace
} // namespace fw::testing
