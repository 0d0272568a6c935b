// Remote control as the console sees it: the client's password and login
// state, and the host's count of wrong passwords per sender address.
//
// Trconfail keeps one record per IPv4 address (the port is not part of the
// key). The host's handlers ask checkfail before they look at a password,
// call addfail for a wrong one and for every attempt they ignore, and
// freefails after a remote command ran with the right password. Once an
// address has failed mp_maxrconfails times, its attempts are ignored.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace fw {

// The client's remote-control password (rcon_password), whether the server
// confirmed it, and the password last sent for confirmation.
extern std::string rcon_password;
extern int rconpwok;
extern std::string rconpwsent;

struct Trconfail {
    uint32_t ip = 0;
    int attempts = 0; // 1 to 100000

    // Counts one failed attempt from `ip`, warning at 5, 10, 50, 100, 1000,
    // 5000 and 10000 failures.
    static void addfail(uint32_t ip);
    // 1 when `ip` may try, 0 when its attempts are to be ignored.
    static int checkfail(uint32_t ip);
    // Forgets the record of `ip`.
    static void freefails(uint32_t ip);
};
extern std::vector<Trconfail> rconfaillist; // in the order of first failure

// No password and no failures recorded, as at program start.
void resetrcon();

} // namespace fw
