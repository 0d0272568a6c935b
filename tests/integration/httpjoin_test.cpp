// A real server and a real client on 127.0.0.1 with a real web server: the
// server lists its map and the map's own tileset at lighttpd's addresses, and
// the joining client, which has neither, fetches both over HTTP before it
// plays on them. With one address answering 404 the client says so, leaves
// no file for it, and the join goes on as the server decides.
#include "support/joinsession.h"
#include "support/webserver.h"

#include "base/codec.h"
#include "base/text.h"
#include "net/transfer.h"
#include "platform/files.h"
#include "platform/pixmap.h"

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

// A client with the default download setting (250 KB) joins a server whose
// tileset is over that limit: the server offers it all the same and sends
// it, the client refuses it, and the join goes on: the client fetches the
// server's web file and then plays (on the map without its tileset) or ends
// on the error page with the reason, never waiting on the refused file.
TEST_F(HttpJoinProcess, ATilesetOverTheClientsLimitNeverHoldsTheJoin) {
    ASSERT_TRUE(putmap("httpjoin", {&host}));
    // Noise packs to no less than it is: 256 x 384 pixels, some 290 KB.
    Pixmap noise(256, 384);
    uint32_t x = 2463534242u;
    for (uint32_t& p : noise.pixels) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        p = 0xFF000000u | (x & 0xFFFFFFu);
    }
    ASSERT_TRUE(savepng(noise, host.at("gfx/tiles/httptiles.png"), 9));
    std::string packedtiles;
    ASSERT_TRUE(files::readfile(host.at("gfx/tiles/httptiles.png"), packedtiles));
    ASSERT_GT(compressbytes(packedtiles).size(), static_cast<size_t>(sizelimit(6)));
    web.put("files/extra.png", "a picture");
    ASSERT_TRUE(web.start());
    host.put("sys/servertransfer.lst", "http://" + web.address("/files/extra.png") + ">gfx/extra.png\r\n");
    const int port = freeport();
    ASSERT_TRUE(starthost(host, "httpjoin", port, {"sv_maptransfer 1", "transfer_speed 500"})) << host.log();
    scriptfor(client, "joinpage 2\ndump ended.txt\n");
    ASSERT_TRUE(startclient(client, "Fetcher", "127.0.0.1:" + itos(port), {}, 0));
    // The map cannot be played without its tileset: the join ends on the
    // page that says so.
    ASSERT_TRUE(client.waitfor("testscript: dump ended.txt", 60000)) << client.log() << host.log() << web.log();
    const std::string log = client.log();
    EXPECT_NE(instr(log, "NET: Transmission of 'gfx/tiles/httptiles.png' failed (file too large)"), 0) << log;
    EXPECT_NE(instr(log, "File loaded (9 b)"), 0) << log;
    EXPECT_EQ(clientfile("gfx/extra.png"), "a picture");
    EXPECT_EQ(files::filetype(client.at("gfx/tiles/httptiles.png")), files::nofile);
    const Dump d = dumpfile(client, "ended.txt");
    EXPECT_EQ(d.field("join", "error"), "20") << d.text;
    EXPECT_NE(instr(d.text, "failed to load tiles 'httptiles.png'"), 0) << d.text;
    EXPECT_EQ(d.field("state", "game"), "0") << d.text;
    client.stop();
    host.stop();
    EXPECT_FALSE(sanitizerreport(client.output())) << client.output();
    EXPECT_FALSE(sanitizerreport(host.output())) << host.output();
}

} // namespace
} // namespace fw::testing
