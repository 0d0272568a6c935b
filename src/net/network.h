// Addresses and socket streams: the names the rest of the network code uses
// for the platform's sockets (platform/sock.h).
//
// Addresses are uint32 in host order (10.0.0.2 is 0x0A000002); ports are
// host-order uint16. A stream collects what it receives in RecvBuffer and
// what it is to send in SendBuffer; RecvMsg and SendMsg move bytes between
// those buffers and the socket, Read and Write between the buffers and the
// caller. Nothing here throws: failures give 0, -1, none or the empty text,
// and a failed send keeps its bytes for the next try.
//
// The UDP stream receives one datagram per RecvMsg, by asking the socket for
// it, never by trusting a count of waiting bytes: a count can be stale or
// name an empty datagram, and a loop on it can stall behind one.
#pragma once

#include "platform/sock.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace fw {

// The first network adapter: its name, hardware address and IPv4 settings.
struct TAdapterInfo {
    std::string Device;
    uint8_t MAC[6] = {};
    uint32_t Address = 0;
    uint32_t Broadcast = 0;
    uint32_t Netmask = 0;
};

struct TNetwork {
    // The first IPv4 address of a host name or dotted text; 0 when the
    // look-up fails. Blocks while the resolver works.
    static uint32_t GetHostIP(const std::string& name);
    // Every IPv4 address of the name in the resolver's order; empty on failure.
    static std::vector<uint32_t> GetHostIPs(const std::string& name);
    // The name of an address by reverse look-up; empty when there is none.
    static std::string GetHostName(uint32_t ip);
    // "a.b.c.d".
    static std::string StringIP(uint32_t ip);
    // The address of dotted decimal text; all bits set (the value that
    // 255.255.255.255 also gives) for text that is no address.
    static uint32_t IntIP(const std::string& text);
    // "00-1A-2B-3C-4D-5E".
    static std::string StringMAC(const uint8_t mac[6]);
    // Fills `info` from the first adapter that is not the loopback one and
    // has a hardware address of six bytes; the broadcast address is the
    // address with every bit outside the netmask set. 1, or 0 (and `info`
    // untouched) when there is no such adapter or the list cannot be read.
    static int GetAdapterInfo(TAdapterInfo& info);
    // The same choice made from a given adapter list.
    static int GetAdapterInfo(TAdapterInfo& info, const std::vector<sock::Adapter>& list);
};

// What both stream kinds share: the two buffers and the reads and writes on them.
class TNetStream {
  public:
    TNetStream() = default;
    TNetStream(const TNetStream&) = delete;
    TNetStream& operator=(const TNetStream&) = delete;
    virtual ~TNetStream() = default;

    std::string RecvBuffer;
    std::string SendBuffer;
    // Where the socket is bound and whom it sends to.
    uint32_t LocalIP = 0;
    uint16_t LocalPort = 0;
    uint32_t RemoteIP = 0;
    uint16_t RemotePort = 0;
    // How long a receive waits for data and a TCP send for room, in ms; 0
    // just looks. A UDP send never waits.
    int RecvTimeout = 0;
    int SendTimeout = 0;

    uint16_t GetLocalPort() const { return LocalPort; }
    uint32_t GetLocalIP() const { return LocalIP; }
    void SetRemotePort(uint16_t port) { RemotePort = port; }
    uint16_t GetRemotePort() const { return RemotePort; }
    void SetRemoteIP(uint32_t ip) { RemoteIP = ip; }
    uint32_t GetRemoteIP() const { return RemoteIP; }
    int GetRecvTimeout() const { return RecvTimeout; }
    int GetSendTimeout() const { return SendTimeout; }
    int RecvSize() const { return static_cast<int>(RecvBuffer.size()); }
    int SendSize() const { return static_cast<int>(SendBuffer.size()); }

    // 1 when the receive buffer is empty.
    int Eof() const { return RecvBuffer.empty() ? 1 : 0; }
    int Size() const { return RecvSize(); }
    // Discards both buffers.
    void Flush();
    // Moves up to `count` bytes from the front of the receive buffer; the
    // number moved.
    int Read(void* buffer, int count);
    // Appends `count` bytes to the send buffer; `count`, or 0 for a count of
    // 0 or less. Nothing is sent before SendMsg.
    int Write(const void* buffer, int count);

