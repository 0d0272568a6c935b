// Real programs against the master peer tool on 127.0.0.1, through settings
// folders whose vorx.dat names it: a host that checks version and news, logs
// in and registers its server; a client that joins it with a claimed user
// id the host confirms with the peer; and the program as shipped, which
// contacts nobody.
#include "support/joinsession.h"
#include "support/program.h"

#include "base/text.h"
#include "platform/files.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace fw::testing {
namespace {

// The peer tool started with `options`; its port, 0 (the test failed) when
// it did not start.
int startpeer(Process& peer, const std::vector<std::string>& options, const std::string& folder) {
    std::vector<std::string> args = {"--port", "0"};
    args.insert(args.end(), options.begin(), options.end());
    if (!peer.start(FW_MASTERPEER, args, folder)) return 0;
    return listeningport(peer);
}

void namepeer(Program& p, int peerport, const std::string& stamp) {
    p.put("sys/vorx.dat", "127.0.0.1\n" + itos(peerport) + "\n" + stamp + "\n");
}

bool online(Program& p, const std::vector<std::string>& settings, const std::vector<std::string>& args,
            const std::string& name) {
    std::vector<std::string> lines = sessionsettings(name);
    lines.insert(lines.end(), settings.begin(), settings.end());
    p.autoexec(lines);
    return p.start(args);
}

TEST(VorxProcess, AHostChecksNewsLogsInAndRegistersItsServer) {
    Program host;
    Process peer;
    const int peerport = startpeer(peer, {"--account", "neo:zion:5", "--stamp", "2", "--news", "Welcome"},
                                   host.folder());
    ASSERT_NE(peerport, 0) << peer.output();
    namepeer(host, peerport, "1");
    const int port = freeport();
    ASSERT_TRUE(online(host, {"vorx_user neo", "vorx_pw zion", "debug 1"},
                       {"-nointro", "-map", "dm_yard", "-port", itos(port)}, "Host"))
        << host.output();
    EXPECT_TRUE(host.waitfor("V.O.R.X.: Your game version is up to date!")) << host.output();
    EXPECT_TRUE(host.waitfor("V.O.R.X.: Logged in as 'neo' (ID 5)")) << host.output();
    EXPECT_TRUE(host.waitfor("V.O.R.X.: Server added to serverlist")) << host.output();
    const std::string asked = peer.output();
    EXPECT_NE(instr(asked, "request 100"), 0) << asked;
    EXPECT_NE(instr(asked, "request 101"), 0) << asked;
    EXPECT_NE(instr(asked, "request 11 neo zion"), 0) << asked;
    EXPECT_NE(instr(asked, "request 33 "), 0) << asked;
    // The news' stamp is kept, so the same news do not load again.
    std::string file;
    ASSERT_TRUE(files::readfile(host.at("sys/vorx.dat"), file));
    EXPECT_EQ(file, "127.0.0.1\n" + itos(peerport) + "\n2\n");
    // Stopped by a signal it logs out, as the menu's quit does.
    host.stop();
    EXPECT_TRUE(peer.waitfor("request 12 5", 10000)) << peer.output();
    EXPECT_FALSE(sanitizerreport(host.output())) << host.output();
    peer.stop();
}

TEST(VorxProcess, TheConsolesQuitLogsOutAsTheSignalsDo) {
    Program p;
    Process peer;
    const int peerport = startpeer(peer, {"--account", "neo:zion:5", "--stamp", "1"}, p.folder());
    ASSERT_NE(peerport, 0) << peer.output();
    namepeer(p, peerport, "1");
    scriptfor(p, "line Logged in as 'neo'\nquit\n");
    ASSERT_TRUE(online(p, {"vorx_user neo", "vorx_pw zion"}, {"-nointro"}, "Player")) << p.output();
    const Exit e = p.wait(60000);
    EXPECT_EQ(e.code, 0) << p.output();
    EXPECT_TRUE(peer.waitfor("request 12 5", 10000)) << peer.output();
    peer.stop();
}

TEST(VorxProcess, AHostConfirmsAJoiningPlayersClaimedId) {
    Program host;
    Process peer;
    const int peerport = startpeer(peer,
                                   {"--account", "trin:pw:7", "--user", "127.0.0.1:7", "--stamp", "1"},
                                   host.folder());
    ASSERT_NE(peerport, 0) << peer.output();
    namepeer(host, peerport, "1");
    // Once the id is confirmed the host lists the player's statistics record.
    scriptfor(host, "line and V.O.R.X. ID #7\nconsole debugstats\n");
    const int port = freeport();
    ASSERT_TRUE(online(host, {"sv_checkvorxlogin 1", "stats 1"},
                       {"-nointro", "-map", "dm_yard", "-port", itos(port)}, "Host"))
        << host.output();
    ASSERT_TRUE(host.waitfor("----- Server started -----", 60000)) << host.output();
    Program joiner;
    namepeer(joiner, peerport, "1");
    ASSERT_TRUE(online(joiner, {"vorx_user trin", "vorx_pw pw"}, {"-nointro", "-join", "127.0.0.1:" + itos(port)},
                       "Trinity"))
        << joiner.output();
    EXPECT_TRUE(joiner.waitfor("----- Server joined -----", 60000)) << joiner.output();
    EXPECT_TRUE(host.waitfor("and V.O.R.X. ID #7")) << host.output();
    EXPECT_NE(instr(peer.output(), "request 13 127.0.0.1 7"), 0) << peer.output();
    EXPECT_TRUE(host.waitfor("Trinity #7 -> frags: 0, deaths: 0")) << host.output();
    joiner.stop();
    host.stop();
    peer.stop();
    EXPECT_FALSE(sanitizerreport(host.output())) << host.output();
}

TEST(VorxProcess, AsShippedNothingIsContacted) {
    Program p;
    p.autoexec(sessionsettings("Alone"));
    ASSERT_TRUE(p.start({"-nointro"}));
    ASSERT_TRUE(p.waitfor("UDP socket initialized")) << p.output();
    p.stop();
    const std::string out = p.output();
    EXPECT_EQ(instr(out, "V.O.R.X."), 0) << out;
    EXPECT_EQ(instr(out, "vorx.dat"), 0) << out;
}

} // namespace
} // namespace fw::testing
