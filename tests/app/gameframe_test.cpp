// The game frame as a table: the flags that hold when it starts, and the
// steps it runs in which order, seen through its step observer. The scene's
// own steps are left out here (scene_test.cpp looks at them).
#include "core/console_fixture.h"
#include "support/scenesetup.h"
#include "support/sendwatch.h"

#include "app/gameframe.h"
#include "core/keys.h"
#include "game/itemtable.h"
#include "game/tween.h"
#include "gui/optionswindow.h"
#include "gui/window.h"
#include "hud/gamemenu.h"
#include "hud/gamewindows.h"
#include "hud/hud.h"
#include "rules/buy.h"
#include "rules/round.h"
#include "platform/gfx.h"
#include "platform/input.h"
#include "support/calllog.h"
#include "world/freemap.h"
#include "world/map.h"

#include <SDL.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace fw::testing {
namespace {

// Names of the steps of the latest frame, in the order gameframe reported them. observe appends to
// it, and frame() empties it before each run, so the tests read one frame at a time.
std::vector<std::string> seen;

void observe(const char* step) {
    seen.emplace_back(step);
}

class GameFrame : public ConsoleTest {
  protected:
    // The order matters: the base fixture goes first, then the observer, the key names and the key
    // state, which the bind tests need before they call parsecmd or frame(). Loops over cases call
    // this again by hand after resetprocess, so it must be repeatable.
    void SetUp() override {
        ConsoleTest::SetUp();
        seen.clear();
        test_framestepobserver = observe;
        initkeynames();
        // Reads the fixture's keys map at the moment of the call, so a test may press a key after
        // SetUp. A code that is not in the map counts as idle, and find keeps the lookup from
        // adding it.
        test_bindstate = [this](int code) {
            auto it = keys.find(code);
            return it == keys.end() ? 0 : it->second;
        };
        gamestate = gs_game;
        // A test command that leaves the game as "retry" does on a client.
        regcmd("testleave", [](const std::string&) {
            // Pulls the player, the map and the game state away while gameframe is still running,
            // so a step that went on afterwards would work on a null localplayer.
            localplayer = nullptr;
            gamestate = gs_menu;
            freemap();
            flushinput(1);
        });
        regcmd("testcount", [this](const std::string&) {
            counted += 1;
            // autobuyrunning is back at 0 once the frame is over, so its value has to be caught
            // from inside the command.
            running = autobuyrunning;
        });
        // This and testrefill replace the queue while the frame is executing one of its entries,
        // which makes an index or reference taken before the command stale.
        regcmd("testempty", [](const std::string&) { autobuyqueue.clear(); });
        regcmd("testrefill", [](const std::string&) { autobuyqueue = {"testcount"}; });
    }
    void TearDown() override {
        seen.clear();
        ConsoleTest::TearDown();
    }

  public:
    // Public because the setup lambdas in the case tables call it through a GameFrame&. Those
    // lambdas sit in a class derived from this one, where protected access through a base
    // reference does not compile.
    Tpl& living() {
        Tpl& p = addplayer(1, 1, 100);
        localplayer = &p;
        return p;
    }

  protected:
    // One game frame; its steps without the scene's.
    std::vector<std::string> frame() {
        seen.clear();
        gameframe();
        std::vector<std::string> out;
        // True between "drawgame" and "chatinput". Clearing it before the push and setting it
        // after keeps both of these names and drops what lies between them: drawgame, a, b,
        // chatinput becomes drawgame, chatinput. A frame that reported no chatinput would lose
        // everything after drawgame.
        bool scene = false;
        for (const std::string& s : seen) {
            if (s == "chatinput") scene = false;
            if (!scene) out.push_back(s);
            if (s == "drawgame") scene = true;
        }
        return out;
    }

