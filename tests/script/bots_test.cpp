// The bots' names, their commands and join queue, and the per-frame driver
// with the bot script's entry functions, in a game hosted on a shipped map.
#include "support/gamedriver.h"
#include "support/sendwatch.h"

#include "base/codec.h"
#include "base/color.h"
#include "base/framestate.h"
#include "core/command.h"
#include "core/conlog.h"
#include "core/lang.h"
#include "core/rcon.h"
#include "core/settings.h"
#include "core/svsettings.h"
#include "hud/botdebug.h"
#include "hud/hudmsg.h"
#include "platform/gfx.h"
#include "script/botai.h"
#include "script/bots.h"
#include "script/lua.h"
#include "support/calllog.h"
#include "wire/messages.h"
#include "world/map.h"

#include <lua.hpp>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

namespace fw::testing {
namespace {

using lines = std::vector<std::string>;

const std::string freezeline =
    color_red + "Freezing bots to stop Lua error msg flood! Use 'bot_freeze 0' to unfreeze bots!";

class Bots : public GameDriver {
  protected:
    // The run folder's names, and no bot script but the one a test writes.
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(GameDriver::SetUp());
        namespace fs = std::filesystem;
        fs::remove("bots");
        fs::create_directory("bots");
        fs::copy_file(fs::path(FW_RUN_DIR) / "bots" / "names.txt", "bots/names.txt");
        loadbotnames();
    }
    // A game on a shipped map with no bots queued and the bot script, when
    // one ships, replaced by `botscript` (entry functions that do nothing
    // unless a test gives them more).
    void hostgame(const std::string& map = "de_foundry") {
        cfg::bot_count = 0;
        ASSERT_NO_FATAL_FAILURE(host(map));
        botqueue = 0;
        cfg::bot_freeze = 0;
        // The shipped settings balance the teams; the tests that need it
        // switch it on.
        cfg::mp_autoteambalance[1] = 0;
        ASSERT_EQ(luastring(botscript, 0, 0), 0);
        conlines.clear();
    }
    // Lua run in the server's state; 0 when it ran.
    static int lua(const std::string& text) { return luastring(text, 0, 0); }

    // A bot added with the console command `command`; its record.
    Tpl* addbot(const std::string& command = "bot_add_t") {
        std::vector<int> before;
        playerlist.each([&](Tpl& p) { before.push_back(p.id); });
        parsecmd(command);
        Tpl* added = nullptr;
        playerlist.each([&](Tpl& p) {
            if (std::find(before.begin(), before.end(), p.id) == before.end()) added = &p;
        });
        return added;
    }
    // A living bot at map pixel (x, y).
    Tpl* livingbot(float x, float y, const std::string& command = "bot_add_t") {
        Tpl* p = addbot(command);
        if (p == nullptr) return nullptr;
        p->health = 100;
        p->x = x;
        p->y = y;
        return p;
    }
    // No bots, the centre texts empty.
    static void clearbots() {
        for (int id : botids()) Tpl::free(id);
        hudcenterlist.freeall();
        conlines.clear();
    }
    static std::vector<int> botids() {
        std::vector<int> ids;
        playerlist.each([&](Tpl& p) {
            if (p.bot == 1) ids.push_back(p.id);
        });
        return ids;
    }
    static lines centres() {
        lines out;
        hudcenterlist.each([&](Thud_msg& m) { out.push_back(m.txt[0]); });
        return out;
    }
    static lines errors() {
        lines out;
        for (const std::string& l : conlines)
            if (l.rfind(color_red + "LUA ERROR", 0) == 0 || l == freezeline) out.push_back(l);
        return out;
    }
    static int luaint(const std::string& global) {
        lua_getglobal(luastate, global.c_str());
        const int v = static_cast<int>(lua_tointeger(luastate, -1));
        lua_pop(luastate, 1);
        return v;
    }

