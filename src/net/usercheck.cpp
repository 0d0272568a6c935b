#include "net/usercheck.h"

#include "base/reset.h"
#include "net/udpcon.h"

namespace fw {

std::vector<Tvorx_ureq> vorxureqlist;

// Stand-in: the online network's client also asks its master server about
// the queued check and drops it after its time-out (src/online/vorx.cpp).
// Until it does, the check stays queued.
void Tvorx_ureq::add(uint32_t ip, uint16_t port, int userid, const std::string& name, const std::string& spray,
                     int joinmode, std::shared_ptr<Tudp_con> con) {
    Tvorx_ureq* check = nullptr;
    for (Tvorx_ureq& r : vorxureqlist)
        if (r.ip == ip && r.port == port) check = &r;
    if (check == nullptr) check = &vorxureqlist.emplace_back();
    *check = Tvorx_ureq{ip, port, userid, name, spray, joinmode, std::move(con), 0};
}

void resetusercheck() {
    clearvalues(vorxureqlist);
}
const resetat registeredusercheck(resetstage::console, resetusercheck);

} // namespace fw
