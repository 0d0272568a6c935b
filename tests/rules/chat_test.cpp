// Chat, radio and the server's lines: who sees whose line, what the host
// cuts, checks, hooks and sends, what a client sends and shows, and that a
// server's hostile lines show nothing they should not.
#include "base/color.h"
#include "base/text.h"
#include "core/conlog.h"
#include "core/lang.h"
#include "core/media.h"
#include "gui/menuwindows.h"
#include "hud/gamewindows.h"
#include "net/stats.h"
#include "rules/chat.h"
#include "rules/messages.h"
#include "rules/roundstart.h"
#include "script/lua.h"
#include "support/hookscript.h"
#include "support/hudqueues.h"
#include "support/tempfolder.h"
#include "support/wavbytes.h"

#include "combatfixture.h"

#include <unistd.h>

#include <climits>

namespace fw::testing {
namespace {

// The tests call chatmsg() with a sender, kind, text, a flag that is 1 for a line to be sent on,
// and a target, where 0 means everybody. They then look at four places: the screen through
// shown(), the mixer through heard(), the call log through noted(), and the bytes a joined player
// got through received(). Sender 0 is the server, whose kinds mean other things than a player's.
// Rows start with fresh() and then ready().
class RoundsChat : public CombatFixture {
  public:
    void SetUp() override {
        CombatFixture::SetUp();
        ready();
    }
    // Language texts that name themselves, audible sounds that tell which
    // one played, the clock well past every wait.
    void ready() {
        // A shown text thus tells its own index. Texts outside 570 to 639, such as 651, 667 and
        // 738, are not named here, so tests compare those through langline().
        for (int i = 570; i < 640; ++i) {
            langtexts[size_t(i)].assign(1, 'L');
            langtexts[size_t(i)] += std::to_string(i);
        }
        // These two need places for values: a rank of 1 among 2 players named Ann reads "L636 Ann
        // 1 2" in one and "1/2" in the other.
        langtexts[636] = "L636 $1 $2 $3";
        langtexts[637] = "$1/$2";
        fw::cfg::volume = 100;
        // Radio sound i has level 100 plus 10 times i, so 170 means sound 7 and 430 sound 33. The
        // highest is 440, well below the 1000 and 2000 of the two special sounds, so no level
        // stands for two sounds.
        for (int i = 0; i < 35; ++i) snd_radio[i] = tone(int16_t(100 + 10 * i));
        snd_zmradio = tone(1000);
        snd_mystery = tone(2000);
        calllog::lines.clear();
        testing::clearhudqueues();
    }
    // One sample at the mixer's own rate needs no resampling, so its level comes out unchanged,
    // and it is over after a single frame.
    static audio::SoundPtr tone(int16_t value) {
        auto s = std::make_shared<audio::Sound>();
        s->rate = audio::mixrate();
        s->pcm.assign(1, value);
        return s;
    }
    // The level of the next mixed frame: which tone played, 0 for none.
    static int heard() {
        // Mixing uses up the frame: a second call after one tone returns 0. Both channels are
        // filled, and the first is enough because the tones are mono.
        int16_t out[2] = {};
        audio::test_mix(out, 1);
        return out[0];
    }
    // The calls noted so far that start with one of the names.
    static lines noted(std::initializer_list<const char*> names) {
        // Reads the log without emptying it. A name has to be followed by a space or be the whole
        // line, so "hook" does not match a longer word.
        lines out;
        for (const std::string& l : calllog::lines)
            for (const char* n : names)
                if (l.rfind(std::string(n) + " ", 0) == 0 || l == n) out.push_back(l);
        return out;
    }
    // What the screen shows: the server information window (its title while
    // open, its lines) and the remote-control window's lines, then the
    // centre texts, the kill feed and the chat.
    static lines shown() {
        // The order is fixed, windows before queues, so expected lists can be written as plain
        // sequences. Action texts are not part of it; tests that need them ask
        // hudqueues("action").
        lines out;
        if (gameinfowin.visible == 1) out.push_back("serverinfoopen " + gameinfowin.title);
        // The text boxes exist only once a window has been made, so each pointer is tested before
        // its lines are read.
        if (gameinfotext)
            for (const std::string& l : gameinfotext->lines) out.push_back("serverinfoline " + l);
        if (rconoutput)
            for (const std::string& l : rconoutput->lines) out.push_back("rconwindowline " + l);
        for (std::string& l : hudqueues()) {
            const int q = hudqueueof(l);
            if (q == 0 || q == 2 || q == 3) out.push_back(std::move(l));
        }
        return out;
    }
    static std::string hex(const std::string& m) { return hexbytes(m); }
    static std::string lastline() { return conlines.empty() ? "" : conlines.back(); }
    // Makes this machine a client whose local player is `id`.
    static Tpl& client(int id, int team) {
        // Tests that need another value of hosting must set it again after this call.
        hosting = 0;
        Tpl& p = player(id, team);
        localplayer = &p;
        return p;
    }
};

// Player a speaks and b looks on. The alive fields are 1 or 0 and become health 100 or 0; want is
// the exact result of msgvisible().
struct seecase {
    int mode;
    int ateam, aalive, bteam, balive;
    int kind;
    const char* text;
    int want;
};
constexpr int self = -1; // b is a himself

TEST_F(RoundsChat, WhoSeesWhoseLineByKindTeamLifeAndMode) {
    // Read {0, 3, 1, 2, 1, 2, "", 1} as: in mode 0 a living VIP uses team say, and a living player
    // of team 2 sees it. Rows that differ in the mode alone show the effect of respawning: a dead
    // speaker is hidden from the living in mode 0 but seen in modes 1 and 2. Radio "5x" passes
    // here because this function does not judge whether the number is well formed; chatmsg() drops
    // such text itself.
    const seecase cases[] = {
        // say: spectators by spectators and the dead; the living by all;
        // the dead by the dead and spectators, by all where players respawn
        {0, 0, 0, 0, 0, 1, "", 1},
        {0, 0, 0, 1, 0, 1, "", 1},
        {0, 0, 0, 1, 1, 1, "", 0},
        {0, 1, 1, 2, 1, 1, "", 1},
        {0, 1, 1, 0, 0, 1, "", 1},
        {0, 1, 0, 2, 1, 1, "", 0},
        {0, 1, 0, 2, 0, 1, "", 1},
        {0, 1, 0, 0, 0, 1, "", 1},
        {1, 1, 0, 2, 1, 1, "", 1},
        {2, 2, 0, 1, 1, 1, "", 1},
        // team say: spectators among themselves; one side; the dead to the
        // dead unless players respawn; the VIP is team 2's
        {0, 0, 0, 0, 0, 2, "", 1},
        {0, 0, 0, 1, 0, 2, "", 0},
        {0, 1, 1, 1, 1, 2, "", 1},
        {0, 1, 1, 2, 1, 2, "", 0},
        {0, 1, 1, 0, 0, 2, "", 0},
        {0, 3, 1, 2, 1, 2, "", 1},
        {0, 2, 1, 3, 1, 2, "", 1},
        {0, 1, 0, 1, 1, 2, "", 0},
        {0, 1, 0, 1, 0, 2, "", 1},
        {2, 1, 0, 1, 1, 2, "", 1},
        // radio: without teams only 12, to its sender; with teams 27 to all,
        // else a living team member to his side
        {1, 1, 1, self, 0, 3, "12", 1},
        {1, 1, 1, 1, 1, 3, "12", 0},
        {1, 1, 1, self, 0, 3, "11", 0},
        {0, 1, 1, 2, 1, 3, "27", 1},
        {0, 0, 0, 2, 1, 3, "27", 1},
        {0, 1, 1, 1, 1, 3, "5", 1},
        {0, 1, 1, 2, 1, 3, "5", 0},
        {0, 1, 0, 1, 1, 3, "5", 0},
        {0, 0, 0, 0, 0, 3, "5", 0},
        {0, 3, 1, 2, 1, 3, "5", 1},
        {0, 1, 1, 0, 0, 3, "5", 0},
        {0, 1, 1, 1, 1, 3, "5x", 1},
        // server actions to all; other kinds to nobody
        {0, 1, 1, 2, 0, 4, "1", 1},
        {0, 1, 1, 1, 1, 0, "x", 0},
        {0, 1, 1, 1, 1, 5, "x", 0},
        {0, 1, 1, 1, 1, 255, "x", 0},
        {0, 1, 1, 1, 1, -1, "x", 0},
    };
    for (const seecase& c : cases) {
        SCOPED_TRACE(std::to_string(c.mode) + " " + std::to_string(c.ateam) + std::to_string(c.aalive) + " " +
                     std::to_string(c.bteam) + std::to_string(c.balive) + " kind " + std::to_string(c.kind) +
                     " " + c.text);
        fresh();
        cfg::sv_gamemode = {uint8_t(c.mode), uint8_t(c.mode)};
        player(2, c.ateam).health = c.aalive * 100;
        // For a row about the speaker himself both ids are 2, and no third player is made.
        const int b = c.bteam == self ? 2 : 3;
        if (b == 3) player(3, c.bteam).health = c.balive * 100;
        EXPECT_EQ(msgvisible(2, b, c.kind, c.text), c.want);
    }
    // The server is seen by all; a missing player sees and is seen by nobody.
    fresh();
    player(2, 1);
    // Player 9 does not exist, yet the server's line counts as visible, so the sender is tested
    // before the viewer.
    for (int kind : {0, 1, 3, 200}) EXPECT_EQ(msgvisible(0, 9, kind, "x"), 1);
    for (int id : {0, 9, 33, 255, -1, INT_MIN}) EXPECT_EQ(msgvisible(2, id, 1, "x"), 0);
    // Kind 4 is visible to everyone when its speaker exists, so a 0 here can only come from the
    // missing speaker.
    for (int id : {9, 33, 255, -1, INT_MIN}) EXPECT_EQ(msgvisible(id, 2, 4, "x"), 0);
}

// The three results are separate because a line may show on the host and not be sent, or the
// reverse. An empty sent2 or sent3 means that this player gets no bytes at all.
struct hostcase {
    const char* what;
    int sender, kind;
    std::string text;
    int target;
    lines shown;       // on the host, whose own player is 1
    std::string sent2; // to joined player 2 (team 1), as message 240
    std::string sent3; // to joined player 3 (team 2)
};

TEST_F(RoundsChat, TheHostCutsMarksAndColoursLinesAndSendsThemToWhoMaySeeThem) {
    // The long strings exceed the limits, 255 for the server and 50 for a player, and the others
    // are exactly what must remain.
    const std::string c300(300, 'c'), c255(255, 'c'), p60(60, 'p'), p50(50, 'p');
    // A colour prefix is colorchar followed by three groups of three digits for red, green and
    // blue, here 0, 255 and 0.
    const std::string green = std::string(1, colorchar) + "000255000";
    // The prefix is taken off for the screen but sent unchanged, so each client reads the colour
    // itself. With seven characters the blue group is missing and reads 0. In the row with "x55"
    // the groups are 000, x55 and 200, which gives 0 0 200, and "hi" is left as text. The
    // speaker's name is empty, so a say shows as ": hold" and a radio line begins with a space.
    const hostcase cases[] = {
        {"a long server line is cut to 255",
         0,
         1,
         c300,
         0,
         {"chat " + c255 + " 255 220 0 10000"},
         chatmessage(0, 1, c255),
         chatmessage(0, 1, c255)},
        {"a word and @C is a centre message",
         0,
         1,
         "hello@C",
         0,
         {"centre hello 255 220 0 5000"},
         chatmessage(0, 2, "hello"),
         chatmessage(0, 2, "hello")},
        {"only at the end",
         0,
         1,
         "a@Cb",
         0,
         {"chat a@Cb 255 220 0 10000"},
         chatmessage(0, 1, "a@Cb"),
         chatmessage(0, 1, "a@Cb")},
        {"a colour prefix colours the line",
         0,
         1,
         green + "go",
         0,
         {"chat go 0 255 0 10000"},
         chatmessage(0, 1, green + "go"),
         chatmessage(0, 1, green + "go")},
        {"a short prefix reads its missing digits as 0",
         0,
         1,
         left(green, 7),
         0,
         {"chat  0 255 0 10000"},
         chatmessage(0, 1, left(green, 7)),
         chatmessage(0, 1, left(green, 7))},
        {"a group that is not three digits reads 0",
         0,
         1,
         left(green, 4) + "x55200hi",
         0,
         {"chat hi 0 0 200 10000"},
         chatmessage(0, 1, left(green, 4) + "x55200hi"),
         chatmessage(0, 1, left(green, 4) + "x55200hi")},
        {"a centre line in its colour",
         0,
         2,
         green + "mid",
         0,
         {"centre mid 0 255 0 5000"},
         chatmessage(0, 2, green + "mid"),
         chatmessage(0, 2, green + "mid")},
        {"to one player", 0, 1, "psst", 3, {}, "", chatmessage(0, 1, "psst")},
        {"to the host's player", 0, 1, "hi", 1, {"chat hi 255 220 0 10000"}, "", ""},
        {"a player line is cut to 50",
         1,
         1,
         p60,
         0,
         {"chat : " + p50 + " 255 220 0 10000"},
         chatmessage(1, 1, p50),
         chatmessage(1, 1, p50)},
        {"team say stays on the side",
         1,
         2,
         "hold",
         0,
         {"chat : hold 255 220 0 10000"},
         chatmessage(1, 2, "hold"),
         ""},
        {"a command line is neither shown nor sent", 1, 1, "/kill", 0, {}, "", ""},
        {"a server action is neither shown nor sent", 1, 4, "2", 0, {}, "", ""},
        {"radio to the side", 1, 3, "5", 0, {"chat  L575: L606 255 220 0 10000"}, chatmessage(1, 3, "5"), ""},
        {"radio 27 to all",
         1,
         3,
         "27",
         0,
         {"chat  L575: L627 255 220 0 10000"},
         chatmessage(1, 3, "27"),
         chatmessage(1, 3, "27")},
        {"a radio number out of the table is dropped", 1, 3, "35", 0, {}, "", ""},
        {"an unknown player's line goes nowhere", 9, 1, "ghost", 0, {}, "", ""},
        {"a player line of another kind goes nowhere", 2, 20, "11", 0, {}, "", ""},
        {"a personal notice to the host's player", 0, 30, "1", 1, {"centre L595 255 220 0 5000"}, "", ""},
        {"a personal notice to all shows on clients only",
         0,
         30,
         "2",
         0,
         {},
         chatmessage(0, 30, "2"),
         chatmessage(0, 30, "2")},
        {"remote output shows on clients only",
         0,
         3,
         "out",
         0,
         {},
         chatmessage(0, 3, "out"),
         chatmessage(0, 3, "out")},
    };
    for (const hostcase& c : cases) {
        SCOPED_TRACE(c.what);
        fresh();
        ready();
        // The host's player and player 2 are on team 1 and player 3 on team 2, so one call shows
        // both who is reached and who is left out.
        localplayer = &player(1, 1);
        Tpl& two = joined(2, 1);
        Tpl& three = joined(3, 2);
        // Joining players cause calls and texts of their own, which are forgotten before the line
        // is spoken.
        calllog::lines.clear();
        testing::clearhudqueues();
        chatmsg(c.sender, c.kind, c.text, 1, c.target);
        EXPECT_EQ(shown(), shownlast(c.shown));
        // Compared in hex because the messages hold zero and other unprintable bytes that would be
        // unreadable in a failure report.
        EXPECT_EQ(hex(received(two)), hex(c.sent2));
        EXPECT_EQ(hex(received(three)), hex(c.sent3));
    }
}

TEST_F(RoundsChat, ASayShowsTheNameOnTheConsoleAndABubbleOverALivingSpeaker) {
    struct row {
        int kind, team, health;
        std::string console;
        int bubbles;
    };
    // The console marks a team line with text 574 and a dead speaker with 573, in that order when
    // both apply. A spectator has no health and is marked dead as well.
    const row rows[] = {
        {1, 1, 100, "Ann: hi", 1},         {2, 1, 100, "Ann L574: hi", 1}, {1, 1, 0, "Ann L573: hi", 0},
        {2, 2, 0, "Ann L574 L573: hi", 0}, {1, 0, 0, "Ann L573: hi", 0},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.console);
        fresh();
        ready();
        // The line is handled as one arriving from the server, so this is the showing side alone,
        // with nothing sent.
        hosting = 0;
        Tpl& ann = player(2, r.team);
        ann.health = r.health;
        ann.name = "Ann";
        chatmsg(2, r.kind, "hi", 0, 0);
        EXPECT_EQ(lastline(), r.console);
        // Bubbles are counted over all particle layers, so one drawn twice fails just like a
        // missing one.
        int bubbles = 0;
        for (auto& layer : plists)
            layer.each([&](Tp& p) {
                if (p.typ == 100 && p.age == 2 && p.fx == 10.0f && p.col[1] == 255) ++bubbles;
            });
        EXPECT_EQ(bubbles, r.bubbles);
    }
}

TEST_F(RoundsChat, ARadioLineShowsItsTextAndPlaysItsSoundOrTheZombiesRadio) {
    struct row {
        int mode, team;
        std::string text;
        lines shown;
        int level;
    };
    // The text and the sound are found separately from the number: "33" shows text 576 and plays
    // level 430. In mode 4 team 1 gets the zombies' radio at 1000 for any number, while team 2
    // keeps 250 for "15". A leading zero is allowed in "07", but three characters as in "007" are
    // not.
    const row rows[] = {
        {0, 1, "0", {"chat  L575: L601 255 220 0 10000"}, 100},
        {0, 2, "7", {"chat  L575: L577 255 220 0 10000"}, 170},
        {0, 1, "33", {"chat  L575: L576 255 220 0 10000"}, 430},
        {0, 1, "34", {"chat  L575: L633 255 220 0 10000"}, 440},
        {4, 1, "15", {"chat  L575: L615 255 220 0 10000"}, 1000},
        {4, 2, "15", {"chat  L575: L615 255 220 0 10000"}, 250},
        {0, 1, "-1", {}, 0},
        {0, 1, "35", {}, 0},
        {0, 1, "3x", {}, 0},
        {0, 1, "", {}, 0},
        {0, 1, "007", {}, 0},
        {0, 1, "07", {"chat  L575: L577 255 220 0 10000"}, 170},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.text);
        // Both sides must show and play the same, since the host's own player gets no message
        // back.
        for (int host : {0, 1}) {
            fresh();
            ready();
            cfg::sv_gamemode = {uint8_t(r.mode), uint8_t(r.mode)};
            hosting = host;
            localplayer = &player(2, r.team);
            chatmsg(2, 3, r.text, 0, 0);
            EXPECT_EQ(shown(), shownlast(r.shown));
            EXPECT_EQ(heard(), r.level);
            // The next frame must be silent. Together with the exact level before it, this shows
            // that one sound started and no more.
            EXPECT_EQ(heard(), 0);
        }
    }
}

