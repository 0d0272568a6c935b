// The connection layer: reliable and unreliable packets over one UDP socket.
//
// One connection (`Tudp_con`) per peer address and port. Reliable packets get
// even ids 2, 4, ..., 65534, 2, ...; an unreliable packet gets the odd id one
// above the last reliable id given out, so the receiver can place it in the
// order: it is delivered only between the reliable packet before it and the
// one after it. Reliable packets are acknowledged (system message 1), resent
// with a growing delay until they are, delivered once and in order, and split
// into numbered parts (system message 4) when larger than `udp_partsize`. A
// session reset (system message 3) restarts both numberings.
//
// A datagram is the packet id (16 bits, little-endian), then the packet's
// bytes: its system messages (kind, 16-bit value), then its messages.
//
// What a peer can make us hold is bounded: the datagrams read per
// `udpupdate`, the connections in all and per address, each connection's
// received and outgoing queues, the size of a split packet. Only reliable
// packets in a 500-id window ahead of the next one due are taken, and taken
// only when they fit: one that does not is not acknowledged, so its sender
// sends it again later. Connections and packets are shared records: `Free`,
// `reset` and `udpclose` may run at any time, and what a caller still holds
// (`udppacket`, `udppacketcon`, a player's connection) stays valid.
//
// The packet loops read inside a pass (`udppassbegin` .. `udppassend`). The
// handlers they run can kick, ban, disconnect, change the map or re-open the
// socket; what of that would pull a connection or the socket out from under
// the loop (`Free`, `udpclose`, the socket's move) is only noted during the
// pass and carried out, in the order asked, when it ends. A connection whose
// free is noted delivers no further packets in that pass, and once a close is
// noted no packet is delivered at all.
#pragma once

#include "base/reclist.h"
#include "net/network.h"
#include "wire/packet.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <list>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace fw {

struct Tpl;

// Carries the layer's datagrams: the game socket, or an in-memory network.
class udplink {
  public:
    virtual ~udplink() = default;
    // One waiting datagram and its sender: its length, 0 when none is
    // waiting, -1 when the link is broken.
    virtual int recv(std::string& data, uint32_t& ip, uint16_t& port) = 0;
    // One datagram: the bytes sent, 0 when it cannot go now, -1 on failure.
    virtual int send(uint32_t ip, uint16_t port, std::string_view data) = 0;
    // Waits up to `ms` milliseconds until a datagram is waiting: true when
    // one is. A link that cannot wait on its own sleeps and says false.
    virtual bool wait(int ms);
};

struct Tudp_con {
    int sessionid = 0;
    uint32_t ip = 0;
    uint16_t port = 0;
    std::deque<udppacketptr> in; // received, not yet delivered, in id order from the next one due
    int in_id = 2;               // the next reliable id to deliver
    std::list<udppacketptr> out; // unsent, or sent and unacknowledged, in creation order
    int out_id = 2;              // the id of the next reliable packet
    udppacketptr lp;             // the packet messages are appended to; always one of `out`
    int timeout = 0;             // idle seconds, counted by the game's packet loops
    int timeoutr = 0;            // the game's
    int kill = 0;                // when positive, what a datagram sets `timeout` to
    int error = 0;               // 1 once a packet was sent more than `udp_attempts` times
    std::vector<std::list<udppacketptr>::iterator> tmp; // chosen for the current send pass

    // Our own: bookkeeping behind the bounds.
    bool freed = false;  // no longer listed: writes go nowhere
    bool failed = false; // past its outgoing bound or failing too long: dropped by the packet loops
    std::string failwhy; // why it failed, for the line the packet loops log when they drop it
    int errorsince = 0;  // the clock when `error` was set
    size_t inbytes = 0;  // bytes held in `in`
    uint64_t order = 0;  // place in the list, for delivery in list order
    bool freeasked = false; // freed when the packet loop's pass ends
    udppacketptr sink;   // what a freed or failed connection hands out to write into
    std::unordered_map<int, std::list<udppacketptr>::iterator> sent; // sent reliable packets of `out` by id
    int unknowns = 0;         // messages without a handler in the current window (net/floodguard.h)
    int32_t unknownsince = 0; // clockms at the start of that window
    bool muted = false;       // sent too many of them: nothing it sends is read, and it idles out
    uint64_t heard = 0;       // when it was last heard from, as a count: the higher, the more recent
    bool kept = false;        // a join step was answered on it at `keptsince` (`keep`)
    int32_t keptsince = 0;    // sys::millisecs() then

    static std::shared_ptr<Tudp_con> Create(uint32_t ip, uint16_t port);
    static void Free(Tudp_con* con);
    // The connection of the address and port; a new one with create 1, else null.
    static std::shared_ptr<Tudp_con> Get(uint32_t ip, uint16_t port, int create);

    void reset(int session, int clear);
    // The packet to write into: reliable 1 or 0; isnew 1 for a packet of its own.
    udppacketptr Createpacket(int reliable, int isnew);
    void inbuffer(int id, const std::string& data, bool hassys);
    void partition();
    void clearoutbuffer(int id);
    void sendnow(const udppacketptr& p);

    // A join step was answered on it: a full table keeps it for
    // `udp_joinkeep` ms even while it serves nothing yet, so that the
    // joiner's next step finds the session the answer belongs to.
    void keep();

    // Our own helpers.
    void clearqueues();
    void fail(const std::string& why);
    udppacketptr takenext(); // the next packet due, taken out of `in`
};

struct Tudp_ignore {
    uint32_t ip = 0;
    uint16_t port = 0; // 0: every port of the address
    int timeout = 0;   // seconds left; 0 or less: for ever

