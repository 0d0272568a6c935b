// The connection layer: packet ids, acknowledgements, resends, parts,
// delivery order, sessions, the ignore list, and what a hostile or broken
// peer can and cannot make it do. One end is the layer; the other is either
// the test writing datagrams by hand or a second end of the layer, swapped in
// with udpexchange, over a seeded in-memory network.
#include "app/reset.h"
#include "game/player.h"
#include "net/udpcon.h"
#include "platform/sys.h"
#include "support/memlink.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>

namespace fw::testing {
namespace {

constexpr uint32_t usip = 0x0A000001;
constexpr uint16_t usport = 1000;
constexpr uint32_t peerip = 0x0A000002;
constexpr uint16_t udppeerport = 2000;

std::string le16(int v) {
    return std::string{static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF)};
}
std::string sysmsg(int kind, int value) {
    return static_cast<char>(kind) + le16(value);
}
// A message: id 7 and a text, never taken for a system message.
std::string msg(const std::string& text) {
    return "\x07" + text;
}

// A datagram taken apart as the receiver does.
struct datagram {
    int id = 0;
    std::vector<std::pair<int, int>> sys;
    std::string body;
};
datagram parse(const std::string& d) {
    datagram g;
    g.id = static_cast<uint8_t>(d[0]) | (static_cast<uint8_t>(d[1]) << 8);
    size_t at = 2;
    while (d.size() - at > 2 && d[at] >= 1 && d[at] <= 4) {
        const int kind = d[at];
        g.sys.emplace_back(kind, static_cast<uint8_t>(d[at + 1]) | (static_cast<uint8_t>(d[at + 2]) << 8));
        at += 3;
        if (kind == 4) break;
    }
    g.body = std::string(d.data() + at, d.size() - at);
    return g;
}
bool acks(const datagram& g, int id) {
    for (auto [k, v] : g.sys)
        if (k == 1 && v == id) return true;
    return false;
}

class UdpCon : public ::testing::Test {
  public:
    memnet net{7};
    std::unique_ptr<udplink> peer;
    int32_t clock = 100000;

    void SetUp() override {
        resetprocess();
        sys::test_setclock(clock);
        udpstream = net.link(usip, usport);
        peer = net.link(peerip, udppeerport);
    }
    void TearDown() override { resetprocess(); }

