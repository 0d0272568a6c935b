// A real client joining a real server on 127.0.0.1 through the join dialog,
// as a player does it: the server asks for its password, the player types
// it into the dialog and confirms; a client without the map watches the
// dialog's download page fill while the server sends the files; and the
// digits typed into the browser's address box choose no team in the game.
#include "support/joinsession.h"

#include "base/text.h"

#include <gtest/gtest.h>

namespace fw::testing {
namespace {

// The join window's OK button on the screen: the window at (150, 170), the
// button at (124, 164) in it, 100 x 20.
const std::string okbutton = "click 324 344\n";

TEST(JoinDialogProcess, ThePasswordIsAskedAndSentFromTheDialog) {
    const int port = freeport();
    Program host, client;
    scriptfor(host, "ingame\nconsole echo host ready\n" + dumpsteps("joined"));
    ASSERT_TRUE(starthost(host, "cs_harbor", port, {"sv_password letmein"})) << host.log();
    ASSERT_TRUE(host.waitfor("\nhost ready", 60000)) << host.log();

    // The dialog asks; the password input has the keyboard at once.
    scriptfor(client, "joinpage 1\n"
                      "dump asked.txt\n"
                      "type letmein\n" +
                          okbutton + "ingame\n" + dumpsteps("joined"));
    ASSERT_TRUE(startclient(client, "Visitor", "127.0.0.1:" + itos(port), {}, 0));
    ASSERT_TRUE(client.waitfor("testscript: joinpage 1", 30000)) << client.log() << host.log();
    ASSERT_TRUE(client.waitfor("----- Server joined -----", 30000)) << client.log() << host.log();

    const Dump asked = dumpfile(client, "asked.txt");
    EXPECT_EQ(asked.field("join", "page"), "1") << asked.text;
    EXPECT_EQ(asked.field("join", "error"), "1") << asked.text;
    EXPECT_EQ(asked.field("join", "text"), "This server needs a password:") << asked.text;
    // The typed password never shows in the output.
    EXPECT_EQ(instr(client.output(), "letmein"), 0) << client.output();

    const Dump h = dumpnow(host, "joined");
    EXPECT_EQ(h.field("player 2", "name"), "Visitor") << h.text;
    const Dump c = dumpnow(client, "joined");
    EXPECT_EQ(c.field("state", "local"), "2") << c.text;

    client.stop();
    host.stop();
    EXPECT_FALSE(sanitizerreport(client.output())) << client.output();
    EXPECT_FALSE(sanitizerreport(host.output())) << host.output();
}

TEST(JoinDialogProcess, TheDownloadPageShowsTheFilesComing) {
    const int port = freeport();
    Program host, client;
    scriptfor(host, "ingame\nconsole echo host ready\n" + dumpsteps("joined"));
    // Slowly, so that the page is seen half way.
    ASSERT_TRUE(starthost(host, "cs_harbor", port, {"sv_maptransfer 1", "transfer_speed 10"})) << host.log();
    ASSERT_TRUE(host.waitfor("\nhost ready", 60000)) << host.log();

    client.remove("maps/cs_harbor.map");
    scriptfor(client, "joinpage 10\n"
                      "dump waiting.txt\n"
                      "joinprogress\n"
                      "dump progress.txt\n"
                      "ingame\n" +
                          dumpsteps("joined"));
    ASSERT_TRUE(startclient(client, "Visitor", "127.0.0.1:" + itos(port), {"download 1"}, 0));
    ASSERT_TRUE(client.waitfor("testscript: joinprogress", 60000)) << client.log() << host.log();
    ASSERT_TRUE(client.waitfor("----- Server joined -----", 120000)) << client.log() << host.log();

    // Before the first block: the download page waits for the transfer.
    const Dump waiting = dumpfile(client, "waiting.txt");
    EXPECT_EQ(waiting.field("join", "page"), "10") << waiting.text;
    EXPECT_EQ(waiting.field("join", "error"), "13") << waiting.text;
    // Under way: the file, its progress and its number.
    const Dump progress = dumpfile(client, "progress.txt");
    EXPECT_EQ(progress.field("join", "page"), "10") << progress.text;
    const std::vector<std::string> shown = split(progress.field("join", "text"), "|");
    ASSERT_EQ(shown.size(), 4u) << progress.text;
    EXPECT_EQ(shown[0], "Downloading data...");
    EXPECT_NE(instr(shown[1], "cs_harbor.map"), 0) << shown[1];
    EXPECT_NE(instr(shown[2], " kb - "), 0) << shown[2];
    EXPECT_EQ(shown[3].rfind("File ", 0), 0u) << shown[3];
    EXPECT_NE(shown[3], "File 0 of 0") << shown[3];

    const Dump c = dumpnow(client, "joined");
    EXPECT_NE(instr(c.text, "map cs_harbor\n"), 0) << c.text;

    client.stop();
    host.stop();
    EXPECT_FALSE(sanitizerreport(client.output())) << client.output();
    EXPECT_FALSE(sanitizerreport(host.output())) << host.output();
}

// Digits pressed in the menus are not the game's: the player types the
// server's address into the browser's "Enter address" box (its "1" a key
// press as well as a typed character) and joins a map without a briefing,
// where the team page opens at once. The game starts without the menus'
// key presses, so the page stays open and no team is chosen for him.
TEST(JoinDialogProcess, DigitsTypedBeforeTheJoinChooseNoTeam) {
    const int port = freeport();
    Program host, client;
    scriptfor(host, "ingame\nconsole echo host ready\n");
    ASSERT_TRUE(starthost(host, "cs_harbor", port)) << host.log();
    ASSERT_TRUE(host.waitfor("\nhost ready", 60000)) << host.log();

    // The browser (the menu's Servers button), its "Enter address" button at
    // (379, 424) in the window at (10, 10), then the address window at
    // (310, 310) with its input focused and its Join button at (16, 84).
    client.remove("maps/cs_harbor.txt");
    client.autoexec(sessionsettings("Visitor"));
    scriptfor(client, "menu\n"
                      "clock 4000\n"
                      "click 20 255\n"
                      "click 449 444\n"
                      "key 1\n"
                      "type 127.0.0.1:" +
                          itos(port) +
                          "\n"
                          "click 376 404\n"
                          "ingame\n"
                          "wait 25\n"
                          "dump joined.txt\n");
    ASSERT_TRUE(client.start({"-nointro", "-offline"}));
    ASSERT_TRUE(client.waitfor("----- Server joined -----", 60000)) << client.log() << host.log();
    ASSERT_TRUE(client.waitfor("testscript: dump joined.txt", 30000)) << client.log();

    const Dump c = dumpfile(client, "joined.txt");
    EXPECT_EQ(c.field("state", "local"), "2") << c.text;
    EXPECT_EQ(c.field("hud", "menu"), "10") << c.text;
    EXPECT_EQ(c.field("player 2", "team"), "0") << c.text;

    client.stop();
    host.stop();
    EXPECT_FALSE(sanitizerreport(client.output())) << client.output();
    EXPECT_FALSE(sanitizerreport(host.output())) << host.output();
}

} // namespace
} // namespace fw::testing
