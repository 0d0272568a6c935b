// Triggers: trigger lists, the run of each entity type on host and client,
// the recorded states, message 31, the queue, and chains that never end.
//
// The neighbours that triggers call (players, objects, HUD, chat, rules,
// network) are the program's own; the tests' watches note the messages sent
// and the explosions asked for in `calllog::lines`, and the script functions
// that the cases attach to hooks note their calls there too. The cases
// compare those notes, the HUD's queues and chat lines, the records the
// triggers changed, and the particles that the effects leave.
#include "base/color.h"
#include "base/gamemodes.h"
#include "core/settings.h"
#include "core/svsettings.h"
#include "game/dynobj.h"
#include "game/hostages.h"
#include "game/items.h"
#include "mapfixture.h"
#include "net/udpcon.h"
#include "rules/round.h"
#include "script/lua.h"
#include "support/calllog.h"
#include "support/chatnotes.h"
#include "support/explosionwatch.h"
#include "support/hookscript.h"
#include "support/hudqueues.h"
#include "support/sendwatch.h"
#include "world/particles.h"
#include "world/triggers.h"

#include <climits>
#include <cstdio>
#include <functional>

namespace fw::testing {
namespace {

using lines = std::vector<std::string>;

class Triggers : public MapFixture {
  protected:
    void SetUp() override {
        MapFixture::SetUp();
        initgamemodes(); // deaths end rounds by the mode's rules
        newmap(9, 9);
        startscripts();
        calllog::lines.clear();
        testing::clearhudqueues();
        watchsends();
    }
    // Message 31 goes to the joined players; the cases read it among the
    // other effects, in order, with the blasts the entities set off.
    static void watchsends() {
        watchsendtojoined();
        watchexplosions();
    }
    static Te& ent(int typ, int x, int y, const std::string& name = "", const std::string& trigger = "") {
        Te& e = addentity(typ, x, y);
        e.name = name;
        e.trigger = trigger;
        return e;
    }
    // The call log's notes since the last call, without the lookups
    // that only answer (the hooks are noted where the case sets them).
    static lines calls() { return notesandqueues(); }
    static std::vector<std::array<int, 3>> recorded() {
        std::vector<std::array<int, 3>> out;
        triggerlist.each([&](Tee& t) { out.push_back({t.x, t.y, t.event}); });
        return out;
    }
    static Tpl& player(int id, int team, int tx, int ty) {
        auto p = std::make_shared<Tpl>();
        p->id = id; // before listing: the list finds records by id
        p->team = team;
        p->health = 100;
        p->tilex = tx;
        p->tiley = ty;
        return playerlist.add(p);
    }
    // The note of message 31 sent reliably, for small tile numbers and states.
    static std::string sent(int x, int y, int state) {
        char line[64];
        std::snprintf(line, sizeof line, "sendtojoined 1F %02X 00 %02X 00 %02X 1", x, y, state);
        return line;
    }
    // What the deaths of players at (0, 0) by the map show, in order: the
    // kill feed and message 19 to everybody. The round's end they bring is
    // each case's own.
    static lines died(std::initializer_list<int> ids) {
        lines out;
        for (int id : ids) {
            char line[64];
            std::snprintf(line, sizeof line, "sendtojoined 13 %02X 00 00 00 00 00 00 1", id);
            out.insert(out.end(), {"kill |" + langline(738) + "| 0", line});
        }
        return out;
    }
    static lines joined(std::initializer_list<lines> parts) {
        lines out;
        for (const lines& l : parts) out.insert(out.end(), l.begin(), l.end());
        return out;
    }
    static int oftype(int typ) {
        int n = 0;
        for (auto& l : plists) l.each([&](Tp& p) { n += p.typ == typ ? 1 : 0; });
        return n;
    }
    static int errorlines() {
        int n = 0;
        for (const auto& l : conlines) n += l.rfind(color_red, 0) == 0 ? 1 : 0;
        return n;
    }
};

TEST_F(Triggers, MessageThirtyOneBytes) {
    EXPECT_EQ(entityeventmsg(0x1234, 0xABCD, 0x1FF), std::string("\x1F\x34\x12\xCD\xAB\xFF", 6));
    EXPECT_EQ(entityeventmsg(-1, 65536, 0), std::string("\x1F\xFF\xFF\x00\x00\x00", 6));
    EXPECT_EQ(sent(4, 2, 1), "sendtojoined 1F 04 00 02 00 01 1");
}

// Each case builds its entities, acts and compares the call log's notes,
// the states it cares about and what the host recorded for joining clients.
struct Case {
    const char* what;
    std::function<void()> act;
    lines expect;
    std::function<void()> check = [] {};
    std::vector<std::array<int, 3>> record;
};

TEST_F(Triggers, Runs) {
    const Case cases[] = {
        {"the parts are trimmed, an empty part fires nothing",
         [] {
             ent(ent_info_botnode, 1, 0, "a");
             ent(ent_info_botnode, 2, 0, "b");
             ent(ent_info_botnode, 3, 0, "");
             ent(ent_trigger_use, 0, 0, "", " a ,, b,").triggerentities(1);
         },
         {sent(1, 0, 1), sent(2, 0, 1)},
         [] { EXPECT_EQ(Te::get(3, 0)->state, 0); },
         {{1, 0, 1}, {2, 0, 1}}},
        {"a trigger hook's 1 stops this name and every later one",
         [] {
             watchhook("trigger", "if (...) == 'b' then return 1 end return 0");
             ent(ent_info_botnode, 1, 0, "a");
             ent(ent_info_botnode, 2, 0, "b");
             ent(ent_info_botnode, 3, 0, "c");
             ent(ent_trigger_use, 0, 0, "", "a,b,c").triggerentities(1);
         },
         {"hook trigger a false", sent(1, 0, 1), "hook trigger b false"},
         [] {},
         {{1, 0, 1}}},
        {"a triggerentity hook's 1 cancels only that entity; a failing function leaves the decision",
         [] {
             watchhook("triggerentity", "if (...) == 2 then return 1 end return 0");
             luastring("function failing() error('failed') end addhook('triggerentity', 'failing', 1)", 0, 0);
             ent(ent_info_botnode, 1, 0, "a");
             ent(ent_info_botnode, 2, 0, "a");
             ent(ent_trigger_use, 0, 0, "", "a").triggerentities(1);
         },
         {"hook triggerentity 1 0", sent(1, 0, 1), "hook triggerentity 2 0"},
         [] { EXPECT_EQ(Te::get(2, 0)->state, 0); },
         {{1, 0, 1}}},
        {"a client ignores lists that send and runs the round start's quietly",
         [] {
             hosting = 0;
             ent(ent_func_dynwall, 1, 0, "w");
             ent(ent_trigger_use, 0, 0, "", "w").triggerentities(1);
             EXPECT_EQ(Te::get(1, 0)->state, 0);
             ent(ent_trigger_start, 2, 0, "", "w");
             Tee::triggerstart();
         },
         {},
         [] { EXPECT_EQ(Te::get(1, 0)->state, 1); },
         {}},
        {"a client sets the state it was sent",
         [] {
             hosting = 0;
             ent(ent_func_dynwall, 1, 0).state = 1;
             Tee::run(1, 0, 1, 0, 1, 0, 0);
         },
         {},
         [] { EXPECT_EQ(Te::get(1, 0)->state, 1); },
         {}},
        {"a wall toggles open and closed again, killing who stands in it",
         [] {
             ent(ent_func_dynwall, 4, 4);
             player(3, 1, 4, 4);
             player(4, 0, 4, 4); // a spectator is not in the way
             Tee::run(4, 4, 1, 0, 1, 0, 0);
             Tee::run(4, 4, 1, 0, 1, 0, 0);
         },
         // The only player's death leaves his side empty: a draw.
         {sent(4, 4, 1), "kill |" + langline(738) + "| 0", "sendtojoined 13 03 00 00 00 00 00 00 1",
          centrenote(langline(578)), serverlinenote(20, "3"), sent(4, 4, 0)},
         [] { EXPECT_EQ(Te::get(4, 4)->state, 0); },
         {}},
        {"a wall takes the decals on its tile with it",
         [] {
             ent(ent_func_dynwall, 4, 4);
             Tp::Create(10, 4 * 32 + 5, 4 * 32 + 30, 5);
             Tp::Create(10, 5 * 32 + 5, 4 * 32 + 30, 5);
             Tee::run(4, 4, 1, 0, 0, 0, 0);
         },
         {},
         [] {
             ASSERT_EQ(oftype(10), 1);
             EXPECT_EQ(plists[5].first()->x, 5 * 32 + 5);
         },
         {{4, 4, 1}}},
        {"a wall that only closes on an empty tile stays open, and says nothing",
         [] {
             Te& w = ent(ent_func_dynwall, 4, 4);
             w.ints[2] = 1;
             w.state = 1;
             player(3, 2, 4, 4);
             Tee::run(4, 4, 1, 0, 1, 0, 0);
         },
         {},
         [] { EXPECT_EQ(Te::get(4, 4)->state, 1); },
         {}},
        {"a hostage in a closing wall dies; a floor wall makes players enter the tile anew",
         [] {
             watchhook("movetile");
             Te& w = ent(ent_func_dynwall, 4, 4);
             w.ints[1] = 4;
             w.state = 1;
             auto h = std::make_shared<Thostage>();
             h->id = 7;
             h->health = 100;
             h->tilex = h->tiley = 4;
             hostagelist.add(h);
             Tee::run(4, 4, 1, 0, 0, 0, 0);
             Tpl& p = player(3, 2, 4, 4);
             p.x = p.y = 4 * 32 + 16;
             Tee::run(4, 4, 1, 0, 0, 0, 0);
         },
         {"hook movetile 3 4 4"},
         [] {
             EXPECT_EQ(Tpl::get(3)->tilex, 4);
             EXPECT_EQ(Thostage::get(7), nullptr); // killed, out of the list
         },
         {{4, 4, 1}}},
        {"Trigger_Once fires once a round",
         [] {
             ent(ent_info_botnode, 1, 0, "a");
             ent(ent_trigger_once, 2, 0, "o", "a");
             Tee::run(2, 0, 1, 0, 1, 0, 0);
             Tee::run(2, 0, 1, 0, 1, 0, 0);
         },
         {sent(1, 0, 1)},
         [] {},
         {{1, 0, 1}}},
        {"a quiet breakable goes without debris, explosion or hook, and is still recorded",
         [] {
             watchhook("break");
             Te& b = ent(ent_env_breakable, 3, 3, "", "a");
             b.ints[3] = 1;
             ent(ent_info_botnode, 1, 0, "a");
             cfg::particles = 4;
             Tee::run(3, 3, 1, 1, 1, 0, 0);
             EXPECT_EQ(Te::get(3, 3), nullptr);
         },
         {sent(3, 3, 1)},
         [] {
             EXPECT_EQ(Te::get(1, 0)->state, 0);
             EXPECT_EQ(particlecount(), 0);
         },
         {{3, 3, 1}}},
        {"a breakable breaks with debris, explosion, hook and its own list",
         [] {
             watchhook("break");
             Te& b = ent(ent_env_breakable, 3, 3, "", "a");
             b.ints = {5, 0, 2, 1, 96, 40};
             ent(ent_info_botnode, 1, 0, "a");
             cfg::particles = 4;
             Tee::run(3, 3, 1, 0, 1, 0, 6);
         },
         {"explosion 112 112 96.0000000 40.0000000 0 0 0 1", "hook break 3 3 6", sent(3, 3, 1),
          sent(1, 0, 1)},
         [] {
             EXPECT_EQ(Te::get(3, 3), nullptr);
             EXPECT_EQ(oftype(25), 4); // the tile's four quarters fly apart
             EXPECT_EQ(oftype(9), 1);  // and it explodes
         },
         {{3, 3, 1}, {1, 0, 1}}},
        {"a breakable that its own blast breaks runs once, and its list fires once",
         [] {
             watchhook("break");
             Te& b = ent(ent_env_breakable, 3, 3, "b", "a");
             b.ints = {5, 10, 2, 1, 96, 40}; // health 10, the blast does 40
             ent(ent_info_botnode, 1, 0, "a");
             ent(ent_trigger_start, 0, 0, "", "b").triggerentities(1);
         },
         {"explosion 112 112 96.0000000 40.0000000 0 0 0 1", "hook break 3 3 0", sent(3, 3, 1),
          sent(1, 0, 1)},
         [] { EXPECT_EQ(Te::get(3, 3), nullptr); },
         {{3, 3, 1}, {1, 0, 1}}},
        {"a run on an empty tile still sends and records",
         [] { Tee::run(7, 7, 1, 0, 1, 0, 0); },
         {sent(7, 7, 1)},
         [] {},
         {{7, 7, 1}}},
        {"a state back to 0 removes the record",
         [] {
             ent(ent_info_botnode, 1, 0);
             Tee::run(1, 0, 1, 0, 0, 0, 0);
             Tee::run(1, 0, 1, 0, 0, 0, 0);
         },
         {},
         [] {},
         {}},
        {"a flag comes back with its message and fires its list",
         [] {
             ent(ent_info_ctf_flag, 2, 2, "", "a");
             ent(ent_info_botnode, 1, 0, "a");
             Tee::run(2, 2, 1, 0, 1, 0, 0);
             Tee::run(2, 2, 1, 0, 1, 0, 0);
         },
         {sent(2, 2, 1), sent(1, 0, 1), "centre Red Flag returned 255 25 0 5000", sent(2, 2, 0),
          sent(1, 0, 0)},
         [] {},
         {}},
        {"a domination point takes the state as its team",
         [] {
             Te& d = ent(ent_info_dom_point, 2, 2);
             Tee::run(2, 2, 2, 0, 1, 0, 0);
             EXPECT_EQ(d.ints[0], 2);
             Tee::run(2, 2, 0, 1, 0, 0, 0);
             EXPECT_EQ(d.ints[0], 0);
             EXPECT_EQ(d.state, 0);
         },
         {sent(2, 2, 2)},
         [] { EXPECT_GE(oftype(29), 1); },
         {}},
        {"an item spawner of the trigger kind spawns",
         [] {
             Te& i = ent(ent_env_item, 5, 6);
             i.ints = {32, 3};
             Tee::run(5, 6, 1, 0, 0, 0, 0);
         },
         {"sendtojoined 21 20 01 00 05 00 06 00 1"},
         [] {
             EXPECT_EQ(Te::get(5, 6)->state, 1);
             EXPECT_EQ(Titem::getattile(5, 6, 32), 1);
         },
         {{5, 6, 1}}},
        {"messages show for their seconds, held to the int range",
         [] {
             Te& c = ent(ent_func_message, 1, 1, "m");
             c.strs[0] = "hello";
             c.ints = {3, 0, 10, 20, 30};
             Te& t = ent(ent_func_message, 2, 1, "m");
             t.strs[0] = "there";
             t.ints = {INT_MAX, 1, 1, 2, 3};
             ent(ent_trigger_use, 0, 0, "", "m").triggerentities(0);
         },
         {"centre hello 10 20 30 3000", "chat there 1 2 3 2147483647"},
         [] {},
         {}},
        {"Env_Explode explodes and rests at 0",
         [] {
             ent(ent_env_explode, 0, 1).ints = {64, 50};
             Tee::run(0, 1, 1, 0, 1, 0, 0);
         },
         {"explosion 16 48 64.0000000 50.0000000 0 0 0 0", sent(0, 1, 0)},
         [] { EXPECT_EQ(oftype(9), 1); },
         {}},
        {"an NPC spawns with its health, linked to its entity, and says nothing",
         [] {
             ent(ent_env_npc, 2, 3).ints = {90, 2, 500};
             Tee::run(2, 3, 1, 0, 1, 0, 0);
         },
         {},
         [] {
             Tdo* o = dolist.get(1);
             ASSERT_NE(o, nullptr);
             EXPECT_EQ(o->health, 500);
             EXPECT_EQ(o->entity, (std::array<int, 3>{1, 2, 3}));
         },
         {}},
        {"a delay starts its timer, restarts it, and says nothing",
         [] {
             ent(ent_trigger_delay, 2, 3);
             clockms = 5000;
             Tee::run(2, 3, 1, 0, 1, 0, 0);
             const auto first = Te::get(2, 3)->timer;
             clockms = 7000;
             Tee::run(2, 3, 1, 0, 1, 0, 0);
             EXPECT_EQ(Te::get(2, 3)->timer, first);
         },
         {},
         [] {
             ASSERT_NE(Te::get(2, 3)->timer, nullptr);
             EXPECT_EQ(Te::get(2, 3)->timer->time, 7000);
             EXPECT_EQ(Te::get(2, 3)->state, 1);
         },
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        resetprocess();
        inittileclass();
        initentitytypes();
        initdotypes();
        initgamemodes();
        newmap(9, 9);
        startscripts();
        calllog::lines.clear();
        testing::clearhudqueues();
        watchsends();
        c.act();
        EXPECT_EQ(calls(), shownlast(c.expect));
        c.check();
        EXPECT_EQ(recorded(), c.record);
    }
}

TEST_F(Triggers, GameActions) {
    struct Action {
        int action;
        std::string str0;
        int pending;
        lines expect;
        int mode, delay;
    };
    const Action actions[] = {
        {0, "", 0, {centrenote(langline(578)), serverlinenote(20, "3")}, 3, 3000},
        {1, "", 0, {centrenote(langline(576)), serverlinenote(20, "1")}, 1, 5000},
        {2, "", 0, {centrenote(langline(577)), serverlinenote(20, "2")}, 2, 5000},
        {3, "0", 0, {centrenote(langline(580)), serverlinenote(20, "5")}, 5, 0},
        {3, "7", 0, {centrenote("Round Restart in 7 sec"), serverlinenote(2, "Round Restart in 7 sec")}, 5, 7000},
        {3, "-3000000", 0, {centrenote(langline(580)), serverlinenote(20, "5")}, 5, 0}, // no time to wait: at once
        {0, "", 1, {}, 1, 0},
        {3, "7", 2, {}, 2, 0},
        {4, "", 1, died({1}), 1, 0},
        // The VIP's death ends the round.
        {5, "", 0, joined({died({2, 3}), {centrenote(langline(581)), serverlinenote(20, "10")}}), 10, 5000},
        // The Terrorists out first: the other side has won before the VIP dies.
        {6, "", 0, joined({died({1}), {centrenote(langline(577)), serverlinenote(20, "2")}, died({2, 3})}), 2, 5000},
        {99, "", 0, {}, 0, 0},
    };
    for (const Action& a : actions) {
        SCOPED_TRACE(::testing::Message() << a.action << " " << a.str0);
        entlist.freeall();
        playerlist.freeall();
        player(1, 1, 0, 0);
        player(2, 2, 0, 0);
        player(3, 3, 0, 0);
        player(4, 0, 0, 0);
        player(5, 1, 0, 0).health = 0;
        roundendmode = a.pending;
        roundenddelay = 0;
        Te& g = ent(ent_func_gameaction, 1, 1);
        g.ints[0] = a.action;
        g.strs[0] = a.str0;
        calllog::lines.clear();
        testing::clearhudqueues();
        Tee::run(1, 1, 1, 0, 1, 0, 0);
        EXPECT_EQ(calls(), shownlast(a.expect));
        EXPECT_EQ(roundendmode, a.mode);
        EXPECT_EQ(roundenddelay, a.delay);
        EXPECT_EQ(recorded(), (std::vector<std::array<int, 3>>{}));
    }
    // A client leaves the rules to the host.
    hosting = 0;
    roundendmode = 0;
    Tee::run(1, 1, 1, 0, 1, 0, 0);
    EXPECT_EQ(roundendmode, 0);
}

TEST_F(Triggers, LoadMapActionChecksTheName) {
    files::writefile("maps/next.map", "x");
    cfg::sv_map = {"first", "first"};
    struct Load {
        std::string name;
        bool loads;
    };
    const Load loads[] = {
        {"nothere", false}, {"../maps/next", false}, {"/tmp/next", false}, {"", false}, {"next", true}};
    for (const Load& l : loads) {
        SCOPED_TRACE(l.name);
        entlist.freeall();
        Te& g = ent(ent_func_gameaction, 1, 1);
        g.ints[0] = 7;
        g.strs[0] = l.name;
        const size_t before = conlines.size();
        Tee::run(1, 1, 1, 0, 1, 0, 0);
        if (l.loads) {
            EXPECT_EQ(cfg::sv_map[0], "next");
            EXPECT_EQ(cfg::sv_map[1], "next");
            EXPECT_EQ(conlines.size(), before);
        } else {
            EXPECT_EQ(cfg::sv_map[0], "first");
            EXPECT_EQ(cfg::sv_map[1], "first");
            ASSERT_EQ(conlines.size(), before + 1);
            EXPECT_EQ(conlines.back(), color_red + "LOAD MAP: 'maps/" + l.name + ".map' does not exist");
        }
    }
}

// A map whose round start changes the map would load again and again: the
// lists of its first round start (the server start's reset and round 1)
// change no map, with a line; later rounds' starts and every other trigger do.
TEST_F(Triggers, AMapChangeAtTheMapsOwnStartIsRefused) {
    files::writefile("maps/next.map", "x");
    Te& g = ent(ent_func_gameaction, 1, 1, "go");
    g.ints[0] = 7;
    g.strs[0] = "next";
    ent(ent_trigger_start, 2, 2, "", "go");
    struct Step {
        int round;
        bool start; // fired by the round start's lists
        bool changes;
    };
    for (const Step& st : {Step{0, true, false}, Step{1, true, false}, Step{1, false, true}, Step{2, true, true}}) {
        SCOPED_TRACE(::testing::Message() << "round " << st.round << (st.start ? " start" : " trigger"));
        cfg::sv_map = {"first", "first"};
        mapchanging = 0;
        roundsplayed = st.round;
        conlines.clear();
        if (st.start)
            Tee::triggerstart();
        else
            Tee::run(1, 1, 1, 0, 1, 1, 0);
        EXPECT_EQ(cfg::sv_map[0], st.changes ? "next" : "first");
        EXPECT_EQ(cfg::sv_map[1], st.changes ? "next" : "first");
        EXPECT_EQ(lines(conlines.begin(), conlines.end()), st.changes ? lines{}
                                       : lines{color_orange + "LOAD MAP: change to 'next' refused while the map starts"});
    }
}

TEST_F(Triggers, CyclicChainsEndWithOneLine) {
    // Two domination points that name each other, and a flag naming itself.
    ent(ent_info_dom_point, 1, 1, "d1", "d2");
    ent(ent_info_dom_point, 2, 1, "d2", "d1");
    ent(ent_info_ctf_flag, 3, 1, "f", "f");
    ent(ent_trigger_use, 0, 0, "start", "d1").triggerentities(1);
    int runs = 0;
    for (const auto& l : calls()) runs += l.rfind("sendtojoined", 0) == 0 ? 1 : 0;
    EXPECT_EQ(runs, maxtriggerdepth);
    EXPECT_EQ(errorlines(), 1);
    EXPECT_EQ(conlines.back(), color_red + "ERROR: trigger chain deeper than 64 lists stopped at 'd2'");
    // The next chain is counted afresh.
    Tee::run(3, 1, 1, 0, 1, 0, 0);
    runs = 0;
    for (const auto& l : calls()) runs += l.rfind("sendtojoined", 0) == 0 ? 1 : 0;
    EXPECT_EQ(runs, maxtriggerdepth + 1); // the first run and the 64 lists after it
    EXPECT_EQ(errorlines(), 2);
}

// Lists that fan out: two flags a level over 40 levels, each naming both
// flags of the next, would run 2^40 entities. A chain ends after
// 1024 runs in all, with one line, at the map's start too.
TEST_F(Triggers, WideChainsEndWithOneLine) {
    for (int level = 0; level < 40; ++level)
        for (int x : {0, 1})
            ent(ent_info_ctf_flag, x, level, std::string("l").append(std::to_string(level)),
                std::string("l").append(std::to_string(level + 1)));
    ent(ent_trigger_start, 5, 5, "", "l0");
    ent(ent_trigger_use, 6, 6, "", "l0").triggerentities(1);
    int runs = 0;
    for (const auto& l : calls()) runs += l.rfind("sendtojoined", 0) == 0 ? 1 : 0;
    EXPECT_EQ(runs, 1024); // the runs of one chain at most
    EXPECT_EQ(errorlines(), 1);
    EXPECT_EQ(conlines.back(), color_red + "ERROR: trigger chain of more than 1024 runs stopped at 'l36'");
    // The round start's chain is cut alike, and counted afresh.
    Tee::triggerstart();
    EXPECT_EQ(errorlines(), 2);
}

TEST_F(Triggers, QueuedEntitiesFireAtTheNextUpdate) {
    // An object that a queued entity's list destroys queues its own entity,
    // which fires only at the update after.
    dotkind[3] = 1;
    ent(ent_info_botnode, 1, 0, "x");
    ent(ent_info_botnode, 8, 8, "", "bld");
    ent(ent_env_building, 5, 5, "bld");
    ent(ent_info_botnode, 6, 6, "", "x");
    auto o = std::make_shared<Tdo>();
    o->id = 9;
    o->typ = 3;
    o->x = o->y = 160;
    o->entity = {1, 6, 6};
    watchhook("objectkill");
    dolist.add(o);
    Ted::add(*Te::get(8, 8));
    ASSERT_EQ(triggerqueue.size(), 1u);
    Te::draw(640, 480, 2);
    EXPECT_EQ(calls(), (lines{"hook objectkill 9 0", "sendtojoined 23 09 00 1", sent(5, 5, 1)}));
    EXPECT_EQ(triggerqueue.size(), 1u);
    EXPECT_EQ(Te::get(1, 0)->state, 0);
    Te::draw(640, 480, 0);
    EXPECT_EQ(calls(), (lines{sent(1, 0, 1)}));
    EXPECT_TRUE(triggerqueue.empty());
    // An entity that left the list stays queued, untouched.
    Ted::add(*Te::get(6, 6));
    Te::free(6, 6);
    Te::draw(640, 480, 1);
    EXPECT_EQ(triggerqueue.size(), 1u);
    EXPECT_TRUE(calls().empty());
}

TEST_F(Triggers, BuildingsSpawnAndGo) {
    dotname[4] = "Wall";
    watchhook("objectkill");
    dotkind[4] = 1;
    Te& b = ent(ent_env_building, 2, 2);
    b.ints = {4, 2, 90};
    b.state = 1;
    Tee::run(2, 2, 1, 0, 0, 0, 0); // back to 0: the building comes
    EXPECT_TRUE(calls().empty());
    ASSERT_NE(dolist.get(1), nullptr);
    EXPECT_EQ(dolist.get(1)->team, 2);
    EXPECT_EQ(dolist.get(1)->rot, 90.0f);
    Tee::run(2, 2, 1, 0, 0, 0, 0); // 1: the building on the tile goes
    EXPECT_EQ(calls(), (lines{"hook objectkill 1 0", "sendtojoined 23 01 00 1"}));
    EXPECT_TRUE(dolist.empty());
    b.ints[0] = 49; // no such type
    Tee::run(2, 2, 1, 0, 0, 0, 0);
    EXPECT_TRUE(calls().empty());
}

// Runs at once make at most 256 buildings and NPCs: a map whose round start
// fires 300 of them (from one Trigger_Start, or from two naming half each)
// gets 256 and one line; the other runs of the lists go on, and the next
// chain makes objects again.
TEST_F(Triggers, RunsAtOnceMakeBoundedBuildingsAndNPCs) {
    struct Case {
        std::string what;
        int typ;
        std::vector<std::string> starts; // the Trigger_Start lists
        size_t after;                    // objects once a use fires "m"
        size_t lines;
    };
    const Case cases[] = {
        // The use takes the 256 buildings and makes the 44 refused ones.
        {"buildings, one list", ent_env_building, {"m,flag"}, 44, 1},
        {"NPCs, one list", ent_env_npc, {"m,flag"}, 512, 2},
        {"NPCs, two lists", ent_env_npc, {"m", "n,flag"}, 406, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        resetprocess();
        inittileclass();
        initentitytypes();
        initdotypes();
        dotname[4] = "Wall II"; // without the language's texts
        newmap(19, 19);
        startscripts();
        hosting = 1;
        for (int i = 0; i < 300; ++i) {
            Te& e = ent(c.typ, i % 20, i / 20, c.starts.size() == 2 && i >= 150 ? "n" : "m");
            if (c.typ == ent_env_building) {
                e.ints = {4, 1, 0};
                e.state = 1; // the run brings it back to 0: the building comes
            } else {
                e.ints = {0, 1, 0};
            }
        }
        ent(ent_info_ctf_flag, 0, 19, "flag");
        for (size_t i = 0; i < c.starts.size(); ++i) ent(ent_trigger_start, 19, int(19 - i), "", c.starts[i]);
        conlines.clear();
        Tee::triggerstart();
        EXPECT_EQ(dolist.size(), size_t(maxtriggerobjects));
        EXPECT_EQ(std::vector<std::string>(conlines.begin(), conlines.end()),
                  std::vector<std::string>{color_red +
                                           "ERROR: triggers made more than 256 buildings and NPCs at once, "
                                           "stopped at '" +
                                           std::string(c.starts.size() == 2 ? "n" : "m") + "'"});
        EXPECT_EQ(Te::get(0, 19)->state, 1); // the list went on past the cut
        // A refused building run changed nothing.
        if (c.typ == ent_env_building) {
            EXPECT_EQ(Te::get(19, 14)->state, 1);
        }
        // The next chain is counted afresh.
        ent(ent_trigger_use, 5, 18, "", "m").triggerentities(1);
        EXPECT_EQ(dolist.size(), c.after);
        EXPECT_EQ(conlines.size(), c.lines);
    }
}

// The lists of many Trigger_Starts run at once: 1200 runs from three lists
// end at 1024 in all, with one line.
TEST_F(Triggers, TheRoundStartsListsAreBoundedTogether) {
    newmap(39, 39);
    hosting = 1;
    for (int i = 0; i < 1200; ++i) ent(ent_info_ctf_flag, i % 40, i / 40, std::string("g").append(std::to_string(i / 400)));
    for (int s = 0; s < 3; ++s)
        ent(ent_trigger_start, s, 39, "s" + std::to_string(s), "g" + std::to_string(s));
    conlines.clear();
    Tee::triggerstart();
    int ran = 0;
    entlist.each([&](Te& e) { ran += e.state; });
    EXPECT_EQ(ran, 1024);
    EXPECT_EQ(
        std::vector<std::string>(conlines.begin(), conlines.end()),
        std::vector<std::string>{color_red + "ERROR: trigger chain of more than 1024 runs stopped at 's2'"});
}

} // namespace
} // namespace fw::testing