    static constexpr const char* botscript = "calls = 0\n"
                                             "function ai_update_living(id) calls = calls + 1 end\n"
                                             "function ai_update_dead(id) end\n"
                                             "function ai_onspawn(id) end\n"
                                             "function ai_hear_chat(id, text, team) end\n"
                                             "function ai_hear_radio(id, radio) end\n";
};

// ---- Names -------------------------------------------------------------------

// The names file: every non-empty line in order; a missing file prints its
// line and keeps the names there were.
TEST_F(Bots, NamesComeFromEveryNonEmptyLineAndAMissingFileKeepsTheOldOnes) {
    namespace fs = std::filesystem;
    folder.put("bots/names.txt", "Ann\r\n\nBob Two\n  \nCy");
    conlines.clear();
    loadbotnames();
    EXPECT_EQ(botnames, (lines{"Ann", "Bob Two", "  ", "Cy"}));
    EXPECT_TRUE(conlines.empty());

    fs::remove("bots/names.txt");
    loadbotnames();
    EXPECT_EQ(botnames, (lines{"Ann", "Bob Two", "  ", "Cy"}));
    EXPECT_EQ(conlines.back(), color_red + "ERROR: failed to load 'bot\\names.txt'");
}

// A bot's name: the prefix and a name no player has; with every name taken
// still one of the list; with no names the language's word.
TEST_F(Bots, ANameIsFreeWhileOneIsAndFromTheListWhenAllAreTaken) {
    ASSERT_NO_FATAL_FAILURE(hostgame());
    cfg::bot_prefix = "[B]";
    const lines names = {"Ann", "Bob", "Cy", "Dee", "Eve"};
    struct Case {
        const char* what;
        int taken; // the first `taken` names are held by players
        lines allowed;
    };
    const Case cases[] = {
        {"one left", 4, {"[B]Eve"}},
        {"all taken", 5, {"[B]Ann", "[B]Bob", "[B]Cy", "[B]Dee", "[B]Eve"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        botnames = names;
        std::vector<int> made;
        for (int i = 0; i < c.taken; ++i) {
            Tpl* p = Tpl::add(1);
            ASSERT_NE(p, nullptr);
            p->name = "[B]" + names[size_t(i)];
            made.push_back(p->id);
        }
        for (int round = 0; round < 20; ++round) {
            const std::string got = botname();
            EXPECT_NE(std::find(c.allowed.begin(), c.allowed.end(), got), c.allowed.end()) << got;
        }
        for (int id : made) Tpl::free(id);
    }
    botnames.clear();
    EXPECT_EQ(botname(), "[B]" + langline(36));

    // The added bot carries the prefix.
    botnames = {"Zed"};
    const Tpl* bot = addbot("bot_add");
    ASSERT_NE(bot, nullptr);
    EXPECT_EQ(bot->name, "[B]Zed");
}

// ---- Commands ------------------------------------------------------------------

TEST_F(Bots, AddingPutsABotInTheAskedOrSmallerTeamAndAnnouncesIt) {
    ASSERT_NO_FATAL_FAILURE(hostgame());
    botnames = {"Ann"};
    cfg::bot_prefix = "";
    const Tpl* t = addbot("bot_add_t");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->bot, 1);
    EXPECT_EQ(t->team, 1);
    EXPECT_NE(std::find(conlines.begin(), conlines.end(), langline(400, {"Ann"})), conlines.end());
    const Tpl* ct = addbot("bot_add_ct");
    ASSERT_NE(ct, nullptr);
    EXPECT_EQ(ct->team, 2);
    EXPECT_EQ(ct->name, "Ann 2"); // names stay unique
    // The automatic kind fills the smaller team.
    Tpl* extra = addbot("bot_add_t");
    ASSERT_NE(extra, nullptr);
    const Tpl* any = addbot("bot_add");
    ASSERT_NE(any, nullptr);
    EXPECT_EQ(any->team, 2);
}

// Removal: the first bot of the kind (team 3 counting as the second side),
// or with bot_remove_all every bot; the players stay.
TEST_F(Bots, RemovalTakesTheFirstBotOfTheKindOrEveryBot) {
    struct Case {
        const char* command;
        std::vector<int> teams; // of the bots added in order
        std::vector<int> left;  // the indexes of the bots left
    };
    const Case cases[] = {
        {"bot_remove", {1, 2}, {1}},          {"bot_remove_t", {2, 1, 1}, {0, 2}},
        {"bot_remove_ct", {1, 3}, {0}},       {"bot_remove_ct", {1, 1}, {0, 1}},
        {"bot_remove_all", {1, 2, 3}, {}},
    };
    ASSERT_NO_FATAL_FAILURE(hostgame());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        clearbots();
        std::vector<int> ids;
        for (int team : c.teams) {
            Tpl* p = addbot(team == 1 ? "bot_add_t" : "bot_add_ct");
            ASSERT_NE(p, nullptr);
            p->team = team;
            ids.push_back(p->id);
        }
        const int me = localplayer->id;
        parsecmd(c.command);
        std::vector<int> left;
        for (int i : c.left) left.push_back(ids[size_t(i)]);
        EXPECT_EQ(botids(), left);
        EXPECT_NE(Tpl::get(me), nullptr);
    }
}

TEST_F(Bots, BotKillKillsTheLivingBotsInTeamsOnly) {
    ASSERT_NO_FATAL_FAILURE(hostgame());
    Tpl* a = livingbot(100, 100);
    Tpl* b = livingbot(200, 100, "bot_add_ct");
    Tpl* spectator = livingbot(300, 100);
    ASSERT_TRUE(a && b && spectator);
    spectator->team = 0;
    localplayer->team = 1;
    localplayer->health = 100;
    parsecmd("bot_kill");
    EXPECT_LE(a->health, 0);
    EXPECT_LE(b->health, 0);
    EXPECT_EQ(spectator->health, 100);
    EXPECT_EQ(localplayer->health, 100);
}

// Refusals: a full server shows text 397, an unbalanced team 398 or 399 while
// the balance is on; nothing is added.
TEST_F(Bots, AFullServerOrAnUnbalancedTeamRefusesTheBot) {
    struct Case {
        const char* what;
        int maxplayers, balance;
        std::vector<int> teams; // bots added before, team by team
        int kind;
        int text;
    };
    const Case cases[] = {
        {"full", 3, 0, {1, 2}, 0, 397},
        {"more T", 32, 1, {1, 1, 2}, 1, 398},
        {"more CT", 32, 1, {2, 2, 1}, 2, 399},
        // More slots than player ids: the 33rd player has no id to take.
        {"33rd", 40, 0, std::vector<int>(31, 1), 0, 397},
    };
    ASSERT_NO_FATAL_FAILURE(hostgame());
    localplayer->team = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        clearbots();
        cfg::sv_maxplayers[1] = 32;
        cfg::mp_autoteambalance[1] = 0;
        for (int team : c.teams) {
            Tpl* p = addbot(team == 1 ? "bot_add_t" : "bot_add_ct");
            ASSERT_NE(p, nullptr);
            p->team = team;
        }
        cfg::sv_maxplayers[1] = c.maxplayers;
        cfg::mp_autoteambalance[1] = static_cast<uint8_t>(c.balance);
        const size_t before = playerlist.size();
        hudcenterlist.freeall();
        EXPECT_EQ(cmd_bot_add(c.kind, ""), 0);
        EXPECT_EQ(playerlist.size(), before);
        EXPECT_EQ(centres(), lines{langline(c.text)});
    }
    // The balance lets the smaller side grow.
    clearbots();
    cfg::sv_maxplayers[1] = 32;
    cfg::mp_autoteambalance[1] = 0;
    ASSERT_NE(addbot("bot_add_ct"), nullptr);
    cfg::mp_autoteambalance[1] = 1;
    EXPECT_EQ(cmd_bot_add(1, ""), 1);
}