    std::map<int, int> keys; // key code -> 0 idle, 1 pressed, 2 held
    int counted = 0;
    int running = 0;
};

// Tells only whether the step occurred, not where or how often. Tests that care about the order
// compare the whole vector.
bool has(const std::vector<std::string>& steps, const std::string& step) {
    return std::find(steps.begin(), steps.end(), step) != steps.end();
}

// Sets the flags for as many steps as one frame can show together and compares the full list, so
// an extra, missing or moved step fails here. The table in the next test only looks for single
// names.
TEST_F(GameFrame, ALivingHostRunsEveryStepInOrder) {
    living();
    hosting = 1;
    roundlive = 1;
    heldattack = 1;
    heldattack2 = 2;
    pressuse = 1;
    secondtick = 1;
    secondcount = 15; // divisible by 3 and by 5
    tweenlist.make();
    const std::vector<std::string> want = {"roundtimer",      "Tbind.check", "Ttween.update", "drawgame",
                                           "chatinput",       "localaim",    "localmove",     "sendmoves",
                                           "setcamera",       "attackkey",   "attack2",       "use",
                                           "drawhud",         "vorxserver",  "transferpump",  "updatebots",
                                           "Tban.updatetemp", "Tban.reload", "vorxlogin"};
    EXPECT_EQ(frame(), want);
    EXPECT_EQ(localalive, 1);
    // The HUD let go of the held keys.
    EXPECT_EQ(heldattack + heldattack2 + pressuse, 0);
}

TEST_F(GameFrame, FlagsChooseTheSteps) {
    struct Case {
        const char* what;
        std::function<void(GameFrame&)> setup;
        // Steps that must occur and steps that must not; a step named in neither list is not
        // checked.
        std::vector<std::string> with, without;
    };
    const Case cases[] = {
        {"map change: the scene, the HUD and the host's services, no movement",
         [](GameFrame& t) {
             t.living();
             hosting = 1;
             mapchanging = 1;
             // The held attack and the waiting rebuy would each cause a step in a normal frame, so
             // their absence is due to the map change and not to idle input.
             heldattack = 1;
             rebuy = 1;
             rebuylist = {5};
         },
         {"drawgame", "drawhud", "vorxserver", "clientmapchange"},
         {"localaim", "sendmoves", "attackkey", "buy", "specnext"}},
        {"leaving: no bind check, the disconnect last",
         [](GameFrame& t) {
             t.living();
             leavegame = 1;
         },
         {"roundtimer", "drawgame", "disconnect"},
         {"Tbind.check", "clientmapchange"}},
        {"an open menu with the options shown keeps the binds out",
         [](GameFrame&) {
             // The binds are held back by the two together, the open menu and a visible options
             // window; the next case has the menu alone and the binds run.
             menuopen = 1;
             optionswin = Tgui_win::Create("", 200, 10, 430, 460);
             optionswin->visible = 1;
         },
         {"drawgame"},
         {"Tbind.check"}},
        {"an open menu without the option dialogs lets the binds run",
         [](GameFrame&) { menuopen = 1; },
         {"Tbind.check"},
         {}},
        {"freeze time: aim but no movement, no secondary attack, no use",
         [](GameFrame& t) {
             t.living();
             roundlive = 0;
             // The freeze is still on because the phase timer was reset just now and 5 seconds
             // have to pass. The secondary attack and use are requested below so that their
             // absence means something.
             cfg::mp_freezetime[1] = 5; // just begun
             phasetimer.reset(0);
             heldattack2 = 1;
             pressuse = 1;
         },
         {"localaim", "sendmoves", "setcamera"},
         {"localmove", "attack2", "use"}},
        {"a client runs none of the host's services",
         [](GameFrame& t) { t.living(); },
         {"vorxlogin"},
         {"vorxserver", "transferpump", "updatebots"}},
        {"ban timers only on their seconds",
         [](GameFrame&) {
             hosting = 1;
             secondtick = 1;
             // 10 is divisible by 5 but not by 3: the ban reload runs and the update of the
             // temporary bans does not. With 15, as in the test above, both run.
             secondcount = 10;
         },
         {"Tban.reload"},
         {"Tban.updatetemp"}},
        {"releasing attack while planting stops the plant",
         [](GameFrame& t) { t.living().proc = 1; },
         {"bombplant"},
         {"attackkey", "bombevent"}},
        {"holding attack while planting goes on planting",
         [](GameFrame& t) {
             t.living().proc = 1;
             heldattack = 1;
         },
         {"attackkey"},
         {"bombplant"}},
        {"releasing use while defusing aborts the defuse",
         [](GameFrame& t) { t.living().proc = 2; },
         {"bombevent"},
         {"bombplant"}},
        {"no planted bomb aborts the defuse too",
         [](GameFrame& t) {
             t.living().proc = 3;
             // Use is held, so only the missing bomb can be the reason for the abort.
             helduse = 1;
             bombstate = bomb_none;
         },
         {"bombevent"},
         {}},
        {"holding use with the bomb planted goes on defusing",
         [](GameFrame& t) {
             t.living().proc = 2;
             helduse = 1;
             bombstate = bomb_planted;
             bombtimer.reset(0); // just planted: far from its explosion
         },
         {},
         {"bombevent"}},
        {"a dead player spectates",
         [](GameFrame& t) {
             // localplayer stays set with no health, so the frame has to go by health and not by
             // the pointer to choose spectating.
             t.living().health = 0;
             cfg::sv_specmode[1] = 1;
         },
         {"specnext", "sendmoves"},
         {"localaim", "attackkey"}},
    };
    for (const Case& c : cases) {
        // The cases leave flags such as hosting and mapchanging behind. The reset takes them away
        // together with the hooks, so SetUp has to follow it. The fixture's own members, keys and
        // counted, are touched by neither.
        resetprocess();
        SetUp();
        c.setup(*this);
        const std::vector<std::string> steps = frame();
        for (const std::string& s : c.with) EXPECT_TRUE(has(steps, s)) << c.what << ": " << s;
        for (const std::string& s : c.without) EXPECT_FALSE(has(steps, s)) << c.what << ": " << s;
        EXPECT_EQ(steps.front(), "roundtimer") << c.what;
    }
}

// The case table sees only that a step was reported; this looks at the player, whose proc must
// have gone from 2 to 0 within the same frame, as use is not held.
TEST_F(GameFrame, TheDefuseAbortStopsTheDefuseFirst) {
    Tpl& me = living();
    me.proc = 2;
    frame();
    EXPECT_EQ(me.proc, 0);
}

// No local player exists in these cases. Mode 0 forces view 0, even with somebody to follow. Mode
// 2 turns the free camera, view 1, into following, view 2. Mode 1 keeps view 1, starts from 0 with
// following, and brings an unknown view such as 7 back to 1. setcamera runs only when there is a
// player to follow.
TEST_F(GameFrame, TheSpectatorCameraFollowsTheServersSpecMode) {
    struct Case {
        int allowed;  // sv_specmode in force
        int view;     // specview before the frame
        bool follow;  // a player with specid exists
        int wantview; // specview after it
        std::vector<std::string> steps;
    };
    const Case cases[] = {
        {0, 2, true, 0, {"sendmoves"}},
        {2, 1, true, 2, {"specnext", "setcamera", "sendmoves"}},
        {1, 0, false, 2, {"specnext", "sendmoves"}},
        {1, 1, false, 1, {"sendmoves"}},
        {1, 7, false, 1, {"sendmoves"}},
    };
    for (const Case& c : cases) {
        resetprocess();
        SetUp();
        cfg::sv_specmode[1] = static_cast<uint8_t>(c.allowed);
        specview = c.view;
        if (c.follow) {
            addplayer(4, 2, 100).x = 1000;
            specid = 4;
        }
        viewx = 50;
        viewy = 60;
        std::vector<std::string> steps = frame();
        // The steps strictly between chatinput and drawhud, which is where the camera is handled.
        // Both names must be present, in this order, for the range to be valid.
        std::vector<std::string> middle(std::find(steps.begin(), steps.end(), "chatinput") + 1,
                                        std::find(steps.begin(), steps.end(), "drawhud"));
        EXPECT_EQ(specview, c.wantview) << c.allowed << " " << c.view;
        EXPECT_EQ(middle, c.steps) << c.allowed << " " << c.view;
        if (c.allowed == 0) {
            // Nothing of the map is in view.
            EXPECT_EQ(viewx, -100000);
            // The view was at 50, 60 before the frame, so these values come from the frame itself.
            EXPECT_EQ(viewy, -100000);
        }
    }
}

TEST_F(GameFrame, TheFreeCameraMovesWithTheMovementKeys) {
    cfg::sv_specmode[1] = 1;
    specview = 1;
    // The middle of the view stays over the map: x from -320 to the map's
    // width less 320, y from -240 to its height less 240.
    const int right = (mapwidth + 1) * 32 - 320, bottom = (mapheight + 1) * 32 - 240;
    // Starting 20 short of the limit leaves room for a full step of 10, so the first frame shows
    // the speed and not the clamp.
    viewx = right - 20;
    viewy = bottom - 20;
    heldright = 1;
    heldback = 1;
    frame();
    EXPECT_EQ(viewx, right - 10);
    EXPECT_EQ(viewy, bottom - 10);
    // The right and back keys of the frame before must have no more say: one step left from right
    // - 10 gives right - 20.
    heldleft = 1;
    heldforward = 1;
    frame();
    EXPECT_EQ(viewx, right - 20);
    EXPECT_EQ(viewy, bottom - 20);
    // However far it was, it comes back over the map.
    viewx = 2147483640;
    // Both values lie within 10 of the ends of a 32 bit int, so a step added before the clamp
    // could overflow: 2147483640 + 10 is more than 2147483647.
    viewy = -2147483640;
    heldright = 1;
    frame();
    EXPECT_EQ(viewx, right);
    EXPECT_EQ(viewy, -240);
    // A camera waiting for the team choice also runs the automatic camera.
    teammenupending = 1;
    EXPECT_TRUE(has(frame(), "speccamera"));
}

// Only server mode 1 during a game lets the command switch: 0 goes to 1, 1 to 2 and 2 back to 1.
// In the other modes, and in the menu, the view stays as it was.
TEST_F(GameFrame, SpecmodeSwitchesBetweenFreeCameraAndFollowing) {
    struct Case {
        int state, allowed, before, after;
    };
    const Case cases[] = {
        {gs_game, 1, 0, 1}, {gs_game, 1, 1, 2}, {gs_game, 1, 2, 1},
        {gs_game, 0, 2, 2}, {gs_game, 2, 2, 2}, {gs_menu, 1, 1, 1},
    };
    for (const Case& c : cases) {
        gamestate = c.state;
        cfg::sv_specmode[1] = static_cast<uint8_t>(c.allowed);
        specview = c.before;
        parsecmd("specmode");
        EXPECT_EQ(specview, c.after) << c.state << " " << c.allowed << " " << c.before;
    }
    // The command prints nothing, also where it changes nothing.
    EXPECT_TRUE(lines().empty());
}

TEST_F(GameFrame, AutobuyRunsBeforeRebuyOneEntryAFrame) {
    living();
    autobuyactive = 1;
    autobuyqueue = {"", "testcount", "testcount"};
    rebuy = 1;
    rebuylist = {0, 5, 7};
    struct Want {
        int counted;
        bool bought;
        int autobuy, rebuying;
    };
    // One row for each frame. Frame 1 passes over the blank entry and runs the first testcount,
    // frame 2 runs the second, and frame 3 finds nothing left and ends the autobuy. Only then does
    // the rebuy start: frame 4 skips the 0 and buys 5, frame 5 buys 7, and frame 6 ends it.
    const Want want[] = {{1, false, 1, 1}, {2, false, 1, 1}, {2, false, 0, 1},
                         {2, true, 0, 1},  {2, true, 0, 1},  {2, false, 0, 0}};
    for (const Want& w : want) {
        const std::vector<std::string> steps = frame();
        EXPECT_EQ(counted, w.counted);
        EXPECT_EQ(has(steps, "buy"), w.bought);
        EXPECT_EQ(autobuyactive, w.autobuy);
        EXPECT_EQ(rebuy, w.rebuying);
    }
    EXPECT_EQ(running, 1); // the line ran as an autobuy
    EXPECT_EQ(autobuyrunning, 0);
    // Used entries are blanked and not erased, so both lists keep their length of three.
    EXPECT_EQ(autobuyqueue, (std::vector<std::string>{"", "", ""}));
    EXPECT_EQ(rebuylist, (std::vector<int>{0, 0, 0}));
}

// A purchase waiting for the server's answer (state 2) holds both queues;
// the answer lets the replay go on with the next entry.
TEST_F(GameFrame, AWaitingPurchaseHoldsBothQueuesUntilItsAnswer) {
    struct Case {
        int autobuy, rebuying;
    };
    // The first two cases have the autobuy waiting, the last two the rebuy. {2, 1} and {1, 2} show
    // that one waiting queue also holds the other, which would be ready to go on.
    const Case cases[] = {{2, 0}, {2, 1}, {0, 2}, {1, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.autobuy) + " " + std::to_string(c.rebuying));
        // Each case adds player 1 again through living(), so the one from the case before has to
        // go first.
        playerlist.freeall();
        living();
        autobuyactive = c.autobuy;
        rebuy = c.rebuying;
        autobuyqueue = {"testcount"};
        rebuylist = {5};
        const std::vector<std::string> steps = frame();
        EXPECT_FALSE(has(steps, "autobuy"));
        EXPECT_FALSE(has(steps, "buy"));
        EXPECT_EQ(counted, 0);
        EXPECT_EQ(autobuyactive, c.autobuy);
        EXPECT_EQ(rebuy, c.rebuying);
        EXPECT_EQ(autobuyqueue, std::vector<std::string>{"testcount"});
        EXPECT_EQ(rebuylist, std::vector<int>{5});
    }

