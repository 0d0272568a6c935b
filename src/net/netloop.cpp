// The game's network pump: the connection layer's pass, the host's pings and
// ping lists, the packet loop that hands each message to its handler by id,
// and the time-outs of silent peers; beside it the opening of the game
// socket and the reading of a server address.
//
// The packet loop runs as one pass of the connection layer (udpcon.h): a
// handler may kick, ban, disconnect, change the map or re-open the socket,
// and the frees and closes that asks for wait until the pass ends, so the
// packet being read and its connection never go away under the loop. Ids are
// what the loop keeps across a handler, never a record of its own.
//
// The master server of the online network shares the socket: its replies
// (an id byte and its fields, little-endian) never reach the game handlers.
#include "net/netloop.h"

#include "base/color.h"
#include "base/framestate.h"
#include "base/reset.h"
#include "base/state.h"
#include "base/text.h"
#include "base/timer.h"
#include "core/conlog.h"
#include "core/lang.h"
#include "core/settings.h"
#include "game/hudqueue.h"
#include "game/player.h"
#include "net/floodguard.h"
#include "net/join.h"
#include "net/leave.h"
#include "net/netstate.h"
#include "net/network.h"
#include "net/recv.h"
#include "net/recvcheck.h"
#include "net/udpcon.h"
#include "net/usercheck.h"
#include "platform/sock.h"
#include "platform/sys.h"
#include "wire/messages.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>

