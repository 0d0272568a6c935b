// IPv4 sockets, polled once or twice a frame from the main thread.
//
// Addresses are uint32 in host order, the first octet of the dotted form in the
// most significant byte (127.0.0.1 is 0x7F000001); ports are host-order
// uint16. The byte-order change happens only at the system calls. Every socket
// is non-blocking: a send that cannot go at once, a receive with nothing
// waiting and a connect still under way all return at once. Only the host-name
// look-ups block (`Lookup` does one on a thread of its own). Writing to a
// socket whose peer is gone never raises SIGPIPE.
// Nothing throws: failures give false, 0, -1 or an empty result.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace fw::sock {

constexpr uint32_t loopback = 0x7F000001;  // 127.0.0.1
constexpr uint32_t broadcast = 0xFFFFFFFF; // 255.255.255.255

// "a.b.c.d" of an address.
std::string iptext(uint32_t ip);
// Reads strict dotted decimal ("10.0.0.2"); false for anything else.
bool parseip(std::string_view text, uint32_t& ip);
// The six bytes of a hardware address as "00-1A-2B-3C-4D-5E".
std::string mactext(const uint8_t mac[6]);

// Blocking name look-ups (dotted text works too). The first IPv4 address of a
// name, 0 when there is none; every IPv4 address in the resolver's order; the
// name of an address by reverse look-up, empty when there is none.
uint32_t lookup(const std::string& name);
std::vector<uint32_t> lookupall(const std::string& name);
std::string reversename(uint32_t ip);
// This machine's host name.
std::string localname();

// The system resolver's settings that decide how long it may work on one
// name before it gives up, as glibc applies them: the seconds it waits for
// one name server ("options timeout:N", 5 unless set, at most 30), the
// rounds it makes over the name servers ("options attempts:N", 2 unless
// set, at most 5) and the name servers it asks (the first 3 "nameserver"
// lines with an address; none listed means the local one).
struct Resolversettings {
    int timeout = 5;
    int attempts = 2;
    int servers = 1;
};
// The settings of a resolv.conf text, the options of RES_OPTIONS (null when
// unset) over its own, as the resolver reads them.
Resolversettings resolversettings(std::string_view conf, const char* options);
// The milliseconds the resolver works on a name before it gives up: each
// round asks the name servers in turn, the first for `timeout` seconds and
// the one at index i for timeout * 2^i / servers (at least a second).
int32_t resolvercourse(const Resolversettings& s);
// How long a look-up may take on this machine: its resolver's whole course
// (/etc/resolv.conf and RES_OPTIONS as they are now) and `lookupslack` for
// the work around it (the hosts file, the thread), at most `lookupmost`. A
// resolver whose first name server is down answers only once that server's
// time is over: a deadline of one server's time misses every answer. It
// reads the file (only a regular file, at most `resolvconfmost` bytes of
// it), so a frame never calls it: a look-up reads it on its own thread.
int32_t lookuptime();
constexpr size_t resolvconfmost = 8192;
constexpr int32_t lookupslack = 2000;
// A minute: a resolver set to work longer on one name (up to seven and a
// half minutes) serves no frame-paced caller.
constexpr int32_t lookupmost = 60000;

// A host-name look-up for callers that must not wait, such as a frame: the
// resolver is asked on a thread of its own, and later frames ask whether
// its answer has come, until the look-up's `patience` (the resolver's whole
// course, `lookuptime`) is over: by then the resolver has given up, and a
// second asking would take as long. Dotted text needs no resolver and is
// answered at once, as are names of the reserved top-level name "invalid",
// which never resolve (with no address). The thread reads the resolver's
// settings before it asks, as the resolver does, so nothing here reads a
// file on the caller's thread. The thread may outlive the look-up that
// started it: what it finds then goes nowhere.
class Lookup {
  public:
    // Starts looking `name` up, dropping a look-up under way. False when it
    // failed at once (an empty or reserved name, no thread to be had): it is
    // then answered, with no address.
    bool start(const std::string& name);
    // True once the answer has come, with `ip` its first IPv4 address (0
    // when the name has none); false while the resolver works or when
    // nothing was started.
    bool answered(uint32_t& ip) const;
    // The milliseconds the look-up started last may take: `lookuptime` with
    // RES_OPTIONS as it was at the start, of the settings file its thread
    // read; until the thread has read it, of the file as read last (by any
    // look-up or `lookuptime`), or `lookupmost` when none was read yet. 0 for
    // one answered at once or none started.
    int32_t patience() const;
    // Forgets the look-up under way.
    void cancel() { state.reset(); }

  private:
    struct State;
    std::shared_ptr<State> state;
};
// Test seams, not user features. While `test_lookupsilent` is on, a look-up
// that would ask the resolver never gets its answer, as with a name server
// that never answers (its thread reads the settings and stops there).
// `test_resolvconf` reads another file (or whatever is at that path) as the
// resolver's settings; empty for /etc/resolv.conf again.
// `test_resolverasks` counts the look-ups that went to the resolver.
void test_lookupsilent(bool on);
void test_resolvconf(const std::string& path);
int test_resolverasks();