    void advance(int ms) {
        clock = static_cast<int32_t>(static_cast<uint32_t>(clock) + static_cast<uint32_t>(ms));
        sys::test_setclock(clock);
    }
    // A datagram from the peer, read by the next udpupdate.
    void arrive(int id, const std::string& body) { peer->send(usip, usport, le16(id) + body); }
    // Each datagram the layer sent to the peer since the last call.
    std::vector<datagram> sent() {
        std::vector<datagram> out;
        std::string d;
        uint32_t ip;
        uint16_t port;
        while (peer->recv(d, ip, port) > 0) out.push_back(parse(d));
        return out;
    }
    // The bodies of every packet due now.
    static std::vector<std::string> delivered() {
        std::vector<std::string> out;
        while (auto p = udpreceive()) out.push_back(p->d);
        return out;
    }
    static std::shared_ptr<Tudp_con> con() { return Tudp_con::Get(peerip, udppeerport, 1); }
};

TEST_F(UdpCon, PacketIdsOfASender) {
    auto c = con();
    EXPECT_EQ(c->Createpacket(0, 1)->id, 1); // unreliable before any reliable one
    EXPECT_EQ(c->Createpacket(1, 1)->id, 2);
    EXPECT_EQ(c->Createpacket(1, 1)->id, 4);
    EXPECT_EQ(c->Createpacket(0, 1)->id, 5);
    // Sharing: an unreliable packet turns reliable when a reliable message joins it.
    auto shared = c->Createpacket(0, 0);
    EXPECT_EQ(shared, c->Createpacket(0, 0));
    EXPECT_EQ(c->Createpacket(1, 0), shared);
    EXPECT_EQ(shared->id, 6);
    // The numbering wraps from 65534 to 2; an unreliable packet then has id 1.
    c->out_id = 65534;
    EXPECT_EQ(c->Createpacket(1, 1)->id, 65534);
    EXPECT_EQ(c->Createpacket(0, 1)->id, 1);
    EXPECT_EQ(c->Createpacket(1, 1)->id, 2);
}

TEST_F(UdpCon, DeliveryOrderOfReliableAndUnreliablePackets) {
    struct Case {
        const char* what;
        int inid;
        std::vector<std::pair<int, std::string>> arrivals; // id, text, each read by one udpupdate
        std::vector<std::string> out;
    };
    const Case cases[] = {
        {"4 and 6 before 2", 2, {{4, "b"}, {6, "c"}, {2, "a"}}, {"a", "b", "c"}},
        {"an unreliable packet in its place",
         2,
         {{1, "u"}, {2, "a"}, {3, "v"}, {4, "b"}},
         {"u", "a", "v", "b"}},
        {"unreliable 3 after reliable 4 was delivered", 2, {{2, "a"}, {4, "b"}, {3, "late"}}, {"a", "b"}},
        {"unreliable 5 waits for reliable 4", 4, {{5, "u"}, {4, "b"}}, {"b", "u"}},
        {"across the wrap", 65534, {{2, "c"}, {1, "u"}, {65534, "a"}}, {"a", "u", "c"}},
        {"a reliable packet twice", 2, {{2, "a"}, {2, "a"}}, {"a"}},
        {"an old reliable packet again", 2, {{2, "a"}, {4, "b"}, {2, "a"}}, {"a", "b"}},
    };
    for (const auto& c : cases) {
        resetprocess();
        sys::test_setclock(clock);
        udpstream = net.link(usip, usport);
        con()->in_id = c.inid;
        std::vector<std::string> got;
        for (const auto& [id, text] : c.arrivals) {
            arrive(id, msg(text));
            udpupdate();
            // Everything that is due comes out one packet per call.
            for (const auto& d : delivered()) got.push_back(d.substr(1));
        }
        EXPECT_EQ(got, c.out) << c.what;
        EXPECT_TRUE(con()->in.empty()) << c.what;
        sent();
    }
}

TEST_F(UdpCon, ReliablePacketsAreAcknowledgedEachTimeTheyArrive) {
    arrive(2, msg("a"));
    udpupdate();
    arrive(2, msg("a"));
    udpupdate();
    const auto out = sent();
    ASSERT_EQ(out.size(), 2u);
    for (const auto& g : out) {
        EXPECT_EQ(g.id, 1); // on an unreliable packet of its own
        EXPECT_TRUE(acks(g, 2));
        EXPECT_EQ(g.body, "");
    }
    EXPECT_EQ(delivered(), std::vector<std::string>{msg("a")});
    // An unreliable one is not acknowledged.
    arrive(3, msg("u"));
    udpupdate();
    EXPECT_TRUE(sent().empty());
}

TEST_F(UdpCon, AnAcknowledgementRemovesOnlyASentReliablePacket) {
    auto c = con();
    c->Createpacket(1, 1)->append(msg("first"));  // 2
    c->Createpacket(1, 1)->append(msg("second")); // 4
    udpupdate();
    ASSERT_EQ(sent().size(), 2u);
    auto current = c->Createpacket(1, 1); // 6, not sent yet
    current->append(msg("third"));
    // Acknowledgements of the current packet, an odd id, an unknown one and
    // one never given out change nothing; the one of 2 removes 2 and queues
    // nothing at the receiver.
    arrive(1, sysmsg(1, 6) + sysmsg(1, 3) + sysmsg(1, 40) + sysmsg(1, 0) + sysmsg(1, 2));
    udpupdate();
    ASSERT_EQ(c->out.size(), 2u);
    EXPECT_EQ(c->out.front()->id, 4);
    EXPECT_EQ(c->out.back()->id, 6);
    EXPECT_TRUE(c->in.empty());
    EXPECT_EQ(delivered().size(), 0u);
    // 6 went out in that pass; its acknowledgement now removes it.
    arrive(1, sysmsg(1, 6) + sysmsg(1, 4));
    udpupdate();
    EXPECT_TRUE(c->out.empty());
}

TEST_F(UdpCon, ResendsAfterAGrowingDelayAndFlagsTheErrorAtThe21stSend) {
    con()->Createpacket(1, 1)->append(msg("again"));
    std::vector<int> gaps; // ms between sends
    int last = 0, waited = 0;
    for (int step = 0; step < 200000 && gaps.size() < 22; step += 100) {
        udpupdate();
        if (!sent().empty()) {
            if (waited > 0 || !gaps.empty() || last) gaps.push_back(waited);
            last = 1;
            waited = 0;
            if (gaps.size() == 19) {
                EXPECT_EQ(con()->error, 0);
            }
        }
        advance(100);
        waited += 100;
    }
    const std::vector<int> expect = {600,  1100, 1600, 2100, 2600, 3100, 3600, 4100, 4600, 5100, 5100,
                                     5100, 5100, 5100, 5100, 5100, 5100, 5100, 5100, 5100, 5100, 5100};
    EXPECT_EQ(gaps, expect);
    EXPECT_EQ(con()->error, 1);
}

TEST_F(UdpCon, ALargePacketTravelsInPartsAndArrivesWhole) {
    const std::string big = msg(std::string(1199, 'x'));
    std::vector<datagram> parts;
    {
        // The sender's side: three datagrams of 490, 490 and 220 bytes.
        auto c = con();
        c->Createpacket(1, 0)->append(big);
        udpupdate();
        const auto out = sent();
        ASSERT_EQ(out.size(), 3u);
        const int numbers[] = {1, 2, 65535};
        for (size_t i = 0; i < 3; ++i) {
            EXPECT_EQ(out[i].id, static_cast<int>(2 + 2 * i));
            ASSERT_EQ(out[i].sys.size(), 1u);
            EXPECT_EQ(out[i].sys[0], std::make_pair(4, numbers[i]));
            EXPECT_EQ(out[i].body.size(), i < 2 ? 490u : 220u);
        }
        parts = out;
    }
    // The receiver's side, in every order.
    int orders[][3] = {{0, 1, 2}, {2, 1, 0}, {1, 0, 2}, {2, 0, 1}};
    for (auto& order : orders) {
        resetprocess();
        sys::test_setclock(clock);
        udpstream = net.link(usip, usport);
        for (int i = 0; i < 3; ++i) {
            const auto& g = parts[static_cast<size_t>(order[i])];
            arrive(g.id, sysmsg(4, g.sys[0].second) + g.body);
            udpupdate();
            const auto got = delivered();
            if (i < 2) {
                EXPECT_TRUE(got.empty());
            } else {
                EXPECT_EQ(got, std::vector<std::string>{big});
            }
        }
        EXPECT_EQ(con()->in_id, 8);
        // A part again after the whole was delivered is acknowledged and dropped.
        sent();
        arrive(4, sysmsg(4, 2) + parts[1].body);
        udpupdate();
        EXPECT_TRUE(delivered().empty());
        ASSERT_EQ(sent().size(), 1u);
    }
}

TEST_F(UdpCon, SplitPacketsAcrossTheWrap) {
    // Sender and receiver meet at the wrap: the parts get ids 65532, 65534, 2.
    auto c = con();
    c->out_id = 65532;
    const std::string big = msg(std::string(1000, 'w'));
    c->Createpacket(1, 0)->append(big);
    udpupdate();
    const auto out = sent();
    ASSERT_EQ(out.size(), 3u);
    EXPECT_EQ(out[0].id, 65532);
    EXPECT_EQ(out[1].id, 65534);
    EXPECT_EQ(out[2].id, 2);
    con()->in_id = 65532;
    for (int i = 2; i >= 0; --i) arrive(out[i].id, sysmsg(4, out[i].sys[0].second) + out[i].body);
    udpupdate();
    EXPECT_EQ(delivered(), std::vector<std::string>{big});
    EXPECT_EQ(con()->in_id, 4);
}

TEST_F(UdpCon, DatagramSizesAndTheIgnoreList) {
    // 5000 bytes are taken, 5001 are not; an id alone makes no connection.
    arrive(1, msg(std::string(4997, 'a')));
    arrive(3, msg(std::string(4998, 'b')));
    peer->send(usip, usport, le16(2));
    peer->send(usip, usport, "\x02");
    udpupdate();
    EXPECT_EQ(delivered().size(), 1u);
    EXPECT_TRUE(sent().empty());
    EXPECT_EQ(udpbytesrecv, 5000 + 5001 + 2 + 1 - 5001);

    auto other = net.link(peerip, udppeerport + 1);
    Tudp_ignore::add(peerip, 0, 3);
    Tudp_ignore::add(peerip, udppeerport, 0); // the entry of every port takes it: now for ever
    ASSERT_EQ(udpignorelist.size(), 1u);
    EXPECT_EQ(udpignorelist[0].timeout, 0);
    Tudp_ignore::add(peerip, 5, 3); // a permanent entry takes a later time-out
    EXPECT_EQ(udpignorelist[0].timeout, 3);
    EXPECT_EQ(Tudp_ignore::check(peerip, 77), 0);
    EXPECT_EQ(Tudp_ignore::check(peerip + 1, 77), 1);
    arrive(2, msg("a"));
    other->send(usip, usport, le16(2) + msg("b"));
    for (int second = 0; second < 3; ++second) {
        udpupdate();
        EXPECT_TRUE(delivered().empty());
        Tudp_ignore::update();
    }
    EXPECT_TRUE(udpignorelist.empty());
    other->send(usip, usport, le16(2) + msg("b"));
    udpupdate();
    EXPECT_EQ(delivered(), std::vector<std::string>{msg("b")});

    // Ignoring one port frees that connection, at once or in a handler.
    ASSERT_TRUE(Tudp_con::Get(peerip, udppeerport + 1, 0));
    Tudp_ignore::add(peerip, udppeerport + 1, 0);
    EXPECT_FALSE(Tudp_con::Get(peerip, udppeerport + 1, 0));
    EXPECT_EQ(Tudp_ignore::check(peerip, udppeerport), 1);
}

TEST_F(UdpCon, ASessionChangeFromThePeerStartsBothNumberingsAgain) {
    auto c = con();
    c->in_id = 740;
    c->out_id = 90;
    c->sessionid = 5;
    // Queued for and from the old session: none of it survives.
    c->Createpacket(1, 1)->append(msg("old out"));
    udpupdate();
    arrive(744, msg("old in"));
    udpupdate();
    sent();
    arrive(2, sysmsg(3, 6) + msg("new"));
    udpupdate();
    EXPECT_EQ(c->sessionid, 6);
    EXPECT_EQ(c->out_id, 2);
    EXPECT_EQ(delivered(), std::vector<std::string>{msg("new")});
    EXPECT_EQ(c->in_id, 4);
    const auto out = sent();
    ASSERT_EQ(out.size(), 1u); // only the acknowledgement: the old packet is gone
    EXPECT_TRUE(acks(out[0], 2));
    EXPECT_EQ(out[0].id, 1);
    EXPECT_TRUE(c->out.empty());

    // The same session again changes nothing: 2 is old now.
    arrive(2, sysmsg(3, 6) + msg("new"));
    udpupdate();
    EXPECT_TRUE(delivered().empty());
    EXPECT_EQ(c->in_id, 4);

    // A reset of our own: a new session empties the queues when asked to.
    c->Createpacket(1, 1)->append(msg("x"));
    c->reset(6, 1);
    EXPECT_EQ(c->out.size(), 1u);
    c->reset(7, 1);
    EXPECT_TRUE(c->out.empty());
    EXPECT_EQ(c->sessionid, 7);
}

TEST_F(UdpCon, ASessionChangeInsideASplitPacketDropsItsParts) {
    arrive(2, sysmsg(4, 1) + msg(std::string(100, 'a')));
    arrive(4, sysmsg(4, 2) + std::string(100, 'b'));
    udpupdate();
    arrive(2, sysmsg(3, 9) + msg("fresh"));
    arrive(6, sysmsg(4, 65535) + std::string(100, 'c'));
    udpupdate();
    EXPECT_EQ(delivered(), std::vector<std::string>{msg("fresh")});
    EXPECT_EQ(con()->in_id, 4);
    // The old last part lay in the new session's window as 6: it waits
    // harmlessly until it is dropped as a stray part.
    arrive(4, msg("next"));
    udpupdate();
    EXPECT_EQ(delivered(), std::vector<std::string>{msg("next")});
    EXPECT_TRUE(con()->in.empty());
}

TEST_F(UdpCon, MalformedPartSequencesAreDroppedWithoutStallingOrDeliveringTwice) {
    struct Case {
        const char* what;
        std::vector<std::pair<int, std::string>> arrivals;
        std::vector<std::string> out;
        int inid;
    };
    const std::string chunk(400, 'p');
    const Case cases[] = {
        {"a whole packet where the second part belongs",
         {{2, sysmsg(4, 1) + msg("a")}, {4, msg("whole")}, {6, msg("after")}},
         {msg("whole"), msg("after")},
         8},
        {"a last part without its first", {{2, sysmsg(4, 65535) + "z"}, {4, msg("b")}}, {msg("b")}, 6},
        {"a middle part numbered wrong",
         {{2, sysmsg(4, 1) + msg("a")}, {4, sysmsg(4, 3) + "x"}, {6, sysmsg(4, 65535) + "y"}, {8, msg("c")}},
         {msg("c")},
         10},
        {"parts without a message",
         {{2, sysmsg(4, 1)}, {4, sysmsg(4, 65535)}, {6, msg("c")}},
         {msg("c")},
         8},
        {"two first parts",
         {{2, sysmsg(4, 1) + msg("a")}, {4, sysmsg(4, 1) + msg("b")}, {6, sysmsg(4, 65535) + "c"}},
         {msg("b") + "c"},
         8},
    };
    for (const auto& c : cases) {
        resetprocess();
        sys::test_setclock(clock);
        udpstream = net.link(usip, usport);
        std::vector<std::string> got;
        for (const auto& [id, body] : c.arrivals) arrive(id, body);
        for (int pass = 0; pass < 3; ++pass) {
            udpupdate();
            for (const auto& d : delivered()) got.push_back(d);
            // Everything again: nothing comes out twice.
            if (pass == 0)
                for (const auto& [id, body] : c.arrivals) arrive(id, body);
        }
        EXPECT_EQ(got, c.out) << c.what;
        EXPECT_EQ(con()->in_id, c.inid) << c.what;
        EXPECT_TRUE(con()->in.empty()) << c.what;
    }

    // A split packet that would pass 64 KB is dropped as it grows.
    resetprocess();
    sys::test_setclock(clock);
    udpstream = net.link(usip, usport);
    const std::string part(4000, 'q');
    arrive(2, sysmsg(4, 1) + msg(part));
    int id = 4;
    for (int n = 2; n <= 17; ++n, id += 2) arrive(id, sysmsg(4, n) + part);
    arrive(id, sysmsg(4, 65535) + part);
    arrive(id + 2, msg("next"));
    udpupdate();
    EXPECT_EQ(delivered(), std::vector<std::string>{msg("next")});
    EXPECT_TRUE(con()->in.empty());
}

TEST_F(UdpCon, WhatAPeerCanMakeUsHoldIsBounded) {
    // A flood: one pass reads a bounded number of datagrams.
    for (int i = 0; i < udp_maxdatagrams + 10; ++i) arrive(1, msg("u"));
    udpupdate();
    EXPECT_EQ(udpbytesrecv, udp_maxdatagrams * 4);
    udpupdate();
    EXPECT_EQ(udpbytesrecv, (udp_maxdatagrams + 10) * 4);
    // Of one id, the received queue holds a bounded number.
    EXPECT_EQ(delivered().size(), udp_maxinpackets);

    // Odd ids from everywhere: only the ones in the window wait, none comes out.
    std::mt19937 random(3);
    for (int i = 0; i < 4000; ++i) arrive(static_cast<int>(random() % 32768) * 2 + 1, msg("o"));
    udpupdate();
    EXPECT_LE(con()->in.size(), static_cast<size_t>(udp_window / 2));
    EXPECT_TRUE(delivered().empty());
    EXPECT_TRUE(sent().empty());
    arrive(2, msg("still here"));
    udpupdate();
    const auto got = delivered();
    ASSERT_FALSE(got.empty());
    EXPECT_EQ(got[0], msg("still here"));

    // Beyond the window: neither taken nor acknowledged.
    sent();
    arrive(4 + 2 * udp_window, msg("far"));
    udpupdate();
    EXPECT_TRUE(sent().empty());
    EXPECT_TRUE(delivered().empty());

    // The received queue is full: what does not fit is not acknowledged.
    resetprocess();
    sys::test_setclock(clock);
    udpstream = net.link(usip, usport);
    sent();
    auto c = con();
    const int first = c->in_id;
    for (int k = 1; k <= 240; ++k) arrive(first + 2 * k, msg(std::string(4900, 'f')));
    udpupdate();
    const size_t held = c->in.size();
    EXPECT_LE(c->inbytes, udp_maxinbytes);
    EXPECT_LT(held, 240u);
    size_t acked = 0;
    for (const auto& g : sent())
        for (auto [k, v] : g.sys) acked += k == 1 ? 1 : 0;
    EXPECT_EQ(acked, held);
}

TEST_F(UdpCon, ConnectionsAreCappedInAllAndPerAddress) {
    // With none spare, an address's ports beyond its most are refused.
    udpspare = [](const Tudp_con&) { return false; };
    for (int port = 1; port <= 100; ++port)
        net.inject(peerip, static_cast<uint16_t>(port), usip, usport, le16(1) + msg("p"));
    udpupdate();
    EXPECT_EQ(udpconlist.size(), static_cast<size_t>(udp_maxconsperip));
    EXPECT_EQ(delivered().size(), static_cast<size_t>(udp_maxconsperip));
    // Only the connections of peerip serve something.
    udpspare = [](const Tudp_con& c) { return c.ip != peerip; };
    auto stranger = [](uint32_t n) { return 0x0B000000 + n; };
    for (uint32_t n = 1; n <= 1100; ++n) net.inject(stranger(n), 9, usip, usport, le16(1) + msg("q"));
    udpupdate();
    // Full: each new sender took the place of the oldest spare connection.
    EXPECT_EQ(udpconlist.size(), udp_maxcons);
    const auto firstkept = static_cast<uint32_t>(1100 - (udp_maxcons - static_cast<size_t>(udp_maxconsperip)) + 1);
    EXPECT_FALSE(Tudp_con::Get(stranger(firstkept - 1), 9, 0));
    for (uint32_t n : {firstkept, 1100u}) EXPECT_TRUE(Tudp_con::Get(stranger(n), 9, 0)) << n;
    for (int port = 1; port <= udp_maxconsperip; ++port)
        EXPECT_TRUE(Tudp_con::Get(peerip, static_cast<uint16_t>(port), 0)) << port;
    // A new sender still gets in while the pass of a packet loop holds frees back.
    udppassbegin();
    net.inject(stranger(2000), 9, usip, usport, le16(1) + msg("q"));
    udpupdate();
    udppassend();
    EXPECT_TRUE(Tudp_con::Get(stranger(2000), 9, 0));
    EXPECT_FALSE(Tudp_con::Get(stranger(firstkept), 9, 0));
    EXPECT_EQ(udpconlist.size(), udp_maxcons);
    // With none spare, a new sender is refused until one is freed.
    udpspare = [](const Tudp_con&) { return false; };
    net.inject(stranger(2001), 9, usip, usport, le16(1) + msg("q"));
    udpupdate();
    EXPECT_FALSE(Tudp_con::Get(stranger(2001), 9, 0));
    Tudp_con::Free(Tudp_con::Get(peerip, 1, 0).get());
    net.inject(stranger(2001), 9, usip, usport, le16(1) + msg("q"));
    udpupdate();
    EXPECT_TRUE(Tudp_con::Get(stranger(2001), 9, 0));
}

// An address at its most connections: a new port of it takes the place of
// that address's oldest spare connection, never another address's, and is
// refused when none of the address's connections is spare.
TEST_F(UdpCon, ANewPortOfAFullAddressReplacesItsOldestSpareConnection) {
    const uint32_t other = peerip + 1;
    net.inject(other, 9, usip, usport, le16(1) + msg("o"));
    udpupdate();
    EXPECT_EQ(delivered().size(), 1u);
    udpspare = [](const Tudp_con&) { return true; };
    for (int port = 1; port <= 100; ++port)
        net.inject(peerip, static_cast<uint16_t>(port), usip, usport, le16(1) + msg("p"));
    udpupdate();
    EXPECT_EQ(udpconlist.size(), static_cast<size_t>(udp_maxconsperip) + 1);
    EXPECT_EQ(delivered().size(), static_cast<size_t>(udp_maxconsperip));
    EXPECT_TRUE(Tudp_con::Get(other, 9, 0));
    for (int port : {1, 100 - udp_maxconsperip})
        EXPECT_FALSE(Tudp_con::Get(peerip, static_cast<uint16_t>(port), 0)) << port;
    for (int port : {101 - udp_maxconsperip, 100})
        EXPECT_TRUE(Tudp_con::Get(peerip, static_cast<uint16_t>(port), 0)) << port;
    // Only port 100 serves something now: the new port takes the place of the oldest other one.
    udpspare = [](const Tudp_con& c) { return c.port != 100; };
    net.inject(peerip, 200, usip, usport, le16(1) + msg("p"));
    udpupdate();
    EXPECT_TRUE(Tudp_con::Get(peerip, 200, 0));
    EXPECT_FALSE(Tudp_con::Get(peerip, static_cast<uint16_t>(101 - udp_maxconsperip), 0));
    // None spare: refused.
    udpspare = [](const Tudp_con& c) { return c.ip != peerip; };
    net.inject(peerip, 201, usip, usport, le16(1) + msg("p"));
    udpupdate();
    EXPECT_FALSE(Tudp_con::Get(peerip, 201, 0));
    EXPECT_TRUE(Tudp_con::Get(other, 9, 0));
}

// Which connection makes room for a new sender when the table, or one
// address's share of it, is full: of the spare ones that had no join step
// answered within `udp_joinkeep` ms, the one heard from least recently.
// Under a crowd of new senders, a joiner whose next step is a round trip
// away keeps his connection, and a sender that keeps talking keeps his.
TEST_F(UdpCon, AFullTableMakesRoomWithTheSpareConnectionHeardFromLeastRecently) {
    struct row {
        const char* name;
        bool oneaddress;                  // one address's ports fill its share, instead of strangers the table
        std::vector<uint32_t> heardagain; // senders that speak again after the table filled, in this order
        std::vector<uint32_t> kept;       // senders whose join step was answered after that
        int laterms;                      // what passes before the new sender comes
        std::vector<uint32_t> spare;      // the spare senders; empty: all of them
        uint32_t goes;                    // the sender that makes room; 0: the new sender is refused
    };
    const row rows[] = {
        {"the least recently heard goes", false, {}, {}, 0, {}, 1},
        {"one heard again stays", false, {1}, {}, 0, {}, 2},
        {"the order of hearing counts, not of making", false, {3, 1, 2}, {}, 0, {1, 2, 3}, 3},
        {"one in use stays", false, {}, {}, 0, {2, 3}, 2},
        {"one whose join step was answered stays", false, {}, {1}, 0, {}, 2},
        {"it stays until just before the keeping ends", false, {}, {1}, udp_joinkeep - 1, {}, 2},
        {"it goes once the keeping has ended", false, {}, {1}, udp_joinkeep, {}, 1},
        {"every spare one kept: the least recently heard of them goes", false, {1}, {1, 2}, 0, {1, 2}, 2},
        {"none spare: the new sender is refused", false, {}, {}, 0, {5000}, 0},
        {"an address's least recently heard port goes", true, {1}, {}, 0, {}, 2},
        {"an address's kept ports stay", true, {}, {1, 2}, 1000, {}, 3},
    };
    const int32_t start = clock;
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        resetprocess();
        clock = start;
        sys::test_setclock(clock);
        memnet rownet{7};
        udpstream = rownet.link(usip, usport);
        const auto count = static_cast<uint32_t>(r.oneaddress ? size_t(udp_maxconsperip) : udp_maxcons);
        const uint32_t newcomer = r.oneaddress ? 1000 : 5000;
        auto ipof = [&](uint32_t n) { return r.oneaddress ? peerip : 0x0B000000 + n; };
        auto portof = [&](uint32_t n) { return static_cast<uint16_t>(r.oneaddress ? n : 9); };
        auto speak = [&](uint32_t n) { rownet.inject(ipof(n), portof(n), usip, usport, le16(1) + msg("s")); };
        for (uint32_t n = 1; n <= count; ++n) speak(n);
        udpupdate();
        for (uint32_t n : r.heardagain) speak(n);
        udpupdate();
        delivered();
        for (uint32_t n : r.kept) Tudp_con::Get(ipof(n), portof(n), 0)->keep();
        advance(r.laterms);
        udpspare = [&](const Tudp_con& c) {
            const uint32_t n = r.oneaddress ? c.port : c.ip - 0x0B000000;
            return r.spare.empty() || std::find(r.spare.begin(), r.spare.end(), n) != r.spare.end();
        };
        speak(newcomer);
        udpupdate();
        EXPECT_EQ(Tudp_con::Get(ipof(newcomer), portof(newcomer), 0) != nullptr, r.goes != 0);
        for (uint32_t n = 1; n <= count; ++n)
            EXPECT_EQ(Tudp_con::Get(ipof(n), portof(n), 0) == nullptr, n == r.goes) << n;
    }
}

