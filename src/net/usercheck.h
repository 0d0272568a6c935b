// The joins that wait for the online network's word on a claimed user id.
//
// A client that joins with a user id of the online network is checked
// there: the host queues the check here, the online network's client asks
// its master server about the queued checks and, once it confirmed one,
// hands it back to the join (online/vorx.h's `vorxconfirm`).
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
    std::shared_ptr<Tudp_con> con; // its connection
    int attempts = 0;     // requests made so far

    // Queues the check of a joining client's claimed id, or renews the one
    // of the same address and port.
    static void add(uint32_t ip, uint16_t port, int userid, const std::string& name, const std::string& spray,
                    int joinmode, std::shared_ptr<Tudp_con> con);
};
// The checks waiting for an answer, in the order they were queued.
extern std::vector<Tvorx_ureq> vorxureqlist;

// No check waiting, as at program start.
void resetusercheck();

} // namespace fw
