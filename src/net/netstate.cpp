/*
 * Holds the values that describe the current session and puts them back to their starting state
 * through one function, which the object at the end registers for the console reset stage, so a
 * value added here must be added to that function too.
 */
#include "net/netstate.h"

#include "base/reset.h"

namespace fw {

uint32_t serverip;
int serverport = defaultserverport;
std::string joinpassword;
uint32_t lastserverip;
int lastserverport;
std::string lastjoinpassword;
int joinmode;
std::string lastjoinedmap;
std::string servername;
std::string maphash;
std::vector<std::string> serverinfolines;
int pingcounter;
int pinglistcounter;
Ttimer mapchangetimer;
std::string mapchangeto;
Ttimer leavetimer;
uint32_t publicrcontargetip;
int publicrcontargetport;
uint32_t vorxip;
int vorxport;

void resetnetstate() {
    clearvalues(serverip, joinpassword, lastserverip, lastserverport, lastjoinpassword, joinmode, lastjoinedmap,
                servername, maphash, serverinfolines, pingcounter, pinglistcounter, mapchangetimer, mapchangeto,
                leavetimer, publicrcontargetip, publicrcontargetport, vorxip, vorxport);
    // Set apart from the cleared values because its starting value is not zero.
    serverport = defaultserverport;
}
const resetat registerednetstate(resetstage::console, resetnetstate);

} // namespace fw
