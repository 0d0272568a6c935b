#include "net/sendto.h"

#include "base/standins.h"
#include "game/player.h"
#include "net/udpcon.h"

namespace fw {

namespace {
std::function<void(int, const std::string&, int)> watchsendtoplayer; // test seam
}

std::string hexbytes(const std::string& message) {
    static const char digits[] = "0123456789ABCDEF";
    std::string hex;
    for (unsigned char c : message) {
        if (!hex.empty()) hex += ' ';
        hex += digits[c >> 4];
        hex += digits[c & 15];
    }
    return hex;
}

void sendtoplayer(int id, const std::string& message, int reliable) {
    if (watchsendtoplayer) watchsendtoplayer(id, message, reliable);
    Tpl* p = Tpl::get(id);
    if (p == nullptr || !p->con) return;
    p->con->Createpacket(reliable == 1 ? 1 : 0, 0)->append(message);
}

// Stand-in: gets the connection to serverip:serverport and appends the
// message to its current packet, reliably when asked (src/net/udpcon.cpp).
// This one notes the call with the message's bytes in hexadecimal.
void sendtoserver(const std::string& message, int reliable) {
    notestandin("sendtoserver", hexbytes(message), reliable);
}

void test_watchsendtoplayer(std::function<void(int id, const std::string& message, int reliable)> watch) {
    watchsendtoplayer = std::move(watch);
}

void resetsendto() {
    watchsendtoplayer = nullptr;
}

} // namespace fw
