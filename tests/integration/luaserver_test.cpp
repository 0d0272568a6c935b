// The real program hosting a shipped map with a server script from its
// settings folder: the script's timers fire, hooks that loop are ended by the
// frame's budget and the game goes on, and the script ends the program.
#include "support/program.h"

#include "base/text.h"

#include <gtest/gtest.h>

namespace fw::testing {
namespace {

TEST(LuaServer, TimersHooksEndedByTheFramesBudgetAndAQuitFromTheScript) {
    Program p;
    // A `second` hook loops once, inside pcall; then an `always` hook loops
    // in each of 100 frames; then the `second` hook ends the program.
    p.put("sys/lua/test.lua", "ticks = 0\n"
                              "function tick(text)\n"
                              "  ticks = ticks + 1\n"
                              "  print('tick ' .. ticks .. ' ' .. text)\n"
                              "end\n"
                              "timer(50, 'tick', 'of three', 3)\n"
                              "looped = false\n"
                              "spun = 0\n"
                              "function everysecond()\n"
                              "  if ticks < 3 then return end\n"
                              "  if not looped then\n"
                              "    looped = true\n"
                              "    while true do pcall(function() while true do end end) end\n"
                              "  end\n"
                              "  if spun < 100 then return end\n"
                              "  print('the game went on after the loops')\n"
                              "  parse('quit')\n"
                              "end\n"
                              "function everyframe()\n"
                              "  if not looped or spun >= 100 then return end\n"
                              "  spun = spun + 1\n"
                              "  while true do end\n"
                              "end\n"
                              "addhook('second', 'everysecond')\n"
                              "addhook('always', 'everyframe')\n");
    p.autoexec({"debuglog 1", "logstamp 0", "mp_luamap 0"});
    const Exit e =
        p.run({"-nointro", "-map", "de_foundry", "-lua", "test.lua", "-port", itos(freeport())}, 120000);
    EXPECT_EQ(e.code, 0) << p.output();

    const std::string log = p.log();
    EXPECT_NE(instr(log, "\r\n----- Server started -----\r\n"), 0) << log;
    EXPECT_NE(instr(log, "\r\ntick 1 of three\r\ntick 2 of three\r\ntick 3 of three\r\n"), 0) << log;
    EXPECT_EQ(occurrences(log, "\r\ntick "), 3) << log;
    // The frame's budget ends each loop without an error line of its own;
    // its line comes at most once a second, not in each of the 101 frames.
    EXPECT_EQ(occurrences(log, "script ran too long"), 0) << log;
    const int lines = occurrences(log, "LUA ERROR: ");
    EXPECT_EQ(occurrences(log, "LUA ERROR: Scripts used this frame's time (10 ms)"), lines) << log;
    EXPECT_GE(lines, 1) << log;
    EXPECT_LT(lines, 50) << log;
    EXPECT_NE(instr(log, "\r\nthe game went on after the loops\r\n"), 0) << log;
}

} // namespace
} // namespace fw::testing