TEST_F(UdpCon, AFailingConnectionIsDroppedLikeASilentPeer) {
    // Its outgoing queue passes the bound.
    auto c = con();
    for (size_t i = 0; i <= udp_maxoutpackets; ++i) c->Createpacket(1, 1)->wbyte(7);
    EXPECT_TRUE(c->failed);
    EXPECT_EQ(c->failwhy, "more than 4096 packets waited to be sent");
    EXPECT_TRUE(c->out.empty());
    EXPECT_GT(c->timeout, 30);
    arrive(2, msg("a"));
    udpupdate();
    EXPECT_GT(c->timeout, 30); // traffic does not revive it
    EXPECT_TRUE(delivered().empty());

    // Its error flag stands for 30 s.
    auto d = Tudp_con::Get(peerip, udppeerport + 1, 1);
    d->Createpacket(1, 1)->wbyte(7);
    bool failedbefore = false;
    int errorat = 0;
    for (int t = 0; t < 200000 && !d->failed; t += 500) {
        udpupdate();
        if (d->error && !errorat) errorat = t;
        failedbefore = failedbefore || (d->failed && t - errorat < udp_errorfail);
        advance(500);
    }
    EXPECT_FALSE(failedbefore);
    EXPECT_TRUE(d->failed);
    EXPECT_EQ(d->failwhy, "a packet went unacknowledged through 20 sends and 30 seconds more");
}