TEST_F(RoundsChat, ARadioLineShowsTheSendersNameInHisChatColour) {
    cfg::sv_gamemode = {0, 0};
    struct Case {
        int team;
        int rgb[3];
    };
    for (const Case& c : {Case{1, {255, 25, 0}}, Case{2, {50, 150, 255}}}) {
        SCOPED_TRACE(c.team);
        ready();
        // This test does not call fresh() between its cases, so the player of the previous case is
        // removed by hand.
        playerlist.freeall();
        localplayer = &player(1, c.team);
        localplayer->name = "Ann";
        chatmsg(1, 3, "7", 0, 0);
        ASSERT_EQ(hudchatlist.size(), 1u);
        // The list has exactly one entry, asserted above, so the last one visited is the line.
        const Thud_msg* line = nullptr;
        hudchatlist.each([&](Thud_msg& e) { line = &e; });
        // A chat line is kept in pieces, each with its own colour: the name in the colour of the
        // team and the rest in the usual 255 220 0.
        EXPECT_EQ(line->txt[0], "Ann");
        EXPECT_EQ(line->txt[1], " L575: L577");
        EXPECT_EQ(line->r[0], c.rgb[0]);
        EXPECT_EQ(line->g[0], c.rgb[1]);
        EXPECT_EQ(line->b[0], c.rgb[2]);
        EXPECT_EQ(line->r[1], 255);
        EXPECT_EQ(line->g[1], 220);
        EXPECT_EQ(line->b[1], 0);
        // Plays off this case's tone so that it does not wait in the mixer for the next.
        heard();
    }
}

