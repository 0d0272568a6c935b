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
#include "base/state.h"
#include "base/text.h"
#include "base/timer.h"
#include "core/conlog.h"
#include "core/lang.h"
#include "core/settings.h"
#include "game/player.h"
#include "gui/msgbox.h"
#include "hud/hudmsg.h"
#include "net/floodguard.h"
#include "net/join.h"
#include "net/leave.h"
#include "net/netstate.h"
#include "net/network.h"
#include "net/recv.h"
#include "net/recvcheck.h"
#include "net/udpcon.h"
#include "online/vorx.h"
#include "platform/sys.h"

#include <algorithm>
#include <climits>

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
// A master-server reply shorter than its fields: the rest of the packet is dropped without a word.
constexpr int replyshort = -1;
// A reply handed to the online client's reader, which reads the rest of the packet.
constexpr int replytaken = -2;

const std::string vorxgreen = colorprefix(0, 125, 0);

std::function<int(int)> netdispatch; // test seam

void netline(int result, int id, const Tudp_con& from) {
    if (debug != 1) return;
    std::string what;
    switch (result) {
    case recv_incomplete:
        what = "Received incomplete packet (";
        break;
    case recv_unknown:
        what = "Received unknown or damaged msg (";
        break;
    case recv_side:
        what = "Received unexpected msg (";
        break;
    case recv_sender:
        what = "Received msg from unexpected sender (";
        break;
    case recv_content:
        what = "Received msg with unexpected content (";
        break;
    default:
        what = "Unknown error, errorcode " + itos(result) + " (";
        break;
    }
    conmsg(color_orange + "NET: " + what + itos(id) + ", " + TNetwork::StringIP(from.ip) + ":" +
           itos(from.port) + ")");
}

// The answers to adding or updating the server's list entry.
void listentryanswer(int result) {
    if (result >= 1 && result <= 99) {
        if (result == 1)
            conmsg(vorxgreen + "V.O.R.X.: Server added to serverlist");
        else if (result == 2)
            conmsg(vorxgreen + "V.O.R.X.: Serverlist entry updated");
        else
            conmsg(vorxgreen + "V.O.R.X.: Serverlist entry added/updated (Code " + itos(result) + ")");
        serverlisted = 1;
        serverlistcountdown = 45;
        return;
    }
    switch (result) {
    case 0:
        conmsg(color_red + "V.O.R.X.: Can't add server to serverlist (general error)");
        break;
    case 100:
        conmsg(color_red + "V.O.R.X.: Can't add server to serverlist. List is full!");
        break;
    case 101:
        conmsg(color_red + "V.O.R.X.: Can't add server to serverlist. Too many servers with your IP!");
        break;
    case 102:
        conmsg(color_red + "V.O.R.X.: Can't add server to serverlist. IP is banned!");
        break;
    default:
        conmsg(vorxgreen + "V.O.R.X.: Can't add server to serverlist (Code " + itos(result) + ")");
        break;
    }
}

// The server's list entry is gone.
void removedfromlist() {
    if (serverlisted == 1) conmsg(vorxgreen + "V.O.R.X.: Server removed from serverlist");
    serverlisted = 0;
    serverlistcountdown = 30;
}

// The list-entry answers as the menu reads them: 27 and 28 are passed over,
// 29 takes only a removal, and any other id ends the packet, since its
// length is not known.
int menuentryanswer(int id) {
    Tudp_p& p = *udppacket;
    if (id == 27 || id == 28) {
        if (p.avail() >= 1) p.rbyte();
        return 0;
    }
    if (id == 29) {
        if (p.avail() < 1) return replyshort;
        if (p.rbyte() == 1) removedfromlist();
        return 0;
    }
    if (debug == 1) conmsg(vorxgreen + "V.O.R.X.: Received unexpected masterserver message (" + itos(id) + ")");
    return replyshort;
}

// The addresses the login-failure box points to.
const char* const accountpage = "www.vorx.invalid/account";
const char* const recoverpage = "www.vorx.invalid/recover";

// An address shown as a link in a message box.
std::string linkline(const char* address) {
    std::string line(1, '\xBB');
    line.append(address);
    line.push_back('\xAB');
    return line;
}

// The menu tells a failed login in a message box as well.
void loginfailedbox(int result) {
    const std::string title = "V.O.R.X. Login failed";
    if (result == 0) {
        msgbox(title,
               {color_red + "V.O.R.X. Login failed!", color_red + "Wrong username or wrong password!", "",
                "Please check your account data at", linkline(accountpage), "", "Lost your data? Recover it at",
                linkline(recoverpage)},
               "", langline(30));
    } else if (result == -1) {
        msgbox(title,
               {color_red + "V.O.R.X. Login failed!", color_red + "Account has been permanently banned!", "",
                "Check the account state at", linkline(accountpage)},
               "", langline(30));
    }
}

void loginanswer(int result, int menu) {
    if (result > 0) {
        if (vorxstate == 0)
            conmsg(colorprefix(0, 255, 0) + "V.O.R.X.: Logged in as '" + vorx_user + "' (ID " + itos(result) +
                   ")");
        vorxstate = 1;
        vorxcountdown = 60;
        vorxloggedinname = vorxloginname;
        vorxuserid = result;
        return;
    }
    if (vorxstate != 2) {
        if (result == 0)
            conmsg(color_red + "V.O.R.X.: Failed to login as '" + vorx_user +
                   "' (please check username and password!)");
        else if (result == -1)
            conmsg(color_red + "V.O.R.X.: Failed to login as '" + vorx_user +
                   "' (account is banned or inactive)");
        if (menu == 1) loginfailedbox(result);
    }
    vorxstate = 2;
    vorxcountdown = 60;
}

} // namespace

