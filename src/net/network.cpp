// Addresses and socket streams over the platform's sockets.
#include "net/network.h"

#include <algorithm>
#include <cstring>

namespace fw {

// --- addresses ---

uint32_t TNetwork::GetHostIP(const std::string& name) {
    return sock::lookup(name);
}

std::vector<uint32_t> TNetwork::GetHostIPs(const std::string& name) {
    return sock::lookupall(name);
}

std::string TNetwork::GetHostName(uint32_t ip) {
    return sock::reversename(ip);
}

std::string TNetwork::StringIP(uint32_t ip) {
    return sock::iptext(ip);
}

// Text that does not parse gives the broadcast address, not 0, so a caller cannot tell bad text
// from that address written out.
uint32_t TNetwork::IntIP(const std::string& text) {
    uint32_t ip = 0;
    return sock::parseip(text, ip) ? ip : sock::broadcast;
}

std::string TNetwork::StringMAC(const uint8_t mac[6]) {
    return sock::mactext(mac);
}

int TNetwork::GetAdapterInfo(TAdapterInfo& info) {
    return GetAdapterInfo(info, sock::adapters());
}

// Takes the first adapter in list order that is not loopback and has a hardware address. Returns 0
// and leaves info untouched when none fits.
int TNetwork::GetAdapterInfo(TAdapterInfo& info, const std::vector<sock::Adapter>& list) {
    for (const sock::Adapter& a : list) {
        // The platform leaves the hardware address all zero when it is not
        // six bytes long.
        bool sixbytes = std::any_of(std::begin(a.mac), std::end(a.mac), [](uint8_t b) { return b != 0; });
        if (a.loopback || !sixbytes) continue;
        info.Device = a.name;
        std::memcpy(info.MAC, a.mac, sizeof info.MAC);
        info.Address = a.ip;
        info.Netmask = a.netmask;
        info.Broadcast = a.ip | ~a.netmask;
        return 1;
    }
    return 0;
}

// --- both streams ---

void TNetStream::Flush() {
    RecvBuffer.clear();
    SendBuffer.clear();
}

// Takes bytes off the front and may return fewer than asked: with 10 buffered, a count of 4 leaves
// 6, and a count of 20 returns 10.
int TNetStream::Read(void* buffer, int count) {
    if (count <= 0 || RecvBuffer.empty()) return 0;
    size_t n = std::min(static_cast<size_t>(count), RecvBuffer.size());
    std::memcpy(buffer, RecvBuffer.data(), n);
    RecvBuffer.erase(0, n);
    return static_cast<int>(n);
}

// Only queues the bytes; SendMsg is what hands them to the socket.
int TNetStream::Write(const void* buffer, int count) {
    if (count <= 0) return 0;
    SendBuffer.append(static_cast<const char*>(buffer), static_cast<size_t>(count));
    return count;
}

// --- UDP ---

int TUDPStream::Init() {
    // Port 0 lets the system pick a free port, which is then read back into LocalPort.
    if (!udp.open(0)) return 0;
    LocalIP = 0;
    LocalPort = udp.localport();
    return 1;
}

int TUDPStream::SetLocalPort(uint16_t port) {
    if (!udp.isopen()) return 0;
    // A new socket takes the old one's place only once it is bound, so a
    // port that is taken leaves the stream working where it was.
    sock::Udp moved;
    // The broadcast setting belongs to the socket, so it is carried over to the new one.
    if (!moved.open(port, udp.broadcast() == 1)) {
        BindError = moved.openerror();
        return 0;
    }
    BindError = 0;
    udp = std::move(moved);
    LocalIP = 0; // bound to every local address
    LocalPort = udp.localport();
    return 1;
}

int TUDPStream::SetBroadcast(int flag) {
    return udp.setbroadcast(flag != 0) ? 1 : 0;
}

int TUDPStream::RecvMsg() {
    if (!udp.isopen()) return 0;
    if (RecvTimeout > 0 && !udp.wait(RecvTimeout)) return 0;
    uint32_t ip = 0;
    uint16_t port = 0;
    int n = udp.recv(datagram, ip, port);
    if (n <= 0) return 0;
    // Datagrams are joined without a mark between them, while MessageIP and MessagePort describe
    // only the latest. Read one out before receiving the next if its sender or its end matters.
    RecvBuffer += datagram;
    MessageIP = ip;
    MessagePort = port;
    return n;
}

int TUDPStream::SendMsg() {
    if (!udp.isopen() || SendBuffer.empty()) return 0;
    // Everything queued is offered as one datagram. After a failure it stays queued and goes out
    // together with whatever is written later.
    int n = udp.send(RemoteIP, RemotePort, SendBuffer);
    if (n <= 0) return 0;
    SendBuffer.erase(0, static_cast<size_t>(n));
    return n;
}

void TUDPStream::Close() {
    udp.close();
}

// --- TCP ---

int TTCPStream::Init() {
    // Opens no socket; it only unlocks SetLocalPort, Connect and Listen, which return 0 until this
    // has run.
    ready = true;
    return 1;
}

bool TTCPStream::hassocket() const {
    return tcp.available() >= 0 || listener.isopen();
}

int TTCPStream::SetLocalPort(uint16_t port) {
    if (!ready) return 0;
    // Only remembered for a later Listen. Connect does not use it and overwrites it with the port
    // the connection got.
    LocalPort = port;
    return 1;
}

int TTCPStream::Connect() {
    if (!ready) return 0;
    // A stream either listens or is connected, so each of Connect and Listen closes the other's
    // socket first.
    listener.close();
    if (!tcp.connect(RemoteIP, RemotePort)) return 0;
    // The attempt may still be under way when connect returns, so it gets up to connectwait to
    // finish; anything but connected after that counts as failure.
    if (tcp.state() == sock::Tcp::State::connecting) tcp.wait(connectwait, true);
    if (tcp.state() != sock::Tcp::State::connected) {
        tcp.close();
        return 0;
    }
    LocalPort = tcp.localport();
    return 1;
}

// The argument is ignored. LocalPort is read back after opening, so a port of 0 becomes the real
// one.
int TTCPStream::Listen(int) {
    if (!ready) return 0;
    tcp.close();
    if (!listener.open(LocalIP, LocalPort)) return 0;
    LocalPort = listener.localport();
    return 1;
}

// Waits up to AcceptTimeout and returns null on a timeout or failure. The caller owns the new
// stream, which is usable without Init, and this one goes on listening.
std::unique_ptr<TTCPStream> TTCPStream::Accept() {
    if (!listener.isopen()) return nullptr;
    if (!listener.wait(AcceptTimeout)) return nullptr;
    auto s = std::make_unique<TTCPStream>();
    if (!listener.accept(s->tcp)) return nullptr;
    s->ready = true;
    s->RemoteIP = s->tcp.remoteip();
    s->RemotePort = s->tcp.remoteport();
    s->LocalIP = LocalIP;
    s->LocalPort = s->tcp.localport();
    return s;
}

int TTCPStream::RecvMsg() {
    if (RecvTimeout > 0) tcp.wait(RecvTimeout, false);
    int n = tcp.recv(RecvBuffer);
    // No data and a failed connection both give 0; GetState tells them apart.
    return n > 0 ? n : 0;
}

int TTCPStream::SendMsg() {
    if (SendBuffer.empty()) return 0;
    if (!tcp.wait(SendTimeout, true)) return 0;
    int n = tcp.send(SendBuffer);
    if (n <= 0) return 0;
    // A send may take only part: if 60 of 100 bytes go out, the other 40 wait for the next call.
    SendBuffer.erase(0, static_cast<size_t>(n));
    return n;
}

// Returns 1 while connecting or connected, 0 once closed and -1 otherwise. The last two also close
// the stream, listener included, but leave the buffers, so bytes already received can still be
// read.
int TTCPStream::GetState() {
    switch (tcp.state()) {
    case sock::Tcp::State::connecting:
    case sock::Tcp::State::connected:
        return 1;
    case sock::Tcp::State::closed:
        Close();
        return 0;
    default:
        Close();
        return -1;
    }
}

void TTCPStream::Close() {
    tcp.close();
    listener.close();
}

} // namespace fw
