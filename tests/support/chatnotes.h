// What a server line leaves on the host, for the tests of the code that
// announces, notifies or tells everybody something: the HUD queue line of
// what the host's own screen shows (support/hudqueues.h), and the watched
// message 240 to the joined players (support/sendwatch.h).
#pragma once

#include "core/lang.h"
#include "net/sendto.h"
#include "rules/messages.h"

#include <string>

namespace fw::testing {

// Message 240 from the server to every joined player, as the watch notes it.
inline std::string serverlinenote(int kind, const std::string& text) {
    return "sendtojoined " + hexbytes(chatmessage(0, kind, text)) + " 1";
}
// The same to one player.
inline std::string serverlinenote(int kind, const std::string& text, int to) {
    return "sendtoplayer " + std::to_string(to) + " " + hexbytes(chatmessage(0, kind, text)) + " 1";
}
// A centre message in the announcements' yellow, shown for the default time,
// as hudqueues() lists it.
inline std::string centrenote(const std::string& text) {
    return "centre " + text + " 255 220 0 5000";
}
// The language text that announces a round-end code.
inline int roundendtext(int code) {
    switch (code) {
    case 1: case 2: case 3: case 4: case 5: return 575 + code;
    case 10: case 11: case 12: return 571 + code;
    case 20: case 21: case 22: return 564 + code;
    case 30: case 31: return 557 + code;
    case 40: case 41: return 549 + code;
    case 50: case 51: return 541 + code;
    case 60: case 61: return 533 + code;
    default: return 0;
    }
}
// What the host's own screen shows of a round-end announcement.
inline std::string announcementnote(int code) {
    return centrenote(langline(roundendtext(code)));
}
// A server chat line in yellow, shown for the default time, as hudqueues()
// lists it.
inline std::string chatnote(const std::string& text) {
    return "chat " + text + " 255 220 0 10000";
}

} // namespace fw::testing
