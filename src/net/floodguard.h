// Flood guards: how often a sender may repeat a message before the host stops
// handling it, and the violations that get a flooding address ignored.
//
// `guard` counts per address and message id, `iguard` per player id and
// message id, each in a fixed window that starts with the first message of
// the window; `Tnamedguard::guard` counts bursts of one request kind from one
// address, a burst ending once the requests pause longer than its duration.
// Every refusal counts a violation against the address; at the fifth the
// address is ignored on all ports for 10 minutes, and again at every later
// violation once that has run out.
//
// Records are kept in hash maps and pruned about once a second of the clock:
// a guard record once its window has passed (a passed window restarts with
// the next message anyway), a named record once its burst has paused longer
// than its duration, a violation record with fewer than five violations once
// none came for 10 minutes. So the memory a flood from many addresses takes
// is bounded by the addresses seen within one window, not by all ever seen.
// Times are `clockms`; windows and pauses are wrapping differences of it.
//
// Messages whose id has no handler are counted apart, per connection rather
// than per address (`unknownguard`): a damaged or hostile stream of them
// mutes only the connection it came on, so other peers behind the same
// address, such as a browser query or remote control from 127.0.0.1 after
// a burst of damaged datagrams, are still heard.
#pragma once

#include "wire/ids.h"

#include <cstdint>
#include <string>
#include <unordered_map>

namespace fw {

struct Tudp_con;

struct Tfloodvio {
    uint32_t ip = 0;
    int count = 0;   // violations so far
    int32_t last = 0; // clockms of the latest one

    // Counts one violation of the address.
    static void add(uint32_t ip);
};

// Which of a message's requests a limit is for: the whole message, or one
// of the kinds that a message limits apart.
enum class floodpart : uint8_t {
    whole,
    spraypaint, // 28 with a spot of paint
    spraylogo,  // 28 with a logo
    infolist,   // 251 asking for the player list, plain or detailed (the other kinds: whole)
    joinloaded, // 252's step saying the map is loaded (the others: whole)
    // The kinds of 251 that the bursts count apart.
    infoserver,     // the server's information, for a browser or the LAN search
    infoadditional, // the additional information
    infoplayers,    // the player list
    infodetails,    // the detailed player list
};

// How a limit counts: in a fixed window from the first message
// (`Tfloodguard`), or in bursts of one request kind that end once the
// requests pause longer than the window (`Tnamedguard`, whose records are
// kept by the row's name).
enum class floodcount : uint8_t { window, burst };

// A message's flood limit: at most `max` of it from one sender within a
// window of `window` ms; for a burst, a request is refused when it is the
// `max`-th in a row with less than `window` ms between neighbours.
struct Tfloodlimit {
    wire::msg msg;
    floodpart part;
    uint8_t max;
    uint16_t window;
    floodcount count = floodcount::window;
    const char* name = ""; // a burst's request kind, named in its warning
};

// The flood limits of every guarded message, by message id: each receive
// handler takes its limit from here (`floodlimit`), and a new guarded
// message adds its row. Joined players' requests are counted by player
// (`Tfloodguard::iguard`), the rest by address (`Tfloodguard::guard`).
inline constexpr Tfloodlimit floodlimits[] = {
    // A joined player's requests.
    {wire::msg::fire, floodpart::whole, 200, 3000},
    {wire::msg::attack2, floodpart::whole, 50, 3000},
    {wire::msg::selectweapon, floodpart::whole, 60, 3000},
    {wire::msg::reload, floodpart::whole, 30, 3000},
    {wire::msg::kill, floodpart::whole, 30, 3000},
    {wire::msg::team, floodpart::whole, 30, 3000},
    {wire::msg::buy, floodpart::whole, 50, 3000},
    {wire::msg::drop, floodpart::whole, 60, 3000},
    {wire::msg::use, floodpart::whole, 200, 3000},
    {wire::msg::projectile, floodpart::whole, 50, 3000},
    {wire::msg::spray, floodpart::spraypaint, 10, 5000},
    {wire::msg::spray, floodpart::spraylogo, 2, 5000},
    {wire::msg::process, floodpart::whole, 50, 3000},
    {wire::msg::build, floodpart::whole, 20, 3000},
    {wire::msg::respawnrequest, floodpart::whole, 100, 3000},
    {wire::msg::vote, floodpart::whole, 15, 5000},
    {wire::msg::portalfire, floodpart::whole, 50, 3000},
    {wire::msg::luamenu, floodpart::whole, 50, 3000},
    {wire::msg::changename, floodpart::whole, 30, 10000},
    {wire::msg::changemap, floodpart::whole, 20, 10000},
    {wire::msg::chat, floodpart::whole, 100, 5000},
    {wire::msg::ping, floodpart::whole, 100, 5000},
    {wire::msg::leave, floodpart::whole, 10, 10000},
    // By address: remote control, the server list's and browsers' questions
    // and the join's steps.
    {wire::msg::rconcheck, floodpart::whole, 50, 10000},
    {wire::msg::rcon, floodpart::whole, 20, 10000},
    {wire::msg::publicrcon, floodpart::whole, 20, 10000},
    {wire::msg::serverlistping, floodpart::whole, 30, 10000},
    {wire::msg::info, floodpart::whole, 60, 60000},
    {wire::msg::info, floodpart::infolist, 20, 60000},
    // The kinds of 251 in bursts, besides the address's window: the names
    // are those of the warnings.
    {wire::msg::info, floodpart::infoserver, 5, 500, floodcount::burst, "inforeq"},
    {wire::msg::info, floodpart::infoadditional, 1, 1500, floodcount::burst, "info-additional"},
    {wire::msg::info, floodpart::infoplayers, 1, 1500, floodcount::burst, "playerlist"},
    {wire::msg::info, floodpart::infodetails, 1, 1500, floodcount::burst, "playerlist-detailed"},
    {wire::msg::join, floodpart::whole, 60, 60000},
    {wire::msg::join, floodpart::joinloaded, 30, 60000},
};

// The window limit of message `m` (its kind `part`); a message without a
// row does not compile.
consteval Tfloodlimit floodlimit(wire::msg m, floodpart part = floodpart::whole) {
    for (const Tfloodlimit& l : floodlimits)
        if (l.msg == m && l.part == part && l.count == floodcount::window) return l;
    throw "a guarded message without a row in floodlimits";
}

// The burst limit of message `m`'s kind `part`, likewise.
consteval Tfloodlimit burstlimit(wire::msg m, floodpart part) {
    for (const Tfloodlimit& l : floodlimits)
        if (l.msg == m && l.part == part && l.count == floodcount::burst) return l;
    throw "a request kind without a burst row in floodlimits";
}

// One row per message, part and count, and a name for every burst and for
// no window: the lookups take the first, and a burst's records are kept by
// its name.
consteval bool floodrowsunique() {
    for (const Tfloodlimit& a : floodlimits) {
        int same = 0;
        for (const Tfloodlimit& b : floodlimits)
            if (a.msg == b.msg && a.part == b.part && a.count == b.count) ++same;
        if (same != 1) return false;
        if ((a.count == floodcount::burst) == (a.name[0] == '\0')) return false;
    }
    return true;
}
static_assert(floodrowsunique(),
              "two rows of floodlimits for one message, part and count, or a burst without a name");

struct Tfloodguard {
    uint32_t ip = 0;
    uint8_t id = 0;     // player id (iguard only)
    uint8_t msg = 0;    // message id
    uint8_t count = 0;  // messages in the current window, at most 255
    int32_t stamp = 0;  // clockms at the start of the window
    uint16_t frame = 0; // the window's length in ms, fixed when the record is made

