// Remote control end to end: a real server and two real clients on
// 127.0.0.1. One client logs in with the remote-control password and runs
// the administration commands on the other through the server; both see
// what they did. A plain socket runs a public command and gets its output.
// No log of any of them holds the password. The game is Deathmatch, whose
// round never restarts when players join (which would undo what the
// commands change); the clients click into the view to spawn.
#include "support/joinsession.h"

#include "base/text.h"
#include "platform/files.h"

#include <gtest/gtest.h>

namespace fw::testing {
namespace {

const std::string password = "Sw0rdf1sh-77";

// Runs the server peer tool against `port` with `actions` and returns its
// output once it ended by itself.
std::string peer(const Program& server, int port, const std::vector<std::string>& actions) {
    Process p;
    std::vector<std::string> args = {"--to", itos(port), "--listen", "8000", "--seed", "3"};
    args.insert(args.end(), actions.begin(), actions.end());
    EXPECT_TRUE(p.start(FW_SERVERPEER, args, server.folder()));
    const Exit e = p.wait(120000);
    EXPECT_EQ(e.code, 0) << p.output();
    return p.output();
}

TEST(CommandsProcess, ARemoteAdminRunsTheAdministrationCommandsOnAnotherClient) {
    const int port = freeport();
    const std::string address = "127.0.0.1:" + itos(port);
    Program host, ann, bob;
    scriptfor(host, "ingame\n"
                    "team 0 5\n"
                    "console echo host ready\n" +
                        dumpsteps("listed") + dumpsteps("slapped") + dumpsteps("changed") + dumpsteps("back") +
                        dumpsteps("banned"));
    // Ann (id 2) administers; her password goes only to the server she
    // joined, after the join (joining empties it).
    scriptfor(ann, "ingame\n"
                   "team 1 0\n"
                   "respawnable\n"
                   "click 320 420\n"
                   "alive\n"
                   "console echo ann ready\n"
                   "file go_login\n"
                   "console rcon_password " +
                       password +
                       "\n"
                       "line rcon pw is correct\n"
                       "console rcon listplayers\n"
                       "line # 3, Bob, IP 127.0.0.1:\n"
                       "dump listed.txt\n"
                       "console rcon setmoney 3 12345\n"
                       "console rcon slap 3\n"
                       "line Bob has been slapped\n"
                       "console echo ann slapped\n"
                       "file go_change\n"
                       "console rcon maket 3\n"
                       "console rcon hudtxt 7 \"Seen by all\" 120 200 1\n"
                       "console rcon sv_sound ../x\n"
                       "line refused: remote control and scripts may only name relative paths\n"
                       "console rcon msg changes sent\n"
                       "line changes sent\n"
                       "dump changed.txt\n"
                       "file go_kick\n"
                       "console rcon kick 3\n"
                       "file go_ban\n"
                       "console rcon banip ,3\n"
                       "menu\n"
                       "console echo ann left\n");
    // Bob (id 3) is the one administered; kicked, he joins again, and the
    // ban of his address sends him back to the menu.
    scriptfor(bob, "ingame\n"
                   "team 2 0\n"
                   "respawnable\n"
                   "click 320 420\n"
                   "alive\n"
                   "console echo bob ready\n"
                   "line changes sent\n"
                   "dump changed.txt\n"
                   "menu\n"
                   "console echo bob kicked\n"
                   "console retry\n"
                   "ingame\n"
                       "console echo bob back\n"
                       "menu\n"
                       "console echo bob banned\n");

    ASSERT_TRUE(starthost(host, "dm_yard", port, {"sv_rcon " + password, "sv_gamemode 1", "bot_count 0"}))
        << host.log();
    ASSERT_TRUE(host.waitfor("\nhost ready", 180000)) << host.log();
    ASSERT_TRUE(startclient(ann, "Ann", address, {"debug 1"}, 180000)) << ann.log() << host.log();
    ASSERT_TRUE(ann.waitfor("\nann ready", 180000)) << ann.log();
    ASSERT_TRUE(startclient(bob, "Bob", address, {}, 180000)) << bob.log() << host.log();
    ASSERT_TRUE(bob.waitfor("\nbob ready", 180000)) << bob.log();

    // listplayers: the lines come back to Ann, who reads the addresses into
    // her player records.
    goahead(ann, "login");
    const Dump listed = dumpnow(ann, "listed", 180000);
    const Dump hostlisted = dumpnow(host, "listed", 180000);
    EXPECT_NE(hostlisted.field("player 3", "address"), "-") << hostlisted.text;
    EXPECT_EQ(listed.field("player 3", "address"), hostlisted.field("player 3", "address")) << listed.text;
    EXPECT_EQ(listed.field("player 2", "address"), hostlisted.field("player 2", "address")) << listed.text;
    EXPECT_EQ(listed.field("player 1", "address"), "-") << listed.text;
    EXPECT_NE(instr(ann.log(), "----- List of Players -----"), 0) << ann.log();

    // The same listing from a plain socket by public remote control.
    const std::string pub = peer(host, port, {"rcon", password, "listplayers"});
    EXPECT_NE(instr(pub, "rcon line ----- List of Players -----\n"), 0) << pub;
    EXPECT_NE(instr(pub, "# 3, Bob, IP 127.0.0.1:"), 0) << pub;

    // setmoney and slap: the server's records, and the slap's line at both.
    ASSERT_TRUE(ann.waitfor("\nann slapped", 180000)) << ann.log() << host.log();
    const Dump slapped = dumpnow(host, "slapped", 180000);
    EXPECT_EQ(slapped.field("player 3", "money"), "12345") << slapped.text << host.log();
    EXPECT_EQ(slapped.field("player 3", "health"), "90") << slapped.text;
    EXPECT_TRUE(bob.waitfor("Bob has been slapped", 120000)) << bob.log();

    // maket and hudtxt reach both clients; sv_sound's path is refused.
    goahead(ann, "change");
    const Dump annchanged = dumpnow(ann, "changed", 180000);
    const Dump bobchanged = dumpnow(bob, "changed", 180000);
    const Dump hostchanged = dumpnow(host, "changed", 180000);
    for (const Dump* d : {&annchanged, &bobchanged, &hostchanged}) EXPECT_EQ(d->field("player 3", "team"), "1") << d->text;
    for (const Dump* d : {&annchanged, &bobchanged}) {
        EXPECT_EQ(d->field("hudtxt 7", "text"), "Seen by all") << d->text;
        EXPECT_EQ(d->field("hudtxt 7", "x"), "120") << d->text;
        EXPECT_EQ(d->field("hudtxt 7", "align"), "1") << d->text;
    }
    EXPECT_EQ(bobchanged.field("player 3", "money"), "12345") << bobchanged.text;
    EXPECT_EQ(instr(bob.log(), "../x"), 0) << "the refused sound went out:\n" << bob.log();

    // kick: Bob leaves for the menu, and joins again.
    goahead(ann, "kick");
    ASSERT_TRUE(bob.waitfor("\nbob kicked", 180000)) << bob.log() << host.log();
    ASSERT_TRUE(bob.waitfor("\nbob back", 180000)) << bob.log() << host.log();
    const Dump back = dumpnow(host, "back", 180000);
    EXPECT_EQ(back.field("player 3", "name"), "Bob") << back.text;

    // banip by Bob's id: the ban is on his address, which every client of
    // this machine shares, so Ann's own session ends with his.
    goahead(ann, "ban");
    EXPECT_TRUE(bob.waitfor("\nbob banned", 180000)) << bob.log() << host.log();
    EXPECT_TRUE(ann.waitfor("\nann left", 180000)) << ann.log() << host.log();
    const Dump banned = dumpnow(host, "banned", 180000);
    EXPECT_EQ(banned.keyswith("player ").size(), 1u) << banned.text;
    std::string bans;
    EXPECT_TRUE(files::readfile(host.at("sys/bans.lst"), bans)) << host.log();
    EXPECT_NE(instr(bans, "127.0.0.1"), 0) << bans;

    for (Program* p : {&ann, &bob, &host}) p->stop();
    for (Program* p : {&host, &ann, &bob}) {
        EXPECT_EQ(instr(p->log(), password), 0) << p->log();
        EXPECT_EQ(instr(p->output(), password), 0) << p->output();
        EXPECT_FALSE(sanitizerreport(p->output())) << p->output();
    }
}

} // namespace
} // namespace fw::testing