TEST_F(RoundsChat, TheFourthLineInASecondRemovesTheSpeakerButNeverTheHostsOwnPlayer) {
    for (int id : {1, 2}) {
        SCOPED_TRACE(id);
        fresh();
        ready();
        localplayer = &player(1, 1);
        joined(2, 1);
        Tpl& three = joined(3, 1);
        for (int i = 1; i <= 3; ++i) {
            // Say and team say are mixed to show that they share one count.
            chatmsg(id, i == 2 ? 2 : 1, "line" + std::to_string(i), 1, 0);
            // A gap of 1001 ms keeps the rule against quick repeats out of play. The count in
            // chatpersecond does not fall with the clock here, so the lines still add up.
            clockms += 1001;
        }
        EXPECT_EQ(hudqueues("action"), lines{});
        // What a player received is kept, so the later comparison is the earlier bytes plus
        // whatever the fourth line caused: for player 2 a message that he left and announcement 3.
        std::string before = received(three);
        chatmsg(id, 1, "line4", 1, 0);
        // The fourth line goes nowhere; the others learn that its speaker
        // left for flooding.
        const std::string left = id == 1 ? "" : std::string("\xFD\x02\x13\x00", 4) + chatmessage(0, 20, "3");
        EXPECT_EQ(hex(received(three)), hex(before + left));
        EXPECT_EQ(hudqueues("action"),
                  id == 1 ? lines{} : lines{"action " + langline(667, {""}) + " 255 220 0 8000"});
        // The host's own player stays in the game; his fourth line is merely dropped.
        EXPECT_EQ(Tpl::get(id) != nullptr, id == 1);
        // A new second starts the count again.
        if (Tpl* p = Tpl::get(id)) p->chatpersecond = 0;
        calllog::lines.clear();
        testing::clearhudqueues();
        chatmsg(id, 1, "again", 1, 0);
        EXPECT_EQ(hudqueues("action"), lines{});
    }
}