    // 1 = handle the message from this address, 0 = refuse it.
    static int guard(uint32_t ip, uint8_t msg, uint8_t max, uint16_t window);
    // The same for a joined player, counted by player id; `ip` is the
    // address a violation is counted against.
    static int iguard(uint8_t playerid, uint32_t ip, uint8_t msg, uint8_t max, uint16_t window);
    // The same with the limit of a row of `floodlimits`.
    static int guard(uint32_t ip, const Tfloodlimit& limit) {
        return guard(ip, static_cast<uint8_t>(limit.msg), limit.max, limit.window);
    }
};

struct Tnamedguard {
    std::string id; // the request kind's name
    uint32_t ip = 0;
    int32_t stamp = 0; // clockms of the last request
    int duration = 0;  // ms
    int counter = 0;   // requests in the current burst

    // 1 = handle the request, 0 = refuse it. Counts whatever mp_floodprot says.
    static int guard(const std::string& name, uint32_t ip, int duration, int max);
    // The same with the limit of a burst row of `floodlimits`.
    static int guard(uint32_t ip, const Tfloodlimit& limit) {
        return guard(limit.name, ip, limit.window, limit.max);
    }
};

// On the host, counts a message without a handler against the connection it
// came on: 20 in a window of 10 seconds pass; the next one mutes the
// connection (`Tudp_con::muted`), so that nothing it sends is read any more
// and it idles out as a silent connection does; one that is not spare
// (`udpspare`: a player's) also fails, so the packet loop drops it at its
// next second with the reason in the log. No violation is counted against
// the address. Counts only while mp_floodprot is 1.
void unknownguard(Tudp_con& con);
constexpr int unknownmax = 20;
constexpr int32_t unknownwindow = 10000;

// The records, by address and message id, by player id and message id, by
// address and name, and by address.
extern std::unordered_map<uint64_t, Tfloodguard> floodguards;
extern std::unordered_map<uint32_t, Tfloodguard> ifloodguards;
extern std::unordered_map<std::string, Tnamedguard> namedguards;
extern std::unordered_map<uint32_t, Tfloodvio> floodvios;
// clockms of the last pruning.
extern int32_t floodpruned;

// Every record gone, as at program start.
void resetfloodguards();

} // namespace fw
