/*
 * Appends encoded messages to one peer's current packet, finding the connection by player id or by
 * the server's address. Without a connection the message is dropped and the caller is not told.
 * Each sender has an optional watch, which the records-stage reset clears.
 */
#include "net/sendto.h"

#include "base/reset.h"
#include "game/player.h"
#include "net/netstate.h"
#include "net/udpcon.h"

namespace fw {

namespace {
std::function<void(int, const std::string&, int)> watchsendtoplayer; // test seam
std::function<void(const std::string&, int)> watchsendtoserver;      // test seam
}

std::string hexbytes(const std::string& message) {
    static const char digits[] = "0123456789ABCDEF";
    std::string hex;
    // Unsigned keeps c >> 4 within 0 to 15; a signed 0xFF would index digits at -1.
    for (unsigned char c : message) {
        if (!hex.empty()) hex += ' ';
        hex += digits[c >> 4];
        hex += digits[c & 15];
    }
    return hex;
}

void sendtoplayer(int id, const std::string& message, int reliable) {
    // The watch runs before the lookup, so it also sees messages for ids without a connection.
    if (watchsendtoplayer) watchsendtoplayer(id, message, reliable);
    Tpl* p = Tpl::get(id);
    if (p == nullptr || !p->con) return;
    p->con->Createpacket(reliable == 1 ? 1 : 0, 0)->append(message);
}

void sendtoserver(const std::string& message, int reliable) {
    if (watchsendtoserver) watchsendtoserver(message, reliable);
    if (serverip == 0) return;
    auto con = Tudp_con::Get(serverip, static_cast<uint16_t>(serverport), 1);
    // Any reliable value other than 1 gives an unreliable packet.
    if (con) con->Createpacket(reliable == 1 ? 1 : 0, 0)->append(message);
}

void test_watchsendtoplayer(std::function<void(int id, const std::string& message, int reliable)> watch) {
    watchsendtoplayer = std::move(watch);
}

void test_watchsendtoserver(std::function<void(const std::string& message, int reliable)> watch) {
    watchsendtoserver = std::move(watch);
}

void resetsendto() {
    watchsendtoplayer = nullptr;
    watchsendtoserver = nullptr;
}
const resetat registeredsendto(resetstage::records, resetsendto);

} // namespace fw
