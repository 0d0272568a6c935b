// The real program hosting a shipped map with a server script from its
// settings folder: the script's timers fire, a hook that loops is ended by
// the budget and the game goes on, and the script ends the program.
#include "support/program.h"

#include "base/text.h"

#include <gtest/gtest.h>

namespace fw::testing {
namespace {

TEST(LuaServer, TimersAHookEndedByTheBudgetAndAQuitFromTheScript) {
    Program p;
    p.put("sys/lua/test.lua", "ticks = 0\n"
                              "function tick(text)\n"
                              "  ticks = ticks + 1\n"
                              "  print('tick ' .. ticks .. ' ' .. text)\n"
                              "end\n"
                              "timer(50, 'tick', 'of three', 3)\n"
                              "looped = false\n"
                              "function everysecond()\n"
                              "  if ticks < 3 then return end\n"
                              "  if looped then\n"
                              "    print('the game went on after the loop')\n"
                              "    parse('quit')\n"
                              "    return\n"
                              "  end\n"
                              "  looped = true\n"
                              "  while true do pcall(function() while true do end end) end\n"
                              "end\n"
                              "addhook('second', 'everysecond')\n");
    p.autoexec({"debuglog 1", "logstamp 0", "mp_luamap 0"});
    const Exit e =
        p.run({"-nointro", "-map", "de_foundry", "-lua", "test.lua", "-port", itos(freeport())}, 120000);
    EXPECT_EQ(e.code, 0) << p.output();

    const std::string log = p.log();
    EXPECT_NE(instr(log, "\r\n----- Server started -----\r\n"), 0) << log;
    EXPECT_NE(instr(log, "\r\ntick 1 of three\r\ntick 2 of three\r\ntick 3 of three\r\n"), 0) << log;
    EXPECT_EQ(occurrences(log, "\r\ntick "), 3) << log;
    EXPECT_EQ(occurrences(log, "LUA ERROR: "), 1) << log;
    EXPECT_EQ(occurrences(log, "script ran too long\r\n"), 1) << log;
    EXPECT_NE(instr(log, "\r\nthe game went on after the loop\r\n"), 0) << log;
}

} // namespace
} // namespace fw::testing
