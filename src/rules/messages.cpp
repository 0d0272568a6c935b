/*
 * Packs the arguments into wire structs and returns the encoded message for the caller to send;
 * the client requests carry no player id.
 */
#include "rules/messages.h"

#include "rules/bomb.h"
#include "wire/messages.h"

namespace fw {

std::string processmessage(int id, int kind, int tilex, int tiley, int itemid, int countdown) {
    std::string m = wire::write(wire::process{id, kind});
    // Appends to the bytes already in m; for any other kind the tile, item id and countdown
    // arguments are ignored.
    if (kind == process_planted) wire::write(m, wire::processplant{tilex, tiley, itemid, countdown});
    return m;
}

std::string processrequest(int kind) {
    return wire::write(wire::processask{kind});
}

std::string chatmessage(int sender, int kind, const std::string& text) {
    return wire::write(wire::chat{sender, kind, text});
}

std::string chatrequest(int kind, const std::string& text) {
    return wire::write(wire::chatask{kind, text});
}

} // namespace fw
