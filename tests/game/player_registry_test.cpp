// The player registry: ids (lowest free, reused, checked when a peer names
// them), freeing with what it takes along, the lookups, the counts and the
// name rules.
#include "app/reset.h"
#include "base/color.h"
#include "base/state.h"
#include "base/timer.h"
#include "core/conlog.h"
#include "core/lang.h"
#include "game/player.h"
#include "net/udpcon.h"
#include "world/lighting/smartlighting.h"
#include "world/maprefresh.h"

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>
#include <vector>

namespace fw {
namespace {

// Drives the shared player list through Tpl's static functions: adding and freeing, the lookups,
// the cleaning of names and the head counts. The list, the clock, localplayer and the console
// lines are process-wide state, so the fixture resets them before and after each test. Players
// mostly come from Tpl::add, which gives out the ids, and tests then write the fields they need
// straight into the record. ids() reads the list back in its own order, so order is checked along
// with membership.
class PlayerRegistry : public ::testing::Test {
  protected:
    void SetUp() override {
        resetprocess();
        langtexts[36] = "Player";
    }
    void TearDown() override { resetprocess(); }

    static std::vector<int> ids() {
        std::vector<int> out;
        playerlist.each([&](Tpl& p) { out.push_back(p.id); });
        return out;
    }
    // The name is written straight into the record and skips getname(), so a test can use one like
    // "2" that cleaning would replace. Ids follow the order of the calls in a fresh list. An id
    // must still be free.
    static Tpl& named(const std::string& name) {
        Tpl* p = Tpl::add(1);
        EXPECT_NE(p, nullptr);
        p->name = name;
        return *p;
    }
};

TEST_F(PlayerRegistry, NewPlayersAreSpectatorsWithoutHealthAndTheirTimersDueNow) {
    Tpl* p = Tpl::add(1);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->id, 1);
    EXPECT_EQ(p->team, 0);
    EXPECT_EQ(p->health, 0);
    EXPECT_EQ(p->maxhealth, 100);
    for (const auto* t : {&p->net_synctimer, &p->net_trace, &p->net_tracelr, &p->as_timer, &p->firetimer,
                          &p->reloadtimer, &p->proctimer, &p->respawn}) {
        ASSERT_NE(*t, nullptr);
        EXPECT_TRUE((*t)->registered());
        EXPECT_EQ((*t)->time, clockms);
    }
    ASSERT_NE(p->net_lastmsg, nullptr);
    // Unlike the timers above, this one starts ten seconds in the past instead of at the present
    // clock.
    EXPECT_EQ(p->net_lastmsg->time, clockms - 10000);
}

TEST_F(PlayerRegistry, IdsAreTheLowestFreeAndAFreedIdIsReusedAtTheEndOfTheList) {
    for (int i = 1; i <= 32; ++i) ASSERT_EQ(Tpl::add(1)->id, i);
    EXPECT_EQ(Tpl::free(5), 1);
    Tpl* again = Tpl::add(1);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->id, 5);
    // The list keeps the order of adding, not of ids: 1 to 4, then 6 to 32, then the second player
    // 5.
    std::vector<int> order;
    for (int i = 1; i <= 32; ++i)
        if (i != 5) order.push_back(i);
    order.push_back(5);
    EXPECT_EQ(ids(), order);
}

TEST_F(PlayerRegistry, AThirtyThirdPlayerIsRefusedWithARedLineAndTheProgramGoesOn) {
    for (int i = 1; i <= 32; ++i) ASSERT_NE(Tpl::add(1), nullptr);
    conlines.clear();
    EXPECT_EQ(Tpl::add(1), nullptr);
    EXPECT_EQ(playerlist.size(), 32u);
    ASSERT_FALSE(conlines.empty());
    EXPECT_EQ(conlines.back(), color_red + "Tpl.add - unable to get free id (Dozo_playeridlimit=32)");
}

