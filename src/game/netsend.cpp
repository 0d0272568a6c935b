/*
 * Forwards outgoing messages and player events to callbacks kept in one shared record, testing
 * each callback before the call so that one not yet filled is simply skipped.
 */
#include "game/netsend.h"

#include "base/reset.h"

namespace fw {

Tnetsend netsend;

void sendjoined(const std::string& message, int reliable) {
    if (netsend.joined) netsend.joined(message, reliable);
}

void sendjoinednew(const std::string& message) {
    if (netsend.joinednew) netsend.joinednew(message);
}

void sendplayer(int id, const std::string& message, int reliable) {
    if (netsend.player) netsend.player(id, message, reliable);
}

void sendserver(const std::string& message, int reliable) {
    if (netsend.server) netsend.server(message, reliable);
}

void sendjoinedspread(const std::string& message) {
    if (netsend.joinedspread) netsend.joinedspread(message);
}

void makeleave(int id, int reason, int fromnet, const std::string& text) {
    if (netsend.leave) netsend.leave(id, reason, fromnet, text);
}

void countplayedsecond(Tpl& p) {
    if (netsend.playedsecond) netsend.playedsecond(p);
}

void resetnetsend() {
    // Assigning a fresh record drops the callbacks and whatever they captured; calling an empty
    // std::function would throw, hence the tests above.
    netsend = Tnetsend{};
}
const resetat registerednetsend(resetstage::process, resetnetsend);

} // namespace fw
