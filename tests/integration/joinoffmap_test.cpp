// A map whose item spawners lie outside it, as the editor allows: the host
// spawns nothing there, says so, and a client joins as on any other map.
#include "support/joinsession.h"

#include "base/text.h"

#include <gtest/gtest.h>

namespace fw::testing {
namespace {

TEST(JoinOffMap, ItemsOutsideTheMapKeepNobodyOut) {
    const int port = freeport();
    Program host, client;
    ASSERT_TRUE(putmap("joinoffmap", {&host, &client}));
    ASSERT_TRUE(starthost(host, "joinoffmap", port)) << host.log();
    ASSERT_TRUE(host.waitfor("Env_Item on tile -2,3 lies outside the map: no item spawned")) << host.log();
    ASSERT_TRUE(startclient(client, "Visitor", "127.0.0.1:" + itos(port), {}, 120000)) << client.log() << host.log();
    EXPECT_EQ(occurrences(client.log(), "failed to load item data"), 0) << client.log();
    client.stop();
    host.stop();
    EXPECT_FALSE(sanitizerreport(client.output())) << client.output();
    EXPECT_FALSE(sanitizerreport(host.output())) << host.output();
}

} // namespace
} // namespace fw::testing