TEST_F(RoundsChat, RankAnswersOnceInItsWaitLengthensItAndRemovesWhoKeepsAsking) {
    struct row {
        int stats, rank, vorx;
        std::string answer;
    };
    // Rank 1 answers with a line and rank 2 with a box, whose fields end in A6. An id of 0 or one
    // not in the list gets a text of its own, and so does a server where stats or rank is off. The
    // literals are split after each A6 because a hex escape would swallow a following letter such
    // as the A of Ann.
    const row rows[] = {
        {1, 1, 7, "L636 Ann 1 2"},
        {1, 2, 7,
         "r\xA6"
         "Ann\xA6"
         "1/2\xA6"},
        {1, 1, 0, "L634"},
        {1, 2, 9, "L635"},
        {0, 2, 7, "L638"},
        {1, 0, 7, "L638"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.answer);
        fresh();
        ready();
        cfg::stats = r.stats;
        cfg::stats_rank = r.rank;
        langtexts[634] = "L634";
        // Two users are listed, with scores 50 for 7 and 10 for 8, so user 7 is first of two and
        // "1 2" or "1/2" is expected.
        for (int v : {7, 8}) {
            auto u = std::make_shared<Tstats_user>();
            u->vorx = v;
            u->score = v == 7 ? 50 : 10;
            statsuserlist.push_back(u);
        }
        Tpl& ann = joined(2, 1);
        ann.name = "Ann";
        ann.vorxid = r.vorx;
        ann.vorxconfirmed = 1;
        // The odd spelling shows that the word is matched without regard to case.
        chatmsg(2, 1, "RaNk", 1, 0);
        // The server's answer: a rank box or a line without a name.
        lines answers;
        // What a player says begins with ": " in this list, so anything else is the server's
        // answer.
        for (const std::string& l : hudchats())
            if (l.rfind(": ", 0) != 0) answers.push_back(l);
        ASSERT_EQ(answers.size(), 1u);
        // Turns the sent form into the form noted from the screen: the box text "r", Ann, 1/2
        // becomes "rank Ann|1/2|". Plain lines pass through unchanged.
        const std::string answer = replace(replace(r.answer, "\xA6", "|"), "r|", "rank ");
        // Only the start is compared, since the colour follows the text.
        EXPECT_EQ(answers[0].rfind(answer, 0), 0u) << answers[0];
        EXPECT_EQ(ann.net_msgactiontimer, 5);
    }
    // Asking within the wait: 5, then 7, then 9 and removed; never the
    // host's own player.
    for (int id : {1, 2}) {
        fresh();
        ready();
        localplayer = &player(1, 1);
        joined(2, 1);
        chatmsg(id, 1, "rank", 1, 0);
        for (int i = 0; i < 3; ++i) {
            // Clearing the count and waiting 2000 ms keeps the flood and repeat rules from
            // stepping in, so the wait for rank is all that is tested.
            Tpl::get(id)->chatpersecond = 0;
            clockms += 2000;
            chatmsg(id, 1, "rank", 1, 0);
            // A removed player can no longer be looked up, and the next round would read through a
            // null pointer.
            if (Tpl::get(id) == nullptr) break;
        }
        size_t answers = 0;
        for (const std::string& l : hudchats()) answers += l.rfind(": ", 0) != 0;
        EXPECT_EQ(answers, 1u);
        EXPECT_EQ(hudqueues("action"),
                  id == 1 ? lines{} : lines{"action " + langline(651, {""}) + " 255 220 0 8000"});
        if (id == 1) {
            // The wait starts at 5 and grows by 2 with each early question: 7, 9, 11. Player 2 is
            // removed at 9, while the host's own player goes on.
            EXPECT_EQ(Tpl::get(1)->net_msgactiontimer, 11);
        }
    }
}