TEST_F(UdpCon, FreedRecordsStayValidForWhoeverHoldsThem) {
    arrive(2, msg("a"));
    arrive(4, msg("b"));
    udpupdate();
    auto p = udpreceive();
    ASSERT_TRUE(p);
    // The handler frees the sender and ignores it, and the socket closes.
    Tudp_con::Free(udppacketcon.get());
    Tudp_ignore::add(peerip, udppeerport, 0);
    udpclose(0);
    EXPECT_EQ(udppacket, p);
    EXPECT_EQ(udppacket->rbyte(), 7);
    EXPECT_EQ(udppacketcon->ip, peerip);
    EXPECT_TRUE(udppacketcon->freed);
    // What is written to a freed connection goes nowhere.
    udppacketcon->Createpacket(1, 0)->wbyte(1);
    EXPECT_TRUE(udppacketcon->out.empty());
    EXPECT_EQ(udpreceive(), nullptr);
    EXPECT_TRUE(udpconlist.empty());
    udpupdate(); // without a socket, nothing happens
}

TEST_F(UdpCon, SeqInWindow) {
    struct Case {
        int a, b, w, in;
    };
    const Case cases[] = {{65530, 10, 500, 1}, {1000, 10, 500, 0}, {10, 65530, 500, 1}, {10, 509, 500, 1},
                          {10, 510, 500, 0},   {499, 0, 500, 1},   {600, 65500, 500, 0}};
    for (const auto& c : cases) EXPECT_EQ(seqinwindow(c.a, c.b, c.w), c.in) << c.a << " " << c.b;
}

