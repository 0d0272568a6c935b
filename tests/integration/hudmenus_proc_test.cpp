// The in-game menu between real processes on 127.0.0.1: a client started
// with -join plays every page a player meets with keys, clicks and typed
// text through the scripted-input seam, and the host's script prints each
// hook call those pages reach on the server, which the test reads in the
// host's log. The game is construction on con_outpost, where players respawn
// and build with the wrench.
#include "support/joinsession.h"

#include "base/text.h"

#include <gtest/gtest.h>

namespace fw::testing {
namespace {

// The game menu's window stands at (20, 20); the vote page's map input at
// (172, 202) in it and its map row at (346, 200), 240 wide and 25 high.
const std::string votemapinput = "click 212 232\n";
const std::string votemaprow = "click 396 232\n";

// The host puts the client's player (2) on open ground away from the
// spawns, at the middle of tile (14, 13), with the wrench in his hand and
// money to build. With the camera on him, screen point (352, 240) lies on
// the tile to his right, (15, 13).
const std::string placeclient = "console setpos 2 464 432\n"
                                "console equip 2 74\n"
                                "console setweapon 2 74\n"
                                "console setmoney 2 5000\n";

TEST(HudMenusProcess, AClientPlaysEveryPageAndTheHostsHooksHearIt) {
    const int port = freeport();
    const std::string address = "127.0.0.1:" + itos(port);
    Program host, ann;
    ASSERT_TRUE(putserverscript(host, "menuwatch.lua"));
    // The host answers the client's purchase, his placing and his building
    // with a line of its own once the test has seen the hook: messages
    // arrive in order, so that line comes after what the rules sent.
    scriptfor(host, "ingame\n"
                    "console echo host ready\n"
                    "file go_bought\n"
                    "console sv_msg2 2 buy answered\n"
                    "file go_place\n" +
                        placeclient +
                        "console sv_msg2 2 ready to build\n"
                        "file go_built\n"
                        "console sv_msg2 2 object sent\n");

    // The join shows the map's briefing; Escape gives way to the team
    // page, whose second row (by its number key) asks the server for the
    // second team (the host's own player plays the first); its answer
    // opens that team's looks, and the first look is chosen.
    scriptfor(ann, "ingame\n"
                   "wait 10\n"
                   "key escape\n"
                   "page 10\n"
                   "key 2\n"
                   "page 12\n"
                   "key 1\n"
                   "page 0\n"
                   "respawn 320 420\n"
                   "wait 5\n"
                   "dump alive.txt\n"
                   "console echo ann alive\n"
                   // Buy: the pistols, their third row.
                   "key B\n"
                   "page 20\n"
                   "key 1\n"
                   "page 21\n"
                   "key 3\n"
                   "page 0\n"
                   "line buy answered\n"
                   "dump bought.txt\n"
                   "console echo ann bought\n"
                   // Radio: Z and its third call.
                   "key Z\n"
                   "page 40\n"
                   "key 3\n"
                   "page 0\n"
                   "console echo ann radioed\n"
                   // The server's menu: F2 asks for it, its first row
                   // brings a second one off the screen (layout 2), whose
                   // second row is answered by its number key.
                   "key F2\n"
                   "page 120\n"
                   "key 1\n"
                   "line menu two sent\n"
                   "page 120\n"
                   "dump layout2.txt\n"
                   "key 2\n"
                   "page 0\n"
                   "console echo ann picked\n"
                   // Build: the host placed her; the wrench's second button
                   // chooses the tile, pressed again it opens the build page.
                   // The button does nothing in the freeze time, which the
                   // steps above may outrun on a fast machine: she waits
                   // for the round to be live.
                   "line ready to build\n"
                   "alive\n"
                   "mouse 352 240\n"
                   "wait 2\n"
                   "click 352 240 right\n"
                   "wait 30\n"
                   "click 352 240 right\n"
                   "page 60\n"
                   "key 1\n"
                   "page 0\n"
                   "line object sent\n"
                   "dump built.txt\n"
                   "console echo ann built\n"
                   // Vote last: a map vote may change the map.
                   "key V\n"
                   "page 100\n" +
                       votemapinput + "type de_foundry\n" + votemaprow +
                       "page 0\n"
                       "console echo ann voted\n");

    ASSERT_TRUE(starthost(host, "con_outpost", port, {"sv_gamemode 3", "mp_mapvoteratio 100"},
                          {"-lua", "menuwatch.lua"}))
        << host.log();
    ASSERT_TRUE(host.waitfor("\nhost ready", 180000)) << host.log();
    EXPECT_NE(instr(host.log(), "menuwatch ready"), 0) << host.log();
    ASSERT_TRUE(startclient(ann, "Ann", address, {}, 180000)) << ann.log() << host.log();

    const auto reached = [&](const std::string& line) { return ann.waitfor("\n" + line, 180000); };
    ASSERT_TRUE(reached("ann alive")) << ann.log() << host.log();
    EXPECT_NE(instr(host.log(), "hook team 2 2 0"), 0) << host.log();
    const Dump alive = dumpfile(ann, "alive.txt");
    EXPECT_EQ(alive.field("player 2", "team"), "2") << alive.text;
    EXPECT_EQ(alive.field("player 2", "look"), "0") << alive.text;
    ASSERT_TRUE(host.waitfor("hook buy 2 3", 180000)) << host.log();
    goahead(host, "bought");
    ASSERT_TRUE(reached("ann bought")) << ann.log() << host.log();
    const Dump bought = dumpfile(ann, "bought.txt");
    EXPECT_EQ(bought.field("player 2", "weapon"), "3") << bought.text;
    EXPECT_LT(toint(bought.field("player 2", "money")), toint(alive.field("player 2", "money")))
        << bought.text;
    ASSERT_TRUE(reached("ann radioed")) << ann.log() << host.log();
    EXPECT_TRUE(host.waitfor("hook radio 2 23", 60000)) << host.log();
    ASSERT_TRUE(reached("ann picked")) << ann.log() << host.log();
    EXPECT_NE(instr(host.log(), "hook serveraction 2 1"), 0) << host.log();
    EXPECT_NE(instr(host.log(), "hook menu 2 Pick one 1"), 0) << host.log();
    EXPECT_TRUE(host.waitfor("hook menu 2 Pick again 2", 60000)) << host.log();
    // The second menu stood open on the server's page, off the screen.
    const Dump layout2 = dumpfile(ann, "layout2.txt");
    EXPECT_EQ(layout2.field("hud", "menu"), "120") << layout2.text;
    EXPECT_EQ(layout2.field("hud", "windows"), "menu") << layout2.text;

    goahead(host, "place");
    ASSERT_TRUE(host.waitfor("hook build 2 1 15 13 0 1", 180000)) << host.log();
    goahead(host, "built");
    ASSERT_TRUE(reached("ann built")) << ann.log() << host.log();
    // The client sees the construction site (10) of the row's building on
    // that tile (its corner in pixels), his own.
    const Dump built = dumpfile(ann, "built.txt");
    EXPECT_EQ(built.field("object 1", "type"), "10") << built.text;
    EXPECT_EQ(built.field("object 1", "x"), "480") << built.text;
    EXPECT_EQ(built.field("object 1", "y"), "416") << built.text;
    EXPECT_EQ(built.field("object 1", "player"), "2") << built.text;
    ASSERT_TRUE(reached("ann voted")) << ann.log() << host.log();
    EXPECT_TRUE(host.waitfor("hook vote 2 2 de_foundry", 60000)) << host.log();

    for (Program* p : {&ann, &host}) p->stop();
    for (Program* p : {&host, &ann}) EXPECT_FALSE(sanitizerreport(p->output())) << p->output();
}

} // namespace
} // namespace fw::testing
