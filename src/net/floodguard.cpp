#include "net/floodguard.h"

#include "base/color.h"
#include "base/reset.h"
#include "base/state.h"
#include "base/text.h"
#include "base/timer.h"
#include "core/conlog.h"
#include "core/settings.h"
#include "net/network.h"
#include "net/udpcon.h"

namespace fw {

std::unordered_map<uint64_t, Tfloodguard> floodguards;
std::unordered_map<uint32_t, Tfloodguard> ifloodguards;
std::unordered_map<std::string, Tnamedguard> namedguards;
std::unordered_map<uint32_t, Tfloodvio> floodvios;
int32_t floodpruned;

namespace {

// Violations that get an address ignored, and for how long (seconds).
constexpr int violationlimit = 5;
constexpr int ignoreseconds = 600;
// How often records are pruned, and how long an address's violations below
// the limit are remembered (ms).
constexpr int32_t pruneevery = 1000;
constexpr int32_t violationmemory = ignoreseconds * 1000;

// The milliseconds since `stamp`, as a magnitude: a stamp in the future (the
// clock was set back, or wrapped past it) counts as far from now just as one
// in the past does.
int64_t sincemag(int32_t stamp) {
    int64_t d = clocksub(clockms, stamp);
    return d < 0 ? -d : d;
}

bool windowpassed(const Tfloodguard& g) {
    return sincemag(g.stamp) > g.frame;
}

// The named record's burst has ended: its last request lies more than its
// duration in the past, or in the future.
bool burstended(const Tnamedguard& g) {
    int32_t d = clocksub(clockms, g.stamp);
    return d < 0 || d > g.duration;
}

template <class Map, class Pred> void pruneif(Map& map, Pred done) {
    for (auto i = map.begin(); i != map.end();)
        i = done(i->second) ? map.erase(i) : std::next(i);
}

// Drops every record that no answer depends on any more, at most about once
// a second, so the walk costs little however many records there are.
void prune() {
    int32_t since = clocksub(clockms, floodpruned);
    if (since >= 0 && since < pruneevery) return;
    floodpruned = clockms;
    pruneif(floodguards, windowpassed);
    pruneif(ifloodguards, windowpassed);
    pruneif(namedguards, burstended);
    pruneif(floodvios, [](const Tfloodvio& v) {
        return v.count < violationlimit && sincemag(v.last) > violationmemory;
    });
}

bool ignoredaswhole(uint32_t ip) {
    return Tudp_ignore::check(ip, 0) == 0;
}

// A refused message: the warning (while debugging) and a violation, unless
// the address is ignored already.
void refuse(uint32_t ip, const std::string& warning) {
    if (ignoredaswhole(ip)) return;
    if (cfg::debug == 1) conmsg(warning);
    Tfloodvio::add(ip);
}

// Both window guards on the record under `key`: 1 to handle the message; 0
// (with the warning `warning` gives while debugging, and a violation) when
// it is over the limit of its window.
template <class Map, class Warning>
int windowguard(Map& map, typename Map::key_type key, uint32_t ip, uint8_t id, uint8_t msg, uint8_t max,
                uint16_t window, Warning warning) {
    if (cfg::mp_floodprot != 1) return 1;
    prune();
    auto [i, isnew] = map.try_emplace(key);
    Tfloodguard& g = i->second;
    g.ip = ip;
    g.id = id;
    g.msg = msg;
    if (isnew || windowpassed(g)) {
        g.count = 1;
        g.stamp = clockms;
        if (isnew) g.frame = window;
        return 1;
    }
    if (g.count < 255) ++g.count;
    if (g.count <= max) return 1;
    refuse(ip, warning());
    return 0;
}

} // namespace

void Tfloodvio::add(uint32_t ip) {
    prune();
    auto [i, isnew] = floodvios.try_emplace(ip);
    Tfloodvio& v = i->second;
    v.ip = ip;
    v.last = clockms;
    if (isnew) {
        v.count = 1;
        return;
    }
    if (v.count < INT32_MAX) ++v.count;
    if (v.count >= violationlimit && !ignoredaswhole(ip)) {
        conmsg(color_red + "SECURITY WARNING: " + TNetwork::StringIP(ip) +
               " seems to be a hacker (flooding). Ignoring all future packets (10 min).");
        Tudp_ignore::add(ip, 0, ignoreseconds);
    }
}

int Tfloodguard::guard(uint32_t ip, uint8_t msg, uint8_t max, uint16_t window) {
    return windowguard(floodguards, (static_cast<uint64_t>(ip) << 8) | msg, ip, 0, msg, max, window, [&] {
        return color_red + "FLOOD WARNING (EXT): " + TNetwork::StringIP(ip) + " seems to flood msg ID " +
               itos(msg) + ".";
    });
}

int Tfloodguard::iguard(uint8_t playerid, uint32_t ip, uint8_t msg, uint8_t max, uint16_t window) {
    return windowguard(ifloodguards, (static_cast<uint32_t>(playerid) << 8) | msg, ip, playerid, msg, max, window,
                       [&] {
                           return color_red + "FLOOD WARNING (INT): " + TNetwork::StringIP(ip) + " (" +
                                  itos(playerid) + ") seems To flood msg ID " + itos(msg) + ".";
                       });
}

int Tnamedguard::guard(const std::string& name, uint32_t ip, int duration, int max) {
    prune();
    std::string key(4, '\0');
    for (int b = 0; b < 4; ++b) key[b] = static_cast<char>(ip >> (24 - 8 * b));
    key += name;
    auto [i, isnew] = namedguards.try_emplace(std::move(key));
    Tnamedguard& g = i->second;
    // A burst that has ended is as good as no record: the request starts a
    // new one.
    if (isnew || burstended(g)) {
        g.id = name;
        g.ip = ip;
        g.stamp = clockms;
        g.duration = duration;
        g.counter = 1;
        return 1;
    }
    g.stamp = clockms;
    if (g.counter < INT32_MAX) ++g.counter;
    if (g.counter < max) return 1;
    refuse(ip, color_red + "FLOOD WARNING: " + TNetwork::StringIP(ip) + " seems to flood msg type " + name +
                   " - ignoring.");
    return 0;
}

void unknownguard(Tudp_con& con) {
    if (hosting != 1 || cfg::mp_floodprot != 1 || con.muted) return;
    if (con.unknowns == 0 || sincemag(con.unknownsince) > unknownwindow) {
        con.unknowns = 1;
        con.unknownsince = clockms;
        return;
    }
    if (++con.unknowns <= unknownmax) return;
    con.muted = true;
    // A connection the program keeps (a player's) goes at once, with its
    // reason in the log; a stranger's stays muted until it idles out, so
    // that it cannot come back at once on a new connection.
    if (udpspare && !udpspare(con))
        con.fail("it sent more than " + itos(unknownmax) + " messages of unknown ids within " +
                 itos(unknownwindow / 1000) + " seconds");
    if (cfg::debug == 1)
        conmsg(color_red + "FLOOD WARNING (EXT): " + TNetwork::StringIP(con.ip) + ":" + itos(con.port) +
               " seems to flood unknown msg IDs. Ignoring its connection.");
}

void resetfloodguards() {
    clearvalues(floodguards, ifloodguards, namedguards, floodvios, floodpruned);
}
const resetat registeredfloodguards(resetstage::console, resetfloodguards);

} // namespace fw