TEST_F(UdpCon, MessagesToPeersAndJoinedPlayers) {
    // An unreliable line leaves at once, in a datagram of its own.
    udpsendmessage(peerip, udppeerport, msg("one"), 0);
    udpsendmessage(peerip, udppeerport, msg("two"), 0);
    auto out = sent();
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0].id, 1);
    EXPECT_EQ(out[1].body, msg("two"));
    // Reliable ones share the current packet and leave with the next pass.
    udpsendmessage(peerip, udppeerport, msg("r1"), 1);
    udpsendmessage(peerip, udppeerport, msg("r2"), 1);
    EXPECT_TRUE(sent().empty());
    udpupdate();
    out = sent();
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].id, 2);
    EXPECT_EQ(out[0].body, msg("r1") + msg("r2"));

    // Joined players with a connection get the message; others do not.
    auto joined = std::make_shared<Tpl>();
    joined->id = 1;
    joined->net_mode = 1;
    joined->con = Tudp_con::Get(peerip, udppeerport + 1, 1);
    auto joining = std::make_shared<Tpl>();
    joining->id = 2;
    joining->con = Tudp_con::Get(peerip, udppeerport + 2, 1);
    auto bot = std::make_shared<Tpl>();
    bot->id = 3;
    bot->net_mode = 1;
    playerlist.add(joined);
    playerlist.add(joining);
    playerlist.add(bot);
    sendtojoined(msg("all"), 1);
    sendtojoined(msg("more"), 0);
    ASSERT_TRUE(joined->con->lp);
    EXPECT_EQ(joined->con->lp->id, 2);
    EXPECT_EQ(joined->con->lp->d, msg("all") + msg("more"));
    EXPECT_FALSE(joining->con->lp);
}

