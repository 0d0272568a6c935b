// The scripted-input test seam in a real program: a host alone on a map
// chooses a team, waits until it lives, walks, turns, says a line, runs a
// console line, adds bot records, writes state dumps and quits, all from its
// script.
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
                    "bots 3\n"
                    "dump bots.txt\n"
                    "quit\n");
    host.autoexec(sessionsettings("Host"));
    // A small room where the one Terrorist spawn has room on its right.
    ASSERT_TRUE(putmap("joinduel", {&host}));
    const Exit e = host.run({"-nointro", "-offline", "-map", "joinduel", "-port", itos(freeport())}, 120000);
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
    EXPECT_NE(instr(before.text, "map joinduel\n"), 0) << before.text;
    EXPECT_NE(instr(before.text, "state game 2 hosting 1 local 1\n"), 0) << before.text;
    EXPECT_EQ(before.field("player 1", "team"), "1") << before.text;
    EXPECT_EQ(before.field("player 1", "name"), "Host") << before.text;
    EXPECT_GT(toint(before.field("player 1", "health")), 0) << before.text;
    // Walking right moved the player right and nowhere else.
    EXPECT_GT(toint(after.field("player 1", "x")), toint(before.field("player 1", "x")) + 20) << after.text;
    EXPECT_EQ(after.field("player 1", "y"), before.field("player 1", "y")) << after.text;
    // The map's entities are listed: the two spawns.
    EXPECT_EQ(before.keyswith("entity ").size(), 2u) << before.text;
    // Three bot records joined the sides.
    ASSERT_TRUE(files::readfile(host.at("bots.txt"), text)) << out;
    const Dump bots = Dump::parse(text);
    EXPECT_EQ(bots.keyswith("player ").size(), 4u) << bots.text;
    EXPECT_EQ(bots.field("player 2", "name"), "Bot") << bots.text;
    EXPECT_EQ(bots.field("player 3", "name"), "Bot 2") << bots.text;
    EXPECT_NE(bots.field("player 4", "team"), "0") << bots.text;
}

} // namespace
} // namespace fw::testing
