// The receive handlers' world: one message handed to the dispatch as if the
// game loop had read its id from a packet of a given connection, on the
// host or on a client, with remote players that have connections of their
// own. Nothing is sent anywhere: without a socket the connections only
// queue what they are given, and the tests read those queues.
#pragma once

#include "app/reset.h"
#include "base/state.h"
#include "core/lang.h"
#include "core/svsettings.h"
#include "game/itemtable.h"
#include "game/player.h"
#include "net/netstate.h"
#include "net/recv.h"
#include "net/udpcon.h"
#include "platform/sock.h"
#include "support/objectfixture.h"
#include "wire/messages.h"
#include "wire/packet.h"
#include "world/map.h"

#include <memory>
#include <string>
#include <vector>

namespace fw::testing {

// The port of remote player `id`'s connection; every peer is on 127.0.0.1.
inline uint16_t peerport(int id) {
    return static_cast<uint16_t>(40000 + id);
}

// A remote player on the host, joined (net_mode 1) with a connection from
// 127.0.0.1:peerport(id), alive in `team` at map pixel (x, y).
inline Tpl& joinedplayer(int id, int team = 1, float x = 48, float y = 48) {
    Tpl& p = playerat(id, team, x, y);
    p.name = "Player " + std::to_string(id);
    p.ip = sock::loopback;
    p.port = peerport(id);
    p.con = Tudp_con::Get(p.ip, p.port, 1);
    p.net_mode = 1;
    return p;
}

// A host of de_test (map hash "100|5") with 8 slots on an 8 x 8 map: the
// host's own player 1 and the joined player 2, the known item types (the join
// data carries only those), $800 to start with and the join's line.
inline void joinhost() {
    objectmap(8, 8, 100000, 1);
    defineitems();
    hosting = 1;
    Tpl& host = playerat(1, 1, 48, 48);
    host.name = "Host";
    localplayer = &host;
    joinedplayer(2);
    cfg::sv_maxplayers[1] = 8;
    cfg::sv_map[1] = "de_test";
    mapname = "de_test";
    maphash = "100|5";
    cfg::mp_startmoney[1] = 800;
    langtexts[400] = "$1 joined";
}

// A connection from an address that is no player's.
inline std::shared_ptr<Tudp_con> strangercon(uint16_t port = 45000) {
    return Tudp_con::Get(sock::loopback, port, 1);
}

// On a client: the server played on at 127.0.0.1:36963 and its connection.
inline std::shared_ptr<Tudp_con> asclient() {
    hosting = 0;
    serverip = sock::loopback;
    serverport = defaultserverport;
    return Tudp_con::Get(serverip, static_cast<uint16_t>(serverport), 1);
}

// Hands the message (its id byte and its fields) to the dispatch as the
// first message of a packet from `from`; the handler's result. The packet
// stays in `udppacket` for the test to see how far it was read.
inline int deliver(const std::string& message, const std::shared_ptr<Tudp_con>& from) {
    auto p = Tudp_p::Create();
    p->append(message);
    udppacket = p;
    udppacketcon = from;
    const int id = p->rbyte();
    return recvmessage(id);
}

// The same from remote player `id`'s connection.
inline int deliverfrom(int id, const std::string& message) {
    return deliver(message, Tudp_con::Get(sock::loopback, peerport(id), 1));
}

// The bytes queued on a connection so far, packet after packet, and then
// forgotten. Without a socket nothing was sent, so no packet carries system
// messages yet.
inline std::string takequeued(const std::shared_ptr<Tudp_con>& con) {
    std::string all;
    for (const auto& p : con->out) all += p->d;
    con->out.clear();
    con->lp = nullptr;
    con->sent.clear();
    return all;
}

// The message declarations under a second name: a test writes a message as
// its sender does, msgs::write(msgs::kill{...}).
namespace msgs = ::fw::wire;

// A message with the tails that go on behind it (the fields only some of
// its kinds or steps carry), as its sender writes them.
template <class M, class... T> std::string writewith(const M& m, const T&... tails) {
    std::string out = msgs::write(m);
    (msgs::write(out, tails), ...);
    return out;
}

// Step `step` of the join (252) with the step's tails.
template <class... T> std::string joinstep(int step, const T&... tails) {
    return writewith(msgs::join{step}, tails...);
}

// The message without its last n bytes: one that was cut short.
inline std::string cutshort(const std::string& message, size_t n) {
    return message.substr(0, message.size() >= n ? message.size() - n : 0);
}

// A browser's question for the server information of the kind, with the
// build number behind it when one is given (a browser's and the LAN
// search's kinds carry it; an older browser leaves it out).
inline std::string infoquestion(int kind, int build = -1) {
    std::string m = msgs::write(msgs::infoask{kind});
    if (build >= 0) msgs::write(m, msgs::infobuild{build});
    return m;
}

} // namespace fw::testing
