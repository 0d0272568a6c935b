/*
 * Reads remote-control output one line per call, with remotelistmode carrying the state between
 * calls: the exact header opens a list, later lines update players already in playerlist, and the
 * first line that does not fit closes it.
 */
#include "game/remotelist.h"

#include "base/reset.h"
#include "base/color.h"
#include "base/text.h"
#include "game/player.h"
#include "platform/sock.h"

#include <vector>

namespace fw {

int remotelistmode;

void Tconhandleremote::handle(const std::string& line) {
    if (line == "----- List of Players -----") {
        remotelistmode = 1;
        return;
    }
    // The header also begins with five dashes, so it must be matched before this test.
    if (left(line, 5) == "-----") {
        remotelistmode = 0;
        return;
    }
    if (remotelistmode != 1) return;
    if (line.empty() || line[0] != colorchar || instr(line, ",") == 0 || instr(line, "#") == 0) {
        remotelistmode = 0;
        return;
    }
    std::vector<std::string> pieces = split(line, ",");
    const int id = toint(mid(pieces[0], 12));
    Tpl* player = playerlist.get(id);
    if (player == nullptr) return;
    for (size_t i = 1; i < pieces.size(); ++i) {
        const std::string& piece = pieces[i];
        if (left(piece, 4) == " IP ") {
            std::vector<std::string> parts = split(trim(mid(piece, 5)), ":");
            // Without exactly one colon, address and port both keep their old values; an
            // unreadable address becomes 0.
            if (parts.size() == 2) {
                uint32_t ip = 0;
                if (!sock::parseip(parts[0], ip)) ip = 0;
                player->ip = ip;
                // Keeps the low 16 bits, so 65537 becomes 1.
                player->port = static_cast<uint16_t>(static_cast<uint32_t>(toint(parts[1])) & 0xFFFF);
            }
        } else if (left(piece, 7) == " VORX #") {
            player->vorxid = toint(mid(piece, 8));
        }
    }
}

void resetremotelist() {
    clearvalues(remotelistmode);
}
const resetat registeredremotelist(resetstage::console, resetremotelist);

} // namespace fw
