// The use key, the spray, the flashlight and the name change on the host and
// on a client: what each finds, checks, changes and sends, the bytes of
// their messages, their hooks and what hostile values leave alone.
#include "base/state.h"
#include "core/lang.h"
#include "core/media.h"
#include "core/settings.h"
#include "core/svsettings.h"
#include "game/dynobj.h"
#include "game/hostages.h"
#include "game/items.h"
#include "game/player.h"
#include "hud/gamemenu.h"
#include "platform/audio.h"
#include "rules/actions.h"
#include "rules/combatfixture.h"
#include "rules/round.h"
#include "support/calllog.h"
#include "support/hookscript.h"
#include "support/hudqueues.h"
#include "world/entities.h"
#include "world/map.h"
#include "world/particles.h"
#include "support/nonfinite.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <deque>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace fw::testing {
namespace {


// Tests with a table of cases call SetUp again for each case, so a hostage, button or bomb placed
// for one is not there for the next. What the actions do is read from the notes in calllog::lines,
// which the helpers below take out kind by kind.
class RoundsActions : public CombatFixture {
  protected:
    void SetUp() override {
        CombatFixture::SetUp();
        // Texts 639 and 640 are the refusal and the deferral of a rename, 641 the middle of the
        // line that announces one. The renaming tests compare them word for word.
        langtexts[639] = "no more";
        langtexts[640] = "later";
        langtexts[641] = "is now";
        cfg::mp_flashlight = {1, 1};
        startscripts();
        // The name hook is not watched here, so a test that expects its notes calls
        // watchhook("name") itself. The log is emptied last, to drop what the setup noted.
        for (const char* h : {"use", "usebutton", "spray", "flashlight"}) watchhook(h);
        calllog::lines.clear();
        testing::clearhudqueues();
    }

    // The notes of one kind made since the last look at that kind: the
    // host's messages to everybody, a client's to the server, a hook's calls.
    static lines take(const std::string& start) {
        // Sorts the log into matches and the rest, keeping the order in both, and puts the rest
        // back. Looking at one kind therefore leaves the others for a later check, and a second
        // look at the same kind finds just what came since.
        lines out;
        std::deque<std::string> rest;
        for (std::string& l : calllog::lines) {
            if (l.rfind(start, 0) == 0)
                out.push_back(l);
            else
                rest.push_back(l);
        }
        calllog::lines.swap(rest);
        return out;
    }
    static lines sent() { return take("sendtojoined "); }
    static lines toserver() { return take("sendtoserver "); }
    // The space after the name matters: without it, asking for "use" would also take the notes of
    // "usebutton".
    static lines hooks(const std::string& name) { return take("hook " + name + " "); }

    // Builds the expected note with the wire writer itself, so a comparison with it checks the
    // values and not the layout. The layout is held by the tests that spell out the bytes.
    static std::string use26(int id, int mode, int a, int b, int c) {
        return joinednote(fw::wire::write(fw::wire::use{id, mode, a, b, c}), 1);
    }

    static Thostage& hostage(int id, float x, float y, int follow = 0) {
        Thostage* h = Thostage::add(0, id);
        h->x = x;
        h->y = y;
        h->follow = follow;
        return *h;
    }
    // A use button on the tile with its team rule and minimum interval.
    static Te& button(int tx, int ty, int rule = 0, int interval = 0) {
        // Rule 0 admits both teams but no spectator, 1 Terrorists, 2 Counter-Terrorists and the
        // VIP; the tests use 7 as a rule that admits nobody. The interval counts in the
        // milliseconds of clockms.
        return entityat(ent_trigger_use, tx, ty, {0, 0, rule, interval});
    }
    static void plantedbomb(int tx, int ty) {
        // A defuse needs both halves, the item on the tile and the running bomb state. One case
        // takes the state away again to show that the item alone is not enough.
        Titem::add(-1, 63, tx, ty);
        bombstate = bomb_planted;
    }
    static Tdo& supply(int typ, int tx, int ty, int owner) {
        // The object has id 7 whatever its type, which is how the hostile values test finds it
        // again. Its owner is set afterwards, as the menu and the entry are for the owner alone.
        Tdo& o = objectat(7, typ, tx, ty, 1);
        o.player = owner;
        return o;
    }

    // A short sound in place of `slot`, and whether any sound was mixed
    // since the last look.
    void listen(audio::SoundPtr& slot, const Tpl& p) {
        // The sound is 64 samples long and heard() mixes 256 frames, so one look plays it to its
        // end and the next is silent unless something new started. The view is placed so that the
        // player is 320 px and 240 px in from its corner.
        auto s = std::make_shared<audio::Sound>();
        s->pcm.assign(64, 3000);
        s->rate = 44100;
        slot = s;
        cfg::volume = 100;
        viewx = int(p.x) - 320;
        viewy = int(p.y) - 240;
    }
    static bool heard() {
        // The buffer holds two values for each of the 256 frames and starts at zero, so a single
        // value other than zero proves that something was mixed. Looking uses the sound up: call
        // this once for each expectation.
        std::vector<int16_t> out(2 * 256, 0);
        audio::test_mix(out.data(), 256);
        for (int16_t v : out)
            if (v != 0) return true;
        return false;
    }

