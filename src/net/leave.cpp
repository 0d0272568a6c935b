#include "net/leave.h"

#include "base/standins.h"
#include "game/player.h"

namespace fw {

// Stand-in: tells the player and everybody else why he leaves, runs the
// hook "leave", drops his items, closes his connection and frees his record
// (src/net/leave.cpp). This one notes the call and frees the record, as the
// real one ends, so that callers meet the player's going.
void playerleave(int id, int reason, int send, const std::string& text) {
    notestandin("playerleave", id, reason, send, text);
    Tpl::free(id);
}

} // namespace fw