// Both ends of a connection in one process: `a` is the module's own state,
// `b` the other end put aside, exchanged in for its turn.
class UdpPair : public UdpCon {
  public:
    udpside b;
    void SetUp() override {
        UdpCon::SetUp();
        b.stream = net.link(peerip, udppeerport);
    }
    void TearDown() override {
        b = udpside{};
        UdpCon::TearDown();
    }
    template <class F> void asb(F f) {
        udpexchange(b);
        f();
        udpexchange(b);
    }
};

// Reliable messages carry their number; unreliable ones the number of the
// reliable messages written before them.
struct stream {
    int written = 0;    // reliable messages written
    int delivered = 0;  // reliable messages read, in order
    int unreliable = 0; // unreliable messages read
    std::vector<std::string> faults;

    void read(Tudp_p& p) {
        while (p.avail() > 0) {
            const int kind = p.rbyte();
            const int n = p.rint();
            if (kind == 7) {
                const std::string body = p.rstr();
                if (n != delivered + 1 && faults.size() < 5)
                    faults.push_back("reliable " + std::to_string(n) + " after " + std::to_string(delivered));
                if (body != std::string(body.size(), static_cast<char>('a' + n % 26)) && faults.size() < 5)
                    faults.push_back("damaged " + std::to_string(n));
                delivered = n;
            } else if (kind == 8) {
                ++unreliable;
                if (n != delivered && faults.size() < 5)
                    faults.push_back("unreliable of " + std::to_string(n) + " at " +
                                     std::to_string(delivered));
            } else {
                faults.push_back("unknown message");
                return;
            }
        }
    }
};

