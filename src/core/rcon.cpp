/*
 * Counts wrong remote-control passwords per address in a list searched from the front, and holds
 * the client's login globals. addfail and checkfail share one limit: addfail stays quiet at the
 * count that equals it, because checkfail prints the final warning there. Ignored attempts are
 * counted as well, so the count then moves past the limit and later refusals are silent.
 */
#include "core/rcon.h"

#include "base/reset.h"
#include "base/color.h"
#include "core/conlog.h"
#include "core/settings.h"
#include "base/text.h"
#include "platform/sock.h"

#include <algorithm>

namespace fw {

std::string rcon_password;
int rconpwok;
std::string rconpwsent;
std::vector<Trconfail> rconfaillist;

namespace {


Trconfail* findfail(uint32_t ip) {
    for (Trconfail& f : rconfaillist) {
        if (f.ip == ip) return &f;
    }
    return nullptr;
}

} // namespace

void Trconfail::addfail(uint32_t ip) {
    Trconfail* f = findfail(ip);
    if (f == nullptr) {
        rconfaillist.push_back(Trconfail{ip, 1});
        return;
    }
    // The cap also ends the warnings: 100000 is not in warnat, so a count held there prints
    // nothing.
    if (f->attempts < 100000) ++f->attempts;
    if (f->attempts == cfg::mp_maxrconfails) return;
    static const int warnat[] = {5, 10, 50, 100, 1000, 5000, 10000};
    if (std::find(std::begin(warnat), std::end(warnat), f->attempts) != std::end(warnat)) {
        conmsg(color_red + "WARNING: " + itos(f->attempts) + " failed RCon attempts from " + sock::iptext(ip) +
               " (maybe a brutefore attack)");
    }
}

int Trconfail::checkfail(uint32_t ip) {
    if (cfg::mp_maxrconfails == 0) return 1;
    const Trconfail* f = findfail(ip);
    if (f == nullptr) return 1;
    if (f->attempts < cfg::mp_maxrconfails) return 1;
    // With a limit of 5, the sixth attempt finds the count at 5 and prints this; addfail then
    // makes it 6, so the seventh is refused silently.
    if (f->attempts == cfg::mp_maxrconfails) {
        conmsg(color_red + "WARNING: Too many failed RCon attempts (" + itos(cfg::mp_maxrconfails) + ") from " +
               sock::iptext(ip) + "!");
        conmsg(color_red + "WARNING: All following RCon attempts from " + sock::iptext(ip) +
               " will be ignored (mp_maxrconfails)");
    }
    return 0;
}

void Trconfail::freefails(uint32_t ip) {
    auto it = std::find_if(rconfaillist.begin(), rconfaillist.end(),
                           [&](const Trconfail& f) { return f.ip == ip; });
    if (it != rconfaillist.end()) rconfaillist.erase(it);
}

void resetrcon() {
    clearvalues(rcon_password, rconpwok, rconpwsent, rconfaillist);
}
const resetat registeredrcon(resetstage::console, resetrcon);

} // namespace fw