namespace fw {

namespace {

// The sizes the game sends and takes: a packet larger than a part travels in
// parts, and every part stays below the largest datagram a peer accepts.
constexpr int gamepartsize = 1400;
constexpr int gamemaxsize = 5000;
// Seconds a connection may stay silent; one that serves nothing (a browser's
// query, a join that never got to its player, a stray sender) only a few, so
// that strangers cannot fill the connection table for long.
constexpr int idlelimit = 30;
constexpr int spareidlelimit = 5;

std::function<int(int)> netdispatch; // test seam

// The line of a message that failed its handler. A peer may send such
// messages as fast as it likes: each kind is printed about once a second
// (the master server's own garbage a kind of its own), with a count of the
// lines left out.
void netline(int result, int id, const Tudp_con& from, bool master) {
    if (cfg::debug != 1) return;
    std::string what;
    Peerline kind = Peerline::othererror;
    switch (result) {
    case recv_incomplete:
        what = "Received incomplete packet (";
        kind = Peerline::incomplete;
        break;
    case recv_unknown:
        what = "Received unknown or damaged msg (";
        kind = Peerline::unknown;
        break;
    case recv_side:
        what = "Received unexpected msg (";
        kind = Peerline::side;
        break;
    case recv_sender:
        what = "Received msg from unexpected sender (";
        kind = Peerline::sender;
        break;
    case recv_content:
        what = "Received msg with unexpected content (";
        kind = Peerline::content;
        break;
    default:
        what = "Unknown error, errorcode " + itos(result) + " (";
        break;
    }
    peermsg(master ? Peerline::master : kind, color_orange + "NET: " + what + itos(id) + ", " +
                                                  TNetwork::StringIP(from.ip) + ":" + itos(from.port) + ")");
}

bool frommaster(const Tudp_con& c) {
    return c.ip == vorxip && static_cast<int>(c.port) == vorxport;
}

// Every message of the packet being read, until one fails.
void readpacket(const udppacketptr& packet, const std::shared_ptr<Tudp_con>& con) {
    // Muted by the flood guard while its earlier packets waited: dropped unread.
    if (con->muted) return;
    const bool master = frommaster(*con);
    const int size = packet->size();
    // A handler that put another packet in udppacket would leave this one
    // unread for ever: the loop stops with it.
    while (packet->readpos < size && udppacket == packet) {
        const int id = packet->rbyte();
        int result;
        if (master) {
            result = masterreplies ? masterreplies(id, 0) : -1;
            if (result < 0) return;
        } else {
            result = netdispatch ? netdispatch(id) : recvmessage(id);
        }
        if (result > 0) {
            netline(result, id, *con, master);
            if (result == recv_unknown && !master) unknownguard(*con);
            return;
        }
    }
}

void packetloop() {
    while (udppacketptr packet = udpreceive()) {
        // Held here: the handlers may free the connection's record in the layer's list.
        const std::shared_ptr<Tudp_con> con = udppacketcon;
        if (con) readpacket(packet, con);
        packet->release();
    }
    udppacket.reset();
    udppacketcon.reset();
}

// The in-game ping to every player with a connection, out at once, and the
// ping list to every joined player.
void sendping() {
    const int32_t now = sys::millisecs();
    std::vector<std::shared_ptr<Tudp_con>> cons;
    playerlist.each([&](Tpl& p) {
        if (p.con) cons.push_back(p.con);
    });
    for (const auto& con : cons) {
        auto p = con->Createpacket(0, 1);
        p->append(wire::write(wire::ping{now}));
        con->sendnow(p);
    }
}

void sendpinglist() {
    int count = 0;
    playerlist.each([&](Tpl& p) {
        if (p.team > 0) ++count;
    });
    std::string list = wire::write(wire::pinglist{count});
    playerlist.each([&](Tpl& p) {
        if (p.team <= 0) return;
        const int ping = &p == localplayer ? 65535 : p.bot == 1 ? 65534 : std::clamp(p.ping, 0, 65500);
        wire::write(list, wire::pingentry{p.id, ping});
    });
    sendtojoined(list, 0);
}

void hosttimers() {
    ++pingcounter;
    ++pinglistcounter;
    if (pingcounter > 1) {
        pingcounter = 0;
        sendping();
    }
    if (pinglistcounter > 2) {
        pinglistcounter = 0;
        sendpinglist();
    }
    joinwatch();
}

// Peers silent for more than their idle limit, and connections the layer
// gave up on (their count stands far above it), are dropped: on the host
// their player leaves; a client tells its player that the server is gone.
// A connection given up on says why in the log.
void timeouts() {
    std::vector<std::shared_ptr<Tudp_con>> due;
    udpconlist.each([&](Tudp_con& c) {
        if (c.timeout < INT_MAX) ++c.timeout;
        const int limit = sparecon(c) ? spareidlelimit : idlelimit;
        if (c.timeout > limit && !c.freeasked) due.push_back(udpconlist.share(&c));
    });
    for (const auto& c : due) {
        if (c->freed) continue; // a leave hook before it may have dropped it
        if (c->failed) {
            std::string who = TNetwork::StringIP(c->ip) + ":" + itos(c->port);
            if (const Tpl* p = Tpl::get(playerbyaddress(c->ip, c->port)); p != nullptr)
                who = "player " + itos(p->id) + " '" + p->name + "' (" + who + ")";
            conmsg(color_orange + "NET: Dropped " + who + ": " + c->failwhy);
        }
        if (hosting == 1) {
            if (const int id = playerbyaddress(c->ip, c->port)) playerleave(id, wire::leave_timeout, 1, "");
        } else if (c->ip == serverip && static_cast<int>(c->port) == serverport) {
            hudcenter(langline(726), 255, 0, 0, 10000, 0); // 726 "The server does not answer!"
        }
        Tudp_con::Free(c.get());
    }
}

// The local port of the game socket; 0 without one (or over another link).
int socketport() {
    TUDPStream* s = udpsocket();
    return s ? s->GetLocalPort() : 0;
}

// Places a socket just opened on `port`; `why` gets the system's reason
// when the port cannot be had. The socket opened on a port of the system's
// choosing and stays there for a client. A server's goes: there it would
// wait for players who look for it elsewhere.
void placeat(int port, udpportfor whose, int& why) {
    if (port == 0 || udpport(port) == 1) return;
    const TUDPStream* s = udpsocket();
    why = s && s->BindError != 0 ? s->BindError : EADDRINUSE;
    if (whose == udpportfor::server) udpclose(0);
}

void openat(int port, udpportfor whose, int& why) {
    udpclose(0);
    if (udpopen() == 1) placeat(port, whose, why);
}

// Reads a port number: 1..65535, else 0.
int portnumber(const std::string& text) {
    const std::string t = trim(text);
    if (t.empty() || t.size() > 5) return 0;
    int value = 0;
    for (char ch : t) {
        if (ch < '0' || ch > '9') return 0;
        value = value * 10 + (ch - '0');
    }
    return value <= 65535 ? value : 0;
}

} // namespace

std::function<int(int id, int menu)> masterreplies;
std::function<int(int id, const Tudp_con& from)> browseranswers;

bool sparecon(const Tudp_con& c) {
    // A leaving player's connection carries its last messages until its end.
    if (c.kill > 0) return false;
    if (vorxip != 0 && c.ip == vorxip && static_cast<int>(c.port) == vorxport) return false;
    if (hosting != 1 && c.ip == serverip && static_cast<int>(c.port) == serverport) return false;
    bool used = false;
    playerlist.each([&](const Tpl& p) {
        if (p.con.get() == &c || (p.con && p.ip == c.ip && p.port == c.port)) used = true;
    });
    // A join waiting for the online network's word on its user id.
    for (const Tvorx_ureq& r : vorxureqlist)
        if (r.ip == c.ip && r.port == c.port) used = true;
    return !used;
}

void netgame(int mainpass) {
    if (!udpstream) return;
    udppassbegin();
    udpupdate();
    if (mainpass == 1 && hosting == 1 && secondtick) hosttimers();
    packetloop();
    if (mainpass == 1 && secondtick) timeouts();
    udppassend();
}

int initudp(int port, udpportfor whose) {
    // A handler asking for it waits until the packet loop's pass is over.
    if (udpinpass()) {
        const bool moves = udpstream && port != 0 && socketport() != port && udpsocket();
        udpafterpass([port, whose] { initudp(port, whose); }, moves);
        return 0;
    }
    udp_partsize = gamepartsize;
    udp_maxsize = gamemaxsize;
    int why = 0;         // the system's reason when `port` could not be had
    bool opened = false; // a socket was opened or moved now: a line names its port
    if (!udpstream) {
        if (udpopen() == 1) placeat(port, whose, why);
        opened = udpstream != nullptr;
    } else if (udpsocket() && port != 0 && socketport() != port) {
        openat(port, whose, why);
        if (socketport() == 0) {
            sys::delay(100);
            why = 0;
            openat(port, whose, why);
        }
        opened = udpstream && socketport() != 0;
    }
    // Which port was wanted and why it could not be had, also on standard
    // output: an owner who started the server from a shell finds it there.
    // A client's next line names the port it got instead.
    if (why != 0) {
        const std::string line =
            "FAILED TO INITIALIZE UDP SOCKET ON PORT " + itos(port) + " (" + sock::errortext(why) + ")!";
        conmsg(color_red + line);
        std::printf("%s\n", line.c_str());
        std::fflush(stdout);
    }
    if (opened) conmsg("UDP socket initialized using port " + itos(socketport()));
    if (TUDPStream* s = udpsocket(); s && s->SetBroadcast(1) != 1)
        conmsg(color_red + "UDP BROADCASTING FAILURE!");
    if (!udpstream) {
        conmsg(color_red + "FAILED TO INITIALIZE UDP SOCKET!");
        sys::messagebox("Ferrowind",
                        "Failed to initialize UDP Socket!\nPlease check your firewall and network settings.",
                        true);
    }
    return 0;
}

void test_netdispatch(std::function<int(int)> dispatch) {
    netdispatch = std::move(dispatch);
}

void resetnetloop() {
    netdispatch = nullptr;
    masterreplies = nullptr;
    browseranswers = nullptr;
}
const resetat registerednetloop(resetstage::console, resetnetloop);

void setserveraddress(const std::string& address) {
    serverip = 0;
    serverport = defaultserverport;
    const int colon = instr(address, ":");
    if (colon == 0) {
        serverip = TNetwork::GetHostIP(address);
        return;
    }
    serverip = TNetwork::GetHostIP(left(address, colon - 1));
    serverport = portnumber(mid(address, colon + 1));
}

} // namespace fw