TEST_F(RoundsChat, TheChatHooksGetTheLineAndALastResultOfOneStopsIt) {
    // Args is the hook's full argument list as noted in the log; result tells whether returning 1
    // can stop this kind.
    struct row {
        int kind;
        std::string text, hook, args;
        bool result; // the hook's result counts
    };
    // The radio hook gets the number and not the text: "3x" arrives as 3. Since "-1" arrives too,
    // the hook runs before the number is checked against the table.
    const row rows[] = {
        {1, "hello", "say", "say 2 hello", true}, {2, "hold", "sayteam", "sayteam 2 hold", true},
        {3, "5", "radio", "radio 2 5", true},     {3, "3x", "radio", "radio 2 3", true},
        {3, "-1", "radio", "radio 2 -1", true},   {4, "3", "serveraction", "serveraction 2 3", false},
    };
    for (const row& r : rows) {
        // A hook that returns nothing and one that fails both count as not stopping the line.
        for (const char* answer : {"", "return 0", "return 1", "error('no')"}) {
            SCOPED_TRACE(r.hook + " " + r.text + " " + answer);
            fresh();
            ready();
            startscripts();
            watchhook(r.hook, answer);
            // The bots' two listeners are defined to note themselves, which makes it visible
            // whether a line went on after the hook.
            ASSERT_EQ(luastring("function ai_hear_chat(...) notehook('heard', ...) end "
                                "function ai_hear_radio(...) notehook('heard', ...) end",
                                0, 0),
                      0);
            localplayer = &player(1, 1);
            Tpl& two = joined(2, 1);
            calllog::lines.clear();
            testing::clearhudqueues();
            chatmsg(2, r.kind, r.text, 1, 0);
            const lines hooks = noted({"hook"});
            ASSERT_FALSE(hooks.empty());
            EXPECT_EQ(hooks[0], "hook " + r.args);
            // Three things keep a line from going out: a hook that may stop it and returns 1, a
            // malformed radio number, and kind 4, which is never passed on. In each of them the
            // hook is the only entry; otherwise the bots' listener is the second.
            const bool stopped = r.result && std::string(answer) == "return 1";
            const bool valid = r.kind != 3 || r.text == "5";
            EXPECT_EQ(received(two).empty(), stopped || !valid || r.kind == 4);
            EXPECT_EQ(hooks.size(), stopped || !valid || r.kind == 4 ? 1u : 2u);
        }
    }
    // endround: the announcement is stopped, not the round's end.
    for (const char* answer : {"return 0", "return 1", "error('no')"}) {
        SCOPED_TRACE(answer);
        fresh();
        ready();
        startscripts();
        watchhook("endround", answer);
        Tpl& two = joined(2, 1);
        calllog::lines.clear();
        testing::clearhudqueues();
        chatmsg(0, 20, "21", 1, 0);
        EXPECT_EQ(noted({"hook"}), lines{"hook endround 21"});
        const bool stopped = std::string(answer) == "return 1";
        // The hook's answer holds back both the message to the joined player and the text on the
        // host's screen.
        EXPECT_EQ(hex(received(two)), stopped ? "" : hex(chatmessage(0, 20, "21")));
        EXPECT_EQ(shown(), stopped ? lines{} : lines{"centre L585 255 220 0 5000"});
    }
    // Of two functions the last decides.
    for (const char* last : {"return 0", "return 1"}) {
        fresh();
        ready();
        startscripts();
        watchhook("say", "return 1");
        // The second function is added after the first, which always returns 1. If its own result
        // is 0 the line passes, so the first result is overruled and not combined.
        ASSERT_EQ(
            luastring(std::string("function second(...) ") + last + " end addhook('say', 'second', 1)", 0, 0),
            0);
        Tpl& two = joined(2, 1);
        chatmsg(2, 1, "x", 1, 0);
        EXPECT_EQ(received(two).empty(), std::string(last) == "return 1");
    }
}

