#include "net/usercheck.h"

#include "base/color.h"
#include "base/reset.h"
#include "base/state.h"
#include "base/text.h"
#include "core/conlog.h"
#include "core/settings.h"
#include "core/svsettings.h"
#include "game/player.h"
#include "net/join.h"
#include "net/netstate.h"
#include "net/onlinelinks.h"
#include "net/recvcheck.h"
#include "net/udpcon.h"

#include <algorithm>

namespace fw {

std::vector<Tvorx_ureq> vorxureqlist;

namespace {

// The step-2 answers of a check: not a registered user, timed out.
constexpr int join_vorxonly = 2;
constexpr int join_timeout = 7;


// The player admitted at once at the check's address and port, if any.
Tpl* admitted(const Tvorx_ureq& r) {
    return Tpl::get(playerbyaddress(r.ip, r.port));
}

// The claimed id was denied, or never confirmed, for a client that waits:
// a server that insists on an id refuses it (with `code`), one that only
// checks admits it without the id.
void withoutid(const Tvorx_ureq& r, int code) {
    if (cfg::sv_vorxonly[1] == 1) {
        refusejoin(r, code);
        return;
    }
    std::string line = color_red;
    line.append("V.O.R.X.: ").append(oneline(r.name)).append(" is NOT using V.O.R.X. ID #");
    line.append(itos(r.userid)).append("!");
    conmsg2(line);
    Tvorx_ureq plain = r;
    plain.userid = 0;
    admitjoin(plain);
}

// A check that got no answer in time.
void timedout(const Tvorx_ureq& r) {
    conmsg(color_red + "V.O.R.X.: Can't validate player '" + oneline(r.name) + "' (timeout)");
    if (!r.con() || admitted(r) != nullptr) return;
    withoutid(r, join_timeout);
}

} // namespace

std::shared_ptr<Tudp_con> Tvorx_ureq::con() const {
    std::shared_ptr<Tudp_con> c = Tudp_con::Get(ip, port, 0);
    if (!c || c->freed || c->failed) return nullptr;
    return c;
}

void Tvorx_ureq::add(uint32_t ip, uint16_t port, int userid, const std::string& name, const std::string& spray,
                     int joinmode) {
    Tvorx_ureq* check = nullptr;
    for (Tvorx_ureq& r : vorxureqlist)
        if (r.ip == ip && r.port == port) check = &r;
    if (check == nullptr) {
        // Past the bound the oldest check ends as one that timed out.
        if (vorxureqlist.size() >= vorxureqmax) {
            const Tvorx_ureq oldest = vorxureqlist.front();
            vorxureqlist.erase(vorxureqlist.begin());
            timedout(oldest);
        }
        check = &vorxureqlist.emplace_back();
    }
    *check = Tvorx_ureq{ip, port, userid, name, spray, joinmode, 0};
}

void Tvorx_ureq::update() {
    if (!udpstream) return;
    // A copy: ending a check may admit or refuse a join, and nothing of that
    // may disturb the pass.
    const std::vector<Tvorx_ureq> pass = vorxureqlist;
    for (const Tvorx_ureq& entry : pass) {
        auto it = std::find_if(vorxureqlist.begin(), vorxureqlist.end(), [&](const Tvorx_ureq& r) {
            return r.ip == entry.ip && r.port == entry.port;
        });
        if (it == vorxureqlist.end()) continue;
        const std::shared_ptr<Tudp_con> con = it->con();
        // Its client left: the check ends without a word.
        if (!con) {
            vorxureqlist.erase(it);
            continue;
        }
        con->timeout = 0;
        it->attempts += 1;
        if (it->attempts < vorxureqpasses) {
            if (onlinelinks.checkuser) onlinelinks.checkuser(it->ip, it->userid);
            continue;
        }
        const Tvorx_ureq ended = *it;
        vorxureqlist.erase(it);
        timedout(ended);
    }
}

void Tvorx_ureq::getanswer(uint32_t ip, int userid) {
    const auto it =
        std::find_if(vorxureqlist.begin(), vorxureqlist.end(), [&](const Tvorx_ureq& r) { return r.ip == ip; });
    if (it == vorxureqlist.end()) return;
    const Tvorx_ureq check = *it;
    vorxureqlist.erase(it);
    if (!check.con()) return;
    Tpl* p = admitted(check);
    if (userid == 0 || userid != check.userid) {
        if (p == nullptr) {
            withoutid(check, join_vorxonly);
            return;
        }
        std::string line = color_red;
        line.append("V.O.R.X.: ").append(p->name).append(" is NOT using V.O.R.X. ID #");
        line.append(itos(p->vorxid)).append("!");
        conmsg2(line);
        p->vorxid = 0;
        p->vorxconfirmed = 0;
        p->userstats.reset();
        return;
    }
    admitjoin(check);
}

void resetusercheck() {
    clearvalues(vorxureqlist);
}
const resetat registeredusercheck(resetstage::console, resetusercheck);

} // namespace fw