    virtual int Init() = 0;
    virtual int RecvMsg() = 0;
    virtual int SendMsg() = 0;
    // Bytes waiting in the socket by its own count; -1 without a socket.
    virtual int RecvAvail() const = 0;
    virtual void Close() = 0;
    virtual bool hassocket() const = 0;
};

class TUDPStream : public TNetStream {
  public:
    uint32_t MessageIP = 0; // sender of the last datagram received
    uint16_t MessagePort = 0;

    // Opens a datagram socket on a port the system chooses; 1, or 0 with no
    // socket.
    int Init() override;
    // Receives one datagram behind the bytes already held, noting its sender;
    // its length, or 0 when none is waiting (or on failure).
    int RecvMsg() override;
    // Sends the whole send buffer as one datagram to RemoteIP:RemotePort;
    // the bytes sent, or 0 with the buffer kept.
    int SendMsg() override;
    int RecvAvail() const override { return udp.available(); }
    void Close() override;
    bool hassocket() const override { return udp.isopen(); }
    // Waits up to `ms` milliseconds until a datagram is waiting: true when
    // one is, false on time-out and at once without a socket.
    bool Wait(int ms) const { return udp.wait(ms); }

    // Moves the socket to `port` of every local address (0: any free one)
    // and reads back where it is bound. 1, or 0 (the socket as it was)
    // without a socket or when the port cannot be had; then `BindError`
    // holds the system's reason (EADDRINUSE: another socket holds it).
    int SetLocalPort(uint16_t port);
    int BindError = 0;
    // Allows (any non-zero flag) or forbids sending to broadcast addresses;
    // 1 on success, 0 without a socket or on failure.
    int SetBroadcast(int flag);
    // 1 or 0; -1 on an error, 0 without a socket.
    int GetBroadcast() const { return udp.broadcast(); }
    uint16_t GetMsgPort() const { return MessagePort; }
    uint32_t GetMsgIP() const { return MessageIP; }
    void SetTimeouts(int recv, int send) {
        RecvTimeout = recv;
        SendTimeout = send;
    }

  private:
    sock::Udp udp;
    std::string datagram; // the receive scratch, kept to spare an allocation per datagram
};

class TTCPStream : public TNetStream {
  public:
    int AcceptTimeout = 0; // ms Accept waits for a connection

    // Readies the stream. The platform makes a stream socket when it
    // connects or listens, so the socket itself comes with Connect or Listen.
    int Init() override;
    // Waits up to RecvTimeout ms for data, then appends everything waiting
    // to the receive buffer; the bytes added, or 0.
    int RecvMsg() override;
    // Waits up to SendTimeout ms until the socket takes data, sends what it
    // takes from the send buffer and keeps the rest; the bytes sent, or 0.
    int SendMsg() override;
    int RecvAvail() const override { return tcp.available(); }
    void Close() override;
    bool hassocket() const override;

    // The port Listen binds to (0: any free one; Listen reads the one it got
    // back). Outgoing connections leave from a port the system chooses.
    // 1, or 0 before Init.
    int SetLocalPort(uint16_t port);
    void SetTimeouts(int recv, int send, int accept) {
        RecvTimeout = recv;
        SendTimeout = send;
        AcceptTimeout = accept;
    }
    int GetAcceptTimeout() const { return AcceptTimeout; }

    // Connects to RemoteIP:RemotePort and waits until the connection is made
    // or refused (at most connectwait ms); 1 on success, else 0.
    int Connect();
    // Listens on LocalIP:LocalPort; 1 on success, else 0. The system's own
    // queue length is used, whatever `backlog` asks.
    int Listen(int backlog);
    // Waits up to AcceptTimeout ms for a connection: a new stream for it,
    // or none.
    std::unique_ptr<TTCPStream> Accept();
    // 1 while connected (or still connecting), 0 once the peer has closed,
    // -1 on an error or without a socket; on 0 and -1 the stream is closed.
    int GetState();

    // The longest Connect waits: the system's own time-out would hold the
    // frame for minutes.
    static constexpr int connectwait = 10000;

  private:
    sock::Tcp tcp;
    sock::TcpListener listener;
    bool ready = false;
};

} // namespace fw