TEST_F(RoundsChat, TheBotsHearChatAndRadioAndAFailingListenerFreezesThem) {
    struct row {
        int kind;
        std::string text, heard;
    };
    // The last value for chat is 1 for a team line and 0 for a say. Radio passes just the speaker
    // and the number.
    const row rows[] = {
        {1, "hello", "hook chat 2 hello 0"},
        {2, "hold", "hook chat 2 hold 1"},
        {3, "12", "hook radio 2 12"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.heard);
        for (bool fails : {false, true}) {
            fresh();
            ready();
            startscripts();
            // The error stands before the note, so a failing listener leaves no trace in the log.
            const std::string body = fails ? "error('deaf') " : "";
            ASSERT_EQ(luastring("function ai_hear_chat(...) " + body +
                                    "notehook('chat', ...) end "
                                    "function ai_hear_radio(...) " +
                                    body + "notehook('radio', ...) end",
                                0, 0),
                      0);
            player(2, 1);
            const size_t seen = conlines.size();
            chatmsg(2, r.kind, r.text, 1, 0);
            EXPECT_EQ(noted({"hook"}), fails ? lines{} : lines{r.heard});
            // One failure is enough to set bot_freeze, which silences the listeners until the
            // setting is changed back.
            EXPECT_EQ(cfg::bot_freeze, fails ? 1 : 0);
            if (fails) {
                // Exactly two console lines follow, the error and the notice about freezing. The
                // size is asserted before they are indexed.
                ASSERT_EQ(conlines.size(), seen + 2);
                const std::string fn = r.kind == 3 ? "ai_hear_radio" : "ai_hear_chat";
                EXPECT_EQ(conlines[seen].rfind(color_red + "LUA ERROR (" + fn + "): ", 0), 0u)
                    << conlines[seen];
                EXPECT_EQ(conlines[seen + 1], color_red + "Freezing bots to stop Lua error msg flood! Use "
                                                          "'bot_freeze 0' to unfreeze bots!");
            }
            // Frozen bots hear nothing more.
            calllog::lines.clear();
            testing::clearhudqueues();
            // Without this reset and the wait, the second line could be held back by the flood or
            // repeat rules, and its absence would prove nothing about freezing.
            Tpl::get(2)->chatpersecond = 0;
            clockms += 2000;
            chatmsg(2, r.kind, r.text, 1, 0);
            // Working bots hear the second line as well, so the silence comes from the failure
            // alone.
            EXPECT_EQ(noted({"hook"}).empty(), fails);
        }
    }
    // A stopped line is not heard.
    fresh();
    ready();
    startscripts();
    watchhook("say", "return 1");
    ASSERT_EQ(luastring("function ai_hear_chat(...) notehook('chat', ...) end", 0, 0), 0);
    player(2, 1);
    chatmsg(2, 1, "x", 1, 0);
    // The say hook is the only entry, so a stopped line never gets as far as the bots.
    EXPECT_EQ(noted({"hook"}), lines{"hook say 2 x"});
}

TEST_F(RoundsChat, LinesOfOnePlayerLessThanASecondApartAreShownOnce) {
    for (int host : {0, 1}) {
        SCOPED_TRACE(host);
        fresh();
        ready();
        hosting = host;
        localplayer = &player(1, 1);
        player(2, 1);
        // The steps are times from this start. The wait runs from the last line shown, not the
        // last one tried: 1001 passes although 500 and 1000 were refused between. Exactly 1000 ms
        // is still too soon, and 2002 passes as 1001 after the line before it.
        const int32_t start = clockms;
        const struct {
            int32_t at;
            bool shown;
        } steps[] = {{0, true}, {500, false}, {1000, false}, {1001, true}, {2002, true}, {2500, false}};
        for (const auto& s : steps) {
            SCOPED_TRACE(s.at);
            calllog::lines.clear();
            testing::clearhudqueues();
            clockms = start + s.at;
            // Six lines would otherwise reach the flood limit and remove the player.
            Tpl::get(2)->chatpersecond = 0;
            chatmsg(2, 1, "x", 0, 0);
            EXPECT_EQ(shown().size(), s.shown ? 1u : 0u);
        }
    }
}

TEST_F(RoundsChat, AClientSendsALineOnlyASecondAfterItsLastShownOneAndNotTwiceIn50ms) {
    const std::string say = "sendtoserver " + hex(chatrequest(1, "hi")) + " 1";
    const std::string action = "sendtoserver " + hex(chatrequest(4, "2")) + " 1";
    const std::string radio = "sendtoserver " + hex(chatrequest(3, "5")) + " 1";
    // Spells out the bytes by hand once, because the expected strings above come from
    // chatrequest(): F0 is message 240, then the kind, a length of 2 with the low byte first, and
    // "hi".
    EXPECT_EQ(say, "sendtoserver F0 01 02 00 68 69 1");
    struct row {
        const char* what;
        int32_t lastshown, lastsent; // ms before now; INT_MIN none
        int kind;
        std::string text;
        lines sent;
    };
    // Two waits apply to a say: 1000 ms after the last line shown and more than 50 ms after the
    // last one sent. Here exactly 1000 is enough, unlike the rule for showing. Radio obeys the
    // first wait only, and a server action neither. A send time in the future does not block, so a
    // wrong clock value cannot silence the player.
    const row rows[] = {
        {"free", INT_MIN, INT_MIN, 1, "hi", {say}},
        {"shown 999 ms ago", 999, INT_MIN, 1, "hi", {}},
        {"shown 1000 ms ago", 1000, INT_MIN, 1, "hi", {say}},
        {"sent 50 ms ago", 5000, 50, 1, "hi", {}},
        {"sent 51 ms ago", 5000, 51, 1, "hi", {say}},
        {"sent in the future", 5000, -10, 1, "hi", {say}},
        {"a server action always", 10, 10, 4, "2", {action}},
        {"radio waits for the shown line", 10, INT_MIN, 3, "5", {}},
        {"radio ignores the last sent", 5000, 10, 3, "5", {radio}},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        fresh();
        ready();
        Tpl& me = client(1, 1);
        // Sets the timer into the past by the row's milliseconds; without a value the player's
        // timer stays as it was made.
        if (r.lastshown != INT_MIN) me.net_lastmsg = Ttimer::set(-r.lastshown);
        // A row without a last send gets one 100 seconds ago, far beyond the 50 ms.
        lastchatsend = r.lastsent == INT_MIN ? clockms - 100000 : clockms - r.lastsent;
        calllog::lines.clear();
        testing::clearhudqueues();
        chatmsg(1, r.kind, r.text, 1, 0);
        EXPECT_EQ(noted({"sendtoserver"}), r.sent);
        EXPECT_EQ(shown(), lines{}); // the server's echo shows it
    }
    // Somebody else's line, or the server's, is never sent from a client.
    fresh();
    ready();
    client(1, 1);
    player(2, 1);
    // A client may speak for its local player alone, even with the send flag set.
    chatmsg(2, 1, "hi", 1, 0);
    chatmsg(0, 1, "hi", 1, 0);
    EXPECT_EQ(noted({"sendtoserver"}), lines{});
    // The second of two lines in a row waits.
    fresh();
    ready();
    client(1, 1);
    chatmsg(1, 1, "hi", 1, 0);
    chatmsg(1, 1, "hi", 1, 0);
    EXPECT_EQ(noted({"sendtoserver"}), lines{say});
}