// The game and the menu read the same replies; they differ in the words of
// the ping and state lines, in the menu's message box for a failed login,
// and in the list-entry answers, which only a hosting program asks for: the
// menu passes over 27 and 28 and takes only the removal of 29.
int masterreply(int id, int menu) {
    masterseen = 1;
    Tudp_p& p = *udppacket;
    switch (id) {
    case 10: { // the answer to our ping, carrying the clock it was sent at
        if (p.avail() < 4) return replyshort;
        const int32_t sent = p.rint();
        vorxcountdown = 60;
        const int32_t took = clocksub(clockms, sent);
        if (took >= 0) {
            std::string line = vorxgreen;
            line.append(menu == 1 ? "V.O.R.X.: Ping/State 'idle' (" : "V.O.R.X.: Ping/State 'playing' (");
            line.append(itos(took));
            line.append(" ms)");
            conmsg(line);
        }
        return 0;
    }
    case 11:
        if (p.avail() < 4) return replyshort;
        loginanswer(p.rint(), menu);
        return 0;
    case 12: // logged out by the master server
        if (p.avail() < 1) return replyshort;
        if (p.rbyte() == 1) {
            vorxstate = 0;
            vorxcountdown = 10;
            vorxloggedinname.clear();
            vorxuserid = 0;
        }
        return 0;
    case 13:
        vorxrecvuser();
        return replytaken;
    case 14:
        vorxrecvipusers();
        return replytaken;
    case 15: {
        if (p.avail() < 5) return replyshort;
        const int32_t user = p.rint();
        std::string name;
        if (!readtext(1, name)) return replyshort;
        Tvorx_clientname::add(user, name);
        return 0;
    }
    case 16: {
        if (p.avail() < 1) return replyshort;
        const int playing = p.rbyte();
        if (playing != 0 && p.avail() >= 6) p.rbytes(6);
        vorxcountdown = 60;
        std::string line = vorxgreen;
        if (playing != 0)
            line.append("V.O.R.X.: Ping/State 'playing'");
        else
            line.append(menu == 1 ? "V.O.R.X.: Ping/State 'idle'" : "V.O.R.X.: Ping/State 'not playing'");
        conmsg(line);
        return 0;
    }
    case 17:
        vorxrecvstate();
        return replytaken;
    case 18:
        vorxholepunch();
        return replytaken;
    case 20:
        vorxrecvlist();
        return replytaken;
    default:
        break;
    }
    if (menu == 1) return menuentryanswer(id);
    switch (id) {
    case 27:
    case 28:
    case 30:
    case 31:
    case 33:
    case 34:
        if (p.avail() < 1) return replyshort;
        listentryanswer(p.rbyte());
        return 0;
    case 29:
    case 32: {
        if (p.avail() < 1) return replyshort;
        const int result = p.rbyte();
        if (result == 1)
            removedfromlist();
        else if (serverlisted == 1)
            conmsg(vorxgreen + "V.O.R.X.: Can't remove server from serverlist (Code " + itos(result) + ")");
        return 0;
    }
    default:
        return recv_unknown;
    }
}

namespace {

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
            result = masterreply(id, 0);
            if (result < 0) return;
        } else {
            result = netdispatch ? netdispatch(id) : recvmessage(id);
        }
        if (result > 0) {
            netline(result, id, *con);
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
        p->wbyte(249);
        p->wint(now);
        con->sendnow(p);
    }
}

void sendpinglist() {
    Tudp_p list;
    int count = 0;
    playerlist.each([&](Tpl& p) {
        if (p.team > 0) ++count;
    });
    list.wbyte(247);
    list.wbyte(count);
    playerlist.each([&](Tpl& p) {
        if (p.team <= 0) return;
        list.wbyte(p.id);
        if (&p == localplayer)
            list.wshort(65535);
        else if (p.bot == 1)
            list.wshort(65534);
        else
            list.wshort(std::clamp(p.ping, 0, 65500));
    });
    sendtojoined(list.d, 0);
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
            if (const int id = playerbyaddress(c->ip, c->port)) playerleave(id, 1, 1, "");
        } else if (c->ip == serverip && static_cast<int>(c->port) == serverport) {
            Thud_msg::add_center(langline(726), 255, 0, 0, 10000, 0);
        }
        Tudp_con::Free(c.get());
    }
}

// The local port of the game socket; 0 without one (or over another link).
int socketport() {
    TUDPStream* s = udpsocket();
    return s ? s->GetLocalPort() : 0;
}

void openat(int port) {
    udpclose(0);
    if (udpopen() == 1) udpport(port);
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
        if (r.con.get() == &c || (r.ip == c.ip && r.port == c.port)) used = true;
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

int initudp(int port) {
    // A handler asking for it waits until the packet loop's pass is over.
    if (udpinpass()) {
        const bool moves = udpstream && port != 0 && socketport() != port && udpsocket();
        udpafterpass([port] { initudp(port); }, moves);
        return 0;
    }
    udp_partsize = gamepartsize;
    udp_maxsize = gamemaxsize;
    if (!udpstream) {
        if (udpopen() == 1) udpport(port);
        if (udpstream) conmsg("UDP socket initialized using port " + itos(socketport()));
    } else if (udpsocket() && port != 0 && socketport() != port) {
        openat(port);
        if (socketport() == 0) {
            sys::delay(100);
            openat(port);
        }
        if (udpstream && socketport() != 0) conmsg("UDP socket initialized using port " + itos(socketport()));
    }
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
}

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
