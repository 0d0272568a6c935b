// Addresses, the adapter choice and the socket streams. Streams talk on
// 127.0.0.1 only, on ports the system chooses.
#include "net/network.h"

#include <cstring>
#include <gtest/gtest.h>
#include <string>

namespace fw {
namespace {

TEST(NetworkAddress, TextAndIntegerBothWays) {
    struct Case {
        const char* text;
        uint32_t ip;
        bool back; // StringIP gives the text again
    } cases[] = {
        {"10.0.0.2", 0x0A000002u, true},
        {"192.168.0.1", 0xC0A80001u, true},
        {"0.0.0.0", 0u, true},
        {"255.255.255.255", 0xFFFFFFFFu, true},
        // Text that is no address gives all bits set, as the broadcast address does.
        {"abc", 0xFFFFFFFFu, false},
        {"", 0xFFFFFFFFu, false},
        {"1.2.3", 0xFFFFFFFFu, false},
        {"1.2.3.256", 0xFFFFFFFFu, false},
        {"10.0.0.2 ", 0xFFFFFFFFu, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TNetwork::IntIP(c.text), c.ip) << c.text;
        if (c.back) {
            EXPECT_EQ(TNetwork::StringIP(c.ip), c.text);
        }
    }
    // Dotted text resolves without asking any name server.
    EXPECT_EQ(TNetwork::GetHostIP("127.0.0.1"), 0x7F000001u);
    EXPECT_EQ(TNetwork::GetHostIPs("10.0.0.2"), std::vector<uint32_t>{0x0A000002u});
    // An empty name gives 0 here and an empty list below, unlike IntIP, which gives all bits set
    // for the same text.
    EXPECT_EQ(TNetwork::GetHostIP(""), 0u);
    EXPECT_TRUE(TNetwork::GetHostIPs("").empty());
}

TEST(NetworkAddress, HardwareAddressText) {
    // The bytes are decimal here and come out as two upper-case hex digits each: 0 gives "00", 26
    // gives "1A", 94 gives "5E".
    const uint8_t mac[6] = {0, 26, 43, 60, 77, 94};
    EXPECT_EQ(TNetwork::StringMAC(mac), "00-1A-2B-3C-4D-5E");
}

TEST(NetworkAdapter, TakesTheFirstNonLoopbackAdapterWithAHardwareAddress) {
    sock::Adapter lo;
    lo.name = "lo";
    lo.ip = 0x7F000001u;
    lo.netmask = 0xFF000000u;
    lo.loopback = true;
    sock::Adapter tun; // a tunnel: no hardware address
    tun.name = "tun0";
    tun.ip = 0x0A080001u;
    tun.netmask = 0xFFFFFF00u;
    sock::Adapter eth;
    eth.name = "eth0";
    eth.ip = 0xC0A80114u; // 192.168.1.20
    eth.netmask = 0xFFFFFF00u;
    const uint8_t mac[6] = {0, 26, 43, 60, 77, 94};
    std::memcpy(eth.mac, mac, 6);
    // The copy carries the hardware address too, so eth1 would qualify as well and only its place
    // in the list decides against it.
    sock::Adapter eth2 = eth;
    eth2.name = "eth1";

    TAdapterInfo info;
    ASSERT_EQ(TNetwork::GetAdapterInfo(info, {lo, tun, eth, eth2}), 1);
    EXPECT_EQ(info.Device, "eth0");
    EXPECT_EQ(TNetwork::StringMAC(info.MAC), "00-1A-2B-3C-4D-5E");
    EXPECT_EQ(TNetwork::StringIP(info.Address), "192.168.1.20");
    EXPECT_EQ(TNetwork::StringIP(info.Netmask), "255.255.255.0");
    // The test sets no broadcast address: 0xC0A80114 with all bits outside the mask 0xFFFFFF00 set
    // is 0xC0A801FF, which is 192.168.1.255.
    EXPECT_EQ(TNetwork::StringIP(info.Broadcast), "192.168.1.255");

    TAdapterInfo none;
    // The marker shows that a search without a match leaves the caller's record alone.
    none.Device = "kept";
    EXPECT_EQ(TNetwork::GetAdapterInfo(none, {lo, tun}), 0);
    EXPECT_EQ(none.Device, "kept");
    EXPECT_EQ(TNetwork::GetAdapterInfo(none, {}), 0);
}

// A stream opened on 127.0.0.1 with a port of the system's choosing.
void openudp(TUDPStream& s) {
    // A failing ASSERT returns from this helper only; the calling test goes on.
    ASSERT_EQ(s.Init(), 1);
    ASSERT_EQ(s.SetLocalPort(0), 1);
    ASSERT_NE(s.GetLocalPort(), 0);
    // The datagrams of these tests are on their way already when RecvMsg
    // looks; the wait only covers the loopback's own delay.
    s.SetTimeouts(5000, 0);
}

TEST(NetworkUdpStream, TwoDatagramsComeOutOfTwoReceivesWithTheirSender) {
    TUDPStream a, b;
    openudp(a);
    openudp(b);
    a.SetRemoteIP(sock::loopback);
    a.SetRemotePort(b.GetLocalPort());
    // Write only collects bytes in SendBuffer. SendMsg sends what has gathered as one datagram and
    // empties the buffer, so the two sends make two datagrams.
    EXPECT_EQ(a.Write("hello", 5), 5);
    EXPECT_EQ(a.SendMsg(), 5);
    EXPECT_EQ(a.SendSize(), 0);
    EXPECT_EQ(a.Write("second!", 7), 7);
    EXPECT_EQ(a.SendMsg(), 7);

    // Each RecvMsg takes one datagram, returns its length and appends it to RecvBuffer. The buffer
    // keeps no boundary between the two, so a caller needs the returned 5 and 7 to separate them.
    ASSERT_EQ(b.RecvMsg(), 5);
    EXPECT_EQ(b.GetMsgIP(), sock::loopback);
    EXPECT_EQ(b.GetMsgPort(), a.GetLocalPort());
    EXPECT_EQ(b.Size(), 5);
    ASSERT_EQ(b.RecvMsg(), 7);
    EXPECT_EQ(b.RecvBuffer, "hellosecond!");

    char buf[16] = {};
    // Read takes bytes from the front: 5 of the 12 go first, then a request for 10 gets the
    // remaining 7, and an empty buffer gives 0.
    EXPECT_EQ(b.Read(buf, 5), 5);
    EXPECT_EQ(std::string(buf, 5), "hello");
    EXPECT_EQ(b.Eof(), 0);
    EXPECT_EQ(b.Read(buf, 10), 7);
    EXPECT_EQ(b.Eof(), 1);
    EXPECT_EQ(b.Read(buf, 10), 0);

    // With nothing on the way a receive that only looks finds nothing.
    b.SetTimeouts(0, 0);
    EXPECT_EQ(b.RecvMsg(), 0);
    EXPECT_EQ(b.RecvAvail(), 0);
}

// Init is not called here: the buffers work without a socket.
TEST(NetworkUdpStream, ReadMovesWhatIsThereAndWriteRefusesNothing) {
    TUDPStream s;
    s.RecvBuffer = "abcd";
    char buf[10];
    EXPECT_EQ(s.Read(buf, 10), 4);
    EXPECT_EQ(s.Eof(), 1);
    EXPECT_EQ(s.Write("x", 0), 0);
    EXPECT_EQ(s.Write("x", -3), 0);
    EXPECT_EQ(s.SendSize(), 0);
    s.RecvBuffer = "left";
    s.SendBuffer = "over";
    // Flush discards both buffers; it does not send what is pending.
    s.Flush();
    EXPECT_EQ(s.Size(), 0);
    EXPECT_EQ(s.SendSize(), 0);
}

TEST(NetworkUdpStream, WithoutASocketEveryCallFailsQuietly) {
    TUDPStream s;
    EXPECT_FALSE(s.hassocket());
    EXPECT_EQ(s.SetLocalPort(0), 0);
    EXPECT_EQ(s.SetBroadcast(1), 0);
    EXPECT_EQ(s.GetBroadcast(), 0);
    // Here -1 means there is no socket, while 0 means that nothing is waiting.
    EXPECT_EQ(s.RecvAvail(), -1);
    EXPECT_EQ(s.RecvMsg(), 0);
    s.Write("kept", 4);
    EXPECT_EQ(s.SendMsg(), 0);
    EXPECT_EQ(s.SendBuffer, "kept"); // a failed send keeps its bytes
}

TEST(NetworkUdpStream, ATakenPortLeavesTheStreamWhereItWas) {
    TUDPStream a, b;
    openudp(a);
    ASSERT_EQ(b.Init(), 1);
    uint16_t before = b.GetLocalPort();
    // Stream a still holds this port, so the bind fails, and b must keep its earlier socket and
    // port.
    EXPECT_EQ(b.SetLocalPort(a.GetLocalPort()), 0);
    EXPECT_EQ(b.GetLocalPort(), before);
    EXPECT_TRUE(b.hassocket());

    EXPECT_EQ(b.SetBroadcast(1), 1);
    EXPECT_EQ(b.GetBroadcast(), 1);
    ASSERT_EQ(b.SetLocalPort(0), 1); // the permission moves with the socket
    EXPECT_EQ(b.GetBroadcast(), 1);
    // SetBroadcast returns whether the change worked, not the new setting, so switching it off
    // also gives 1.
    EXPECT_EQ(b.SetBroadcast(0), 1);
    EXPECT_EQ(b.GetBroadcast(), 0);

    b.Close();
    EXPECT_FALSE(b.hassocket());
}

TEST(NetworkUdpStream, ADatagramTooLargeToSendIsKept) {
    TUDPStream a;
    openudp(a);
    a.SetRemoteIP(sock::loopback);
    a.SetRemotePort(a.GetLocalPort());
    // A UDP length field has 16 bits, so 70000 bytes cannot fit in one datagram; the send fails
    // whole instead of being split.
    std::string big(70000, 'x');
    a.Write(big.data(), static_cast<int>(big.size()));
    EXPECT_EQ(a.SendMsg(), 0);
    EXPECT_EQ(a.SendSize(), 70000);
}

TEST(NetworkTcpStream, ConnectAcceptAndExchangeBothWays) {
    TTCPStream server;
    ASSERT_EQ(server.Init(), 1);
    server.LocalIP = sock::loopback;
    ASSERT_EQ(server.SetLocalPort(0), 1);
    ASSERT_EQ(server.Listen(4), 1);
    ASSERT_NE(server.GetLocalPort(), 0);
    server.SetTimeouts(0, 0, 5000);

    TTCPStream client;
    EXPECT_EQ(client.Connect(), 0); // not readied
    ASSERT_EQ(client.Init(), 1);
    client.SetRemoteIP(sock::loopback);
    client.SetRemotePort(server.GetLocalPort());
    // This succeeds before Accept is called because the system completes the handshake for a
    // listening socket and queues the connection. That lets one thread play both sides.
    ASSERT_EQ(client.Connect(), 1);
    client.SetTimeouts(5000, 5000, 0);

    std::unique_ptr<TTCPStream> peer = server.Accept();
    ASSERT_TRUE(peer);
    EXPECT_EQ(peer->GetRemoteIP(), sock::loopback);
    // Each end must name the same port: what the peer sees as remote is the client's local one.
    EXPECT_EQ(peer->GetRemotePort(), client.GetLocalPort());
    peer->SetTimeouts(5000, 5000, 0);

    client.Write("line one\r\n", 10);
    EXPECT_EQ(client.SendMsg(), 10);
    EXPECT_EQ(client.SendSize(), 0);
    // TCP keeps no message boundaries, so the ten bytes may arrive in pieces. RecvMsg appends to
    // RecvBuffer, which is why the loop copies the whole buffer each time instead of adding to
    // got.
    std::string got;
    while (got.size() < 10 && peer->RecvMsg() > 0) got = peer->RecvBuffer;
    EXPECT_EQ(peer->RecvBuffer, "line one\r\n");
    EXPECT_EQ(peer->GetState(), 1);

    peer->Write("back", 4);
    EXPECT_EQ(peer->SendMsg(), 4);
    while (client.RecvSize() < 4 && client.RecvMsg() > 0) {}
    EXPECT_EQ(client.RecvBuffer, "back");

    // The peer closes: the client sees the end and closes too.
    peer->Close();
    // GetState gives 1 while connected, -1 after the stream's own Close and 0 once the other side
    // has ended the connection.
    EXPECT_EQ(peer->GetState(), -1);
    int state = 1;
    // The end may not be noticed on the first receive, so the loop tries up to 100 times and stops
    // at the first state other than 1.
    for (int i = 0; i < 100 && state == 1; ++i) {
        client.RecvMsg();
        state = client.GetState();
    }
    EXPECT_EQ(state, 0);
    EXPECT_FALSE(client.hassocket());
}

TEST(NetworkTcpStream, RefusedConnectionAndNoAcceptGiveNothing) {
    // A port that was free a moment ago: nobody listens there.
    TTCPStream probe;
    probe.Init();
    probe.LocalIP = sock::loopback;
    ASSERT_EQ(probe.Listen(1), 1);
    // The port has to be read while the probe is still open, since the client needs it after
    // Close.
    uint16_t port = probe.GetLocalPort();
    probe.SetTimeouts(0, 0, 0);
    EXPECT_EQ(probe.Accept(), nullptr); // nobody came
    probe.Close();

    TTCPStream client;
    client.Init();
    client.SetRemoteIP(sock::loopback);
    client.SetRemotePort(port);
    EXPECT_EQ(client.Connect(), 0);
    // A refused connection leaves the state at -1, not at the 0 that marks a connection ended by
    // the peer.
    EXPECT_EQ(client.GetState(), -1);
    EXPECT_EQ(client.RecvMsg(), 0);
}

} // namespace
} // namespace fw
