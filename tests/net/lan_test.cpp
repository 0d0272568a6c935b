// The LAN search: where the query goes (a pure choice, tested without
// sending), what it holds, how often it goes out and when it stops. The
// query only ever goes to 127.0.0.1 through the test seam, over an
// in-memory network.
#include "app/reset.h"
#include "base/framestate.h"
#include "base/state.h"
#include "net/lan.h"
#include "net/network.h"
#include "net/udpcon.h"
#include "platform/sys.h"
#include "support/memlink.h"
#include "wire/messages.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace fw::testing {
namespace {

constexpr uint32_t here = sock::loopback;

TEST(LanSearch, TheBroadcastAddressOfTheSubnet) {
    struct Case {
        const char* what;
        std::vector<sock::Adapter> adapters;
        std::string host;
        const char* target;
    };
    const auto adapter = [](const char* address, const char* mask) {
        sock::Adapter a;
        a.name = "eth0";
        a.ip = TNetwork::IntIP(address);
        a.netmask = TNetwork::IntIP(mask);
        a.mac[0] = 2;
        a.mac[5] = 7;
        a.ethernet = true;
        return a;
    };
    sock::Adapter lo = adapter("127.0.0.1", "255.0.0.0");
    lo.loopback = true;
    const Case cases[] = {
        {"an adapter", {adapter("192.168.1.20", "255.255.255.0")}, "10.0.0.7", "192.168.1.255"},
        {"a wider subnet", {adapter("10.1.2.3", "255.255.0.0")}, "", "10.1.255.255"},
        {"no adapter, the host's address", {}, "10.0.0.7", "10.0.0.255"},
        {"only the loopback adapter", {lo}, "10.0.0.7", "10.0.0.255"},
        {"an adapter without a netmask", {adapter("172.16.5.9", "0.0.0.0")}, "10.0.0.7", "10.0.0.255"},
        {"no adapter and no address", {}, "", "192.168.0.255"},
        {"an address that is none", {}, "host", "192.168.0.255"},
    };
    for (const Case& c : cases) {
        TAdapterInfo info;
        const int has = TNetwork::GetAdapterInfo(info, c.adapters);
        EXPECT_EQ(TNetwork::StringIP(lanbroadcastaddress(has, info, c.host)), c.target) << c.what;
    }
}

class LanQuery : public ::testing::Test {
  protected:
    memnet net{3};
    std::unique_ptr<udplink> peer;

    void SetUp() override {
        resetprocess();
        sys::test_setclock(700000);
        clockms = 700000;
        udpstream = net.link(here, 40500);
        peer = net.link(here, 42000);
        test_lantarget(here, 42000);
    }
    void TearDown() override { resetprocess(); }

    // One frame with its second tick: the search's step, and the layer's send.
    static void second() {
        secondtick = 1;
        lanbroadcast();
        secondtick = 0;
        udpupdate();
    }
    std::vector<std::string> queries() {
        std::vector<std::string> out;
        std::string d;
        uint32_t from;
        uint16_t port;
        while (peer->recv(d, from, port) > 0) out.push_back(d);
        return out;
    }
};

TEST_F(LanQuery, TheQueryStartsASessionAndAsksForTheLanInformation) {
    auto other = Tudp_con::Get(here, 45000, 1);
    second();
    // Packet id 1 (unreliable, before the first reliable one), the session
    // reset with the clock / 100, then the LAN question with our build.
    const int session = 7000;
    const std::string expected = std::string("\x01\x00\x03", 3) + char(session & 0xFF) + char(session >> 8) +
                                 wire::write(wire::infoask{wire::info_lan}) +
                                 wire::write(wire::infobuild{wire::thisbuild});
    EXPECT_EQ(queries(), (std::vector<std::string>{expected}));
    EXPECT_EQ(other->sessionid, session);
    EXPECT_EQ(lanpending(), 1);
}

TEST_F(LanQuery, EveryFiveSecondsUntilAServerAnswers) {
    lanbroadcast(); // without a second tick nothing happens
    udpupdate();
    EXPECT_TRUE(queries().empty());
    std::vector<int> sent;
    for (int s = 1; s <= 12; ++s) {
        clockms += 1000;
        sys::test_setclock(clockms);
        second();
        if (!queries().empty()) sent.push_back(s);
    }
    EXPECT_EQ(sent, (std::vector<int>{1, 6, 11}));
    lanfound = 1;
    for (int s = 0; s < 10; ++s) second();
    EXPECT_TRUE(queries().empty());
    // The browser refreshes its LAN tab: the search starts again.
    lanfound = 0;
    lancountdown = 0;
    second();
    EXPECT_EQ(queries().size(), 1u);
}

TEST_F(LanQuery, NothingWithoutASocket) {
    udpstream.reset();
    second();
    EXPECT_EQ(lancountdown, 5);
    EXPECT_EQ(lanpending(), 0);
}

} // namespace
} // namespace fw::testing