    // A client's rebuy through the real purchase: one request, then nothing
    // until the server answers.
    defineitems();
    playerlist.freeall();
    Tpl& p = living();
    p.money = 16000;
    autobuyactive = 0;
    rebuy = 1;
    // Three frames run on this list: the first asks for 30 and waits, the second does nothing, and
    // the third asks for 57 once the answer has come.
    rebuylist = {30, 57};
    testing::watchsendtoserver();
    calllog::lines.clear();
    frame();
    EXPECT_EQ(rebuy, 2);
    frame();
    EXPECT_EQ(rebuylist, (std::vector<int>{0, 57}));
    // Plays the server's answer for item 30, which takes rebuy from 2, waiting, back to 1, ready.
    buy(1, 30, 13500, 0, 1);
    EXPECT_EQ(rebuy, 1);
    frame();
    EXPECT_EQ(rebuy, 2);
    EXPECT_EQ(rebuylist, (std::vector<int>{0, 0}));
    std::vector<std::string> asked;
    for (const std::string& l : calllog::lines)
        if (l.rfind("sendtoserver 17 ", 0) == 0) asked.push_back(l);
    // The item numbers are logged in hexadecimal: 30 is 1E and 57 is 39. Exactly two requests show
    // that the waiting frame sent none.
    EXPECT_EQ(asked, (std::vector<std::string>{"sendtoserver 17 1E 01 1", "sendtoserver 17 39 01 1"}));
}