TEST_F(PlayerRegistry, IdsFromAPeerAreTakenOnlyWhenInRangeAndFree) {
    ASSERT_NE(Tpl::add(0, 7), nullptr);
    struct Case {
        int id;
        bool made;
    } cases[] = {{1, true},   {32, true},   {7, false},   {0, false},        {33, false},
                 {-1, false}, {255, false}, {256, false}, {INT32_MIN, false}};
    // The rows share one list, so 7 is refused because it was taken above, while 1 and 32 stay
    // once made. The final order 7, 1, 32 also shows that a refused id leaves no record behind.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        Tpl* p = Tpl::add(0, c.id);
        EXPECT_EQ(p != nullptr, c.made);
        if (p) {
            EXPECT_EQ(p->id, c.id);
        }
    }
    EXPECT_EQ(ids(), (std::vector<int>{7, 1, 32}));
}

TEST_F(PlayerRegistry, FreeingTakesTheTimersTheLightTheVotesAndTheLocalPlayer) {
    Tpl* a = Tpl::add(1);
    Tpl* b = Tpl::add(1);
    Tpl* c = Tpl::add(1);
    // votekick holds the id voted against. Ids are reused, so votes left on 1 would count against
    // the next player to get that id; both must return to 0.
    b->votekick = 1;
    c->votekick = 1;
    a->votekick = 3;
    localplayer = a;
    // This handle keeps the timer alive after its player is gone, so that it can still be asked
    // whether it is registered.
    auto timer = a->firetimer;
    playerlights[1] = std::make_shared<TLightSource>();

    EXPECT_EQ(Tpl::free(1), 1);
    EXPECT_EQ(Tpl::get(1), nullptr);
    EXPECT_EQ(localplayer, nullptr);
    EXPECT_EQ(localid(), 0);
    EXPECT_FALSE(timer->registered());
    EXPECT_EQ(b->votekick, 0);
    EXPECT_EQ(c->votekick, 0);

    EXPECT_EQ(Tpl::free(1), 0); // a second time there is nobody
    EXPECT_EQ(Tpl::free(99), 0);
    EXPECT_EQ(playerlist.size(), 2u);
}

TEST_F(PlayerRegistry, FreeingEveryoneReleasesTheTimersAndForgetsTheLocalPlayer) {
    Tpl* a = Tpl::add(1);
    Tpl* b = Tpl::add(1);
    b->votekick = 1;
    localplayer = b;
    auto timer = a->respawn;
    Tpl::freeall();
    EXPECT_TRUE(playerlist.empty());
    EXPECT_EQ(localplayer, nullptr);
    EXPECT_FALSE(timer->registered());
}

TEST_F(PlayerRegistry, FreeingTheShooterDuringAWalkOfThePlayersIsSafe) {
    for (int i = 1; i <= 3; ++i) Tpl::add(1);
    std::vector<int> seen;
    // Both cases of freeing during a walk: player 1 frees 2, which lies ahead and must be skipped,
    // and player 3 frees himself while his record is in use. So 1 and 3 are seen and only 1
    // remains.
    playerlist.each([&](Tpl& p) {
        seen.push_back(p.id);
        if (p.id == 1) Tpl::free(2);
        if (p.id == 3) Tpl::free(3);
    });
    EXPECT_EQ(seen, (std::vector<int>{1, 3}));
    EXPECT_EQ(ids(), (std::vector<int>{1}));
}

TEST_F(PlayerRegistry, LookupsFindBotsConnectionsAndAddresses) {
    Tpl* human = Tpl::add(1);
    Tpl* bot = Tpl::add(1);
    bot->bot = 1;
    human->ip = 0x7F000001;
    human->port = 40000;
    bot->ip = 0x7F000001;
    bot->port = 40001;
    EXPECT_EQ(Tpl::getbot(2), bot);
    EXPECT_EQ(Tpl::getbot(1), nullptr);
    EXPECT_EQ(Tpl::getbot(3), nullptr);
    EXPECT_EQ(Tpl::getcon(1), nullptr); // nobody has a connection here
    EXPECT_EQ(Tpl::getcon(9), nullptr);
    // Neither player has a connection, so merely comparing pointers would match the first of them;
    // a null connection must find nobody.
    EXPECT_EQ(Tpl::getbycon(nullptr), nullptr);
    EXPECT_EQ(getbyipport(0x7F000001, 40001), bot);
    EXPECT_EQ(getbyipport(0x7F000001, 40000), human);
    EXPECT_EQ(getbyipport(0x7F000002, 40000), nullptr);
}

