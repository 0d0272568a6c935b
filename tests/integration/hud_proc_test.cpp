// The HUD's administration between real processes on 127.0.0.1, played with
// keys and clicks through the scripted-input seam: a client that sets the
// remote-control password gets the game menu's players and bot rows and
// kicks a third client from the players window; in Deathmatch the host slaps
// a client to death from its own players window and that client clicks to
// respawn. The host's script prints each hook call; no log of any process
// holds the password.
#include "support/joinsession.h"

#include "base/text.h"

#include <gtest/gtest.h>

namespace fw::testing {
namespace {

const std::string password = "Op3nSesame-19";

// The middle of row `row` (0 the first) of the players window's table.
std::string tablerow(int row, bool right = false) {
    std::string step = "click 100 " + itos(20 + 65 + 20 + 20 * row + 10);
    if (right) step += " right";
    return step + "\n";
}

// The players window's kick button.
const std::string kickbutton = "click 86 434\n";

TEST(HudProcess, AnAdminClientKicksFromThePlayersWindowAndTheHostSlapsToDeath) {
    const int port = freeport();
    const std::string address = "127.0.0.1:" + itos(port);
    Program host, ann, bob, cid;
    ASSERT_TRUE(putserverscript(host, "menuwatch.lua"));

    // The host (1) opens its game menu, then the players window, and slaps
    // Bob (3, the third row once Cid has gone) to death from the row's
    // context menu: kick, -, ban by address, ban by name, -, slap, slap to
    // death, ... each 18 pixels high, a separator 5.
    scriptfor(host, "ingame\n"
                    "team 1 0\n"
                    "console echo host ready\n"
                    "file go_slap\n"
                    "key escape\n"
                    "dump menu.txt\n"
                    "key 6\n"
                    "dump players.txt\n" +
                        tablerow(2, true) + "click 110 248\n" + "console echo host slapped\n" +
                        dumpsteps("after"));
    // Ann (2) logs in, opens the game menu and looks at rows 7 and 6; in the
    // players window she selects Cid (4) and kicks him.
    scriptfor(ann, "ingame\n"
                   "team 1 0\n"
                   "console echo ann ready\n"
                   "file go_admin\n"
                   "key escape\n"
                   "dump before.txt\n"
                   "key escape\n"
                   "console rcon_password " +
                       password +
                       "\n"
                       "line rcon pw is correct\n"
                       "key escape\n"
                       "dump menu.txt\n"
                       "key 7\n"
                       "dump bots.txt\n"
                       "key escape\n"
                       "key escape\n"
                       "key 6\n"
                       "line # 4, Cid\n"
                       "dump players.txt\n" +
                       tablerow(3) + kickbutton + "console echo ann kicked\n");
    scriptfor(bob, "ingame\n"
                   "team 2 0\n"
                   "respawnable\n"
                   "click 320 420\n"
                   "alive\n"
                   "console echo bob ready\n"
                   "dead\n"
                   "console echo bob died\n"
                   "respawnable\n"
                   "click 320 420\n"
                   "alive\n"
                   "console echo bob respawned\n");
    scriptfor(cid, "ingame\n"
                   "team 2 0\n"
                   "console echo cid ready\n"
                   "menu\n"
                   "console echo cid kicked\n");

    ASSERT_TRUE(starthost(host, "dm_yard", port, {"sv_rcon " + password, "sv_gamemode 1", "bot_count 0"},
                          {"-lua", "menuwatch.lua"}))
        << host.log();
    ASSERT_TRUE(host.waitfor("\nhost ready", 180000)) << host.log();
    EXPECT_NE(instr(host.log(), "menuwatch ready"), 0) << host.log();
    ASSERT_TRUE(startclient(ann, "Ann", address, {"debug 1"}, 180000)) << ann.log() << host.log();
    ASSERT_TRUE(ann.waitfor("\nann ready", 180000)) << ann.log();
    ASSERT_TRUE(startclient(bob, "Bob", address, {}, 180000)) << bob.log() << host.log();
    ASSERT_TRUE(bob.waitfor("\nbob ready", 180000)) << bob.log();
    ASSERT_TRUE(startclient(cid, "Cid", address, {}, 180000)) << cid.log() << host.log();
    ASSERT_TRUE(cid.waitfor("\ncid ready", 180000)) << cid.log();

    // Without the password the game menu has no players or bot rows; with
    // it (message 236 answered) it has both.
    goahead(ann, "admin");
    const Dump before = dumpnow(ann, "before", 180000);
    EXPECT_EQ(before.field("hud", "menu"), "2") << before.text;
    EXPECT_EQ(before.field("hud", "rcon"), "0") << before.text;
    const Dump menu = dumpnow(ann, "menu", 180000);
    EXPECT_EQ(menu.field("hud", "menu"), "2") << menu.text;
    EXPECT_EQ(menu.field("hud", "rcon"), "1") << menu.text;
    EXPECT_EQ(menu.field("hud", "windows"), "menu") << menu.text;
    const Dump bots = dumpnow(ann, "bots", 180000);
    EXPECT_EQ(bots.field("hud", "menu"), "50") << bots.text;
    // Row 6 opened the players window and asked the server for the list,
    // whose addresses fill the table.
    const Dump players = dumpnow(ann, "players", 180000);
    EXPECT_EQ(players.field("hud", "windows"), "players") << players.text;
    ASSERT_EQ(players.field("hud", "rows"), "1+2+3+4") << players.text;
    EXPECT_NE(players.field("player 4", "address"), "-") << players.text;
    EXPECT_NE(instr(host.log(), "hook rcon 2 listplayers"), 0) << host.log();

    // The kick button sent the kick of the selected row.
    EXPECT_TRUE(cid.waitfor("\ncid kicked", 180000)) << cid.log() << ann.log() << host.log();
    EXPECT_TRUE(waitcount(host, "hook leave 4 2", 1, 120000)) << host.log();
    EXPECT_NE(instr(host.log(), "hook rcon 2 kick"), 0) << host.log();

    // The host's slap to death, and Bob's click that brings him back.
    goahead(host, "slap");
    const Dump hostmenu = dumpnow(host, "menu", 180000);
    EXPECT_EQ(hostmenu.field("hud", "menu"), "2") << hostmenu.text;
    const Dump hostplayers = dumpnow(host, "players", 180000);
    EXPECT_EQ(hostplayers.field("hud", "windows"), "players") << hostplayers.text;
    EXPECT_EQ(hostplayers.field("hud", "rows"), "1+2+3") << hostplayers.text;
    ASSERT_TRUE(bob.waitfor("\nbob died", 180000)) << bob.log() << host.log();
    EXPECT_TRUE(host.waitfor("hook die 3 0", 120000)) << host.log();
    ASSERT_TRUE(bob.waitfor("\nbob respawned", 180000)) << bob.log() << host.log();
    const Dump after = dumpnow(host, "after", 180000);
    EXPECT_EQ(after.field("player 3", "deaths"), "1") << after.text;
    EXPECT_GT(toint(after.field("player 3", "health")), 0) << after.text;
    EXPECT_EQ(after.field("player 2", "deaths"), "0") << after.text;

    for (Program* p : {&ann, &bob, &cid, &host}) p->stop();
    for (Program* p : {&host, &ann, &bob, &cid}) {
        EXPECT_EQ(instr(p->log(), password), 0) << p->log();
        EXPECT_EQ(instr(p->output(), password), 0) << p->output();
        EXPECT_FALSE(sanitizerreport(p->output())) << p->output();
    }
}

} // namespace
} // namespace fw::testing
