// A real client joins a scripted file server on 127.0.0.1 that offers and
// sends files a server has no business writing: a logo of the wrong size
// into the player's own logos (which would stop the program at every later
// start) and the script of another map (which would run when the player
// hosts that map), or a script beside a map the player already has. The
// client saves only the joined map's own files, its script only with the
// map itself, and the server's images.
#include "base/text.h"
#include "support/fileserver.h"
#include "support/mediafixtures.h"
#include "support/program.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace fw::testing {
namespace {

// The program, with the harness's wait on any condition of the test's.
class Client : public Program {
  public:
    using Process::waituntil;
};

std::string bytes(const fixtures::Bytes& b) {
    return std::string(b.begin(), b.end());
}

// Each case: the map the server names, the files it offers and sends in
// that order, what the client asks for, and what it must and must not save.
struct hostilecase {
    std::string map;
    std::vector<std::pair<std::string, std::string>> files;
    std::vector<std::string> requested;
    std::vector<std::string> saved, refused;
};

TEST(HostileFileServer, PlantsNoLogoAndNoScriptBesideAMapThePlayerHas) {
    const std::string logo = bytes(fixtures::bmpclaiming(64, 64, 64)); // a whole, valid 64 x 64 BMP
    const std::string image = bytes(fixtures::bmpclaiming(8, 8, 8));
    const std::vector<hostilecase> cases = {
        // A map new to the player: its script comes with it (the script
        // first, as a host offers them); another map's script does not.
        {"hostile",
         {{"logos/0.bmp", logo},
          {"maps/dm_yard.lua", "parse('quit')"},
          {"maps/hostile.lua", "-- the joined map's own script"},
          {"maps/hostile.map", "the joined map"},
          {"gfx/hostile/ok.bmp", image}},
         {"maps/hostile.lua", "maps/hostile.map", "gfx/hostile/ok.bmp"},
         {"maps/hostile.lua", "maps/hostile.map"},
         {"logos/0.bmp", "maps/dm_yard.lua"}},
        // A server of a map that came with the program: no script is added
        // beside it.
        {"dm_yard",
         {{"maps/dm_yard.lua", "parse('quit')"}, {"gfx/hostile/ok.bmp", image}},
         {"gfx/hostile/ok.bmp"},
         {},
         {"maps/dm_yard.lua"}},
    };
    for (const hostilecase& c : cases) {
        SCOPED_TRACE(c.map);
        const int port = freeport();
        Fileserver server;
        ASSERT_TRUE(server.open(port));
        server.map = c.map;
        server.files = c.files;
        for (const auto& f : server.files) server.offer.push_back(f.first);

        Client client;
        ASSERT_FALSE(std::filesystem::exists(client.at("logos/0.bmp")));
        ASSERT_EQ(std::filesystem::exists(client.at("maps/" + c.map + ".map")), c.map == "dm_yard");
        client.autoexec({"debuglog 1", "logstamp 0", "name Victim", "download 1"});
        ASSERT_TRUE(client.start({"-nointro", "-offline", "-join", "127.0.0.1:" + itos(port)}));
        // The files go out in order on one reliable connection: once the
        // last is saved, the client has handled every one before it.
        const bool saved = client.waituntil(
            [&] {
                server.pump();
                return std::filesystem::exists(client.at("gfx/hostile/ok.bmp"));
            },
            120000);
        ASSERT_TRUE(saved) << client.output();
        const std::string out = client.log();
        EXPECT_EQ(server.requested, c.requested) << out;
        for (const std::string& refused : c.refused) {
            EXPECT_FALSE(std::filesystem::exists(client.at(refused))) << refused;
            EXPECT_NE(out.find("Checking '" + refused + "': Does not exist and does not fit conditions! Do not request!"),
                      std::string::npos)
                << out;
            EXPECT_NE(out.find("NET: Transmission of '" + refused + "' failed (not requested)"), std::string::npos)
                << out;
        }
        for (const std::string& file : c.saved) EXPECT_TRUE(std::filesystem::exists(client.at(file))) << file;
        client.stop();
    }
}

} // namespace
} // namespace fw::testing
