// Sockets are tried on 127.0.0.1 only, on ports the system chooses.
#include "platform/sock.h"

#include <chrono>
#include <gtest/gtest.h>
#include <string>
#include <thread>

namespace fw {

namespace {

// Polls until `done` holds; gives up after a generous bound so that a broken
// socket fails the test instead of hanging it. Not a measure of speed.
template <class F> bool waitfor(F done) {
    for (int i = 0; i < 10000; ++i) {
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return done();
}

} // namespace

TEST(SockAddress, TextAndNumberBothWays) {
    struct Case {
        const char* text;
        uint32_t ip;
    } cases[] = {
        {"127.0.0.1", 0x7F000001u},       {"10.0.0.2", 0x0A000002u},
        {"192.168.1.20", 0xC0A80114u},    {"0.0.0.0", 0u},
        {"255.255.255.255", 0xFFFFFFFFu},
    };
    for (const Case& c : cases) {
        uint32_t ip = 1;
        EXPECT_TRUE(sock::parseip(c.text, ip)) << c.text;
        EXPECT_EQ(ip, c.ip) << c.text;
        EXPECT_EQ(sock::iptext(c.ip), c.text);
    }
    const char* bad[] = {"",         "abc",      "1.2.3",    "1.2.3.4.5", "256.1.1.1",
                         "1.2.3.4 ", " 1.2.3.4", "1.2.3.-4", "1..2.3"};
    for (const char* text : bad) {
        uint32_t ip = 7;
        EXPECT_FALSE(sock::parseip(text, ip)) << text;
        EXPECT_EQ(ip, 7u);
    }
    uint32_t ip = 7;
    EXPECT_FALSE(sock::parseip(std::string("1.2.3.4\0", 8), ip));
    const uint8_t mac[6] = {0, 26, 43, 60, 77, 94};
    EXPECT_EQ(sock::mactext(mac), "00-1A-2B-3C-4D-5E");
}

TEST(SockAddress, LookupOfDottedText) {
    EXPECT_EQ(sock::lookup("127.0.0.1"), sock::loopback);
    EXPECT_EQ(sock::lookupall("127.0.0.1"), std::vector<uint32_t>{sock::loopback});
    EXPECT_EQ(sock::lookup(""), 0u);
    EXPECT_EQ(sock::lookup(std::string("127.0.0.1\0x", 11)), 0u);
}

TEST(SockUdp, DatagramsArriveOneByOneWithTheirSender) {
    sock::Udp a, b;
    ASSERT_TRUE(a.open(0, false, sock::loopback));
    ASSERT_TRUE(b.open(0, true, sock::loopback));
    ASSERT_NE(a.localport(), 0);
    ASSERT_NE(b.localport(), a.localport());

    std::string data;
    uint32_t ip = 0;
    uint16_t port = 0;
    EXPECT_EQ(b.recv(data, ip, port), 0); // nothing waiting: returns at once

    const std::string second("tw\0o\xFF", 5);
    EXPECT_EQ(a.send(sock::loopback, b.localport(), "one"), 3);
    EXPECT_EQ(a.send(sock::loopback, b.localport(), second), 5);

    int n = 0;
    ASSERT_TRUE(waitfor([&] { return (n = b.recv(data, ip, port)) != 0; }));
    EXPECT_EQ(n, 3);
    EXPECT_EQ(data, "one");
    EXPECT_EQ(ip, sock::loopback);
    EXPECT_EQ(port, a.localport());
    ASSERT_TRUE(waitfor([&] { return (n = b.recv(data, ip, port)) != 0; }));
    EXPECT_EQ(n, 5);
    EXPECT_EQ(data, second);
    EXPECT_EQ(port, a.localport());
    EXPECT_EQ(b.recv(data, ip, port), 0);

    // A port in use cannot be had twice; a closed socket refuses to work.
    sock::Udp c;
    EXPECT_FALSE(c.open(b.localport(), false, sock::loopback));
    EXPECT_FALSE(c.isopen());
    EXPECT_EQ(c.send(sock::loopback, b.localport(), "x"), -1);
    EXPECT_EQ(c.recv(data, ip, port), -1);
    EXPECT_EQ(a.send(sock::loopback, b.localport(), std::string(70000, 'x')), -1);
}

TEST(SockUdp, EmptyDatagramsDoNotHideTheOnesBehindThem) {
    // Anyone can send empty datagrams to a server's port; a receive pass
    // that took one for "nothing waiting" would leave the real ones queued.
    sock::Udp a, b;
    ASSERT_TRUE(a.open(0, false, sock::loopback));
    ASSERT_TRUE(b.open(0, false, sock::loopback));
    constexpr int empties = 100;
    for (int i = 0; i < empties; ++i) ASSERT_EQ(a.send(sock::loopback, b.localport(), ""), 0);
    ASSERT_EQ(a.send(sock::loopback, b.localport(), "x"), 1);

    std::string data;
    uint32_t ip = 0;
    uint16_t port = 0;
    int n = 0, nothing = 0;
    ASSERT_TRUE(waitfor([&] {
        n = b.recv(data, ip, port);
        nothing += n == 0;
        return n != 0;
    }));
    EXPECT_EQ(n, 1);
    EXPECT_EQ(data, "x");
    EXPECT_EQ(port, a.localport());
    // Only calls made before the datagrams arrived (loopback delivers them
    // at once) found nothing; the empty ones never count as a result.
    EXPECT_LT(nothing, empties);
    EXPECT_EQ(b.recv(data, ip, port), 0);
    EXPECT_EQ(data, "");
}

TEST(SockTcp, ConnectSendReceiveAndClose) {
    sock::TcpListener listener;
    ASSERT_TRUE(listener.open(sock::loopback, 0));
    ASSERT_NE(listener.localport(), 0);

    sock::Tcp client, server;
    EXPECT_EQ(client.state(), sock::Tcp::State::none);
    EXPECT_FALSE(listener.accept(server)); // nobody yet: returns at once
    ASSERT_TRUE(client.connect(sock::loopback, listener.localport()));
    ASSERT_TRUE(waitfor([&] { return client.state() != sock::Tcp::State::connecting; }));
    ASSERT_EQ(client.state(), sock::Tcp::State::connected);
    ASSERT_TRUE(waitfor([&] { return listener.accept(server); }));
    EXPECT_EQ(server.state(), sock::Tcp::State::connected);
    EXPECT_EQ(server.remoteip(), sock::loopback);
    EXPECT_EQ(server.remoteport(), client.localport());
    EXPECT_EQ(client.remoteport(), listener.localport());

    std::string got;
    EXPECT_EQ(server.recv(got), 0);
    EXPECT_EQ(client.send("NICK a\r\n"), 8);
    ASSERT_TRUE(waitfor([&] {
        server.recv(got);
        return got.size() >= 8;
    }));
    EXPECT_EQ(got, "NICK a\r\n");

    // What the server sends before it closes is read before the end is seen.
    EXPECT_EQ(server.send("bye"), 3);
    server.close();
    std::string reply;
    ASSERT_TRUE(waitfor([&] {
        client.recv(reply);
        return client.state() != sock::Tcp::State::connected;
    }));
    EXPECT_EQ(reply, "bye");
    EXPECT_EQ(client.state(), sock::Tcp::State::closed);
    EXPECT_EQ(client.recv(reply), -1);
    EXPECT_EQ(client.send("x"), -1);
    EXPECT_EQ(client.available(), -1);
}

TEST(SockTcp, WritingToAVanishedPeerIsAnError) {
    sock::TcpListener listener;
    ASSERT_TRUE(listener.open(sock::loopback, 0));
    sock::Tcp client, server;
    ASSERT_TRUE(client.connect(sock::loopback, listener.localport()));
    ASSERT_TRUE(waitfor([&] { return listener.accept(server); }));
    server.close();
    // The first bytes may still be taken; the reset that answers them turns
    // the next send into an error, never a signal.
    int n = 0;
    ASSERT_TRUE(waitfor([&] { return (n = client.send("data")) < 0; }));
    EXPECT_EQ(client.state(), sock::Tcp::State::failed);
}

TEST(SockTcp, RefusedConnectionFails) {
    uint16_t port;
    {
        sock::TcpListener gone;
        ASSERT_TRUE(gone.open(sock::loopback, 0));
        port = gone.localport();
    }
    sock::Tcp client;
    if (client.connect(sock::loopback, port)) {
        ASSERT_TRUE(waitfor([&] { return client.state() != sock::Tcp::State::connecting; }));
    }
    EXPECT_EQ(client.state(), sock::Tcp::State::failed);
    std::string s;
    EXPECT_EQ(client.recv(s), -1);
}

TEST(SockAdapters, ListHoldsTheLoopbackAdapter) {
    bool found = false;
    for (const sock::Adapter& a : sock::adapters()) {
        if (!a.loopback) continue;
        found = true;
        EXPECT_EQ(a.ip, sock::loopback) << a.name;
        EXPECT_EQ(a.netmask, 0xFF000000u);
        EXPECT_FALSE(a.ethernet);
    }
    EXPECT_TRUE(found);
}

} // namespace fw