TEST_F(PlayerRegistry, AnAddressFindsThePlayerByHisOwnFieldsOrHisConnection) {
    Tpl* first = Tpl::add(1);
    Tpl* joined = Tpl::add(1);
    // The joined player's own fields name another port than his
    // connection's; both find him, the first listed match wins.
    joined->ip = 0x7F000002;
    joined->port = 40000;
    joined->con = Tudp_con::Create(0x7F000003, 40001);
    first->ip = 0x7F000003;
    first->port = 40001;
    struct Case {
        uint32_t ip;
        uint16_t port;
        Tpl* found;
    };
    // The last two rows mix the ip of one source with the port of the other. Both parts must match
    // within the player's fields or within his connection, otherwise joined would be found.
    const Case cases[] = {
        {0x7F000002, 40000, joined},
        {0x7F000003, 40001, first}, // listed before the connection's owner
        {0x7F000003, 40000, nullptr},
        {0x7F000002, 40001, nullptr},
    };
    for (const Case& c : cases) EXPECT_EQ(getbyipport(c.ip, c.port), c.found) << c.ip << ":" << c.port;
    first->ip = 0;
    first->port = 0;
    EXPECT_EQ(getbyipport(0x7F000003, 40001), joined);
    joined->con.reset();
    EXPECT_EQ(getbyipport(0x7F000003, 40001), nullptr);
}

TEST_F(PlayerRegistry, ATextNamesAPlayerByNameFirstThenByItsPlainId) {
    // The ids become alice 1, bob 2, "2" 3 and Carol 4. The text "2" therefore finds player 3 by
    // name rather than bob by id, while "3" is nobody's name and falls through to id 3. Case
    // counts, so "carol" finds nobody.
    named("alice");
    named("bob");
    named("2");
    named("Carol");
    struct Case {
        const char* text;
        int id; // 0: nobody
    } cases[] = {
        {"alice", 1}, {"2", 3},  {"3", 3}, {"4", 4},  {"carol", 0}, {"03", 0}, {"3x", 0},
        {"+3", 0},    {" 3", 0}, {"0", 0}, {"-1", 0}, {"5", 0},     {"", 0},   {"$3", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Tpl* p = Tpl::getbystring(c.text);
        EXPECT_EQ(p ? p->id : 0, c.id);
    }
}

TEST_F(PlayerRegistry, WantedNamesAreCleanedAndMadeUnique) {
    // Single bytes, not UTF-8 sequences. The first two disappear wherever they stand; of the
    // third, just one at the very start is dropped, so a doubled one leaves one behind.
    const std::string nbsp = "\xA0", bar = "\xA6", copy = "\xA9";
    struct Case {
        std::string wanted;
        std::string name;
    } cases[] = {
        {"  PIayer*DEAD*  ", "Player"},
        {"12345", "Player"},
        {"1,2,3", "Player"},
        {"-7", "Player"},
        {"", "Player"},
        {" \t ", "Player"},
        {"Ann(Radio)ette", "Annette"},
        {"a,b", "ab"},
        {"tab\there", "tabhere"},
        {"del\x7F"
         "ete",
         "delete"},
        {nbsp + "Neo" + nbsp, "Neo"},
        {"x" + nbsp + "y", "xy"},
        {"x" + bar + "y", "xy"},
        {copy + "255000000Red", "255000000Red"},
        {copy + copy + "x", copy + "x"},
        {"a" + copy + "b", "a" + copy + "b"},
        {"caf\xE9", "caf\xE9"},
        // Cut to 25 first: the removal then leaves fewer.
        {"*DEAD*" + std::string(24, 'z'), std::string(19, 'z')},
        {std::string(30, 'q'), std::string(25, 'q')},
    };
    // Nobody is listed here, so no suffix comes into play. In the row with 24 z the text has 30
    // characters; the cut to 25 leaves the tag and 19 z, and removing the tag leaves the 19.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.wanted);
        EXPECT_EQ(Tpl::getname(c.wanted), c.name);
    }
}