// `count` reliable messages from us to the peer, both directions through
// 30% loss, duplicates, reordering and jitter (and `delay` more), the packet
// ids starting at `startid`.
void runstream(UdpPair& t, int delay, int count, int startid, uint32_t seed) {
    memfaults bad;
    bad.loss = 30;
    bad.duplicate = 10;
    bad.reorder = 20;
    bad.delay = delay;
    bad.jitter = 20;
    udpstream = t.net.link(usip, usport, bad);
    t.b.stream = t.net.link(peerip, udppeerport, bad);
    std::mt19937 random(seed);
    stream s;
    auto toward = Tudp_con::Get(peerip, udppeerport, 1);
    toward->out_id = startid;
    t.asb([&] { Tudp_con::Get(usip, usport, 1)->in_id = startid; });
    int steps = 0;
    for (; steps < 200000; ++steps) {
        // The sender writes while its queue is short, as the game's pumps do.
        for (int k = 0; k < 4 && s.written < count && toward->out.size() < 100; ++k) {
            const bool big = random() % 20 == 0;
            const size_t size = big ? 500 + random() % 2500 : random() % 120;
            if (random() % 3 == 0) {
                auto p = toward->Createpacket(0, random() % 2);
                p->wbyte(8);
                p->wint(s.written);
            }
            auto p = toward->Createpacket(1, random() % 4 == 0 ? 1 : 0);
            ++s.written;
            p->wbyte(7);
            p->wint(s.written);
            p->wstr(std::string(size, static_cast<char>('a' + s.written % 26)));
        }
        udpupdate();
        t.asb([&] {
            udpupdate();
            while (auto p = udpreceive()) s.read(*p);
        });
        if (s.delivered == count && toward->out.empty()) break;
        t.advance(10);
    }
    EXPECT_EQ(s.delivered, count);
    EXPECT_EQ(s.faults, std::vector<std::string>{});
    EXPECT_GT(s.unreliable, 0);
    EXPECT_TRUE(toward->out.empty());
    t.asb([&] {
        auto back = Tudp_con::Get(usip, usport, 0);
        ASSERT_TRUE(back);
        EXPECT_TRUE(back->in.empty());
        EXPECT_EQ(back->inbytes, 0u);
    });
    EXPECT_EQ(toward->error, 0);
}