    // Counts over all layers. With several matches `last` ends on the one visited last, and
    // without a match it is left as it was, so the caller sets it to nullptr first. The pointer is
    // good only while that particle lives.
    static int particlesoftype(int typ, const Tp** last = nullptr) {
        int n = 0;
        for (auto& layer : plists)
            layer.each([&](Tp& p) {
                if (p.typ == typ) {
                    ++n;
                    if (last != nullptr) *last = &p;
                }
            });
        return n;
    }
};

// ---- The use key ---------------------------------------------------------------

// The player stands at (100, 112), tile (3, 3), facing right: the points
// ahead are at x 100, 116 and 132, on tiles 3, 3 and 4.
TEST_F(RoundsActions, TheUseKeyTakesTheFirstThingAheadByPriority) {
    // mode, a, b and c are what the key must find, as everybody is told: 0 nothing, 1 a hostage
    // follows, 2 he stops, 3 a defuse, 100 a button. For a hostage a is his id; for a defuse a is
    // 1 with a kit, and b and c are the tile.
    struct Case {
        const char* what;
        int team;
        float rot;
        std::function<void()> place;
        int mode, a, b, c;
        const char* button; // the usebutton hook's arguments, "" none
        int proc;
    };
    // Tiles are 32 px wide, so x 116 is on tile 3 and x 132 on tile 4, where the 90 degree cases
    // have their button. Tile 5 begins at x 160, out of reach of the last point.
    const Case cases[] = {
        {"a hostage at 20 px before the button behind it", 2, 90,
         [] {
             hostage(5, 120, 112);
             button(4, 3);
         },
         1, 5, 1, 0, "", 0},
        {"a hostage that follows the player stops", 2, 90, [] { hostage(5, 120, 112, 1).used = 1; }, 2, 5, 1,
         0, "", 0},
        {"a Terrorist uses no hostage", 1, 90, [] { hostage(5, 120, 112); }, 0, 0, 0, 0, "", 0},
        {"a button 32 px ahead", 2, 90, [] { button(4, 3); }, 100, 0, 4, 3, "1 4 3", 0},
        {"a button for Terrorists refuses a Counter-Terrorist", 2, 90, [] { button(4, 3, 1); }, 0, 0, 0, 0,
         "", 0},
        {"a button for the team-2 side admits the VIP", 3, 90, [] { button(4, 3, 2); }, 100, 0, 4, 3, "1 4 3",
         0},
        {"a button with a rule of its own admits nobody", 2, 90, [] { button(4, 3, 7); }, 0, 0, 0, 0, "", 0},
        {"a pressed button is not pressed again", 2, 90, [] { button(4, 3).state = 1; }, 0, 0, 0, 0, "", 0},
        {"the planted bomb without a kit", 2, 90, [] { plantedbomb(4, 3); }, 3, 0, 4, 3, "", 2},
        {"the planted bomb with a kit", 2, 90,
         [] {
             plantedbomb(4, 3);
             Tpl::get(1)->defuse = 1;
         },
         3, 1, 4, 3, "", 3},
        {"a bomb item without a countdown", 2, 90,
         [] {
             plantedbomb(4, 3);
             bombstate = bomb_none;
         },
         0, 0, 0, 0, "", 0},
        {"a Terrorist defuses nothing", 1, 90, [] { plantedbomb(4, 3); }, 0, 0, 0, 0, "", 0},
        {"nothing beyond 32 px", 2, 90, [] { button(5, 3); }, 0, 0, 0, 0, "", 0},
        {"a facing that is no number looks at the own tile only", 2, nan, [] { button(4, 3); }, 0, 0, 0, 0,
         "", 0},
        {"an infinite facing still finds the own tile", 2, inf, [] { button(3, 3); }, 100, 0, 3, 3, "1 3 3",
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        player(1, c.team, 100, 112).rot = c.rot;
        // Placing comes after the player is made, because the case with a kit gives it to player
        // 1. The log is cleared after that, so that the notes below come from the use key alone.
        c.place();
        calllog::lines.clear();
        testing::clearhudqueues();
        // A last argument of 1 is the key pressed on this machine, and mode 0 leaves it to use()
        // to look for something. With 0 the call stands for a message that came in, with its
        // target already named.
        use(1, 0, 0, 0, 0, 1);
        EXPECT_EQ(hooks("usebutton"),
                  c.button[0] ? lines{std::string("hook usebutton ") + c.button} : lines{});
        // A press that finds nothing is still told to everybody, as mode 0, and still reaches the
        // use hook.
        EXPECT_EQ(sent(), lines{use26(1, c.mode, c.a, c.b, c.c)});
        EXPECT_EQ(hooks("use"), lines{"hook use 1 " + std::to_string(c.mode) + " " + std::to_string(c.a) +
                                      " " + std::to_string(c.b) + " " + std::to_string(c.c)});
        EXPECT_EQ(Tpl::get(1)->proc, c.proc);
        // Just the cases with a hostage get here. He follows after mode 1, while after mode 2 he
        // must have gone from 1 back to 0, and for the Terrorist he must have stayed at 0.
        if (Thostage* h = Thostage::get(5)) {
            EXPECT_EQ(h->follow, c.mode == 1 ? 1 : 0);
        }
    }
}

// The player at (106, 112) asks from a client; tile (4, 3)'s centre is 38 px
// away, tile (5, 3)'s 70 px.
TEST_F(RoundsActions, TheHostChecksAClientsUseAgainstItsOwnWorld) {
    // The first mode, a, b and c are the client's request, the second set the host's answer. They
    // differ where the host knows better: the answer is built from its own world and not copied
    // from the request.
    struct Case {
        const char* what;
        std::function<void()> place;
        int mode, a, b, c;
        bool accepted;
        int smode, sa, sb, sc; // what everybody is told
    };
    // A hostage 60 px away is within reach and one 70 px away is not. The button is listed as not
    // accepted because a client's press is told to nobody; the next test shows by the hook that it
    // does take place.
    const Case cases[] = {
        {"a defuse at 38 px", [] { plantedbomb(4, 3); }, 3, 0, 4, 3, true, 3, 1, 4, 3},
        {"a defuse at 70 px", [] { plantedbomb(5, 3); }, 3, 0, 5, 3, false, 0, 0, 0, 0},
        {"a defuse where no bomb lies", [] { plantedbomb(5, 3); }, 3, 0, 4, 3, false, 0, 0, 0, 0},
        {"a hostage 60 px away follows", [] { hostage(5, 166, 112); }, 1, 5, 0, 0, true, 1, 5, 1, 0},
        {"a hostage 70 px away stays", [] { hostage(5, 176, 112); }, 1, 5, 0, 0, false, 0, 0, 0, 0},
        {"asking a follower to follow stops it", [] { hostage(5, 130, 112, 1).used = 1; }, 1, 5, 0, 0, true,
         2, 5, 1, 0},
        {"a button at 38 px", [] { button(4, 3); }, 100, 0, 4, 3, false, 0, 0, 0, 0},
        {"an own supply's entry", [] { supply(9, 4, 3, 1); }, 150, 3, 4, 3, true, 150, 3, 4, 3},
        {"another's supply", [] { supply(9, 4, 3, 2); }, 150, 3, 4, 3, false, 0, 0, 0, 0},
        {"an entry beyond 9", [] { supply(15, 4, 3, 1); }, 150, 10, 4, 3, false, 0, 0, 0, 0},
        {"a supply at 70 px", [] { supply(9, 5, 3, 1); }, 150, 3, 5, 3, false, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        Tpl& p = joined(1, 2, 106, 112);
        // The host knows of a kit while the requests to defuse say a = 0. The accepted one must be
        // answered with a = 1 and run with proc 3, so the host goes by its own record.
        p.defuse = 1;
        c.place();
        calllog::lines.clear();
        testing::clearhudqueues();
        use(1, c.mode, c.a, c.b, c.c, 0);
        EXPECT_EQ(sent(), c.accepted ? lines{use26(1, c.smode, c.sa, c.sb, c.sc)} : lines{});
        // The use hook hears refused requests too, then with the client's own values. After an
        // accepted one it gets the host's answer: a request of 1, 5, 0, 0 for a hostage who
        // already follows arrives as 2, 5, 1, 0.
        const int hm = c.accepted ? c.smode : c.mode, ha = c.accepted ? c.sa : c.a;
        const int hb = c.accepted ? c.sb : c.b, hc = c.accepted ? c.sc : c.c;
        EXPECT_EQ(hooks("use"), lines{"hook use 1 " + std::to_string(hm) + " " + std::to_string(ha) + " " +
                                      std::to_string(hb) + " " + std::to_string(hc)});
        EXPECT_EQ(Tpl::get(1)->proc, c.accepted && c.mode == 3 ? 3 : 0);
    }
}

// Nothing is sent for a client's press, whether it works or not, so the usebutton hook is the one
// sign of it. The spectator stands near enough and the rule is 0, and he is refused all the same.
TEST_F(RoundsActions, AButtonObeysItsTeamAndReachForClients) {
    struct Case {
        const char* what;
        int team, rule, tx;
        bool pressed;
    };
    const Case cases[] = {
        {"at 38 px", 2, 0, 4, true},        {"at 70 px", 2, 0, 5, false},
        {"for Terrorists", 2, 1, 4, false}, {"for the team-2 side", 2, 2, 4, true},
        {"a spectator", 0, 0, 4, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        joined(1, c.team, 106, 112);
        button(c.tx, 3, c.rule);
        calllog::lines.clear();
        testing::clearhudqueues();
        use(1, 100, 0, c.tx, 3, 0);
        EXPECT_EQ(hooks("usebutton"),
                  c.pressed ? lines{"hook usebutton 1 " + std::to_string(c.tx) + " 3"} : lines{});
        EXPECT_EQ(sent(), lines{});
    }
}

// The minimum interval holds for the host's own player and for clients alike.
TEST_F(RoundsActions, AButtonsMinimumIntervalHoldsForEveryAsker) {
    // One player serves both ways of asking: his point 32 px ahead is x 138, on tile 4, and as a
    // client he is 38 px from that tile's centre.
    Tpl& p = joined(1, 2, 106, 112);
    p.rot = 90;
    button(4, 3, 0, 1000);
    const int start = clockms;
    struct Step {
        int after;
        bool local;
        bool pressed;
    };
    // The press at 0 blocks until 999 and the one at 1000 succeeds, so the limit itself is
    // allowed. Refused attempts do not start the wait anew: had the one at 500 done so, 1000 would
    // fail. The press at 1000 then counts for 1500, 1999 and 2000, whoever asks.
    const Step steps[] = {
        {0, true, true},     {500, false, false},  {999, true, false}, {1000, false, true},
        {1500, true, false}, {1999, false, false}, {2000, true, true},
    };
    // No SetUp between the steps: the button has to remember its last press from one to the next.
    for (const Step& s : steps) {
        SCOPED_TRACE(s.after);
        clockms = start + s.after;
        calllog::lines.clear();
        testing::clearhudqueues();
        if (s.local)
            use(1, 0, 0, 0, 0, 1);
        else
            use(1, 100, 0, 4, 3, 0);
        EXPECT_EQ(hooks("usebutton").size(), s.pressed ? 1u : 0u);
    }
}

TEST_F(RoundsActions, OnesOwnSupplyOpensItsMenuAndSendsNothing) {
    struct Case {
        int typ, owner, menu;
    };
    // Of the player's own objects, types 9 and 15 have a menu and type 13 has none. An object of
    // type 9 that belongs to player 2 opens nothing.
    const Case cases[] = {{9, 1, 61}, {15, 1, 62}, {9, 2, 0}, {13, 1, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typ * 10 + c.owner);
        SetUp();
        Tpl& p = player(1, 1, 100, 112);
        p.rot = 90;
        localplayer = &p;
        supply(c.typ, 4, 3, c.owner);
        // The menu starts at 10, which is none of the expected ones, so a menu left alone can be
        // told from one that was opened.
        hudmenu.menu = 10;
        calllog::lines.clear();
        testing::clearhudqueues();
        use(1, 0, 0, 0, 0, 1);
        if (c.menu != 0) {
            EXPECT_EQ(hudmenu.menu, c.menu);
            EXPECT_EQ(menuopen, 1);
            // The supply's tile is kept along with the menu, because a choice names its supply by
            // tile, as the use with mode 150 further down does.
            EXPECT_EQ(usetilex, 4);
            EXPECT_EQ(usetiley, 3);
            // Opening the menu is not yet a use: neither the message nor the hook comes until an
            // entry is chosen. Where no menu opens, the press goes out as an ordinary one that
            // found nothing.
            EXPECT_EQ(sent(), lines{});
            EXPECT_EQ(hooks("use"), lines{});
        } else {
            EXPECT_EQ(hudmenu.menu, 10);
            EXPECT_EQ(menuopen, 0);
            EXPECT_EQ(sent(), lines{use26(1, 0, 0, 0, 0)});
        }
    }
    // The menu's choice, made on the host, sets the supply's entry.
    SetUp();
    localplayer = &player(1, 1, 100, 112);
    Tdo& o = supply(9, 4, 3, 1);
    calllog::lines.clear();
    testing::clearhudqueues();
    use(1, 150, 2, 4, 3, 1);
    EXPECT_EQ(o.mode, 2);
    EXPECT_EQ(sent(), lines{use26(1, 150, 2, 4, 3)});
}

TEST_F(RoundsActions, AClientAsksTheServerAndReplaysItsAnswer) {
    hosting = 0;
    Tpl& p = player(1, 2, 100, 112);
    p.rot = 90;
    Thostage& h = hostage(5, 120, 112);
    // The hostage is the server's to move.
    use(1, 0, 0, 0, 0, 1);
    // After 1A come the mode in one byte, a in four and b and c in two each, low byte first, so
    // hostage 5 reads 05 00 00 00. The player's id is left out, unlike in the host's message.
    EXPECT_EQ(toserver(), lines{"sendtoserver 1A 01 05 00 00 00 00 00 00 00 1"});
    EXPECT_EQ(h.follow, 0);
    // The server's answer: it follows, and the reward was paid there.
    use(1, 1, 5, 1, 0, 0);
    EXPECT_EQ(h.follow, 1);
    EXPECT_EQ(h.used, 1);
    EXPECT_EQ(p.money, 0);
    use(1, 2, 5, 1, 0, 0);
    EXPECT_EQ(h.follow, 0);

    // The defuse starts here at once and again when the server says so.
    Thostage::freeall();
    // The hostage has to go first: at 20 px he would be found before the bomb.
    plantedbomb(4, 3);
    p.defuse = 1;
    calllog::lines.clear();
    testing::clearhudqueues();
    use(1, 0, 0, 0, 0, 1);
    EXPECT_EQ(p.proc, 3);
    EXPECT_EQ(toserver(), lines{"sendtoserver 1A 03 01 00 00 00 04 00 03 00 1"});
    // Back to 0, so that the second start can be seen. The answer says a = 0 and proc becomes 2
    // although the client has a kit, so the server's word overrides what the client chose for
    // itself.
    p.proc = 0;
    use(1, 3, 0, 4, 3, 0);
    EXPECT_EQ(p.proc, 2);

    // A supply menu's choice goes to the server; its answer sets the entry.
    Tdo& o = supply(9, 6, 6, 1);
    calllog::lines.clear();
    testing::clearhudqueues();
    use(1, 150, 4, 6, 6, 1);
    // 96 is mode 150 in hexadecimal. The supply on tile (6, 6) is well over 100 px from the
    // player, and the choice is still sent, then applied when it comes back: checking the distance
    // is left to the host.
    EXPECT_EQ(toserver(), lines{"sendtoserver 1A 96 04 00 00 00 06 00 06 00 1"});
    EXPECT_EQ(o.mode, 0);
    use(1, 150, 4, 6, 6, 0);
    EXPECT_EQ(o.mode, 4);
    // A client never presses buttons on its own.
    button(7, 7);
    use(1, 100, 0, 7, 7, 0);
    EXPECT_EQ(hooks("usebutton"), lines{});
}

// ---- The spray -----------------------------------------------------------------

TEST_F(RoundsActions, ASprayWaitsTwentySecondsAndShowsThePalettesColour) {
    Tpl& p = joined(1, 1, 100, 112);
    p.spraycol = 2;
    listen(snd_sprayer, p);
    spray(1, 0, 0, 5, 1);
    // The position and colour passed with a local spray are not used. The spot is the corner of
    // the player's tile, 100 / 32 = 3 and 3 * 32 = 96, hexadecimal 60, and the colour is his own
    // spraycol 2 and not the 5 passed in.
    EXPECT_EQ(sent(), lines{"sendtojoined 1C 01 00 60 00 60 00 02 1"});
    EXPECT_EQ(hooks("spray"), lines{"hook spray 1"});
    EXPECT_EQ(p.spraytimer, 20);
    EXPECT_TRUE(heard());
    const Tp* logo = nullptr;
    ASSERT_EQ(particlesoftype(15, &logo), 1);
    EXPECT_EQ(logo->x, 96);
    EXPECT_EQ(logo->y, 96);
    EXPECT_EQ(logo->col[0], 0);
    EXPECT_EQ(logo->col[1], 166);
    EXPECT_EQ(logo->col[2], 255);
    // Five seconds later the timer still runs.
    p.spraytimer = 15;
    // Both ways in are tried, the key and a client's message, and the running timer must stop both
    // without a message, hook, particle or sound.
    spray(1, 0, 0, 5, 1);
    spray(1, 96, 96, 5, 0);
    EXPECT_EQ(sent(), lines{});
    EXPECT_EQ(hooks("spray"), lines{});
    EXPECT_EQ(particlesoftype(15), 1);
    EXPECT_FALSE(heard());
    p.spraytimer = 0;
    spray(1, 0, 0, 5, 1);
    EXPECT_EQ(sent().size(), 1u);
}

TEST_F(RoundsActions, AClientsSprayStaysNearItsPlayerInThePalette) {
    struct Case {
        const char* what;
        int x, y, colour;
        const char* bytes;
    };
    // A position near enough is kept as sent, 110 and 150 being 6E and 96, and not moved to a tile
    // corner. At 65 px on either axis the spray is still made, but at the corner of the player's
    // tile, (96, 96). Colours are held to 0 to 7, so 255 becomes 7 and -3 becomes 0.
    const Case cases[] = {
        {"near", 110, 150, 4, "1C 01 00 6E 00 96 00 04"},
        {"65 px away on x", 165, 112, 4, "1C 01 00 60 00 60 00 04"},
        {"65 px away on y", 100, 177, 4, "1C 01 00 60 00 60 00 04"},
        {"a colour beyond the palette", 100, 112, 255, "1C 01 00 64 00 70 00 07"},
        {"a colour below it", 100, 112, -3, "1C 01 00 64 00 70 00 00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        joined(1, 2, 100, 112);
        calllog::lines.clear();
        testing::clearhudqueues();
        spray(1, c.x, c.y, c.colour, 0);
        EXPECT_EQ(sent(), lines{"sendtojoined " + std::string(c.bytes) + " 1"});
    }
}

TEST_F(RoundsActions, AZombiesSprayHealsTheWoundedZombiesAroundHim) {
    cfg::sv_gamemode = {4, 4};
    cfg::gore = 1;
    Tpl& z = joined(1, 1, 100, 112);
    z.health = 50;
    struct Near {
        int id, team;
        float x;
        int health, healed;
    };
    // The sprayer himself gains 20 and the others in reach 10. Player 3 would come to 105 and
    // stops at 100; player 4, at 76 px, is too far away. Player 6 is near and of the right team,
    // but a heal must not bring back the dead.
    const Near near[] = {
        {2, 1, 150, 50, 60},  // 50 px
        {3, 1, 170, 95, 100}, // 70 px, capped at his maximum
        {4, 1, 176, 50, 50},  // 76 px
        {5, 2, 110, 50, 50},  // a human
        {6, 1, 110, 0, 0},    // dead
    };
    for (const Near& n : near) player(n.id, n.team, n.x, 112).health = n.health;
    listen(snd_zmspray, z);
    calllog::lines.clear();
    testing::clearhudqueues();
    spray(1, 0, 0, 3, 1);
    EXPECT_EQ(z.health, 70);
    for (const Near& n : near) EXPECT_EQ(Tpl::get(n.id)->health, n.healed) << n.id;
    // A zombie waits 10 seconds instead of 20, and leaves a particle of type 24 in place of the
    // logo's 15.
    EXPECT_EQ(z.spraytimer, 10);
    EXPECT_TRUE(heard());
    EXPECT_EQ(particlesoftype(15), 0);
    EXPECT_EQ(particlesoftype(24), 1);
    // At his own position, not his tile's corner.
    EXPECT_EQ(calls("sendtojoined 1C"), lines{"sendtojoined 1C 01 00 64 00 70 00 00 1"});

    // A client shows the spray without healing anybody.
    SetUp();
    // The second SetUp may have put the game mode back, so it is set again. The client starts its
    // timer and sends its request at once, but health stays as it is until the host says
    // otherwise.
    cfg::sv_gamemode = {4, 4};
    hosting = 0;
    player(1, 1, 100, 112).health = 50;
    player(2, 1, 120, 112).health = 50;
    spray(1, 0, 0, 0, 1);
    EXPECT_EQ(Tpl::get(1)->health, 50);
    EXPECT_EQ(Tpl::get(2)->health, 50);
    EXPECT_EQ(Tpl::get(1)->spraytimer, 10);
    EXPECT_EQ(toserver(), lines{"sendtoserver 1C 00 64 00 70 00 00 1"});
}

// ---- The flashlight --------------------------------------------------------------

TEST_F(RoundsActions, TheFlashlightSwitchesOnlyWhereItIsAllowed) {
    struct Case {
        const char* what;
        int team, gamemode, allowed, health, before, state;
        int after;
        bool sound, sent;
    };
    // A refused switch leaves no trace at all. One to the state he already has is told and reaches
    // the hook, but makes no sound. Team 1 is refused in mode 4, while team 2 keeps its flashlight
    // there.
    const Case cases[] = {
        {"on", 2, 0, 1, 100, 0, 1, 1, true, true},
        {"off", 2, 0, 1, 100, 1, 0, 0, true, true},
        {"the same state: no sound, still told", 2, 0, 1, 100, 1, 1, 1, false, true},
        {"a zombie", 1, 4, 1, 100, 0, 1, 0, false, false},
        {"a human among zombies", 2, 4, 1, 100, 0, 1, 1, true, true},
        {"not allowed on the server", 2, 0, 0, 100, 0, 1, 0, false, false},
        {"a dead player", 2, 0, 1, 0, 0, 1, 0, false, false},
        {"a spectator", 0, 0, 1, 100, 0, 1, 0, false, false},
        {"a state that is no switch", 2, 0, 1, 100, 0, 2, 0, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        // The casts are needed because braces do not allow an int that is not a constant to be
        // narrowed to uint8_t.
        cfg::sv_gamemode = {uint8_t(c.gamemode), uint8_t(c.gamemode)};
        cfg::mp_flashlight = {c.allowed, c.allowed};
        Tpl& p = joined(1, c.team, 100, 112);
        p.health = c.health;
        p.flashlight = c.before;
        listen(snd_flashlight, p);
        calllog::lines.clear();
        testing::clearhudqueues();
        flashlight(1, c.state, 0);
        EXPECT_EQ(p.flashlight, c.after);
        EXPECT_EQ(heard(), c.sound);
        // The states in the table have one digit, so decimal and hexadecimal look the same and a
        // leading 0 completes the byte.
        const std::string bytes = "39 01 0" + std::to_string(c.state);
        EXPECT_EQ(sent(), c.sent ? lines{"sendtojoined " + bytes + " 1"} : lines{});
        EXPECT_EQ(hooks("flashlight"),
                  c.sent ? lines{"hook flashlight 1 " + std::to_string(c.state)} : lines{});
    }
}

TEST_F(RoundsActions, AClientsFlashlightWaitsForTheServer) {
    hosting = 0;
    Tpl& p = player(1, 2, 100, 112);
    listen(snd_flashlight, p);
    flashlight(1, 1, 1);
    // The request carries the state without a player id. Light and sound wait for the answer, and
    // showing the answer sends nothing back, or the two sides would keep calling each other.
    EXPECT_EQ(toserver(), lines{"sendtoserver 39 01 1"});
    EXPECT_EQ(p.flashlight, 0);
    EXPECT_FALSE(heard());
    flashlight(1, 1, 0);
    EXPECT_EQ(p.flashlight, 1);
    EXPECT_TRUE(heard());
    EXPECT_EQ(toserver(), lines{});
}

// ---- Renaming ----------------------------------------------------------------

TEST_F(RoundsActions, AJoinedPlayerRenamesOncePerRound) {
    watchhook("name");
    Tpl& p = joined(2, 1, 100, 112);
    p.name = "Alpha";
    joined(3, 2, 200, 112).name = "Neo";
    calllog::lines.clear();
    testing::clearhudqueues();
    // Taken by player 3, so he is "Neo 2".
    setname(2, "  Neo  ", 0, 0);
    // Spaces at both ends are cut before the name is compared with the others. The hook already
    // gets the final name "Neo 2", and it comes before the message and the chat line, so it can
    // still refuse. In the message 02 is the player and 05 the length of the name.
    EXPECT_EQ(p.name, "Neo 2");
    EXPECT_EQ(p.namechanges, 1);
    EXPECT_EQ(calls(), (lines{"hook name 2 Alpha Neo 2", "sendtojoined EE 02 05 4E 65 6F 20 32 1",
                              "chat Alpha is now Neo 2 255 220 0 10000"}));
    // A second rename in the round is answered with 255.
    setname(2, "Trinity", 0, 0);
    EXPECT_EQ(p.name, "Neo 2");
    // FF stands where the player's id would be, with an empty name after it, and goes to the asker
    // alone.
    EXPECT_EQ(calls(), lines{"sendtoplayer 2 EE FF 00 1"});
    // The same name again does nothing at all.
    setname(2, " Neo 2", 0, 0);
    // A name equal to the present one ends the call before the limit is looked at; otherwise this
    // would bring another refusal.
    EXPECT_EQ(calls(), lines{});
    // A script's rename is never held back.
    setname(2, "Trinity", 1, 1);
    // The last argument of 1 lifts the limit, but the rename is counted like the others.
    EXPECT_EQ(p.name, "Trinity");
    EXPECT_EQ(p.namechanges, 2);
}

TEST_F(RoundsActions, TheRenameLineShowsBothNamesInThePlayersChatColour) {
    struct Case {
        const char* what;
        int host, team;
        int rgb[3];
    };
    const Case cases[] = {
        {"a Terrorist on the host", 1, 1, {255, 25, 0}},
        {"a Counter-Terrorist on a client", 0, 2, {50, 150, 255}},
        {"a spectator", 1, 0, {255, 220, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        hosting = c.host;
        // This loop does without SetUp, so the player and the chat lines of the case before are
        // removed by hand. Otherwise the line looked at below might be an old one.
        playerlist.freeall();
        testing::clearhudqueues();
        Tpl& p = c.host == 1 ? joined(2, c.team, 100, 112) : player(2, c.team, 100, 112);
        p.name = "Alpha";
        setname(2, "Neo", 0, 1);
        ASSERT_EQ(hudchatlist.size(), 1u);
        const Thud_msg* line = nullptr;
        hudchatlist.each([&](Thud_msg& e) { line = &e; });
        const Thud_msg& m = *line;
        EXPECT_EQ(m.txt[0], "Alpha");
        EXPECT_EQ(m.txt[2], "Neo");
        // Parts 0 and 2 are the old and the new name, part 1 the text between them. The text keeps
        // 255, 220, 0 for every team, which is also the spectator's colour, so just the first two
        // cases can tell the parts apart.
        for (int part : {0, 2}) {
            EXPECT_EQ(m.r[part], c.rgb[0]) << part;
            EXPECT_EQ(m.g[part], c.rgb[1]) << part;
            EXPECT_EQ(m.b[part], c.rgb[2]) << part;
        }
        EXPECT_EQ(m.r[1], 255);
        EXPECT_EQ(m.g[1], 220);
        EXPECT_EQ(m.b[1], 0);
    }
}

TEST_F(RoundsActions, ADeadPlayersRenameWaitsUntilHeLives) {
    Tpl& p = joined(2, 1, 100, 112);
    p.name = "Alpha";
    p.health = 0;
    setname(2, "Neo", 0, 0);
    EXPECT_EQ(p.name, "Alpha");
    EXPECT_EQ(p.namechangeto, "Neo");
    // FE in place of the id tells the client that the rename is put off, where FF would mean
    // refused. The wanted name waits in namechangeto.
    EXPECT_EQ(calls(), lines{"sendtoplayer 2 EE FE 00 1"});
    // The player update applies it once he lives.
    p.health = 100;
    // The waiting name itself is passed in, and setname empties that field on the way. The name
    // must still arrive whole, so it may not be read from the field after the clearing.
    setname(2, p.namechangeto, 1, 1);
    EXPECT_EQ(p.name, "Neo");
    EXPECT_EQ(p.namechangeto, "");
    EXPECT_EQ(sent(), lines{"sendtojoined EE 02 03 4E 65 6F 1"});
}

TEST_F(RoundsActions, TheHostsOwnPlayerSeesTheRefusalsOnHisScreen) {
    Tpl& p = player(1, 1, 100, 112);
    p.name = "Alpha";
    localplayer = &p;
    p.namechanges = 1;
    setname(1, "Neo", 1, 0);
    // The host's own player gets text 639 or 640 on the screen in place of the FF or FE message.
    // All notes are compared, so this also shows that nothing was sent.
    EXPECT_EQ(calls(), lines{"centre no more 255 0 0 5000"});
    p.namechanges = 0;
    p.health = 0;
    setname(1, "Neo", 1, 0);
    EXPECT_EQ(calls(), lines{"centre later 255 220 0 5000"});
    EXPECT_EQ(p.namechangeto, "Neo");
}

TEST_F(RoundsActions, TheNameHookCanRefuseSilently) {
    // The hook's arguments are the id, the old name and the new one, so select(3, ...) begins with
    // the new name. Returning 1 refuses it.
    watchhook("name", "if select(3, ...) == 'Smith' then return 1 end");
    Tpl& p = joined(2, 1, 100, 112);
    p.name = "Alpha";
    setname(2, "Smith", 0, 0);
    EXPECT_EQ(p.name, "Alpha");
    // A refused name does not use up the round's one rename, which is why "Neo" is accepted right
    // after it.
    EXPECT_EQ(p.namechanges, 0);
    EXPECT_EQ(calls(), lines{"hook name 2 Alpha Smith"});
    setname(2, "Neo", 0, 0);
    EXPECT_EQ(p.name, "Neo");
}

TEST_F(RoundsActions, AClientAsksForANameAndShowsTheServersRenames) {
    hosting = 0;
    Tpl& p = player(1, 1, 100, 112);
    p.name = "Alpha";
    setname(1, "  Neo ", 1, 0);
    // The name is trimmed before it is sent, so its length is 03. The client's own copy stays
    // "Alpha" until the server answers.
    EXPECT_EQ(calls(), lines{"sendtoserver EE 03 4E 65 6F 1"});
    EXPECT_EQ(p.name, "Alpha");
    // The server's rename, cut to 100 characters.
    const std::string longname(300, 'x');
    setname(1, longname, 0, 0);
    EXPECT_EQ(p.name, std::string(100, 'x'));
    EXPECT_EQ(calls(), lines{"chat Alpha is now " + std::string(100, 'x') + " 255 220 0 10000"});
    // Told again, nothing changes and nothing is shown.
    setname(1, longname, 0, 0);
    // The name is cut to 100 characters before it is compared. Comparing all 300 would find a
    // difference each time and show the line again.
    EXPECT_EQ(calls(), lines{});
    // The server's refusal and deferral.
    setname(255, "", 0, 0);
    setname(254, "", 0, 0);
    // 255 and 254 are no players here but the FF and FE of the host's two notices, and they must
    // leave the name alone.
    EXPECT_EQ(calls(), (lines{"centre no more 255 0 0 5000", "centre later 255 220 0 5000"}));
    EXPECT_EQ(p.name, std::string(100, 'x'));
}

// ---- The messages' bytes -------------------------------------------------------------

TEST_F(RoundsActions, TheMessagesBytesBothWays) {
    // From the host.
    Tpl& p = joined(1, 2, 100, 112);
    p.rot = 90;
    p.name = "Alpha";
    hostage(5, 120, 112);
    use(1, 0, 0, 0, 0, 1);
    p.spraycol = 6;
    spray(1, 0, 0, 0, 1);
    flashlight(1, 1, 1);
    setname(1, "Neo", 1, 0);
    // After the message number the host puts the id of the player concerned, 01 here. The client's
    // messages below leave it out and are otherwise laid out alike.
    EXPECT_EQ(sent(), (lines{"sendtojoined 1A 01 01 05 00 00 00 01 00 00 00 1",
                             "sendtojoined 1C 01 00 60 00 60 00 06 1", "sendtojoined 39 01 01 1",
                             "sendtojoined EE 01 03 4E 65 6F 1"}));
    // From a client.
    SetUp();
    hosting = 0;
    Tpl& q = player(1, 2, 100, 112);
    q.rot = 90;
    q.spraycol = 6;
    hostage(5, 120, 112);
    use(1, 0, 0, 0, 0, 1);
    spray(1, 0, 0, 0, 1);
    flashlight(1, 1, 1);
    setname(1, "Neo", 1, 0);
    EXPECT_EQ(toserver(),
              (lines{"sendtoserver 1A 01 05 00 00 00 00 00 00 00 1", "sendtoserver 1C 00 60 00 60 00 06 1",
                     "sendtoserver 39 01 1", "sendtoserver EE 03 4E 65 6F 1"}));
}

// ---- Freed players ------------------------------------------------------------

// A hook that removes the player it is told about: the action stops there,
// sends nothing about him and touches nothing of his.
TEST_F(RoundsActions, AHookThatRemovesThePlayerEndsTheAction) {
    struct Case {
        const char* hook;
        std::function<void()> act;
    };
    // The button is tried from the key and from a client's message, as the hook is called on both
    // ways and each must notice that the player is gone.
    const Case cases[] = {
        {"usebutton",
         [] {
             button(4, 3);
             use(1, 0, 0, 0, 0, 1);
         }},
        {"usebutton",
         [] {
             button(4, 3);
             use(1, 100, 0, 4, 3, 0);
         }},
        {"spray", [] { spray(1, 0, 0, 0, 1); }},
        {"flashlight", [] { flashlight(1, 1, 0); }},
        {"name", [] { setname(1, "Neo", 0, 0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hook);
        SetUp();
        watchhook("name");
        const std::string hook = c.hook;
        // The plain watcher is removed before the one that acts is put in, so that a call is noted
        // once and the count of 1 below holds. This is also why the name hook was watched first:
        // there must be something to free.
        ASSERT_EQ(luastring("freehook('" + hook + "', 'watch_" + hook + "')", 0, 0), 0);
        watchhook(c.hook, "act('leave')", "leave", [] { Tpl::free(1); });
        Tpl& p = joined(1, 2, 106, 112);
        p.rot = 90;
        calllog::lines.clear();
        testing::clearhudqueues();
        c.act();
        // The hook freed the player, so p refers to nothing from here on and must not be used. The
        // use hook has to stay silent too, though it would normally follow usebutton.
        EXPECT_EQ(Tpl::get(1), nullptr);
        EXPECT_EQ(hooks(c.hook).size(), 1u);
        EXPECT_EQ(sent(), lines{});
        EXPECT_EQ(hooks("use"), lines{});
    }
}

// ---- Hostile values ----------------------------------------------------------------

// Ids, modes, tiles, colours and positions from peers and scripts: nothing
// crashes, nothing is read outside the map, nothing changes and nothing is
// told.
TEST_F(RoundsActions, HostileValuesChangeNothing) {
    const int ids[] = {0, 33, 255, -1, INT_MIN};
    // These are used in turn as tile, hostage id, supply entry and flashlight state, and none of
    // them is valid in the place where it is tried.
    const int values[] = {INT_MIN, -1, 20, 256, 65535, INT_MAX};
    for (int side = 0; side < 2; ++side) {
        SCOPED_TRACE(side == 0 ? "host" : "client");
        SetUp();
        hosting = side == 0 ? 1 : 0;
        Tpl& p = joined(1, 2, 100, 112);
        p.name = "Alpha";
        localplayer = &p;
        // The hostage is 20 px away, and the button and the supply are on the player's own tile.
        // All are in reach, so it is the bad value and not the distance that has to stop a
        // request.
        hostage(5, 120, 112);
        button(3, 3);
        supply(9, 3, 3, 1);
        for (int id : ids) {
            use(id, 0, 0, 0, 0, 1);
            use(id, 1, 5, 0, 0, 0);
            spray(id, 100, 112, 0, 0);
            flashlight(id, 1, 0);
            setname(id, "Neo", 0, 0);
        }
        for (int mode : {0, 4, 99, 101, 149, 151, 255, -1, INT_MAX})
            for (int v : values) use(1, mode, v, v, v, 0);
        for (int v : values) {
            use(1, 1, v, 0, 0, 0);
            // Here a is 1, a defuse with a kit, which is why the client ends with proc 3 below. On
            // the host no bomb is planted, so it refuses.
            use(1, 3, 1, v, 3, 0);
            use(1, 3, 1, 3, v, 0);
            use(1, 100, 0, v, v, 0);
            use(1, 150, 3, v, 3, 0);
            use(1, 150, v, 3, 3, 0);
            flashlight(1, v, 0);
        }
        // Notes of the plain use hook may be among these, since it hears refused requests as well.
        // Messages and pressed buttons may not.
        const lines noted = calls();
        for (const std::string& l : noted) {
            EXPECT_EQ(l.rfind("sendto", 0), std::string::npos) << l;
            EXPECT_EQ(l.rfind("hook usebutton", 0), std::string::npos) << l;
        }
        EXPECT_EQ(p.name, "Alpha");
        // A client takes the server's word for a defuse, wherever the bomb is.
        EXPECT_EQ(p.proc, side == 0 ? 0 : 3);
        EXPECT_EQ(p.flashlight, 0);
        EXPECT_EQ(Thostage::get(5)->follow, 0);
        EXPECT_EQ(Tdo::get(7)->mode, 0);
        EXPECT_EQ(hudmenu.menu, 10);

        // Positions and facings that are no numbers.
        for (float bad : {nan, inf, -inf, 3e38f}) {
            // 3e38 is a number, but far beyond what an int can hold, so turning it into a tile
            // needs the same care as nan. The spray timer is cleared each time, or the wait could
            // end the spray before it looks at the position.
            p.x = p.y = p.rot = bad;
            p.spraytimer = 0;
            use(1, 0, 0, 0, 0, 1);
            if (side == 0) {
                // The host measures the asker's distance to each.
                use(1, 1, 5, 0, 0, 0);
                use(1, 3, 1, 3, 3, 0);
                use(1, 100, 0, 3, 3, 0);
                use(1, 150, 2, 3, 3, 0);
            }
            // The largest and smallest int are passed because a plain int subtraction of the
            // player's position could overflow with them.
            spray(1, INT_MAX, INT_MIN, 255, 0);
            spray(1, 0, 0, 255, 1);
        }
        // Messages are not checked in this part, just that no button was pressed and that hostage
        // and supply are as before.
        EXPECT_EQ(hooks("usebutton"), lines{});
        EXPECT_EQ(Thostage::get(5)->follow, 0);
        EXPECT_EQ(Tdo::get(7)->mode, 0);
    }
}

} // namespace
} // namespace fw::testing
