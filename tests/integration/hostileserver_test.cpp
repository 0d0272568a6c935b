// A real client joins a scripted file server on 127.0.0.1 that offers and
// sends files a server has no business writing: a logo of the wrong size
// into the player's own logos (which would stop the program at every later
// start) and the script of another map (which would run when the player
// hosts that map). The client saves only the joined map's own files and
// the server's images.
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

TEST(HostileFileServer, PlantsNoLogoAndNoOtherMapsScript) {
    const int port = freeport();
    Fileserver server;
    ASSERT_TRUE(server.open(port));
    const std::string logo = bytes(fixtures::bmpclaiming(64, 64, 64)); // a whole, valid 64 x 64 BMP
    const std::string image = bytes(fixtures::bmpclaiming(8, 8, 8));
    server.map = "hostile";
    server.files = {{"logos/0.bmp", logo},
                    {"maps/dm_yard.lua", "parse('quit')"},
                    {"maps/hostile.lua", "-- the joined map's own script"},
                    {"gfx/hostile/ok.bmp", image}};
    for (const auto& f : server.files) server.offer.push_back(f.first);

    Client client;
    ASSERT_FALSE(std::filesystem::exists(client.at("logos/0.bmp")));
    client.autoexec({"debuglog 1", "logstamp 0", "name Victim", "download 1"});
    ASSERT_TRUE(client.start({"-nointro", "-offline", "-join", "127.0.0.1:" + itos(port)}));
    // The files go out in order on one reliable connection: once the last
    // is saved, the client has handled every one before it.
    const bool saved = client.waituntil(
        [&] {
            server.pump();
            return std::filesystem::exists(client.at("gfx/hostile/ok.bmp"));
        },
        120000);
    ASSERT_TRUE(saved) << client.output();
    const std::string out = client.log();
    EXPECT_EQ(server.requested, (std::vector<std::string>{"maps/hostile.lua", "gfx/hostile/ok.bmp"})) << out;
    for (const char* refused : {"logos/0.bmp", "maps/dm_yard.lua"}) {
        EXPECT_FALSE(std::filesystem::exists(client.at(refused))) << refused;
        EXPECT_NE(out.find(std::string("Checking '") + refused +
                           "': Does not exist and does not fit conditions! Do not request!"),
                  std::string::npos)
            << out;
        EXPECT_NE(out.find(std::string("NET: Transmission of '") + refused + "' failed (not requested)"),
                  std::string::npos)
            << out;
    }
    EXPECT_TRUE(std::filesystem::exists(client.at("maps/hostile.lua")));
    client.stop();
}

} // namespace
} // namespace fw::testing