// A network adapter with its first IPv4 address (0 when it has none) and
// that address's netmask; the hardware address is all zero when the adapter
// has none of six bytes. `ethernet` marks the Ethernet kind, `loopback` the
// loopback adapter.
struct Adapter {
    std::string name;
    uint32_t ip = 0;
    uint32_t netmask = 0;
    uint8_t mac[6] = {};
    bool ethernet = false;
    bool loopback = false;
};
// Every adapter in the system's order; empty when the list cannot be read.
std::vector<Adapter> adapters();

// A UDP socket.
class Udp {
  public:
    Udp() = default;
    Udp(const Udp&) = delete;
    Udp& operator=(const Udp&) = delete;
    Udp(Udp&& other) noexcept;
    Udp& operator=(Udp&& other) noexcept;
    ~Udp() { close(); }

    // Opens on a local port (0: any free one) of every local address, or of
    // `bindip` when given. Permission to send to broadcast addresses on
    // request. False (and closed) when the port cannot be had.
    bool open(uint16_t port, bool allowbroadcast = false, uint32_t bindip = 0);
    // Why the last open failed: the system's error number (EADDRINUSE when
    // another socket holds the port), 0 after one that succeeded.
    int openerror() const { return err; }
    bool isopen() const { return fd >= 0; }
    bool setbroadcast(bool on);
    // Whether sending to broadcast addresses is allowed: 1 or 0, -1 on an
    // error, 0 without a socket.
    int broadcast() const;
    uint16_t localport() const { return port; }
    // Waits up to `ms` milliseconds (0: just looks) until a datagram is
    // waiting; false on time-out, error or without a socket.
    bool wait(int ms) const;
    // The size of the next waiting datagram as the system counts it, -1
    // without a socket or on error.
    int available() const;
    // Sends one datagram. The bytes sent, 0 when the socket cannot take it
    // now, -1 on failure (no socket, too large, no route).
    int send(uint32_t ip, uint16_t port, const void* data, size_t size);
    int send(uint32_t ip, uint16_t toport, std::string_view data) {
        return send(ip, toport, data.data(), data.size());
    }
    // Receives one waiting datagram into `data` with its sender. Its length,
    // 0 when none is waiting, -1 on failure. Empty datagrams are read and
    // passed over, so one never hides those behind it (under a flood of
    // them a call may give 0 after passing over a bounded number).
    int recv(std::string& data, uint32_t& ip, uint16_t& port);
    void close();

  private:
    int fd = -1;
    uint16_t port = 0;
    int err = 0;
};

// The system's text for an error number, such as "Address already in use".
std::string errortext(int err);

// A TCP connection, made by connect() or handed out by TcpListener::accept().
class Tcp {
  public:
    enum class State { none, connecting, connected, closed, failed };

    Tcp() = default;
    Tcp(const Tcp&) = delete;
    Tcp& operator=(const Tcp&) = delete;
    Tcp(Tcp&& other) noexcept;
    Tcp& operator=(Tcp&& other) noexcept;
    ~Tcp() { close(); }

    // Starts connecting and returns at once; state() tells how it goes.
    // False when it failed at once.
    bool connect(uint32_t ip, uint16_t port);
    // Looks at the socket without waiting: connecting until the connection is
    // made or refused; connected while it stands (also with data waiting);
    // closed once the peer has closed and every byte it sent has been read;
    // failed on an error. After closed or failed the socket is released.
    State state();
    // Sends what the socket takes now. The bytes sent (the caller keeps the
    // rest), 0 when it takes nothing now, -1 when the connection is broken.
    int send(const void* data, size_t size);
    int send(std::string_view data) { return send(data.data(), data.size()); }
    // Appends the bytes waiting to `data`, at most `max` of them (the rest
    // wait for the next call). The count added, 0 when nothing is waiting,
    // -1 when the connection has ended (closed or failed).
    int recv(std::string& data, size_t max = SIZE_MAX);
    // Bytes waiting to be read, -1 without a connection.
    int available() const;
    // Waits up to `ms` milliseconds (0: just looks) until the connection can
    // be read (data, its end or an error) or, with `forwrite`, written or
    // has finished connecting; false on time-out or without a socket.
    bool wait(int ms, bool forwrite) const;
    uint32_t remoteip() const { return rip; }
    uint16_t remoteport() const { return rport; }
    uint16_t localport() const { return lport; }
    void close();

  private:
    friend class TcpListener;
    void finish(State s);
    int fd = -1;
    State st = State::none;
    uint32_t rip = 0;
    uint16_t rport = 0;
    uint16_t lport = 0;
};

// A listening TCP socket for tests and stand-in peers.
class TcpListener {
  public:
    TcpListener() = default;
    TcpListener(const TcpListener&) = delete;
    TcpListener& operator=(const TcpListener&) = delete;
    ~TcpListener() { close(); }

    // Listens on `ip`:`port` (port 0: any free one).
    bool open(uint32_t ip, uint16_t port);
    bool isopen() const { return fd >= 0; }
    uint16_t localport() const { return port; }
    // Takes a waiting connection into `out` (closing what `out` held) and
    // returns true; false at once when none is waiting.
    bool accept(Tcp& out);
    // Waits up to `ms` milliseconds until a connection is waiting.
    bool wait(int ms) const;
    void close();

  private:
    int fd = -1;
    uint16_t port = 0;
};

} // namespace fw::sock
