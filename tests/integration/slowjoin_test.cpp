// A real server and a real client on 127.0.0.1 with a web server that is
// slow but alive: the server lists its map and the map's tileset at that
// server's addresses, and the client fetches them in more time than the
// server lets a join rest between its steps (shortened here to seconds by
// the test seam FW_TEST_JOINSTALL). The server cannot see those downloads,
// yet keeps the player, who gets the files and plays. When the server goes
// away in the middle of the downloads, the client leaves the download page
// with the reason and stops them.
#include "support/joinsession.h"
#include "support/slowweb.h"

#include "base/text.h"
#include "platform/files.h"

#include <gtest/gtest.h>

#include <chrono>

namespace fw::testing {
namespace {

// Seconds the server lets a join rest between its steps in these tests.
constexpr int stallseconds = 3;

class SlowJoinProcess : public ::testing::Test {
  protected:
    // The host with the map and its tileset, its transfer list naming both
    // at the slow server's addresses, the tileset taking about `seconds`.
    void sethost(int seconds) {
        ASSERT_TRUE(puthttpfiles(
            "httpjoin", host, [this](const std::string& rel, const std::string& bytes) { web.put(rel, bytes); }, map,
            tiles));
        ASSERT_TRUE(web.start());
        const int tilerate = static_cast<int>(tiles.size()) / seconds + 1;
        host.put("sys/servertransfer.lst",
                 "http://" + web.rated(4096, "files/httpjoin.map") + ">maps/httpjoin.map\r\n" +
                     web.rated(tilerate, "files/httptiles.png") + ">gfx/tiles/httptiles.png\r\n");
        host.setenv("FW_TEST_JOINSTALL", itos(stallseconds));
    }
    std::string clientfile(const std::string& rel) const { return programfile(client, rel); }

    Program host, client;
    Slowweb web;
    std::string map, tiles;
};

TEST_F(SlowJoinProcess, DownloadsLongerThanTheServersStallLimitStillJoin) {
    ASSERT_NO_FATAL_FAILURE(sethost(7));
    const int port = freeport();
    ASSERT_TRUE(starthost(host, "httpjoin", port, {"sv_maptransfer 1"})) << host.log();
    ASSERT_TRUE(startclient(client, "Fetcher", "127.0.0.1:" + itos(port), {}, 0));
    ASSERT_TRUE(client.waitfor("HTTP download '", 60000)) << client.log() << host.log();
    const auto started = std::chrono::steady_clock::now();
    ASSERT_TRUE(client.waitfor("----- Server joined -----", 90000)) << client.log() << host.log();
    const auto took = std::chrono::steady_clock::now() - started;
    // The join rested at its step for longer than the server's limit.
    EXPECT_GT(took, std::chrono::seconds(stallseconds + 2));
    EXPECT_EQ(occurrences(host.log(), "join stalled"), 0) << host.log();
    EXPECT_EQ(clientfile("maps/httpjoin.map"), map);
    EXPECT_EQ(clientfile("gfx/tiles/httptiles.png"), tiles);
    client.stop();
    host.stop();
    EXPECT_FALSE(sanitizerreport(client.output())) << client.output();
    EXPECT_FALSE(sanitizerreport(host.output())) << host.output();
}

TEST_F(SlowJoinProcess, AServerThatGoesAwayEndsTheDownloadPage) {
    ASSERT_NO_FATAL_FAILURE(sethost(25));
    const int port = freeport();
    ASSERT_TRUE(starthost(host, "httpjoin", port, {"sv_maptransfer 1"})) << host.log();
    scriptfor(client, "joinpage 10\njoinpage 2\ndump ended.txt\n");
    ASSERT_TRUE(startclient(client, "Fetcher", "127.0.0.1:" + itos(port), {}, 0));
    ASSERT_TRUE(client.waitfor("' to 'gfx/tiles/httptiles.png'", 60000)) << client.log() << host.log();
    host.stop();
    // The server's connection idles out ten seconds after its last word.
    ASSERT_TRUE(client.waitfor("testscript: dump ended.txt", 30000)) << client.log();
    const Dump d = dumpfile(client, "ended.txt");
    EXPECT_EQ(d.field("join", "page"), "2") << d.text;
    EXPECT_EQ(d.field("join", "error"), "200") << d.text;
    EXPECT_NE(instr(d.text, "The server does not answer."), 0) << d.text;
    EXPECT_EQ(d.field("state", "game"), "0") << d.text;
    // The download stopped and left nothing behind (the tileset may have
    // come whole through the server's own transfer before).
    EXPECT_EQ(files::filetype(client.at("gfx/tiles/httptiles.png.part")), files::nofile);
    client.stop();
    EXPECT_FALSE(sanitizerreport(client.output())) << client.output();
}

} // namespace
} // namespace fw::testing
