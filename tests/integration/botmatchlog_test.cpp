// The log file of a full public server: a deathmatch of 31 bots whose names
// differ only in their numbers ("Player", "Player 2" ... as the game names a
// second "Player"), hosted in this process for a minute of game time at the
// program's own fixed 20 ms frame step. Every kill line the console shows is
// in the log file, in its order, however alike the lines are.
#include "support/gamedriver.h"

#include "base/text.h"
#include "core/conlog.h"
#include "core/settings.h"
#include "core/svsettings.h"
#include "platform/files.h"
#include "platform/gfx.h"
#include "script/bots.h"

#include <cstdio>
#include <fstream>
#include <sstream>

namespace fw::testing {
namespace {

std::string matchlogtext(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The lines that hold " killed ".
std::vector<std::string> killlines(const std::vector<std::string>& lines) {
    std::vector<std::string> out;
    for (const std::string& line : lines)
        if (line.find(" killed ") != std::string::npos) out.push_back(line);
    return out;
}

using BotMatchLog = GameDriver;

TEST_F(BotMatchLog, ThirtyOneNumberedBotsKeepEveryKillLine) {
    gfx::test_countonly(true);
    cfg::debuglog = 1;
    cfg::logstamp = 0;
    // No names from the bots' list: every bot is "Player", numbered.
    botnames.clear();
    cfg::mp_autogamemode = 0;
    cfg::sv_gamemode[0] = 1; // deathmatch
    cfg::sv_maxplayers[0] = 32;
    cfg::bot_count = 31;
    ASSERT_NO_FATAL_FAILURE(host("dm_yard"));
    Tgui_win::closeall();
    std::vector<std::string> shown;
    for (int f = 0; f < 3000; f += 25) {
        ASSERT_NO_FATAL_FAILURE(step(25));
        for (const std::string& line : conlines) shown.push_back(nocolor(line));
        conlines.clear();
    }
    gfx::test_countonly(false);
    const std::vector<std::string> kills = killlines(shown);
    ASSERT_GE(kills.size(), 50u) << "too few kills to tell";
    EXPECT_NE(std::find(shown.begin(), shown.end(), "Player 31 has joined the game"), shown.end());
    closelog();
    std::vector<std::string> logged;
    const std::string text = matchlogtext(sysfolder + "/logs/" + logname + ".txt");
    for (size_t pos = 0; pos < text.size();) {
        const std::string line = files::nextline(text, pos);
        // A kill right after the same kill is written as its count.
        const std::string again = "(last line repeated ";
        if (left(line, int(again.size())) == again && !logged.empty()) {
            const int more = line == again + "once more)" ? 1 : toint(mid(line, int(again.size()) + 1));
            for (int i = 0; i < more; ++i) logged.push_back(logged.back());
            continue;
        }
        logged.push_back(line);
    }
    EXPECT_EQ(killlines(logged), kills);
    std::printf("[ match    ] %zu kill lines shown, %zu logged\n", kills.size(), killlines(logged).size());
}

} // namespace
} // namespace fw::testing
