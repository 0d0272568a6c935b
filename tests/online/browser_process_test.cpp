// The server browser against real servers: two programs host games on
// loopback ports, and the browser of this test process asks them as its
// draw does, over a real socket, until their pings and details arrived.
#include "support/joinsession.h"
#include "support/program.h"

#include "app/reset.h"
#include "base/framestate.h"
#include "base/state.h"
#include "core/settings.h"
#include "net/netloop.h"
#include "net/netstate.h"
#include "net/udpcon.h"
#include "online/serverlist.h"
#include "platform/sock.h"
#include "platform/sys.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace fw::testing {
namespace {

TEST(BrowserProcess, RealServersAnswerPingsAndDetails) {
    Program alpha, beta;
    const int alphaport = freeport(), betaport = freeport();
    ASSERT_TRUE(starthost(alpha, "cs_harbor", alphaport, {"sv_name Alpha Server", "sv_maxplayers 12", "sv_fow 1"}))
        << alpha.output();
    ASSERT_TRUE(starthost(beta, "cs_harbor", betaport, {"sv_name Beta Server", "sv_password secret"}))
        << beta.output();

    resetprocess();
    cfg::menu_svreqdelay = 30;
    ASSERT_GE(initudp(0), 0);
    auto& favourites = serverlist.lists[sl_favourites];
    const Tsvref a = Tsv::add(sock::loopback, alphaport, favourites, 1);
    const Tsvref b = Tsv::add(sock::loopback, betaport, favourites, 1);
    // Frames of the menu until both answered (or ten seconds passed).
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while ((a->gotping == 0 || a->inforeqstate == 0 || b->gotping == 0 || b->inforeqstate == 0) &&
           std::chrono::steady_clock::now() < until) {
        clockms = sys::millisecs();
        svlrequests(favourites);
        udpupdate();
        netmenu(0);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(a->gotping, 1);
    EXPECT_EQ(b->gotping, 1);
    EXPECT_GE(a->ping, 0);
    EXPECT_LT(a->ping, 5000);
    EXPECT_EQ(a->name, "Alpha Server");
    EXPECT_EQ(a->map, "cs_harbor");
    EXPECT_EQ(a->plmax, 12);
    EXPECT_EQ(a->fog, 1);
    EXPECT_EQ(a->pw, 0);
    EXPECT_EQ(a->version, 1);
    EXPECT_EQ(b->name, "Beta Server");
    EXPECT_EQ(b->pw, 1);
    EXPECT_EQ(b->inforeqstate, 1);
    udpclose(0);
    resetprocess();
    alpha.stop();
    beta.stop();
}

} // namespace
} // namespace fw::testing