TEST_F(GameFrame, AQueuedCommandMayEmptyOrRefillTheQueue) {
    living();
    autobuyactive = 1;
    autobuyqueue = {"testempty", "testcount"};
    frame();
    // testempty sat at index 0 of a queue that no longer has one, so blanking the entry after the
    // command would write outside the vector. The next frame finds the empty queue and ends the
    // autobuy, and testcount never runs.
    EXPECT_TRUE(autobuyqueue.empty());
    frame();
    EXPECT_EQ(autobuyactive, 0);
    EXPECT_EQ(counted, 0);

    // A refilled queue keeps its new first entry: nothing empties it by
    // the old index.
    autobuyactive = 1;
    autobuyqueue = {"testrefill", "testcount"};
    frame();
    // The new entry sits at the same index as the command that put it there. It must come through
    // this frame unblanked and run in the next one.
    EXPECT_EQ(autobuyqueue, std::vector<std::string>{"testcount"});
    frame();
    EXPECT_EQ(counted, 1);
}

TEST_F(GameFrame, ABoundCommandThatLeavesTheGameEndsTheFrame) {
    living();
    hosting = 1;
    heldattack = 1;
    parsecmd("bind F5 testleave");
    // 116 is the key code of F5, and 1 means pressed in this frame.
    keys[116] = 1;
    // hosting and heldattack are set so that the host's services and the attack would follow if
    // the frame did not stop after the bind check.
    EXPECT_EQ(frame(), (std::vector<std::string>{"roundtimer", "Tbind.check", "left"}));
    EXPECT_EQ(localplayer, nullptr);
    EXPECT_EQ(gamestate, gs_menu);
    EXPECT_EQ(heldattack, 0);
}

