// Messages to the joined players, noted among the stand-ins' calls: the
// tests of code that both calls stand-ins and sends read one ordered record
// of everything it did.
#pragma once

#include "base/standins.h"
#include "net/sendto.h"
#include "net/udpcon.h"

namespace fw::testing {

// Notes each message sendtojoined is given as "sendtojoined HEX reliable".
// resetprocess() takes the watch away: call it again after each reset.
inline void watchsendtojoined() {
    test_watchsendtojoined(
        [](const std::string& message, int reliable) { notestandin("sendtojoined", hexbytes(message), reliable); });
}

} // namespace fw::testing
