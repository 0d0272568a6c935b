// The dispatch of the game protocol's messages by id, and the checks that
// every handler makes.
#include "net/recv.h"

#include "base/reset.h"
#include "base/state.h"
#include "game/player.h"
#include "net/floodguard.h"
#include "net/netstate.h"
#include "net/recvcheck.h"
#include "net/udpcon.h"
#include "wire/ids.h"

#include <cmath>

namespace fw {

std::array<recvhandler, 256> recvhandlers;

void resetrecvhandlers() {
    recvhandlers = {};
}
const resetat registeredrecvhandlers(resetstage::process, resetrecvhandlers);

int recvmessage(int id) {
    using wire::msg;
    // The table has 256 entries, so this check keeps the index taken from `id` in the default
    // branch within bounds.
    if (id < 0 || id > 255) return recv_unknown;
    switch (static_cast<msg>(id)) {
    case msg::hudtxt: return recvhudtxt();
    case msg::rconcheck: return recvrconcheck();
    case msg::changesettings: return recvchangesettings();
    case msg::changemap: return recvchangemap();
    case msg::rcon: return recvrcon();
    case msg::publicrcon: return recvpublicrcon();
    case msg::netcon: return recvnetcon();
    case msg::pinglist: return recvpinglist();
    case msg::playerjoins: return recvplayerjoins();
    case msg::ping: return recvping();
    case msg::serverlistping: return recvserverlistping();
    case msg::info: return recvinfo();
    case msg::join: return recvjoin();
    case msg::leave: return recvleave();
    // The table is consulted only for ids without a case above, so an entry stored under 241, say,
    // is never reached.
    default: {
        const recvhandler handler = recvhandlers[static_cast<size_t>(id)];
        return handler != nullptr ? handler() : recv_unknown;
    }
    }
}

// Address and port must both match, so two players behind one address are told apart by port; the
// result stays 0 if no record matches.
int playerbyaddress(uint32_t ip, uint16_t port) {
    if (hosting != 1) return 0;
    int id = 0;
    playerlist.each([&](Tpl& p) {
        if (p.ip != ip || p.port != port) return true;
        id = p.id;
        return false;
    });
    return id;
}

Tpl* joinedsender() {
    if (!udppacketcon) return nullptr;
    return Tpl::get(playerbyaddress(udppacketcon->ip, udppacketcon->port));
}

bool fromserver() {
    return udppacketcon && hosting != 1 && udppacketcon->ip == serverip &&
           static_cast<int>(udppacketcon->port) == serverport;
}

bool needs(int n) {
    return udppacket && udppacket->avail() >= n;
}

bool readtext(int width, std::string& out) {
    if (!needs(width)) return false;
    const std::string& d = udppacket->d;
    const size_t at = static_cast<size_t>(udppacket->readpos);
    // Through uint8_t because char may be signed: a count byte of 200 could otherwise turn
    // negative and become a huge size.
    size_t n = static_cast<uint8_t>(d[at]);
    // The low byte comes first: 0x2C then 0x01 gives 0x012C, 300 characters.
    if (width == 2) n |= static_cast<size_t>(static_cast<uint8_t>(d[at + 1])) << 8;
    // Nothing has been consumed yet, so the count's own bytes are included: a short string of 5
    // characters needs 6 bytes.
    if (!needs(width + static_cast<int>(n))) return false;
    out = width == 1 ? udppacket->rsstr() : udppacket->rstr();
    return true;
}

// The narrowing casts wrap, so `max` must fit 0 to 255 and `window` 0 to 65535; a `max` of 256
// would arrive as 0.
bool playerguard(const Tpl& sender, int msg, int max, int window) {
    const uint32_t ip = udppacketcon ? udppacketcon->ip : sender.ip;
    return Tfloodguard::iguard(static_cast<uint8_t>(sender.id), ip, static_cast<uint8_t>(msg),
                               static_cast<uint8_t>(max), static_cast<uint16_t>(window)) == 1;
}

bool addressguard(int msg, int max, int window) {
    if (!udppacketcon) return false;
    return Tfloodguard::guard(udppacketcon->ip, static_cast<uint8_t>(msg), static_cast<uint8_t>(max),
                              static_cast<uint16_t>(window)) == 1;
}

bool playerguard(const Tpl& sender, const Tfloodlimit& limit) {
    return playerguard(sender, wire::id(limit.msg), limit.max, limit.window);
}

bool addressguard(const Tfloodlimit& limit) {
    return addressguard(wire::id(limit.msg), limit.max, limit.window);
}

bool requestguard(Tpl*& sender, const Tfloodlimit& limit) {
    // Copied before the guard runs, since `sender` may no longer point to a valid record
    // afterwards; the new look-up uses this id alone.
    const int id = sender->id;
    if (!playerguard(*sender, limit) || (sender = Tpl::get(id)) == nullptr) {
        sender = nullptr;
        return false;
    }
    return true;
}

Tpl* wireplayer(int id) {
    if (id < 1 || id > 32) return nullptr;
    return Tpl::get(id);
}

bool playerid(int id) {
    return id >= 1 && id <= 32;
}

bool finitefloat(float f) {
    return std::isfinite(f);
}

int clampedint(float f, int lo, int hi) {
    // Only NaN differs from itself. It would fail both comparisons below and reach the cast, so it
    // gives 0 when the range spans zero, else `lo`: -5..5 gives 0, 1..10 gives 1.
    if (!(f == f)) return lo < 0 && hi > 0 ? 0 : lo;
    if (f <= static_cast<float>(lo)) return lo;
    // Tested before the cast, because converting a float outside int's range is undefined. With
    // `hi` at 2147483647 the float bound rounds up to 2147483648, and >= still catches that value.
    // What passes is cut toward zero: 2.9 gives 2.
    if (f >= static_cast<float>(hi)) return hi;
    return static_cast<int>(f);
}

} // namespace fw
