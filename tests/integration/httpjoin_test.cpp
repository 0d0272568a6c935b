// A real server and a real client on 127.0.0.1 with a real web server: the
// server lists its map and the map's own tileset at lighttpd's addresses, and
// the joining client, which has neither, fetches both over HTTP before it
// plays on them. With one address answering 404 the client says so, leaves
// no file for it, and the join goes on as the server decides.
#include "support/joinsession.h"
#include "support/webserver.h"

#include "base/text.h"
#include "platform/files.h"

#include <gtest/gtest.h>

namespace fw::testing {
namespace {

class HttpJoinProcess : public ::testing::Test {
  protected:
    // The host with the map and its tileset, its transfer list naming both
    // at the web server's addresses (the map's at `mappath`).
    void sethost(const std::string& mappath) {
        ASSERT_TRUE(puthttpfiles(
            "httpjoin", host, [this](const std::string& rel, const std::string& bytes) { web.put(rel, bytes); }, map,
            tiles));
        ASSERT_TRUE(web.start());
        host.put("sys/servertransfer.lst", "http://" + web.address(mappath) + ">maps/httpjoin.map\r\n" +
                                               web.address("/files/httptiles.png") + ">gfx/tiles/httptiles.png\r\n");
    }
    std::string clientfile(const std::string& rel) const { return programfile(client, rel); }

    Program host, client;
    Webserver web;
    std::string map, tiles;
};

TEST_F(HttpJoinProcess, TheClientFetchesTheMapAndItsTilesetAndPlays) {
    ASSERT_NO_FATAL_FAILURE(sethost("/files/httpjoin.map"));
    const int port = freeport();
    ASSERT_TRUE(starthost(host, "httpjoin", port, {"sv_maptransfer 1"})) << host.log();
    ASSERT_TRUE(startclient(client, "Fetcher", "127.0.0.1:" + itos(port), {}, 180000))
        << client.log() << host.log() << web.log();
    const std::string log = client.log();
    EXPECT_EQ(occurrences(log, "HTTP download '"), 2) << log;
    EXPECT_NE(instr(log, "File loaded (" + itos(static_cast<int64_t>(tiles.size())) + " b)"), 0) << log;
    EXPECT_NE(instr(log, "File loaded (" + itos(static_cast<int64_t>(map.size())) + " b)"), 0) << log;
    EXPECT_EQ(clientfile("maps/httpjoin.map"), map);
    EXPECT_EQ(clientfile("gfx/tiles/httptiles.png"), tiles);
    EXPECT_EQ(files::filetype(client.at("maps/httpjoin.map.part")), files::nofile);
    client.stop();
    host.stop();
    EXPECT_FALSE(sanitizerreport(client.output())) << client.output();
    EXPECT_FALSE(sanitizerreport(host.output())) << host.output();
}

TEST_F(HttpJoinProcess, AnAddressAnswering404LeavesNoFile) {
    ASSERT_NO_FATAL_FAILURE(sethost("/files/gone.map"));
    const int port = freeport();
    ASSERT_TRUE(starthost(host, "httpjoin", port, {"sv_maptransfer 1"})) << host.log();
    // The map also comes through the game's own transfer, so the server
    // lets the client in without the web server's copy.
    ASSERT_TRUE(startclient(client, "Fetcher", "127.0.0.1:" + itos(port), {}, 180000))
        << client.log() << host.log() << web.log();
    const std::string log = client.log();
    EXPECT_NE(instr(log, "File not found (404)"), 0) << log;
    EXPECT_EQ(files::filetype(client.at("maps/httpjoin.map.part")), files::nofile);
    EXPECT_EQ(clientfile("gfx/tiles/httptiles.png"), tiles);
    client.stop();
    host.stop();
    EXPECT_FALSE(sanitizerreport(client.output())) << client.output();
}

} // namespace
} // namespace fw::testing