// bot_count 5 with three free slots: three bots join through the queue, the
// fourth is refused with text 397 and the queue ends.
TEST_F(Bots, TheQueueFillsTheFreeSlotsThenEnds) {
    cfg::bot_count = 5;
    ASSERT_NO_FATAL_FAILURE(host("de_foundry"));
    EXPECT_EQ(botqueue, 5);
    EXPECT_EQ(botqueuedelay, 150);
    cfg::sv_maxplayers[1] = static_cast<int>(playerlist.size()) + 3;
    ASSERT_EQ(luastring(botscript, 0, 0), 0);
    // The first waits 150 frames.
    for (int i = 0; i < 148; ++i) updatebots();
    EXPECT_TRUE(botids().empty());
    int frames = 0;
    while (botqueue > 0 && frames < 200) {
        updatebots();
        ++frames;
    }
    EXPECT_EQ(botids().size(), 3u);
    EXPECT_EQ(botqueue, 0);
    const lines shown = centres();
    EXPECT_NE(std::find(shown.begin(), shown.end(), langline(397)), shown.end());
}

// A client's commands and bot menu calls reach its server as remote-control
// commands of the same name; outside a game nothing is sent.
TEST_F(Bots, AClientForwardsItsBotCommandsThroughRemoteControl) {
    ASSERT_NO_FATAL_FAILURE(hostgame());
    hosting = 0;
    rcon_password = "pw";
    watchsendtoserver();
    const auto rcon = [](const std::string& command) {
        const std::string message = fw::wire::write(fw::wire::rcon{
            scramble("pw", scramblekey_rconpassword, 0), scramble(command, scramblekey_rconcommand, 0)});
        return "sendtoserver " + hexbytes(message) + " 1";
    };
    for (const char* command : {"bot_add", "bot_add_t", "bot_add_ct", "bot_remove", "bot_remove_t",
                                "bot_remove_ct", "bot_remove_all", "bot_kill"}) {
        SCOPED_TRACE(command);
        calllog::lines.clear();
        parsecmd(command);
        EXPECT_EQ(lines(calllog::lines.begin(), calllog::lines.end()), lines{rcon(command)});
    }
    calllog::lines.clear();
    EXPECT_EQ(cmd_bot_add(2, ""), 1);
    cmd_bot_remove(-1);
    cmd_bot_kill();
    EXPECT_EQ(lines(calllog::lines.begin(), calllog::lines.end()),
              (lines{rcon("bot_add_ct"), rcon("bot_remove_all"), rcon("bot_kill")}));
    EXPECT_TRUE(botids().empty());

    gamestate = gs_menu;
    calllog::lines.clear();
    parsecmd("bot_add");
    EXPECT_EQ(cmd_bot_add(1, ""), 0);
    EXPECT_TRUE(calllog::lines.empty());
    gamestate = gs_game;
    hosting = 1;
}

