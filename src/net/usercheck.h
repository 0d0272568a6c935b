// The joins that wait for the online network's word on a claimed user id.
//
// A client that joins with a user id of the online network is checked
// there: the host queues the check here, has the online services ask the
// master server once a second which user is logged in at the client's
// address (net/onlinelinks.h's `checkuser`, the master's message 13) and
// acts on the answer (`getanswer`): it admits
// the client waiting for it (net/join.h's `admitjoin`), refuses it, or
// confirms or clears the id of a player admitted at once.
//
// A check keeps the client's address and port, never its connection: the
// connection is looked up when it is needed, so a check whose client left
// ends without sending anything.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace fw {

struct Tudp_con;

// One joining client's claimed user id, waiting for the online network to
// say who is logged in at the client's address.
struct Tvorx_ureq {
    uint32_t ip = 0;
    uint16_t port = 0;
    int userid = 0;       // the id the client claims
    std::string name;     // the name it asked for
    std::string spray;    // its spray logo's name
    int joinmode = 0;     // its join mode
    int attempts = 0;     // validation passes made so far

    // The client's connection, null once it is gone.
    std::shared_ptr<Tudp_con> con() const;

    // Queues the check of a joining client's claimed id, or renews the one
    // of the same address and port. At most `vorxureqmax` checks wait: a new
    // one past them ends the oldest as if it had timed out.
    static void add(uint32_t ip, uint16_t port, int userid, const std::string& name, const std::string& spray,
                    int joinmode);
    // Once a second on a host: keeps each waiting client's connection from
    // idling out, asks the master server again, and ends a check at its
    // 15th pass (timed out).
    static void update();
    // The master server's answer: `userid` is logged in at `ip` (0 nobody).
    // Settles the first check of that address and drops it.
    static void getanswer(uint32_t ip, int userid);
};
// The checks waiting for an answer, in the order they were queued.
extern std::vector<Tvorx_ureq> vorxureqlist;
constexpr size_t vorxureqmax = 256;
// The pass at which a check without an answer times out.
constexpr int vorxureqpasses = 15;

// No check waiting, as at program start.
void resetusercheck();

} // namespace fw
