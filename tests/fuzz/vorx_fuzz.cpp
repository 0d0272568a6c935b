// The online client's readers of the master's answers: the dispatch of both
// receive loops, every reader of a list or record behind it, and the
// start-up's readers of the version and the news.
//
// An input is a setup byte and then packets, each a length byte and that
// many bytes, read as the receive loops read a packet from the master: an
// id, its message, the next id, until the dispatch ends the packet. The
// setup byte's bits: 0 the game's loop (else the menu's), 1 hosting, 2
// logged in, 3 checks of joining players waiting, 4 the packets go to the
// start-up's readers instead, 5 the friends list loaded, 6 nothing asked
// (else each answer comes to a request of its kind). After each input
// what the readers keep must stay within its bounds.
#include "app/reset.h"
#include "base/state.h"
#include "core/settings.h"
#include "core/svsettings.h"
#include "net/netstate.h"
#include "net/udpcon.h"
#include "net/usercheck.h"
#include "online/friendslist.h"
#include "online/masterreply.h"
#include "online/vorx.h"
#include "platform/sock.h"
#include "platform/sys.h"
#include "wire/packet.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

[[noreturn]] void fail(const std::string& what) {
    // stdout: the libFuzzer run closes the target's stderr.
    std::printf("vorx_fuzz: %s\n", what.c_str());
    std::fflush(stdout);
    std::abort();
}

void check(const fw::Tudp_p& p) {
    using namespace fw;
    if (p.readpos > p.size()) fail("read past the packet");
    if (friendslist.list.size() > friendsmax) fail("friends list past its bound");
    if (vorxureqlist.size() > vorxureqmax) fail("checks past their bound");
    for (char c : vorxnewsstamp)
        if (static_cast<unsigned char>(c) < 32) fail("a control byte in the news stamp");
}

} // namespace

int vorxfuzzinput(const uint8_t* data, size_t size) {
    using namespace fw;
    static std::string folder;
    if (folder.empty()) {
        const char* tmp = std::getenv("TMPDIR");
        folder = std::string(tmp != nullptr && *tmp != 0 ? tmp : "/tmp");
    }
    // Nothing of one input reaches the next.
    resetusercheck();
    friendslist.clear();
    udpclose(0);
    resetvorx();
    sysfolder = folder + "/vorx_fuzz_missing";
    sys::test_setclock(500000);
    clockms = 500000;
    const int setup = size == 0 ? 0 : data[0];
    const int menu = (setup & 1) != 0 ? 0 : 1;
    gamestate = menu == 1 ? gs_menu : gs_game;
    hosting = (setup & 2) != 0 ? 1 : 0;
    vorxip = sock::loopback;
    vorxport = 47000;
    cfg::mp_natholepunching = 1;
    cfg::sv_vorxonly[1] = 1;
    if ((setup & 4) != 0) {
        vorxstate = 1;
        vorxuserid = 5;
    }
    if ((setup & 8) != 0)
        for (uint32_t k = 0; k < 4; ++k) Tvorx_ureq::add(sock::loopback + k % 2, uint16_t(45000 + k), 7, "x", "", 0);
    if ((setup & 32) != 0) friendslist.loaded = 1;
    const bool startup = (setup & 16) != 0;
    const bool asked = (setup & 64) == 0;
    int phase = 0;
    size_t at = 1;
    while (at < size) {
        const size_t len = data[at++];
        const size_t take = len < size - at ? len : size - at;
        auto p = Tudp_p::Create();
        p->append(std::string(reinterpret_cast<const char*>(data + at), take));
        at += take;
        udppacket = p;
        while (p->readpos < p->size() && udppacket == p) {
            const int id = p->rbyte();
            if (startup) {
                if (phase >= 5) break;
                const int next = vorxstartanswer(id, phase);
                if (next < 0) break;
                phase = next;
                continue;
            }
            if (asked) masterasked(id);
            const int result = masterreply(id, menu);
            check(*p);
            if (result != 0) break;
        }
        check(*p);
    }
    udppacket.reset();
    return 0;
}

#ifdef FW_FUZZ_ENTRY
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return vorxfuzzinput(data, size);
}
#endif