// A client counts the players the server reports with ping 65534 as bots.
TEST_F(Bots, CountingBotsByFlagOnTheHostAndByPingOnAClient) {
    ASSERT_NO_FATAL_FAILURE(hostgame());
    Tpl* t = livingbot(100, 100);
    Tpl* ct = addbot("bot_add_ct");
    ASSERT_TRUE(t && ct);
    ct->team = 3;
    ct->health = 0;
    EXPECT_EQ(countbots(0, 0), 2);
    EXPECT_EQ(countbots(1, 0), 1);
    EXPECT_EQ(countbots(2, 0), 1);
    EXPECT_EQ(countbots(0, 1), 1);
    hosting = 0;
    EXPECT_EQ(countbots(0, 0), 0);
    t->ping = 65534;
    EXPECT_EQ(countbots(0, 0), 1);
    hosting = 1;
}

// ---- The driver ------------------------------------------------------------------

// The aim point moves toward its target by the skill's step, first brought
// within 320 by 240 pixels of it; the bot faces it.
TEST_F(Bots, TheAimPointStepsByTheSkillAndTheBotFacesIt) {
    ASSERT_NO_FATAL_FAILURE(hostgame());
    Tpl* p = livingbot(500, 500);
    ASSERT_NE(p, nullptr);
    struct Case {
        int skill;
        int ax, ay, tx, ty; // aim point and target
        int wantx, wanty;
    };
    const Case cases[] = {
        {0, 500, 400, 503, 400, 503, 400},      // nearer than the step: onto it
        {0, 500, 400, 510, 400, 505, 400},      // one step of 5
        {2, 500, 400, 500, 391, 500, 391},      // 9 is the step: one step lands on it
        {3, 400, 500, 400, 400, 400, 485},      // 15, facing left and a little up
        {4, 500, 400, 2000, -5000, 1705, -4785}, // far: 320 and 240 first, then 25
        {1, 600, 500, 600, 500, 600, 500},      // there already: right
        {1, 500, 600, 500, 600, 500, 600},      // down
        {1, 500, 500, 500, 500, 500, 500},      // on the bot: the facing stays
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.skill << " " << c.tx << "," << c.ty);
        cfg::bot_skill = c.skill;
        p->ai_aim_x = c.ax;
        p->ai_aim_y = c.ay;
        p->ai_aim_tx = c.tx;
        p->ai_aim_ty = c.ty;
        p->rot = 33;
        p->net_rotated = 0;
        p->net_idletimer = 7;
        updatebots();
        EXPECT_EQ(p->ai_aim_x, c.wantx);
        EXPECT_EQ(p->ai_aim_y, c.wanty);
        if (c.wantx == 500 && c.wanty == 500) {
            EXPECT_EQ(p->rot, 33.0f);
        } else {
            double want = std::atan2(c.wantx - 500.0, -(c.wanty - 500.0)) * 180 / M_PI;
            if (want < 0) want += 360;
            EXPECT_NEAR(p->rot, want, 0.01);
        }
        EXPECT_GE(p->rot, 0.0f);
        EXPECT_LT(p->rot, 360.0f);
        EXPECT_EQ(p->net_rotated, 1);
        EXPECT_EQ(p->net_idletimer, 0);
    }
    EXPECT_EQ(luaint("calls"), 8);
    // The path search pacing runs down, once a frame.
    botpathdelay = 2;
    updatebots();
    EXPECT_EQ(botpathdelay, 1);
}

