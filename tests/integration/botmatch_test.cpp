// Bot matches: a shipped map hosted in this process with ten bots playing the
// shipped bot script for two minutes of game time, at the program's own fixed
// 20 ms frame step and a set seed, the drawing calls only counted. A watcher
// server script (tests/data/lua/botwatch.lua) counts the game's events
// through the hooks and samples every bot's tile once a second.
//
// Each map is a suite of its own so that ctest runs them side by side. A
// match passes when somebody was killed, the map's objective happened at
// least once, no script error was printed and the bots are not frozen, and
// no living bot stood on one tile for more than ten live seconds or stood on
// a wall at all.
//
// FW_BOTMATCH_SEED in the environment replaces the seed (to try others).
#include "support/gamedriver.h"

#include "core/conlog.h"
#include "core/settings.h"
#include "core/svsettings.h"
#include "game/player.h"
#include "platform/gfx.h"
#include "script/bots.h"
#include "script/lua.h"

#include <lua.hpp>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace fw::testing {
namespace {

// Two minutes of game time at 20 ms a frame.
constexpr int matchframes = 6000;

std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class BotMatch : public GameDriver {
  protected:
    void SetUp() override {
        if (const char* s = std::getenv("FW_BOTMATCH_SEED"); s != nullptr && *s != 0)
            seed = unsigned(std::strtoul(s, nullptr, 10));
        ASSERT_NO_FATAL_FAILURE(GameDriver::SetUp());
        gfx::test_countonly(true);
        const std::string watcher = slurp(std::string(FW_SOURCE_DIR) + "/tests/data/lua/botwatch.lua");
        ASSERT_FALSE(watcher.empty());
        script("botwatch.lua", watcher);
    }
    void TearDown() override {
        gfx::test_countonly(false);
        GameDriver::TearDown();
    }

    // Hosts `map` with ten bots in the mode the map's name asks for, or in
    // `mode` when that is not negative, and plays the match.
    void play(const std::string& map, int mode = -1) {
        cfg::mp_autogamemode = mode < 0 ? 1 : 0;
        if (mode >= 0) cfg::sv_gamemode[0] = uint8_t(mode);
        cfg::bot_count = 10;
        ASSERT_NO_FATAL_FAILURE(host(map));
        Tgui_win::closeall();
        for (int f = 0; f < matchframes; f += 25) {
            ASSERT_NO_FATAL_FAILURE(step(25));
            for (const std::string& line : conlines)
                if (line.find("LUA ERROR") != std::string::npos) errors.push_back(nocolor(line));
            conlines.clear();
        }
    }

    // The watcher's number `name`.
    double count(const char* name) {
        lua_getglobal(luastate, "botwatch");
        lua_getfield(luastate, -1, name);
        const double v = lua_tonumber(luastate, -1);
        lua_pop(luastate, 2);
        return v;
    }
    std::string text(const char* name) {
        lua_getglobal(luastate, "botwatch");
        lua_getfield(luastate, -1, name);
        const char* s = lua_tostring(luastate, -1);
        std::string v = s != nullptr ? s : "";
        lua_pop(luastate, 2);
        return v;
    }

    // The checks every match shares; `objective` names the watcher's counts
    // of which at least one must be above 0.
    void judge(std::initializer_list<const char*> objective) {
        ASSERT_NE(luastate, nullptr);
        EXPECT_TRUE(errors.empty()) << errors.front();
        EXPECT_EQ(cfg::bot_freeze, 0);
        EXPECT_EQ(countbots(0, 0), 10);
        EXPECT_GE(count("seconds"), 110) << "the second hook did not run";
        EXPECT_GE(count("kills"), 1);
        double done = 0;
        std::string names;
        for (const char* o : objective) {
            done += count(o);
            names += std::string(o) + "=" + std::to_string(int(count(o))) + " ";
        }
        EXPECT_GE(done, 1) << "no objective event: " << names;
        EXPECT_LE(count("maxstill"), 10) << text("stillat");
        EXPECT_EQ(count("walls"), 0) << text("wallat");
        std::ostringstream all;
        for (const char* n : {"kills", "plants", "defuses", "explosions", "hostageuses", "rescues", "vipescapes",
                              "vipkills", "flagtakes", "captures", "dominates", "builds", "infections",
                              "livesecs", "maxstill"})
            all << n << "=" << count(n) << " ";
        std::printf("[ match    ] seed %u: %s\n", seed, all.str().c_str());
    }

    std::vector<std::string> errors;
};

// One suite per match, for ctest's one process per suite.
#define FW_BOTMATCH(Suite, map, mode, ...)                                                                   \
    using Suite = BotMatch;                                                                                  \
    TEST_F(Suite, TenBotsPlayTwoMinutes) {                                                                   \
        ASSERT_NO_FATAL_FAILURE(play(map, mode));                                                            \
        judge({__VA_ARGS__});                                                                                \
    }

FW_BOTMATCH(BotMatchDeFoundry, "de_foundry", -1, "plants")
FW_BOTMATCH(BotMatchDeQuarry, "de_quarry", -1, "plants")
FW_BOTMATCH(BotMatchCsHarbor, "cs_harbor", -1, "hostageuses", "rescues")
FW_BOTMATCH(BotMatchAsConvoy, "as_convoy", -1, "vipescapes", "vipkills")
FW_BOTMATCH(BotMatchCtfCanyon, "ctf_canyon", -1, "flagtakes")
FW_BOTMATCH(BotMatchDomRelay, "dom_relay", -1, "dominates")
FW_BOTMATCH(BotMatchConOutpost, "con_outpost", -1, "builds")
FW_BOTMATCH(BotMatchZmAsylum, "zm_asylum", -1, "infections")
FW_BOTMATCH(BotMatchDmYard, "dm_yard", -1, "kills")
FW_BOTMATCH(BotMatchDmYardDeathmatch, "dm_yard", 1, "kills")

} // namespace
} // namespace fw::testing