TEST_F(RoundsChat, Message240HasItsLayoutBothWays) {
    // The host's form is F0, the sender, the kind, a two-byte length with the low byte first, and
    // the text. The client's request leaves out the sender, as the last of these lines shows.
    EXPECT_EQ(hex(chatmessage(0, 1, "hi")), "F0 00 01 02 00 68 69");
    EXPECT_EQ(hex(chatmessage(3, 3, "27")), "F0 03 03 02 00 32 37");
    EXPECT_EQ(hex(chatmessage(0, 51, "")), "F0 00 33 00 00");
    EXPECT_EQ(hex(chatrequest(2, "go")), "F0 02 02 00 67 6F");
    // What the host sends a joined player is those bytes.
    localplayer = &player(1, 2);
    // He has to be on the speaker's side, since a team line is sent to nobody else there.
    Tpl& two = joined(2, 2);
    chatmsg(1, 2, "go", 1, 0);
    EXPECT_EQ(hex(received(two)), "F0 01 02 02 00 67 6F");
}

TEST_F(RoundsChat, AnnouncementsShowTheirTextPlayTheirSoundAndActOnThePlayers) {
    struct row {
        std::string code;
        lines shown;
        int level;
    };
    // The level tells which sound belongs to a code: 430 is radio 33, 170 radio 7, 390 radio 29
    // and 130 radio 3, while 2000 is the mystery sound. A level of 0 with a text means a silent
    // announcement. Codes that are unknown, malformed or too large for an int do nothing at all.
    const row rows[] = {
        {"1", {"centre L576 255 220 0 5000"}, 430},
        {"2", {"centre L577 255 220 0 5000"}, 170},
        {"3", {"centre L578 255 220 0 5000"}, 390},
        {"4", {"centre L579 255 220 0 5000"}, 0},
        {"5", {"centre L580 255 220 0 5000"}, 0},
        {"11", {"centre L582 255 220 0 5000"}, 170},
        {"21", {"centre L585 255 220 0 5000"}, 130},
        {"40", {"centre L589 255 220 0 5000"}, 430},
        {"41", {"centre L590 255 220 0 5000"}, 170},
        {"60", {"centre L593 255 220 0 5000"}, 2000},
        {"61", {"centre L594 255 220 0 5000"}, 2000},
        {"6", {}, 0},
        {"0", {}, 0},
        {"", {}, 0},
        {"1x", {}, 0},
        {"-1", {}, 0},
        {"99999999999", {}, 0},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.code);
        for (int host : {0, 1}) {
            fresh();
            ready();
            hosting = host;
            Tpl& vip = player(1, 3);
            Tpl& t = player(2, 1);
            Tpl& ct = player(3, 2);
            // All three carry a flag, so it shows whose is taken: 40 takes it from team 1, and 41
            // from team 2 and the VIP. Code 11 kills the VIP and marks him as escaped.
            vip.flag = t.flag = ct.flag = 1;
            localplayer = &vip;
            chatmsg(0, 20, r.code, host, 0);
            EXPECT_EQ(shown(), shownlast(r.shown));
            EXPECT_EQ(heard(), r.level);
            // The effects are the same on the host and on a client, so both sides stay in step
            // from the code alone.
            EXPECT_EQ(vip.health, r.code == "11" ? 0 : 100);
            EXPECT_EQ(playerescaped, r.code == "11" ? 1 : 0);
            EXPECT_EQ(t.flag, r.code == "40" ? 0 : 1);
            EXPECT_EQ(ct.flag, r.code == "41" ? 0 : 1);
            EXPECT_EQ(vip.flag, r.code == "41" ? 0 : 1);
        }
    }
}

TEST_F(RoundsChat, NoticesWindowsAndRemoteLinesReachTheirPlaces) {
    // Client and host are what the screen shows on each side. They differ for notices and remote
    // output, which the host sends on without showing them itself.
    struct row {
        int kind;
        std::string text;
        lines client, host;
        std::string console; // on a client
        bool infoopen = false; // the information window is open with a line before
    };
    // Kind 3 means remote output when it comes from the server, though it is radio from a player.
    // Kind 50 controls the information window: "2" opens it and "1" leaves nothing of it on the
    // screen, even if it was open with a line. Notice "10" shows two texts at once.
    const row rows[] = {
        {30, "1", {"centre L595 255 220 0 5000"}, {}, ""},
        {30, "10", {"centre L598 255 220 0 5000", "centre L599 255 220 0 5000"}, {}, ""},
        {30, "4", {}, {}, ""},
        {3, "remote", {"rconwindowline remote"}, {}, "remote"},
        {31, "console", {}, {}, "console"},
        {50, "1", {}, {}, "", true},
        {50, "1", {}, {}, ""},
        {50, "2", {"serverinfoopen Yard - L600"}, {"serverinfoopen Yard - L600"}, ""},
        {50, "3", {}, {}, ""},
        {51, "a line", {"serverinfoline a line"}, {"serverinfoline a line"}, ""},
        {4, "0102took it", {"kill |took it| 0"}, {"kill |took it| 0"}, ""},
        {4, "1203", {"kill |" + langline(738) + "| 0"}, {"kill |" + langline(738) + "| 0"}, ""},
        {4, "1", {}, {}, ""},
        {4, "-1-1x", {}, {}, ""},
        {4, "ab12", {}, {}, ""},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(std::to_string(r.kind) + " " + r.text);
        for (int host : {0, 1}) {
            fresh();
            ready();
            cfg::sv_name = {"Yard", "Yard"};
            hosting = host;
            // The menu's remote-control window, open and empty.
            rconwin = Tgui_win::Create("", 215, 20, 380, 380);
            rconoutput = Tgui_tb::Create(rconwin.get(), 16, 107, 348, 228);
            rconwin->visible = 1;
            if (r.infoopen) {
                serverinfoline("old");
                serverinfoopen("Before");
            }
            // Opening the windows may write to the console, so it is emptied just before the call.
            conlines.clear();
            chatmsg(0, r.kind, r.text, host, 0);
            EXPECT_EQ(shown(), shownlast(host == 1 ? r.host : r.client));
            if (host == 0 && !r.console.empty()) {
                EXPECT_EQ(lastline(), r.console);
            }
            // The host must not repeat these lines on its own console.
            if (host == 1 && (r.kind == 3 || r.kind == 31)) {
                EXPECT_TRUE(conlines.empty());
            }
        }
    }
}