// The spawn reset and the round reset: goals cleared, a random facing and the
// aim 250 pixels ahead; only the round reset ends a straight walk, and it
// leaves dead bots alone.
TEST_F(Bots, ResetsClearTheGoalsAndAimAheadOfARandomFacing) {
    ASSERT_NO_FATAL_FAILURE(hostgame());
    Tpl* p = livingbot(400, 300);
    Tpl* dead = livingbot(200, 200, "bot_add_ct");
    ASSERT_TRUE(p && dead);
    dead->health = 0;
    for (Tpl* b : {p, dead}) {
        b->ai_mgoal = 3;
        b->ai_goal = 4;
        b->ai_goal_mode = 2;
        b->ai_goal_x = b->ai_goal_y = b->ai_mgoal_x = b->ai_mgoal_y = 7;
        b->ai_target = 5;
        b->ai_bought = 1;
        b->ai_item_scan = 9;
        b->ai_path = {{1, 2}, {3, 4}};
        b->ai_path_nx = b->ai_path_ny = 1;
        b->ai_path_free = 1;
    }
    const auto check = [](const Tpl& b, int pathfree) {
        EXPECT_EQ(b.ai_mgoal, 0);
        EXPECT_EQ(b.ai_mgoal_x, -100);
        EXPECT_EQ(b.ai_mgoal_y, -100);
        EXPECT_EQ(b.ai_goal, 0);
        EXPECT_EQ(b.ai_goal_mode, 0);
        EXPECT_GE(b.ai_goal_timer, 1);
        EXPECT_LE(b.ai_goal_timer, 5);
        EXPECT_EQ(b.ai_goal_x, -100);
        EXPECT_EQ(b.ai_goal_y, -100);
        EXPECT_EQ(b.ai_target, 0);
        EXPECT_EQ(b.ai_bought, 0);
        EXPECT_EQ(b.ai_item_scan, 0);
        EXPECT_TRUE(b.ai_path.empty());
        EXPECT_EQ(b.ai_path_nx, -100);
        EXPECT_EQ(b.ai_path_ny, -100);
        EXPECT_EQ(b.ai_path_free, pathfree);
        EXPECT_EQ(b.rot, std::floor(b.rot));
        EXPECT_EQ(b.ai_rot, b.rot);
        const double rad = b.rot * M_PI / 180;
        EXPECT_EQ(b.ai_aim_x, int(b.x + std::sin(rad) * 250));
        EXPECT_EQ(b.ai_aim_y, int(b.y - std::cos(rad) * 250));
        EXPECT_EQ(b.ai_aim_tx, b.ai_aim_x);
        EXPECT_EQ(b.ai_aim_ty, b.ai_aim_y);
    };
    resetbot(p->id);
    check(*p, 1);
    p->ai_path_free = 1;
    resetbots();
    check(*p, 0);
    EXPECT_EQ(dead->ai_goal, 4); // the dead bot is left as it was
    EXPECT_EQ(dead->ai_path.size(), 2u);

    // The item scan restarts only when asked to.
    p->ai_item_rebound = 0;
    botitemscan(p->id);
    EXPECT_EQ(p->ai_item_scan, 0);
    p->ai_item_rebound = 1;
    botitemscan(p->id);
    EXPECT_EQ(p->ai_item_rebound, 0);
    EXPECT_GE(p->ai_item_scan, 5);
    EXPECT_LE(p->ai_item_scan, 9);
}