TEST_F(PlayerRegistry, ATakenNameGetsTheFirstFreeSuffixAndNoneAfterAHundred) {
    named("Player");
    EXPECT_EQ(Tpl::getname("  PIayer*DEAD*  "), "Player 2");
    named("Player 2");
    // Taking 4 while 3 is free shows that the gap is filled, rather than counting on from the
    // highest suffix.
    named("Player 4");
    EXPECT_EQ(Tpl::getname("Player"), "Player 3");

    // A player asking for his own name is compared with himself too.
    Tpl& self = named("Zed");
    EXPECT_EQ(Tpl::getname(self.name), "Zed 2");
    self.name = "Zed 2";
    EXPECT_EQ(Tpl::getname("Zed"), "Zed");
}

TEST_F(PlayerRegistry, ANameWithEverySuffixTakenIsEmpty) {
    // Only the names count here, and 32 ids cannot hold a hundred of them:
    // the records are listed directly, numbered past the ids of play.
    for (int i = 1; i <= 100; ++i) {
        auto p = std::make_shared<Tpl>();
        p->id = 100 + i;
        p->name = i == 1 ? "Bo" : "Bo " + std::to_string(i);
        playerlist.add(p);
        // By now "Bo" and "Bo 2" to "Bo 99" are taken, so 100 is the last suffix to be had. The
        // next record takes it, and the answer after the loop is the empty string.
        if (i == 99) {
            EXPECT_EQ(Tpl::getname("Bo"), "Bo 100");
        }
    }
    EXPECT_EQ(Tpl::getname("Bo"), "");
}

TEST_F(PlayerRegistry, CountsBySideLookAndLife) {
    struct Member {
        int team, look, health;
    } members[] = {{0, 0, 100}, {1, 0, 100}, {1, 1, 0}, {2, 0, 100}, {2, 1, 50}, {3, 0, 100}, {3, 1, 0}};
    for (const Member& m : members) {
        Tpl* p = Tpl::add(1);
        p->team = m.team;
        p->look = m.look;
        p->health = m.health;
    }
    EXPECT_EQ(Tpl::count_t(), 2);
    EXPECT_EQ(Tpl::count_ct(), 4); // the VIP counts with the counter-terrorists

    // The dead count here too. Side 2 includes the VIP's team 3, so look 0 gives 1 + 1 = 2,
    // whereas side 3 counts team 3 alone. Side 0 gives 0 although a spectator with look 0 is
    // listed.
    struct Look {
        int side, look, count;
    } looks[] = {{1, 0, 1}, {1, 1, 1}, {2, 0, 2},  {2, 1, 2}, {3, 0, 1},
                 {3, 1, 1}, {0, 0, 0}, {-1, 0, 0}, {1, 5, 0}};
    for (const Look& l : looks) {
        SCOPED_TRACE(std::to_string(l.side) + "/" + std::to_string(l.look));
        EXPECT_EQ(Tpl::count_look(l.side, l.look), l.count);
    }

    // Side 0 means everyone with health, the spectator included, hence 5. Side 2 is 100, 50 and
    // the living VIP, hence 3; side 3 gives 0 even though that VIP is alive.
    struct Living {
        int side, count;
    } living[] = {{0, 5}, {1, 1}, {2, 3}, {3, 0}, {-1, 0}};
    for (const Living& l : living) {
        SCOPED_TRACE(l.side);
        EXPECT_EQ(Tpl::count_living(l.side), l.count);
    }
}

TEST_F(PlayerRegistry, EmptyListCountsNothingAndFindsNobody) {
    EXPECT_EQ(Tpl::count_t(), 0);
    EXPECT_EQ(Tpl::count_ct(), 0);
    EXPECT_EQ(Tpl::count_living(0), 0);
    EXPECT_EQ(Tpl::count_look(2, 0), 0);
    EXPECT_EQ(Tpl::get(1), nullptr);
    EXPECT_EQ(Tpl::getbystring("1"), nullptr);
    EXPECT_EQ(getbyipport(0, 0), nullptr);
}

} // namespace
} // namespace fw
