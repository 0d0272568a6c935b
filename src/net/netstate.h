// Where this program plays and the state of its sessions: the server's
// address on a client, the host's announced name and map checksum, the
// timers of a map change and of leaving, the ping counters.
#pragma once

#include "base/timer.h"

#include <cstdint>
#include <string>
#include <vector>

namespace fw {

// The port a server listens on and a client joins when none is named.
constexpr int defaultserverport = 36963;

// On a client the server played on or being joined (0 none); on a host 0
// and the host's own port. A reconnect goes back to the last values connect
// took, with the join password it used.
extern uint32_t serverip;
extern int serverport;
extern std::string joinpassword;
extern uint32_t lastserverip;
extern int lastserverport;
extern std::string lastjoinpassword;
// How the next join treats a map that differs from the server's, as the join
// dialog's choice after "map differs" set it: 0 refuse, 1 load a temporary
// copy ("maps/temp.map"), 2 overwrite the map. The map of the last join that
// loaded one.
extern int joinmode;
extern std::string lastjoinedmap;

// The host's display name (sv_name in force) and the checksum text of the
// served map file, empty when the file is missing.
extern std::string servername;
extern std::string maphash;
// The host's server information text (the lines of serverinfo.txt read at
// the server start), sent to every client that joins.
extern std::vector<std::string> serverinfolines;

// Seconds since the host last sent the in-game ping and the ping list.
extern int pingcounter;
extern int pinglistcounter;

// The map change under way: when it started and, on the host, the map.
extern Ttimer mapchangetimer;
extern std::string mapchangeto;
// When the local player began to leave the game.
extern Ttimer leavetimer;

// The server that the last public remote command went to: its answers (240,
// 242) are taken from that address as from the server.
extern uint32_t publicrcontargetip;
extern int publicrcontargetport;

// The online network's master server (0 before it is known): the receive
// loops hand its messages to the online services (`masterreplies`).
extern uint32_t vorxip;
extern int vorxport;

// Every value as at program start.
void resetnetstate();

} // namespace fw