// The mission goal: a bomb spot's tile on a bomb map, none elsewhere.
TEST_F(Bots, TheMissionGoalIsARandomEntityOfTheType) {
    ASSERT_NO_FATAL_FAILURE(hostgame("de_foundry"));
    Tpl* p = livingbot(100, 100, "bot_add_ct");
    ASSERT_NE(p, nullptr);
    botsetgoal(p->id, 5, 0, -1);
    const Te* spot = Te::get(p->ai_mgoal_x, p->ai_mgoal_y);
    ASSERT_NE(spot, nullptr) << p->ai_mgoal_x << "," << p->ai_mgoal_y;
    EXPECT_EQ(spot->typ, 5);
    botsetgoal(p->id, 5, 77, -1); // no spot has that AI state
    EXPECT_EQ(p->ai_mgoal_x, -100);
    EXPECT_EQ(p->ai_mgoal_y, -100);
}

// A script without ai_update_dead: one error and the freeze line the first
// second a bot is dead, then nothing; bot_freeze 0 runs the driver again.
TEST_F(Bots, AMissingEntryFunctionFreezesTheBotsOnce) {
    ASSERT_NO_FATAL_FAILURE(hostgame());
    ASSERT_EQ(lua("ai_update_dead = nil"), 0);
    Tpl* p = livingbot(100, 100);
    ASSERT_NE(p, nullptr);
    p->health = 0;
    secondtick = 0;
    updatebots();
    EXPECT_TRUE(errors().empty());
    for (int i = 0; i < 5; ++i) {
        secondtick = 1;
        updatebots();
    }
    secondtick = 0;
    const lines got = errors();
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].rfind(color_red + "LUA ERROR (ai_update_dead): ", 0), 0u) << got[0];
    EXPECT_EQ(got[1], freezeline);
    EXPECT_EQ(cfg::bot_freeze, 1);

    // The living driver is frozen too, until bot_freeze 0.
    p->health = 100;
    updatebots();
    EXPECT_EQ(luaint("calls"), 0);
    parsecmd("bot_freeze 0");
    updatebots();
    EXPECT_EQ(luaint("calls"), 1);
}

// Two failing callbacks in one frame, side by side or one inside the other
// (a chat line the first one says): one error and one freeze line.
TEST_F(Bots, TwoFailingCallbacksInOneFramePrintOneError) {
    struct Case {
        const char* what;
        const char* script;
        const char* first; // the function whose error shows
    };
    const Case cases[] = {
        {"two bots", "function ai_update_living(id) error('broken ' .. id) end", "ai_update_living"},
        {"nested", "function ai_hear_chat(id, text) error('deaf') end\n"
                   "function ai_update_living(id) parse('say hello') error('mute') end",
         "ai_hear_chat"},
    };
    ASSERT_NO_FATAL_FAILURE(hostgame());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        clearbots();
        cfg::bot_freeze = 0;
        localplayer->team = 1;
        localplayer->health = 100;
        ASSERT_NE(livingbot(100, 100), nullptr);
        ASSERT_NE(livingbot(200, 100, "bot_add_ct"), nullptr);
        ASSERT_EQ(lua(c.script), 0);
        conlines.clear();
        updatebots();
        updatebots();
        const lines got = errors();
        ASSERT_EQ(got.size(), 2u) << ::testing::PrintToString(got);
        EXPECT_EQ(got[0].rfind(color_red + "LUA ERROR (" + c.first + "): ", 0), 0u) << got[0];
        EXPECT_EQ(got[1], freezeline);
        EXPECT_EQ(cfg::bot_freeze, 1);
    }
}

