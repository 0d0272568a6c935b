/*
 * Looks for servers on the local network. While lanfound is 0, lanbroadcast counts second ticks
 * and, when the count runs out, restarts the session of every listed connection and sends one
 * query packet to each target it gets a connection for. It notes the frame clock, from which
 * lanpending tells whether answers may still be expected. Tests can replace the broadcast address
 * with targets of their own.
 */
#include "net/lan.h"

#include "base/framestate.h"
#include "base/reset.h"
#include "base/state.h"
#include "base/text.h"
#include "base/timer.h"
#include "net/netstate.h"
#include "net/udpcon.h"
#include "platform/sock.h"
#include "platform/sys.h"
#include "wire/ids.h"
#include "wire/messages.h"
#include "wire/packet.h"

#include <utility>
#include <vector>

namespace fw {

int lanfound;
int lancountdown;

namespace {

constexpr int querygap = 5; // seconds between queries

int queried;         // 1 once a query went out
int32_t querytime;   // the frame clock when it went out
uint32_t targetip;   // test seam
int targetport;
std::vector<std::pair<uint32_t, int>> moretargets; // test seam: asked beside the target

// The subnet's broadcast address as this machine sees it.
uint32_t broadcastaddress() {
    TAdapterInfo info;
    const int has = TNetwork::GetAdapterInfo(info);
    std::string host;
    // Only without a usable adapter netmask is the host's own address needed; otherwise host stays
    // empty and is not looked at.
    if (has != 1 || info.Netmask == 0) {
        const uint32_t ip = TNetwork::GetHostIP(sock::localname());
        if (ip != 0) host = TNetwork::StringIP(ip);
    }
    return lanbroadcastaddress(has, info, host);
}

} // namespace

uint32_t lanbroadcastaddress(int hasadapter, const TAdapterInfo& adapter, const std::string& hostip) {
    if (hasadapter == 1 && adapter.Netmask != 0) return adapter.Broadcast;
    const size_t dot = hostip.rfind('.');
    if (dot != std::string::npos) {
        uint32_t ip = 0;
        if (sock::parseip(left(hostip, static_cast<int>(dot) + 1) + "255", ip)) return ip;
    }
    return 0xC0A800FF; // 192.168.0.255
}

int lanbroadcast() {
    if (secondtick == 0 || lanfound != 0) return 0;
    // Starting from 0 this gives -1, so the first tick queries at once; from 5 the next query
    // comes on the fifth tick.
    --lancountdown;
    if (lancountdown > 0) return 0;
    lancountdown = querygap;
    if (!udpstream) return 0;

    const uint32_t ip = targetip != 0 ? targetip : broadcastaddress();
    const int port = targetip != 0 && targetport != 0 ? targetport : defaultserverport;

    // The query starts a new session with whoever answers, and every
    // connection takes the same number so that the numbering stays in step.
    const int session = (sys::millisecs() / 100) & 0xFFFF;
    // Pointers are gathered first so that no connection is reset while the list is being walked.
    std::vector<Tudp_con*> cons;
    udpconlist.each([&](Tudp_con& c) { cons.push_back(&c); });
    for (Tudp_con* c : cons) c->reset(session, 0);

    std::vector<std::pair<uint32_t, int>> asked = {{ip, port}};
    if (targetip != 0) asked.insert(asked.end(), moretargets.begin(), moretargets.end());
    for (const auto& target : asked) {
        const auto con = Tudp_con::Get(target.first, static_cast<uint16_t>(target.second), 1);
        if (!con) continue;
        const udppacketptr p = con->Createpacket(0, 0);
        p->wsys(udp_sessionreset, session);
        p->append(wire::write(wire::infoask{wire::info_lan}));
        p->append(wire::write(wire::infobuild{wire::thisbuild}));
    }
    queried = 1;
    querytime = clockms;
    return 0;
}

int lanpending() {
    if (queried != 1) return 0;
    const int32_t since = clocksub(clockms, querytime);
    // An age equal to the window is already too late, and a negative one does not count.
    return since >= 0 && since < lananswerwindow ? 1 : 0;
}

void test_lantarget(uint32_t ip, int port) {
    targetip = ip;
    targetport = port;
    // Extra targets must be added after this call, which drops them.
    moretargets.clear();
}

void test_lanalsoasks(uint32_t ip, int port) {
    moretargets.emplace_back(ip, port);
}

void resetlan() {
    clearvalues(lanfound, lancountdown, queried, querytime, targetip, targetport, moretargets);
}
const resetat registeredlan(resetstage::console, resetlan);

} // namespace fw