TEST_F(UdpPair, TenThousandReliableMessagesThroughLossDuplicationAndReordering) {
    runstream(*this, 5, 10000, 2, 11);
}

TEST_F(UdpPair, TheSameAcrossTheWrapOfThePacketIds) {
    runstream(*this, 0, 10000, 65000, 12);
}

// Drops the first datagram with a given packet id, once.
class droponce final : public udplink {
  public:
    droponce(std::unique_ptr<udplink> inner, int id) : inner(std::move(inner)), id(id) {}
    int recv(std::string& d, uint32_t& ip, uint16_t& port) override { return inner->recv(d, ip, port); }
    int send(uint32_t ip, uint16_t port, std::string_view d) override {
        if (!dropped && d.size() >= 2 &&
            (static_cast<uint8_t>(d[0]) | (static_cast<uint8_t>(d[1]) << 8)) == id) {
            dropped = true;
            return static_cast<int>(d.size());
        }
        return inner->send(ip, port, d);
    }

  private:
    std::unique_ptr<udplink> inner;
    int id;
    bool dropped = false;
};

TEST_F(UdpPair, OneLostPacketFollowedBySixHundredInFlight) {
    udpstream = std::make_unique<droponce>(net.link(usip, usport), 2);
    auto toward = Tudp_con::Get(peerip, udppeerport, 1);
    for (int i = 1; i <= 601; ++i) {
        auto p = toward->Createpacket(1, 1);
        p->wbyte(7);
        p->wint(i);
        p->wstr(std::string(3, static_cast<char>('a' + i % 26)));
    }
    stream s;
    for (int step = 0; step < 20000 && !(s.delivered == 601 && toward->out.empty()); ++step) {
        udpupdate();
        asb([&] {
            udpupdate();
            // Nothing comes out before the lost first packet came again.
            while (auto p = udpreceive()) s.read(*p);
            auto back = Tudp_con::Get(usip, usport, 0);
            if (back) {
                EXPECT_LE(back->in.size(), static_cast<size_t>(udp_window / 2));
            }
        });
        advance(50);
    }
    EXPECT_EQ(s.delivered, 601);
    EXPECT_EQ(s.faults, std::vector<std::string>{});
    EXPECT_TRUE(toward->out.empty());
}

} // namespace
} // namespace fw::testing