// A runaway callback ends at the Lua layer's bound and freezes the bots.
TEST_F(Bots, ARunawayCallbackFreezesTheBots) {
    ASSERT_NO_FATAL_FAILURE(hostgame());
    ASSERT_NE(livingbot(100, 100), nullptr);
    ASSERT_EQ(lua("function ai_update_living(id) while true do end end"), 0);
    conlines.clear();
    updatebots();
    const lines got = errors();
    ASSERT_EQ(got.size(), 2u) << ::testing::PrintToString(got);
    EXPECT_EQ(got[0].rfind(color_red + "LUA ERROR (ai_update_living): ", 0), 0u) << got[0];
    EXPECT_EQ(cfg::bot_freeze, 1);
}

// bot_freeze 0 runs the bot script again, when it is there; frozen bots and
// a missing script run nothing.
TEST_F(Bots, UnfreezingRunsTheBotScriptAgain) {
    ASSERT_NO_FATAL_FAILURE(hostgame());
    folder.put("bots/Standard AI.lua", "loads = (loads or 0) + 1");
    parsecmd("bot_freeze 1");
    EXPECT_EQ(luaint("loads"), 0);
    parsecmd("bot_freeze 0");
    EXPECT_EQ(luaint("loads"), 1);
    std::filesystem::remove("bots/Standard AI.lua");
    conlines.clear();
    parsecmd("bot_freeze 0");
    EXPECT_EQ(luaint("loads"), 1);
    EXPECT_TRUE(errors().empty());
    // A broken script says why, as any script file does.
    folder.put("bots/Standard AI.lua", "this is not Lua");
    parsecmd("bot_freeze 0");
    ASSERT_EQ(errors().size(), 1u);
    EXPECT_EQ(errors()[0].rfind(color_red + "LUA ERROR: ", 0), 0u);
}

// ---- Players coming and going during the walks --------------------------------

// Scripts remove and add players while the driver, the removal and the kill
// walk the players: freed bots are not visited again, bots added wait for
// the next frame, and nothing freed is read (the sanitizers watch).
TEST_F(Bots, PlayersRemovedOrAddedDuringTheWalksAreSkippedOrWait) {
    ASSERT_NO_FATAL_FAILURE(hostgame());
    for (int i = 0; i < 3; ++i) ASSERT_NE(livingbot(100.0f + 40 * i, 100), nullptr);

    // The first bot's step removes every bot: the others are not called.
    ASSERT_EQ(lua("seen = {}\n"
                  "function ai_update_living(id) calls = calls + 1; seen[#seen + 1] = id\n"
                  "  parse('bot_remove_all') end"),
              0);
    updatebots();
    EXPECT_EQ(luaint("calls"), 1);
    EXPECT_TRUE(botids().empty());

    // A bot removing itself: the next one still gets its step.
    ASSERT_NE(livingbot(100, 100), nullptr);
    ASSERT_NE(livingbot(140, 100), nullptr);
    ASSERT_EQ(lua("calls = 0\n"
                  "function ai_update_living(id) calls = calls + 1; parse('kick ' .. id) end"),
              0);
    updatebots();
    EXPECT_EQ(luaint("calls"), 2);
    EXPECT_TRUE(botids().empty());

    // A bot added during the walk steps from the next frame on.
    ASSERT_NE(livingbot(100, 100), nullptr);
    ASSERT_EQ(lua("calls = 0; added = false\n"
                  "function ai_update_living(id) calls = calls + 1\n"
                  "  if not added then added = true; parse('bot_add_ct') end end"),
              0);
    updatebots();
    EXPECT_EQ(luaint("calls"), 1);
    ASSERT_EQ(botids().size(), 2u);
    Tpl::get(botids()[1])->health = 100;
    updatebots();
    EXPECT_EQ(luaint("calls"), 3);

    // The kill: the first death's hook kicks every other bot.
    ASSERT_EQ(lua("function kickothers(victim)\n"
                  "  for id = 1, 32 do\n"
                  "    if id ~= victim and player(id, 'exists') and player(id, 'bot') then parse('kick ' .. id) end\n"
                  "  end\n"
                  "end\n"
                  "addhook('die', 'kickothers')"),
              0);
    ASSERT_NE(livingbot(200, 100), nullptr);
    const std::vector<int> before = botids();
    ASSERT_EQ(before.size(), 3u);
    parsecmd("bot_kill");
    EXPECT_EQ(botids(), std::vector<int>{before[0]});
    EXPECT_LE(Tpl::get(before[0])->health, 0);

    // The removal: a leave hook adding a bot for each one that leaves does
    // not keep bot_remove_all going.
    ASSERT_EQ(lua("freehook('die', 'kickothers')\n"
                  "function refill(id) parse('bot_add') end\n"
                  "addhook('leave', 'refill')"),
              0);
    ASSERT_NE(livingbot(200, 100), nullptr);
    ASSERT_EQ(botids().size(), 2u);
    parsecmd("bot_remove_all");
    // Both left and each brought a new bot, which the walk left alone.
    EXPECT_EQ(botids().size(), 2u);
}

