#include "online/vorx.h"

#include "base/reset.h"

namespace fw {

// Stand-in: starts the online-network client: the login with the saved
// account, blocking with time-outs (src/online/vorx.cpp). This one leaves the
// program offline.
void vorxstart() {}

int vorxstate;
int vorxcountdown;
int vorxuserid;
std::string vorxloginname;
std::string vorxloginpw;
std::string vorxloggedinname;

void vorxcredentials(const std::string& user, const std::string& password) {
    if (user == vorxloginname && password == vorxloginpw) return;
    vorxstate = 0;
    vorxcountdown = 0;
    vorxloggedinname.clear();
    vorxuserid = 0;
}

// Stand-in: tells the online network's server that the account logs out and
// clears the login state (src/online/vorx.cpp). The program never logs in yet.
void vorxlogout() {}

// Stand-in: registers the hosting server on the online network and renews
// its entry when the countdown runs out; with flag 1 sends the entry request
// at once (src/online/vorx.cpp).
void vorxserver(int) {}
// Stand-in: logs in again at the next second when name and password are set
// and the login dropped, and sends the keep-alive of a login
// (src/online/vorx.cpp).
void vorxlogin() {}

void resetvorx() {
    clearvalues(vorxstate, vorxcountdown, vorxuserid, vorxloginname, vorxloginpw, vorxloggedinname);
}

} // namespace fw
