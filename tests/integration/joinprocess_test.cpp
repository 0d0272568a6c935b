// Real programs joining a hosted game on 127.0.0.1: a listen server started
// from the command line and clients started with -join, each headless and
// driven by the scripted-input test seam; what each holds is compared
// through their state dumps (tests/support/joinsession.h).
#include "support/joinsession.h"

#include "base/text.h"
#include "platform/files.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

namespace fw::testing {
namespace {

// What a client learns of every player from the join data.
const std::vector<std::string> playerfields = {"team", "look", "score", "deaths", "health", "armor", "x", "y", "name"};

TEST(JoinProcess, AClientJoinsAndHoldsTheServersPlayersItemsObjectsAndEntities) {
    const int port = freeport();
    Program host, client;
    // The host plays on a side and puts a script image on the map: a
    // dynamic object with an image for the join data. Alone on the server
    // he restarts the round, whose start (in the frame after the restart)
    // places the map's hostages.
    scriptfor(host, "ingame\n"
                    "team 2 1\n"
                    "console restartround 0\n"
                    "wait 5\n"
                    "alive\n"
                    "console lua \"image('gfx/env/drain.bmp', 320, 352, 1)\"\n"
                    "console echo host ready\n" +
                        dumpsteps("joined"));
    ASSERT_TRUE(starthost(host, "cs_harbor", port)) << host.output();
    ASSERT_TRUE(host.waitfor("\nhost ready", 60000)) << host.log();

    scriptfor(client, "ingame\n" + dumpsteps("joined"));
    ASSERT_TRUE(startclient(client, "Visitor", "127.0.0.1:" + itos(port))) << client.log() << host.log();
    ASSERT_TRUE(client.waitfor("testscript: ingame", 30000)) << client.log();

    const Dump h = dumpnow(host, "joined");
    const Dump c = dumpnow(client, "joined");
    EXPECT_NE(instr(c.text, "map cs_harbor\n"), 0) << c.text;
    EXPECT_NE(instr(c.text, "state game 2 hosting 0 local 2\n"), 0) << c.text;
    EXPECT_EQ(h.field("player 2", "name"), "Visitor") << h.text;
    EXPECT_EQ(h.field("player 1", "team"), "2") << h.text;
    EXPECT_EQ(h.keyswith("object ").size(), 1u) << h.text;
    EXPECT_FALSE(h.keyswith("item ").empty()) << h.text;
    EXPECT_FALSE(h.keyswith("hostage ").empty()) << h.text;

    EXPECT_EQ(differences(h, c, "round", {"t", "ct", "live"}), "") << h.text << c.text;
    EXPECT_EQ(differences(h, c, "player ", playerfields), "") << h.text << c.text;
    EXPECT_EQ(differences(h, c, "item "), "") << h.text << c.text;
    EXPECT_EQ(differences(h, c, "hostage "), "") << h.text << c.text;
    EXPECT_EQ(differences(h, c, "object "), "") << h.text << c.text;
    EXPECT_EQ(differences(h, c, "entity "), "") << h.text << c.text;

    client.stop();
    host.stop();
    EXPECT_FALSE(sanitizerreport(client.output())) << client.output();
    EXPECT_FALSE(sanitizerreport(host.output())) << host.output();
}

// Script steps that write the dumps TAG1 .. TAGn, each on its go-ahead.
std::string dumpseries(const std::string& tag, int n) {
    std::string out;
    for (int i = 1; i <= n; ++i) out += dumpsteps(tag + itos(i));
    return out;
}

// Dumps every program with the tags TAG1, TAG2, ... about once a second
// until `agree` holds for their dumps or `n` rounds have passed; the last
// dumps are left in `dumps`. The go-aheads of the series not needed are
// given too, so that the scripts go on past it.
bool dumpsuntil(const std::vector<Program*>& programs, const std::string& tag, int n,
                const std::function<bool(const std::vector<Dump>&)>& agree, std::vector<Dump>& dumps) {
    for (int i = 1; i <= n; ++i) {
        dumps.clear();
        for (Program* p : programs) dumps.push_back(dumpnow(*p, tag + itos(i)));
        if (agree(dumps)) {
            for (int rest = i + 1; rest <= n; ++rest)
                for (Program* p : programs) goahead(*p, tag + itos(rest));
            return true;
        }
        if (i < n) std::this_thread::sleep_for(std::chrono::seconds(1));
    }
    return false;
}

// Two clients play a round on a small map; one of them reaches the host
// through the proxy, which loses 30% of the datagrams each way, sends 10%
// twice, holds 20% back behind later ones and delays all by 50 ms.
TEST(JoinProcess, AClientBehindALossyLinkJoinsAndPlaysARound) {
    const int port = freeport();
    Program host, alice, bob;
    ASSERT_TRUE(putmap("joinduel", {&host, &alice, &bob}));
    const int series = 30;
    // The host watches from the spectators.
    scriptfor(host, "ingame\n"
                    "team 0 5\n"
                    "console echo host ready\n" +
                        dumpseries("ready", series) +
                        "file go_chat\n"
                        "console lua msg('hello from the host')\n" +
                        dumpseries("moved", series) + dumpseries("end", series));
    // Alice (id 2) is a Terrorist; she walks, speaks and shoots Bob (id 3),
    // the one Counter-Terrorist, who stands due right of her. Her aim
    // wavers by a degree between shots, as a hand does, so that her turns
    // keep reaching the host through the losses. Her Glock fires once in
    // 360 ms, so 20 frames apart every shot leaves her hands (at 12, every
    // other one found the weapon not ready, and four hits of ten sent
    // through the losses were not always enough). Her short walk stays
    // left of Bob even where a loaded machine stretches each frame threefold.
    std::string shots;
    for (int i = 0; i < 10; ++i) shots += "turn 89.4\nfire 1\nwait 20\nturn 90.6\nfire 1\nwait 20\n";
    scriptfor(alice, "ingame\n"
                     "team 1 0\n"
                     "alive\n"
                     "console echo alice lives\n"
                     "file go_play\n"
                     "wait 100\n"
                     "alive\n"
                     "move right 10\n"
                     "say hello from alice\n"
                     "file go_shoot\n" +
                         shots + "console echo alice fired\n" + dumpseries("end", series));
    scriptfor(bob, "ingame\n"
                   "team 2 0\n"
                   "alive\n"
                   "console echo bob lives\n" +
                       dumpseries("end", series));

    ASSERT_TRUE(starthost(host, "joinduel", port, {"mp_autoteambalance 0"})) << host.log();
    ASSERT_TRUE(host.waitfor("\nhost ready", 60000)) << host.log();
    Process proxy;
    const int proxyport = startproxy(proxy, port, "30,10,20,50,0", "joinlossy", 11);
    ASSERT_GT(proxyport, 0);

    // The join itself must be done within 20 s of asking.
    ASSERT_TRUE(startclient(alice, "Alice", "127.0.0.1:" + itos(proxyport), {}, 0));
    ASSERT_TRUE(alice.waitfor("Connecting to 127.0.0.1:" + itos(proxyport), 60000)) << alice.log();
    EXPECT_TRUE(alice.waitfor("----- Server joined -----", 20000)) << alice.log() << host.log();
    ASSERT_TRUE(alice.waitfor("\nalice lives", 60000)) << alice.log() << host.log();
    ASSERT_TRUE(startclient(bob, "Bob", "127.0.0.1:" + itos(port))) << bob.log() << host.log();
    ASSERT_TRUE(bob.waitfor("\nbob lives", 60000)) << bob.log() << host.log();

    // Bob's arrival on the other side starts the game afresh: the round
    // is played once the restart is over.
    std::vector<Dump> d;
    const bool started = dumpsuntil({&host}, "ready", series, [](const std::vector<Dump>& d) {
        return d[0].field("round", "ending") == "0" && d[0].field("round", "live") == "1" &&
               toint(d[0].field("player 2", "health")) > 0 && toint(d[0].field("player 3", "health")) > 0;
    }, d);
    ASSERT_TRUE(started) << host.log();
    goahead(host, "chat");
    goahead(alice, "play");

    // Alice spawned on the tile (3, 3) and walked right: the host sees it.
    // (Not always her last step: moves go unreliably, each with the whole
    // position.)
    const bool moved = dumpsuntil({&host}, "moved", series, [](const std::vector<Dump>& d) {
        return toint(d[0].field("player 2", "x")) > 3 * 32 + 16;
    }, d);
    EXPECT_TRUE(moved) << host.log() << alice.log();
    goahead(alice, "shoot");
    ASSERT_TRUE(alice.waitfor("\nalice fired", 120000)) << alice.log();

    // At the end the three agree on the teams, the scores and every client's
    // own money: Bob has fallen to Alice, the Terrorists won the round and
    // a new one began. (On a slow machine her last shots may find Bob again
    // in the next round: then each of his falls is her point and the
    // Terrorists' round.)
    const bool agreed = dumpsuntil({&host, &alice, &bob}, "end", series, [](const std::vector<Dump>& d) {
        const std::vector<std::string> f = {"team", "score", "deaths"};
        return differences(d[0], d[1], "player ", f).empty() && differences(d[0], d[2], "player ", f).empty() &&
               differences(d[0], d[1], "round", {"t", "ct"}).empty() && differences(d[0], d[2], "round", {"t", "ct"}).empty() &&
               d[0].field("player 2", "money") == d[1].field("player 2", "money") &&
               d[0].field("player 3", "money") == d[2].field("player 3", "money") &&
               toint(d[0].field("player 3", "deaths")) >= 1 &&
               d[0].field("round", "t") == d[0].field("player 3", "deaths") &&
               d[0].field("player 2", "score") == d[0].field("player 3", "deaths") &&
               d[0].field("round", "ending") == "0";
    }, d);
    ASSERT_EQ(d.size(), 3u);
    EXPECT_TRUE(agreed) << d[0].text << d[1].text << d[2].text << host.log() << alice.log();
    EXPECT_EQ(d[0].field("player 2", "team"), "1") << d[0].text;
    EXPECT_EQ(d[0].field("player 3", "team"), "2") << d[0].text;
    EXPECT_GE(toint(d[0].field("player 3", "deaths")), 1) << d[0].text;
    EXPECT_EQ(d[0].field("player 2", "score"), d[0].field("player 3", "deaths")) << d[0].text;
    EXPECT_EQ(d[0].field("round", "t"), d[0].field("player 3", "deaths")) << d[0].text;

    // Alice's chat and the host's message reached the others.
    EXPECT_NE(instr(host.log(), "Alice: hello from alice"), 0) << host.log();
    EXPECT_NE(instr(bob.log(), "Alice: hello from alice"), 0) << bob.log();
    EXPECT_NE(instr(alice.log(), "hello from the host"), 0) << alice.log();

    for (Program* p : {&alice, &bob, &host}) p->stop();
    proxy.stop();
    for (Program* p : {&alice, &bob, &host}) EXPECT_FALSE(sanitizerreport(p->output())) << p->output();
}

// The bytes of a file of a program's folder; "" when there is none.
std::string filebytes(const Program& p, const std::string& rel) {
    std::string bytes;
    files::readfile(p.at(rel), bytes);
    return bytes;
}

// A client without the map, its text and the sound the map plays joins a
// server that hands out maps: the files arrive as the server has them, the
// client checks the map again and plays it.
TEST(JoinProcess, AClientWithoutTheMapReceivesItAndItsResources) {
    const int port = freeport();
    Program host, client;
    scriptfor(host, "ingame\nconsole echo host ready\n" + dumpsteps("joined"));
    // 95,000 bytes a second: the 356 KB sound takes about 4 s, in many steps
    // of the sender's budget still.
    ASSERT_TRUE(starthost(host, "cs_harbor", port, {"sv_maptransfer 1", "transfer_speed 100"})) << host.log();
    ASSERT_TRUE(host.waitfor("\nhost ready", 60000)) << host.log();

    const std::vector<std::string> sent = {"maps/cs_harbor.map", "maps/cs_harbor.txt", "sfx/env/water.wav"};
    for (const std::string& f : sent) client.remove(f);
    scriptfor(client, "ingame\n" + dumpsteps("joined"));
    // A proxy without faults keeps the session for the fuzz targets' seeds.
    Process proxy;
    const int proxyport = startproxy(proxy, port, "0,0,0,0,0", "jointransfer", 3);
    ASSERT_GT(proxyport, 0);
    ASSERT_TRUE(startclient(client, "Visitor", "127.0.0.1:" + itos(proxyport), {"download 1"}, 120000))
        << client.log() << host.log();
    for (const std::string& f : sent) {
        EXPECT_NE(instr(client.log(), "Checking '" + f + "': Does not exist. Request transfer!"), 0) << client.log();
        const std::string want = filebytes(host, f);
        ASSERT_FALSE(want.empty()) << f;
        EXPECT_TRUE(filebytes(client, f) == want) << f << " differs";
    }
    EXPECT_NE(instr(client.log(), "Requesting 3 files from server..."), 0) << client.log();
    EXPECT_NE(instr(host.log(), "Visitor needs 3 files. Starting to send files..."), 0) << host.log();
    // The second map check found the map as the server has it.
    EXPECT_EQ(instr(host.log(), "re-requested files"), 0) << host.log();
    EXPECT_EQ(instr(host.log(), "can't join"), 0) << host.log();
    const Dump h = dumpnow(host, "joined");
    const Dump c = dumpnow(client, "joined");
    EXPECT_NE(instr(c.text, "map cs_harbor\n"), 0) << c.text;
    EXPECT_EQ(differences(h, c, "player ", playerfields), "") << h.text << c.text;
    EXPECT_EQ(differences(h, c, "entity "), "") << h.text << c.text;

    client.stop();
    host.stop();
    proxy.stop();
    EXPECT_FALSE(sanitizerreport(client.output())) << client.output();
    EXPECT_FALSE(sanitizerreport(host.output())) << host.output();
}

// A 32 x 32 grey spray logo as a 24-bit BMP file, its pattern chosen by
// `seed`.
std::string greylogo(int seed) {
    std::string b = "BM";
    const auto le = [&b](uint32_t v, int n) {
        for (int i = 0; i < n; ++i) b += char((v >> (8 * i)) & 255);
    };
    const uint32_t data = 32 * 32 * 3;
    le(54 + data, 4); // file size
    le(0, 4);
    le(54, 4);        // pixels from here
    le(40, 4);        // the information header
    le(32, 4);
    le(32, 4);
    le(1, 2);         // planes
    le(24, 2);        // bits a pixel
    le(0, 4);         // uncompressed
    le(data, 4);
    le(2835, 4);
    le(2835, 4);
    le(0, 4);
    le(0, 4);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            const char g = char(((x * 7 + y * 3) * seed) & 255);
            b += g;
            b += g;
            b += g;
        }
    return b;
}

// The logo of a client that only it has on disk reaches the host and a
// client that joins later; then the host changes the map and the clients
// follow it, and the host leaving sends them back to the menu.
TEST(JoinProcess, LogosReachALaterClientTheClientsFollowAMapChangeAndTheHostLeaving) {
    const int port = freeport();
    Program host, ann, ben, cid;
    const int series = 30;
    scriptfor(host, "ingame\n"
                    "console echo host ready\n" +
                        dumpseries("logo", series) +
                        "file go_change\n"
                        "console map dm_yard\n" +
                        dumpseries("changed", series) +
                        "file go_quit\n"
                        "quit\n");
    const std::string client = "ingame\n" + dumpseries("logo", series) + dumpseries("changed", series) +
                               "menu\n"
                               "console echo back in the menu\n";
    for (Program* p : {&ann, &ben, &cid}) scriptfor(*p, client);
    ann.put("logos/annslogo.bmp", greylogo(5));

    ASSERT_TRUE(starthost(host, "de_foundry", port, {"sv_spraytransfer 1"})) << host.log();
    ASSERT_TRUE(host.waitfor("\nhost ready", 60000)) << host.log();
    const std::string address = "127.0.0.1:" + itos(port);
    ASSERT_TRUE(startclient(ann, "Ann", address, {"spraylogo annslogo.bmp"})) << ann.log() << host.log();
    ASSERT_TRUE(startclient(ben, "Ben", address)) << ben.log() << host.log();
    ASSERT_TRUE(startclient(cid, "Cid", address)) << cid.log() << host.log();

    // Ann is player 2; her logo reaches the host and, relayed, Ben and Cid.
    std::vector<Dump> d;
    const std::vector<Program*> all = {&host, &ann, &ben, &cid};
    const bool relayed = dumpsuntil(all, "logo", series, [](const std::vector<Dump>& d) {
        const std::string logo = d[1].field("player 2", "logo");
        if (logo.empty() || logo == "0") return false;
        for (const Dump& other : d)
            if (other.field("player 2", "logo") != logo || other.keyswith("player ").size() != 4) return false;
        return true;
    }, d);
    ASSERT_EQ(d.size(), 4u);
    EXPECT_TRUE(relayed) << d[0].text << d[1].text << d[2].text << d[3].text;
    for (const Dump& other : d) EXPECT_EQ(other.keyswith("player ").size(), 4u) << other.text;

    // A new map: every client loads it and joins again.
    goahead(host, "change");
    for (Program* p : {&ann, &ben, &cid})
        EXPECT_TRUE(waitcount(*p, "----- Server joined -----", 2, 60000)) << p->log() << host.log();
    const bool followed = dumpsuntil(all, "changed", series, [](const std::vector<Dump>& d) {
        for (const Dump& other : d)
            if (instr(other.text, "map dm_yard\n") == 0 || other.keyswith("player ").size() != 4 ||
                !differences(d[0], other, "player ", {"team", "name"}).empty())
                return false;
        return true;
    }, d);
    EXPECT_TRUE(followed) << d[0].text << d[1].text << d[2].text << d[3].text;

    // The host leaves (reason 4): every client returns to the menu.
    goahead(host, "quit");
    EXPECT_EQ(host.wait(60000).code, 0) << host.log();
    for (Program* p : {&ann, &ben, &cid}) {
        EXPECT_TRUE(p->waitfor("\nback in the menu", 60000)) << p->log();
        EXPECT_NE(instr(p->log(), "----- Disconnected -----"), 0) << p->log();
    }
    for (Program* p : {&ann, &ben, &cid}) p->stop();
    for (Program* p : all) EXPECT_FALSE(sanitizerreport(p->output())) << p->output();
}


// A program in the menu searches the local network; the search asks the
// server on 127.0.0.1 through the test seam, never the broadcast address,
// and the server's answer fills the browser's LAN tab.
TEST(JoinProcess, TheLanSearchFindsTheServerOnLoopback) {
    const int port = freeport();
    Program host, searcher;
    ASSERT_TRUE(starthost(host, "de_foundry", port, {"sv_name Lan Test Server"})) << host.log();
    searcher.autoexec(sessionsettings("Searcher"));
    scriptfor(searcher, "lansearch 127.0.0.1:" + itos(port) + "\nlanfound\ndump lan.txt\nquit\n");
    ASSERT_TRUE(searcher.start({"-nointro", "-offline"}));
    EXPECT_EQ(searcher.wait(120000).code, 0) << searcher.log() << host.log();
    std::string text;
    ASSERT_TRUE(files::readfile(searcher.at("lan.txt"), text)) << searcher.log();
    const Dump d = Dump::parse(text);
    const std::string key = "lan 127.0.0.1:" + itos(port);
    ASSERT_EQ(d.keyswith("lan ").size(), 1u) << d.text;
    EXPECT_EQ(d.field(key, "name"), "Lan Test Server") << d.text;
    EXPECT_EQ(d.field(key, "map"), "de_foundry") << d.text;
    EXPECT_EQ(d.field(key, "players"), "1") << d.text;
    host.stop();
    EXPECT_FALSE(sanitizerreport(searcher.output())) << searcher.output();
    EXPECT_FALSE(sanitizerreport(host.output())) << host.output();
}

} // namespace
} // namespace fw::testing