// ---- The debug view --------------------------------------------------------------

// With debugai the bot's path nodes, its aim lines and its straight walk are
// drawn over the game.
TEST_F(Bots, TheDebugViewDrawsPathAimAndStraightWalk) {
    ASSERT_NO_FATAL_FAILURE(hostgame());
    Tpl* p = livingbot(320, 240);
    ASSERT_NE(p, nullptr);
    viewx = 0;
    viewy = 0;
    p->ai_aim_x = 320; // up
    p->ai_aim_y = 100;
    p->ai_aim_tx = 460; // right
    p->ai_aim_ty = 240;
    p->ai_path_free = 1;
    p->ai_path_freex = 320; // down
    p->ai_path_freey = 400;
    p->ai_path = {{3, 3}, {100, 100}};
    p->ai_debugtext = "thinking";

    const auto draw = [](bool on) {
        gfx::setclscolor(0, 0, 0);
        gfx::cls();
        if (on) drawbotdebug();
        return GuiDriver::shot();
    };
    const Pixmap off = draw(false);
    const Pixmap on = draw(true);
    const auto rgb = [](const Pixmap& m, int x, int y) { return m.get(x, y) & 0xFFFFFF; };
    // The strongest value of a channel around a point: a one-pixel line may
    // fall on either side of it.
    const auto around = [&](const Pixmap& m, int x, int y, int shift) {
        int best = 0;
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) best = std::max(best, int((rgb(m, x + dx, y + dy) >> shift) & 0xFF));
        return best;
    };
    const auto red = [&](int x, int y) { return around(on, x, y, 16); };
    const auto green = [&](int x, int y) { return around(on, x, y, 8); };
    const auto blue = [&](int x, int y) { return around(on, x, y, 0); };
    EXPECT_EQ(rgb(off, 320, 170), 0u);
    // The aim point's line in green, the target's in yellow, the walk's in
    // red, each at alpha 0.3.
    EXPECT_GT(green(320, 170), 40);
    EXPECT_EQ(red(320, 170), 0);
    EXPECT_GT(green(400, 240), 40);
    EXPECT_GT(red(400, 240), 40);
    EXPECT_EQ(blue(400, 240), 0);
    EXPECT_GT(red(320, 330), 40);
    EXPECT_EQ(green(320, 330), 0);
    // The near node's box (tile 3,3 plus 10 pixels) faintly green.
    EXPECT_GT(green(3 * 32 + 16, 3 * 32 + 16), 10);
    EXPECT_EQ(red(3 * 32 + 16, 3 * 32 + 16), 0);

    // Off the screen the bot's lines stay undrawn, its path does not; a dead
    // bot draws nothing.
    p->x = 2000;
    const Pixmap away = draw(true);
    EXPECT_EQ(rgb(away, 320, 170), 0u);
    EXPECT_GT(around(away, 3 * 32 + 16, 3 * 32 + 16, 8), 10);
    p->x = 320;
    p->health = 0;
    const Pixmap dead = draw(true);
    EXPECT_EQ(rgb(dead, 320, 170), 0u);
    EXPECT_EQ(rgb(dead, 3 * 32 + 16, 3 * 32 + 16), 0u);
}

} // namespace
} // namespace fw::testing