TEST_F(GameFrame, AQueuedPurchaseThatLeavesTheGameEndsTheFrame) {
    living();
    hosting = 1;
    autobuyactive = 1;
    autobuyqueue = {"testleave", "testcount"};
    const std::vector<std::string> steps = frame();
    // The purchase comes later in the frame than the binds, after other steps have run, so only
    // the end is compared: "left" is last and the HUD is not drawn.
    EXPECT_EQ(steps.back(), "left");
    EXPECT_FALSE(has(steps, "drawhud"));
    EXPECT_EQ(localplayer, nullptr);
    EXPECT_EQ(counted, 0);
}

TEST_F(GameFrame, EscapeTogglesTheGameMenuAndLeavesTheBriefingForTheTeamChoice) {
    struct Case {
        const char* what;
        int pending, briefing, gameinfo, menuvisible, page;
        int wantbriefing, wantgameinfo, wantmenu, wantpage;
    };
    const Case cases[] = {
        {"briefing at the start", 1, 1, 0, 0, 10, 0, 0, 1, 10},
        {"server information at the start", 1, 0, 1, 0, 10, 0, 0, 1, 10},
        {"both: the server window gives way, the briefing closes", 1, 1, 1, 0, 10, 0, 0, 1, 10},
        {"closed menu opens on the game page", 0, 1, 0, 0, 10, 0, 0, 1, 2},
        {"another page: everything closes, the game page comes to the front", 0, 0, 0, 1, 10, 0, 0, 0, 2},
        {"the game page closes", 0, 0, 0, 1, 2, 0, 0, 0, 2},
    };
    // There is no reset between the rows, so each one sets every window, the page and the key
    // anew. Page 2 is the game page; 10 stands for another page.
    for (const Case& c : cases) {
        teammenupending = c.pending;
        briefingwin.visible = c.briefing;
        gameinfowin.visible = c.gameinfo;
        hudmenuwin.visible = c.menuvisible;
        hudmenu.menu = c.page;
        keyesc = 1;
        EXPECT_TRUE(has(frame(), "gamemenu")) << c.what;
        EXPECT_EQ(briefingwin.visible, c.wantbriefing) << c.what;
        EXPECT_EQ(gameinfowin.visible, c.wantgameinfo) << c.what;
        EXPECT_EQ(hudmenuwin.visible, c.wantmenu) << c.what;
        EXPECT_EQ(hudmenu.menu, c.wantpage) << c.what;
    }
    keyesc = 0;
    EXPECT_FALSE(has(frame(), "gamemenu"));
}

TEST_F(GameFrame, TheWindowsCloseButtonTogglesTheGameMenuAndTheGameGoesOn) {
    ASSERT_TRUE(gfx::opengraphics(640, 480, false, "test")) << gfx::graphicserror();
    // The first request opens the menu on page 2; the second finds that page showing and so closes
    // it, just as escape does in the table above.
    for (const int open : {1, 0}) {
        SDL_Event quit{};
        quit.type = SDL_QUIT;
        // SDL returns 1 when the event was queued, 0 when a filter dropped it and a negative value
        // on failure.
        ASSERT_EQ(SDL_PushEvent(&quit), 1);
        input::poll();
        EXPECT_TRUE(has(frame(), "gamemenu"));
        EXPECT_EQ(hudmenuwin.visible, open);
        EXPECT_EQ(hudmenu.menu, 2);
    }
    EXPECT_EQ(gamestate, gs_game);
    // Asked once, taken once: the next frame toggles nothing.
    input::poll();
    EXPECT_FALSE(has(frame(), "gamemenu"));
}

} // namespace
} // namespace fw::testing
