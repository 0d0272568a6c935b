// Messages to the joined players, noted in the call log (support/calllog.h):
// the tests of code that both calls its neighbours and sends read one
// ordered record of everything it did.
#pragma once

#include "net/sendto.h"
#include "net/udpcon.h"
#include "support/calllog.h"

namespace fw::testing {

// Notes each message sendtojoined is given as "sendtojoined HEX reliable",
// each one sendtoplayer is given as "sendtoplayer ID HEX reliable", and each
// one sendtoserver is given as "sendtoserver HEX reliable".
// resetprocess() takes the watches away: call it again after each reset.
inline void watchsendtoplayer() {
    test_watchsendtoplayer([](int id, const std::string& message, int reliable) {
        calllog::note("sendtoplayer", id, hexbytes(message), reliable);
    });
}
inline void watchsendtoserver() {
    test_watchsendtoserver([](const std::string& message, int reliable) {
        calllog::note("sendtoserver", hexbytes(message), reliable);
    });
}
inline void watchsendtojoined() {
    test_watchsendtojoined([](const std::string& message, int reliable) {
        calllog::note("sendtojoined", hexbytes(message), reliable);
    });
    watchsendtoplayer();
    watchsendtoserver();
}

} // namespace fw::testing
