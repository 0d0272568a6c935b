// The scripted-input test seam in a real program: a host alone on a map
// chooses a team, waits until it lives, walks, turns, says a line, runs a
// console line, writes state dumps and quits, all from its script.
#include "support/joinsession.h"

#include "base/text.h"
#include "platform/files.h"

#include <gtest/gtest.h>

namespace fw::testing {
namespace {

TEST(TestScript, AHostPlaysFromItsScriptAndDumpsItsState) {
    Program host;
    scriptfor(host, "# a host alone\n"
                    "ingame\n"
                    "team 1 0\n"
                    "alive\n"
                    "dump before.txt\n"
                    "turn 90\n"
                    "move right 25\n"
                    "say hello from the script\n"
                    "console echo console from the script\n"
                    "wait 5\n"
                    "dump after.txt\n"
                    "bogus step\n"
                    "quit\n");
    host.autoexec(sessionsettings("Host"));
    const Exit e = host.run({"-nointro", "-offline", "-map", "dm_yard", "-port", itos(freeport())}, 120000);
    EXPECT_EQ(e.code, 0) << host.output();
    const std::string out = host.log();
    EXPECT_NE(instr(out, "testscript: move right 25"), 0) << out;
    EXPECT_NE(instr(out, "hello from the script"), 0) << out;
    EXPECT_NE(instr(out, "\nconsole from the script"), 0) << out;
    EXPECT_NE(instr(out, "testscript: line 12: unknown step 'bogus'"), 0) << out;
    EXPECT_FALSE(sanitizerreport(host.output())) << host.output();

    std::string text;
    ASSERT_TRUE(files::readfile(host.at("before.txt"), text)) << out;
    const Dump before = Dump::parse(text);
    ASSERT_TRUE(files::readfile(host.at("after.txt"), text)) << out;
    const Dump after = Dump::parse(text);
    EXPECT_NE(instr(before.text, "map dm_yard\n"), 0) << before.text;
    EXPECT_NE(instr(before.text, "state game 2 hosting 1 local 1\n"), 0) << before.text;
    EXPECT_EQ(before.field("player 1", "team"), "1") << before.text;
    EXPECT_EQ(before.field("player 1", "name"), "Host") << before.text;
    EXPECT_GT(toint(before.field("player 1", "health")), 0) << before.text;
    // Walking right moved the player right and nowhere else.
    EXPECT_GT(toint(after.field("player 1", "x")), toint(before.field("player 1", "x")) + 20) << after.text;
    EXPECT_EQ(after.field("player 1", "y"), before.field("player 1", "y")) << after.text;
    // The map's entities are listed, and its items lie on the ground.
    EXPECT_FALSE(before.keyswith("entity ").empty()) << before.text;
    EXPECT_FALSE(before.keyswith("item ").empty()) << before.text;
}

} // namespace
} // namespace fw::testing
