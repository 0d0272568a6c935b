#include "net/leave.h"

#include "base/standins.h"

namespace fw {

// Stand-in: tells the player and everybody else why he leaves, runs the
// hook "leave", drops his items, closes his connection and frees his record
// (src/net/leave.cpp). This one notes the call.
void playerleave(int id, int reason, int send, const std::string& text) {
    notestandin("playerleave", id, reason, send, text);
}

} // namespace fw