TEST_F(RoundsChat, HostileServerLinesShowNothingWrongAndNeverCrash) {
    // Longer than the 65535 that the message's two-byte length can express.
    const std::string huge(70000, 'z');
    const std::string texts[] = {"",
                                 "1",
                                 "-1",
                                 "35",
                                 "3x",
                                 "12345678901234567890",
                                 "../x",
                                 "/etc/x",
                                 "C:x",
                                 std::string(1, colorchar),
                                 std::string("\0\xff", 2),
                                 huge};
    for (int host : {0, 1}) {
        fresh();
        ready();
        hosting = host;
        client(1, 1).money = 800;
        // client() has just set hosting to 0, so the row's value is set a second time.
        hosting = host;
        player(2, 2);
        for (int sender : {0, 1, 2, 33, 255, -1, INT_MIN})
            for (int kind = -1; kind <= 256; ++kind)
                for (const std::string& t : texts) {
                    chatmsg(sender, kind, t, 0, 0);
                    // Mixes a frame so that a sound started by the line is really played and used
                    // up.
                    heard();
                    calllog::lines.clear();
                    testing::clearhudqueues();
                    conlines.clear();
                    // Without this the players would be removed for flooding or for asking too
                    // often, and the rest of the loop would run without them.
                    if (Tpl* p = Tpl::get(1)) p->chatpersecond = 0, p->net_msgactiontimer = 0;
                    if (Tpl* p = Tpl::get(2)) p->chatpersecond = 0, p->net_msgactiontimer = 0;
                }
        // None of the texts names a sound file that may be played, so no server sound may have
        // been loaded.
        EXPECT_EQ(svsound, nullptr);
        ASSERT_NE(Tpl::get(1), nullptr);
        EXPECT_EQ(Tpl::get(1)->money, 800);
    }
    // Texts the client takes apart: nothing shown, nothing played.
    const struct {
        int kind;
        std::string text;
    } quiet[] = {{3, "-1"},  {3, "35"},          {3, "3x"},  {3, ""},      {4, "1"},       {4, ""},
                 {20, "3x"}, {20, ""},           {20, "-1"}, {10, "../x"}, {10, "/etc/x"}, {10, "C:x"},
                 {10, ""},   {10, "sfx/../../x"}};
    for (const auto& q : quiet) {
        SCOPED_TRACE(std::to_string(q.kind) + " " + q.text);
        fresh();
        ready();
        client(1, 1);
        player(2, 1);
        // Radio needs a living speaker to get as far as its number, so player 2 sends it; the
        // other kinds are the server's.
        chatmsg(q.kind == 3 ? 2 : 0, q.kind, q.text, 0, 0);
        EXPECT_EQ(shown(), lines{});
        EXPECT_EQ(heard(), 0);
    }
}

TEST_F(RoundsChat, SoundLinesPlayOnlyFilesBelowTheSoundFolder) {
    TempDir dir;
    // The file outside the folder is as playable as the horn, so silence for it can only come from
    // its path. The bad file has an allowed path but no sound in it, which tells the two messages
    // apart.
    dir.put("sfx/fx/horn.wav", onesamplewav(3000, audio::mixrate()));
    dir.put("sfx/bad.wav", "not a sound");
    dir.put("secret.wav", onesamplewav(3000, audio::mixrate()));
    // The working directory belongs to the whole process, so it is remembered and put back at the
    // end, before the temporary folder goes away.
    char oldcwd[4096] = {};
    ASSERT_EQ(::getcwd(oldcwd, sizeof oldcwd), oldcwd);
    ASSERT_EQ(::chdir(dir.path().c_str()), 0);
    const std::string missing = color_red + "ERROR: cannot play sound 'sfx/";
    struct row {
        std::string name;
        int level;
        std::string debugline;
    };
    // Case and backslashes do not matter, so both spellings of the horn play. A path that leads
    // out of the folder is reported as not existing, in the same words as a file that really is
    // missing.
    const row rows[] = {
        {"fx/horn.wav", 3000, ""},
        {"FX\\HORN.WAV", 3000, ""},
        {"bad.wav", 0, missing + "bad.wav' - failed to load (sv_sound)"},
        {"nothing.wav", 0, missing + "nothing.wav' - file does not exist (sv_sound)"},
        {"../secret.wav", 0, missing + "../secret.wav' - file does not exist (sv_sound)"},
        {dir.at("secret.wav"), 0, missing + dir.at("secret.wav") + "' - file does not exist (sv_sound)"},
        {"C:secret.wav", 0, missing + "C:secret.wav' - file does not exist (sv_sound)"},
        {"", 0, missing + "' - file does not exist (sv_sound)"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        for (int host : {0, 1})
            for (int dbg : {0, 1}) {
                fresh();
                ready();
                hosting = host;
                cfg::debug = dbg;
                // Starts from an empty console, so with debug off lastline() is empty unless the
                // call wrote something.
                conlines.clear();
                chatmsg(0, 10, r.name, host, 0);
                EXPECT_EQ(heard(), r.level);
                // The loaded sound is kept in svsound, and a refused or unreadable file leaves it
                // null.
                EXPECT_EQ(svsound != nullptr, r.level != 0);
                EXPECT_EQ(lastline(), dbg == 1 ? r.debugline : "");
            }
    }
    ASSERT_EQ(::chdir(oldcwd), 0);
}

} // namespace
} // namespace fw::testing
