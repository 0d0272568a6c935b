// The real program as a listen server on 127.0.0.1, started headless from
// the command line, and the server peer talking to it without joining: the
// browser's ping and information queries (through the tests' UDP proxy, which
// records the session for the receive loop's fuzzer), public remote control
// with the right and a wrong password, a burst of random and cut-short
// datagrams after which the server still answers, a map change and the end
// of the program by remote control; a flood of many loopback addresses
// that keep their connections busy, through which queries and joins still
// get; and a churn of new senders through which a slow joiner gets in. The
// test build is the sanitizer build, so the server's output must hold no
// sanitizer report at the end.
#include "support/joinsession.h"
#include "support/program.h"

#include "base/text.h"
#include "platform/files.h"
#include "platform/sock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <thread>

#include <unistd.h>

namespace fw::testing {
namespace {

// Runs the peer against the server's port with `actions` and returns its
// output once it ended by itself.
std::string peer(Program& server, int port, const std::vector<std::string>& actions, int expectcode = 0,
                 int listenms = 15000) {
    Process p;
    std::vector<std::string> args = {"--to", itos(port), "--listen", itos(listenms), "--seed", "7"};
    args.insert(args.end(), actions.begin(), actions.end());
    EXPECT_TRUE(p.start(FW_SERVERPEER, args, server.folder()));
    const Exit e = p.wait(120000);
    EXPECT_EQ(e.code, expectcode) << p.output();
    return p.output();
}

// Waits until the server's log holds `text` `count` times.
bool logholds(Program& server, const std::string& text, int count, int timeoutms) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutms);
    while (std::chrono::steady_clock::now() < deadline) {
        if (occurrences(server.log(), text) >= count) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

// The local ports of the UDP sockets a process holds: the sockets of its
// descriptors that the system's UDP table lists, by their inodes.
std::set<int> udpports(pid_t pid) {
    std::set<std::string> held;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/fd", ec)) {
        const std::string target = std::filesystem::read_symlink(e.path(), ec).string();
        if (target.rfind("socket:[", 0) == 0) held.insert(target.substr(8, target.size() - 9));
    }
    std::set<int> ports;
    std::ifstream table("/proc/net/udp");
    std::string row;
    std::getline(table, row); // the heading
    while (std::getline(table, row)) {
        // sl, local address:port (hexadecimal), ..., the inode tenth.
        std::istringstream fields(row);
        std::string field, local, inode;
        for (int i = 0; i < 10 && fields >> field; ++i) {
            if (i == 1) local = field;
            inode = field;
        }
        const int colon = instr(local, ":");
        if (held.count(inode) != 0 && colon != 0)
            ports.insert(int(std::strtol(mid(local, colon + 1).c_str(), nullptr, 16)));
    }
    return ports;
}

// The port of the last "UDP socket initialized using port N" line in `text`;
// 0 when there is none.
int initializedport(const std::string& text) {
    const std::string line = "UDP socket initialized using port ";
    int port = 0;
    for (int at = instr(text, line); at != 0; at = instr(text, line, at + 1))
        port = toint(mid(text, at + int(line.size()), 5));
    return port;
}

// Every file of the settings folder but the logs, with its size and time.
std::map<std::string, std::pair<uintmax_t, std::filesystem::file_time_type>> settingsfiles(Program& p) {
    std::map<std::string, std::pair<uintmax_t, std::filesystem::file_time_type>> files;
    const std::filesystem::path sys = p.at("sys");
    for (const auto& e : std::filesystem::recursive_directory_iterator(sys)) {
        const std::string rel = std::filesystem::relative(e.path(), sys).generic_string();
        if (!e.is_regular_file() || rel.rfind("logs/", 0) == 0) continue;
        files[rel] = {e.file_size(), e.last_write_time()};
    }
    return files;
}

TEST(ServerProcess, AnswersThePeerSurvivesABurstAndChangesItsMapByRemoteControl) {
    Program server;
    server.autoexec({"debuglog 1", "logstamp 0", "mp_luamap 0", "sv_name Peer Test", "name Host"});
    const int port = freeport();
    ASSERT_TRUE(server.start(
        {"-nointro", "-offline", "-map", "de_foundry", "-port", itos(port), "-rcon", "letmein"}));
    ASSERT_TRUE(server.waitfor("----- Server started -----", 60000)) << server.output();

    // The queries go through the proxy, which keeps what it forwards in the
    // build folder: the receive loop's fuzzer starts from such recordings.
    std::filesystem::create_directories("recordings");
    const std::string recording = (std::filesystem::current_path() / "recordings/serverprocess.bin").string();
    Process proxy;
    ASSERT_TRUE(proxy.start(FW_UDPPROXY, {"--target", itos(port), "--record", recording}, server.folder()));
    const int proxyport = listeningport(proxy);
    ASSERT_GT(proxyport, 0) << proxy.output();
    const std::string queries = peer(server, proxyport,
                                     {"ping", "info", "1", "info", "2", "info", "3", "info", "4", "info", "5",
                                      "rcon", "letmein", "echo through the proxy"});
    proxy.stop();
    EXPECT_GT(std::filesystem::file_size(recording), 100u);
    EXPECT_NE(instr(queries, "rcon line through the proxy\n"), 0) << queries;
    EXPECT_NE(instr(queries, "ping echo "), 0) << queries;
    EXPECT_NE(instr(queries, " ok\n"), 0) << queries;
    // The asker's build is this program's (flag 16); the host alone plays.
    EXPECT_NE(instr(queries, "info 1 flags "), 0) << queries;
    EXPECT_NE(instr(queries, " name Peer Test map de_foundry players 1/"), 0) << queries;
    EXPECT_NE(instr(queries, "info 2 flags "), 0) << queries;
    EXPECT_NE(instr(queries, "info 3\n"), 0) << queries;
    EXPECT_NE(instr(queries, "info 4 players 1: Host\n"), 0) << queries;
    EXPECT_NE(instr(queries, "info 5 players 1: 1 Host "), 0) << queries;
    EXPECT_EQ(instr(queries, "truncated"), 0) << queries;
    EXPECT_EQ(instr(queries, "no answer"), 0) << queries;

    const std::string wrong = peer(server, port, {"rcon", "guess", "echo never"});
    EXPECT_NE(instr(wrong, "rcon status 4 text \n"), 0) << wrong;
    EXPECT_EQ(instr(wrong, "rcon line never"), 0) << wrong;

    const std::string right = peer(server, port, {"rcon", "letmein", "echo from the peer"});
    EXPECT_NE(instr(right, "rcon line from the peer\n"), 0) << right;
    EXPECT_EQ(instr(right, "rcon status"), 0) << right;

    // Damaged traffic: random datagrams and cut-short messages of every id.
    // They may well leave the sending connection's numbering in disorder
    // (nothing proves a datagram's sender), so the server's health is asked
    // by a new peer.
    const std::string burst = peer(server, port, {"burst", "400"});
    EXPECT_NE(instr(burst, "burst 400 sent"), 0) << burst;
    const std::string still = peer(server, port, {"ping", "info", "1"});
    EXPECT_NE(instr(still, " ok\n"), 0) << still;
    EXPECT_NE(instr(still, "map de_foundry"), 0) << still;

    peer(server, port, {"rcon", "letmein", "map dm_yard"});
    EXPECT_TRUE(logholds(server, "----- Mapchange -----", 1, 60000)) << server.log();
    EXPECT_TRUE(logholds(server, "----- Server started -----", 2, 60000)) << server.log();
    const std::string log = server.log();
    EXPECT_LT(log.find("----- Mapchange -----"), log.rfind("----- Server started -----")) << log;
    const std::string after = peer(server, port, {"info", "1"});
    EXPECT_NE(instr(after, "map dm_yard"), 0) << after;

    // quit by remote control ends the program at once, and saves nothing.
    const auto before = settingsfiles(server);
    peer(server, port, {"rcon", "letmein", "quit"}, 0, 500);
    const Exit quit = server.wait(60000);
    EXPECT_EQ(quit.code, 0) << server.output();
    EXPECT_FALSE(quit.killed);
    EXPECT_EQ(settingsfiles(server), before);
    EXPECT_FALSE(sanitizerreport(server.output())) << server.output();
}

// More loopback addresses than the connection table holds, each speaking
// every second, so that none idles out: a browser's query from yet another
// sender, the first step of a join and a real client's whole join still get
// through while the flood goes on, and no address is shut out.
TEST(ServerProcess, QueriesAndJoinsGetThroughAFloodOfAddressesThatKeepTheirConnectionsBusy) {
    Program server;
    const int port = freeport();
    ASSERT_TRUE(starthost(server, "dm_yard", port, {"debug 1"})) << server.output();
    Process flood;
    ASSERT_TRUE(flood.start(FW_SERVERPEER,
                            {"--to", itos(port), "--listen", "20000", "flood", "1100", "hold", "1500", "info", "1",
                             "join", "hold", "120000"},
                            server.folder()));
    ASSERT_TRUE(flood.waitfor("join answered", 60000)) << flood.output();
    const std::string flooding = flood.output();
    EXPECT_NE(instr(flooding, "flood 1100 sent"), 0) << flooding;
    EXPECT_NE(instr(flooding, "info 1 flags "), 0) << flooding;
    const std::string asked = peer(server, port, {"ping", "info", "1"});
    EXPECT_NE(instr(asked, "map dm_yard"), 0) << asked;
    Program client;
    EXPECT_TRUE(startclient(client, "Visitor", "127.0.0.1:" + itos(port))) << client.output();
    EXPECT_EQ(instr(flood.output(), "done"), 0) << flood.output(); // still flooding
    flood.stop();
    client.stop();
    server.stop();
    EXPECT_EQ(instr(server.output(), "SECURITY WARNING"), 0) << server.output();
    EXPECT_FALSE(sanitizerreport(server.output())) << server.output();
}

// A server started on a port that another program holds does not run on a
// port of the system's choosing: its socket fails as one that cannot be
// opened does (the red line and the message box), and the log and standard
// output name the port and the reason.
TEST(ServerProcess, AServerOnAPortAnotherProgramHoldsHasNoSocketAndSaysWhichPort) {
    const int port = freeport();
    sock::Udp holder;
    ASSERT_TRUE(holder.open(static_cast<uint16_t>(port)));
    Program server;
    server.autoexec({"debuglog 1", "logstamp 0", "mp_luamap 0"});
    ASSERT_TRUE(server.start({"-nointro", "-offline", "-map", "dm_yard", "-port", itos(port)}));
    ASSERT_TRUE(server.waitfor("----- Server started -----", 60000)) << server.output();
    const std::string failed =
        "FAILED TO INITIALIZE UDP SOCKET ON PORT " + itos(port) + " (" + sock::errortext(EADDRINUSE) + ")!";
    const std::string output = server.output();
    const std::string log = server.log();
    EXPECT_NE(instr(output, failed + "\n"), 0) << output;
    EXPECT_NE(instr(output, "Failed to initialize UDP Socket!"), 0) << output;
    EXPECT_NE(instr(log, failed), 0) << log;
    EXPECT_NE(instr(log, "FAILED TO INITIALIZE UDP SOCKET!"), 0) << log;
    EXPECT_EQ(instr(log, "UDP socket initialized using port"), 0) << log;
    EXPECT_EQ(udpports(getpid()).count(port), 1u); // the holder: what a held socket looks like
    EXPECT_TRUE(udpports(server.pid()).empty());
    server.stop();
    EXPECT_FALSE(sanitizerreport(server.output())) << server.output();
}

// A client's port (clientport) that another program holds is no reason to
// go without a socket: only the answers to what a client sends come back to
// it. Two clients that want the held port, one opening its socket at
// start-up and searching the local network, one opening it as it joins,
// each say which port they wanted, go on from a port of the system's
// choosing and do what needs the socket: the search finds the server on
// loopback, the join gets into its game.
TEST(ServerProcess, AClientOnAPortAnotherProgramHoldsMovesAndStillSearchesAndJoins) {
    const int port = freeport();
    Program host;
    ASSERT_TRUE(starthost(host, "dm_yard", port, {"sv_name Held Port"})) << host.log();
    const int held = freeport();
    sock::Udp holder;
    ASSERT_TRUE(holder.open(static_cast<uint16_t>(held)));
    const std::string failed =
        "FAILED TO INITIALIZE UDP SOCKET ON PORT " + itos(held) + " (" + sock::errortext(EADDRINUSE) + ")!";

    Program searcher, joiner;
    std::vector<std::string> settings = sessionsettings("Searcher");
    settings.push_back("clientport " + itos(held));
    searcher.autoexec(settings);
    scriptfor(searcher, "lansearch 127.0.0.1:" + itos(port) + "\nlanfound\ndump lan.txt\n" +
                            dumpsteps("held") + "quit\n");
    ASSERT_TRUE(searcher.start({"-nointro"})); // online as shipped: the socket opens at start-up
    ASSERT_TRUE(startclient(joiner, "Visitor", "127.0.0.1:" + itos(port), {"clientport " + itos(held)}))
        << joiner.log() << host.log();
    ASSERT_TRUE(searcher.waitfor("testscript: dump lan.txt", 60000)) << searcher.log() << host.log();

    for (Program* p : {&searcher, &joiner}) {
        const std::string log = p->log();
        const std::string output = p->output();
        EXPECT_NE(instr(log, failed), 0) << log;
        EXPECT_NE(instr(output, failed + "\n"), 0) << output;
        EXPECT_EQ(instr(log, "FAILED TO INITIALIZE UDP SOCKET!"), 0) << log;
        EXPECT_EQ(instr(output, "Failed to initialize UDP Socket!"), 0) << output;
        // The red line comes first, then the port the client got.
        const int got = initializedport(log);
        EXPECT_GT(instr(log, "UDP socket initialized using port "), instr(log, failed)) << log;
        EXPECT_NE(got, 0) << log;
        EXPECT_NE(got, held) << log;
        const std::set<int> ports = udpports(p->pid());
        EXPECT_EQ(ports.count(got), 1u) << log;
        EXPECT_EQ(ports.count(held), 0u) << log;
    }
    std::string text;
    ASSERT_TRUE(files::readfile(searcher.at("lan.txt"), text)) << searcher.log();
    EXPECT_EQ(Dump::parse(text).field("lan 127.0.0.1:" + itos(port), "name"), "Held Port") << text;
    goahead(searcher, "held");
    EXPECT_EQ(searcher.wait(60000).code, 0) << searcher.log();
    joiner.stop();
    host.stop();
    for (Program* p : {&host, &searcher, &joiner}) EXPECT_FALSE(sanitizerreport(p->output())) << p->output();
}

// A crowd of new senders, about three times the connection table's size a
// second, each pushing a spare connection out: a joiner whose attempt comes
// a second after his first step was answered (a far-away joiner's round
// trip, with room to spare on a slow machine) still finds his connection
// and is let in.
TEST(ServerProcess, AJoinerARoundTripAwayGetsInThroughAChurnOfNewSenders) {
    Program server;
    const int port = freeport();
    ASSERT_TRUE(starthost(server, "dm_yard", port)) << server.output();
    Process churn;
    ASSERT_TRUE(churn.start(FW_SERVERPEER,
                            {"--to", itos(port), "--listen", "20000", "churn", "3000", "hold", "1500", "slowjoin",
                             "1000"},
                            server.folder()));
    const Exit e = churn.wait(60000);
    const std::string churning = churn.output();
    EXPECT_EQ(e.code, 0) << churning;
    EXPECT_NE(instr(churning, "churn 3000 started"), 0) << churning;
    EXPECT_NE(instr(churning, "join accepted as "), 0) << churning;
    server.stop();
    EXPECT_FALSE(sanitizerreport(server.output())) << server.output();
}

} // namespace
} // namespace fw::testing
