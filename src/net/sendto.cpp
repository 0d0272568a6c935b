#include "net/sendto.h"

#include "base/standins.h"

namespace fw {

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

// Stand-in: finds the player's connection and appends the message to its
// current packet, reliably when asked (src/net/udpcon.cpp). This one notes
// the call with the message's bytes in hexadecimal.
void sendtoplayer(int id, const std::string& message, int reliable) {
    notestandin("sendtoplayer", id, hexbytes(message), reliable);
}

// Stand-in: gets the connection to serverip:serverport and appends the
// message to its current packet, reliably when asked (src/net/udpcon.cpp).
// This one notes the call with the message's bytes in hexadecimal.
void sendtoserver(const std::string& message, int reliable) {
    notestandin("sendtoserver", hexbytes(message), reliable);
}

} // namespace fw
