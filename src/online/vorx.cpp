#include "online/vorx.h"

#include "base/framestate.h"
#include "base/reset.h"
#include "base/standins.h"

#include <algorithm>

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
// clears the login state (src/online/vorx.cpp). The program never logs in
// yet. This one notes the call.
void vorxlogout() {
    notestandin("vorxlogout");
}

int vorxneedupdate;
int vorxunread;
int vorxlistreceived;
int vorxlistcountdown;

// Stand-in: fills the update window with the offered version's text and
// opens it (src/online/vorx.cpp). This one notes the call.
void showversion() {
    notestandin("showversion");
}

// Stand-in: registers the hosting server on the online network and renews
// its entry when the countdown runs out; with flag 1 sends the entry request
// at once (src/online/vorx.cpp).
void vorxserver(int) {}
// Stand-in: logs in again at the next second when name and password are set
// and the login dropped, and sends the keep-alive of a login
// (src/online/vorx.cpp).
void vorxlogin() {}

void vorxloginnow() {
    const int tick = secondtick;
    const int countdown = vorxcountdown;
    secondtick = 1;
    vorxcountdown = 0;
    vorxlogin();
    secondtick = tick;
    vorxcountdown = countdown;
}

int masterseen;
int serverlisted;
int serverlistcountdown;

// Stand-in: reads the master server's verdict on a joining user and admits
// or refuses the join waiting for it (src/online/vorx.cpp).
void vorxrecvuser() {
    notestandin("vorxrecvuser");
}
// Stand-in: reads the users logged in behind an address and checks the
// joined players against them (src/online/vorx.cpp).
void vorxrecvipusers() {
    notestandin("vorxrecvipusers");
}
// Stand-in: reads the states of the account's friends for the friends list
// (src/online/vorx.cpp).
void vorxrecvstate() {
    notestandin("vorxrecvstate");
}
// Stand-in: reads the address of a peer behind a router and sends it the
// datagram that opens the way (src/online/vorx.cpp).
void vorxholepunch() {
    notestandin("vorxholepunch");
}
// Stand-in: reads a page of the online server list into the browser
// (src/online/vorx.cpp).
void vorxrecvlist() {
    notestandin("vorxrecvlist");
}
// Stand-in: keeps the name of a user id for the lists that show it
// (src/online/vorx.cpp).
void Tvorx_clientname::add(int id, const std::string& name) {
    notestandin("Tvorx_clientname.add", id, name);
}

std::function<int(const Tvorx_ureq& check)> vorxconfirm;

void test_vorxanswer(uint32_t ip, int userid) {
    const auto it = std::find_if(vorxureqlist.begin(), vorxureqlist.end(),
                                 [&](const Tvorx_ureq& r) { return r.ip == ip; });
    if (it == vorxureqlist.end()) return;
    const Tvorx_ureq check = *it;
    vorxureqlist.erase(it);
    if (userid != 0 && userid == check.userid && vorxconfirm) vorxconfirm(check);
}

void resetvorx() {
    clearvalues(vorxstate, vorxcountdown, vorxuserid, vorxloginname, vorxloginpw, vorxloggedinname, masterseen,
                serverlisted, serverlistcountdown, vorxconfirm, vorxneedupdate,
                vorxunread, vorxlistreceived, vorxlistcountdown);
}
const resetat registeredvorx(resetstage::console, resetvorx);

} // namespace fw