    static void add(uint32_t ip, uint16_t port, int timeout);
    // 0 when the sender is ignored, else 1.
    static int check(uint32_t ip, uint16_t port);
    // Counts the time-outs down; frame begin calls it once a second.
    static void update();
};

extern std::unique_ptr<udplink> udpstream;
// Waits up to `ms` milliseconds for a datagram on `udpstream` (frame end's
// wait): true when one is waiting; without a link it sleeps and says false.
bool udpwait(int ms);
extern reclist<Tudp_con> udpconlist;
extern std::vector<Tudp_ignore> udpignorelist;
extern udppacketptr udppacket;
extern std::shared_ptr<Tudp_con> udppacketcon;
// Tells whether a connection serves nothing the program keeps (no player,
// not the server played on, not the online network): only such connections
// make room when the table (or an address's share of it) is full. The one
// that goes is the one heard from least recently, so that a sender that
// keeps talking is not pushed out by a crowd of new ones; a connection
// whose join step was answered less than `udp_joinkeep` ms ago stays
// (`Tudp_con::keep`) while a spare one without goes. The wiring sets it
// (the packet loops' `sparecon`); empty: no connection is spare.
extern std::function<bool(const Tudp_con&)> udpspare;  // filled by sparecon (net/netloop.h)

constexpr int udp_resenddelay_start = 500;
constexpr int udp_resendmax_start = 5000;
constexpr int udp_attempts_start = 20;
constexpr int udp_partsize_start = 490;
constexpr int udp_maxsize_start = 5000;
extern int udp_resenddelay;
extern int udp_resendmax;
extern int udp_attempts;
extern int udp_partsize;
extern int udp_maxsize;
// Bytes sent and received since frame end last collected them.
extern int udpbytessent;
extern int udpbytesrecv;

// The bounds on what a peer can make us hold or do.
constexpr int udp_maxdatagrams = 4096;     // read by one udpupdate
constexpr size_t udp_maxcons = 1024;       // connections in all; a new sender takes the place of a spare one
constexpr int udp_maxconsperip = 64;       // connections of one address; a new one takes a spare one's place
constexpr int32_t udp_joinkeep = 5000;     // ms a connection whose join step was answered keeps its place
constexpr size_t udp_maxinpackets = 1024;  // received packets held per connection
constexpr size_t udp_maxinbytes = 1 << 20; // and their bytes
constexpr size_t udp_maxoutpackets = 4096; // outgoing packets held per connection
constexpr size_t udp_maxsplit = 65536;     // bytes of one split packet
constexpr int udp_window = 500;            // ids ahead of the next one due that are taken
constexpr int udp_errorfail = 30000;       // ms the error flag may stand
constexpr int udp_failedtimeout = 1000000; // the idle count of a failed connection
constexpr size_t udp_maxackbytes = 1200;   // system messages in front of one packet
// The kinds of the system messages in front of a packet's messages: the
// acknowledgement of a reliable packet's id, a filler that carries an id
// with nothing else to send, the session reset that starts a session and
// the part number of a split packet (65535 its last part).
enum udpsyskinds : int {
    udp_ack = 1,
    udp_filler = 2,
    udp_sessionreset = 3,
    udp_part = 4,
};

// Opens the game socket on a port the system chooses; 1, or 0 when it cannot be had.
int udpopen();
// Moves the game socket to a local port (0: any free one); 1, or 0.
int udpport(int port);
// The game socket's stream (its port, broadcast permission), null while
// there is none or the layer runs over another link.
TUDPStream* udpsocket();
// keep 0 closes the socket; every connection's queues are emptied.
void udpclose(int keep);
void udpupdate();
udppacketptr udpreceive();

// The packet loop's pass: from begin to end, frees, closes and socket moves
// wait (passes may nest; the outermost end carries them out).
void udppassbegin();
void udppassend();
bool udpinpass();
// Runs `action` when the pass ends (at once outside a pass); `closes` tells
// that it will empty the queues, so nothing more is delivered in this pass.
void udpafterpass(std::function<void()> action, bool closes);
int seqinwindow(int a, int b, int w);

// Sends one message (its id byte and its fields, already encoded) to a peer
// through its connection: reliably appended to its current packet, or at
// once in an unreliable packet of its own. The console's remote-control echo
// and its log-address lines use it; the first one opens the game socket when
// there is none yet.
void udpsendmessage(uint32_t ip, uint16_t port, const std::string& message, int reliable);
// Appends one message to the current packet of every player whose connection
// exists and whose join is complete; `reliable` 1 makes the packet reliable.
void sendtojoined(const std::string& message, int reliable);
// The same, reliable, each in a new packet of its own.
void sendtojoinednew(const std::string& message);
// The first player whose own address and port, or his connection's, are these.
Tpl* getbyipport(uint32_t ip, uint16_t port);
// The same, reliable, in the current packet unless that one holds more than
// 800 bytes, then in a new one: many messages at once are spread over
// packets. The watch below does not see these.
void sendtojoinedspread(const std::string& message);
// Test seam: sees each message that sendtojoined puts out, in the order of the
// caller's other effects. Not a feature.
void test_watchsendtojoined(std::function<void(const std::string& message, int reliable)> watch);

// One end of the layer, put aside: tests and tools run both ends of a
// connection in one process by exchanging the module's state with one.
struct udpside {
    std::vector<std::shared_ptr<Tudp_con>> cons;
    std::vector<Tudp_ignore> ignores;
    std::unique_ptr<udplink> stream;
    udppacketptr packet;
    std::shared_ptr<Tudp_con> packetcon;
    int bytessent = 0;
    int bytesrecv = 0;
};
void udpexchange(udpside& other);

void resetudpcon();

} // namespace fw
