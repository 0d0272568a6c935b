// The host's checks of the positions that clients report.
//
// A client moves its own player and tells the host where it went; the host
// never takes that on trust. movecheck looks at where the report lands: off
// the map or in a wall it is refused, and a jump of more than 31 pixels is
// walked tile by tile through the short path search, so that the traps,
// triggers and teleports on the way act as if the player had walked there.
// antispeeder then applies the report within what the player's speed allows
// (with mp_trace) and watches for speed cheats (with mp_antispeeder): too
// many reports a second, too much distance a second, and reports that keep
// going farther than a frame allows. A cheat is banned for a while and
// removed.
//
// Reports come from the network: every coordinate may be NaN, infinite or far
// off the map, and is refused before it is used. Tile entries run hooks and
// traps that may free the player (or give his id to someone else), so the
// walk holds the record, looks the player up again after each tile and stops
// once he is gone, dead or moved elsewhere.
//
// Corrections go to the moving player alone, unreliably, at most every 2 s:
// the movement message 10 (running) or 11 (walking) with his id and the
// position the host has, as whole pixels in 16 bits.
#include "rules/movecheck.h"

#include "base/color.h"
#include "base/framestate.h"
#include "base/state.h"
#include "base/text.h"
#include "base/timer.h"
#include "core/conlog.h"
#include "core/settings.h"
#include "game/itemmedia.h"
#include "game/items.h"
#include "game/itemtable.h"
#include "game/localcontrol.h"
#include "game/player.h"
#include "net/ban.h"
#include "net/leave.h"
#include "net/network.h"
#include "net/sendto.h"
#include "rules/round.h"
#include "wire/notices.h"
#include "world/freeline.h"
#include "world/map.h"
#include "world/path.h"
#include "wire/ids.h"
#include "world/tiles.h"

#include <algorithm>
#include <cmath>

namespace fw {

namespace {

// The message ids of a running and a walking position.
constexpr int msg_posrun = wire::id(wire::msg::posrun), msg_poswalk = wire::id(wire::msg::poswalk);
// Reports farther than this on either axis are walked tile by tile.
constexpr float jumplimit = 31;
// The least time between two corrections of one player, and the time after
// which a report counts as the next frame's.
constexpr int correctionms = 2000, traceframems = 18;
// A frame's length in ms, and the frame overrun (ms a second) above which the
// host's own stalls would be held against the players.
constexpr int framems = 20, overrunlimit = 200;
// The one-second window: reports, and the distance factor (pixels a second
// per pixel a frame); past the limits for more than 4 (or 9 with a higher
// ping) seconds in a row a player is suspected.
constexpr int flowreports = 60;
constexpr double dpsframes = 55;
// What a cheat is allowed before the ban: pixels over the allowance summed
// over reports, and reports over it.
constexpr int toofastlimit = 30, toofastframeslimit = 50;

// The player's timer, made now when the record came without one.
Ttimer& timerof(std::shared_ptr<Ttimer>& t) {
    if (!t) t = Ttimer::set(0);
    return *t;
}

// The ms since the timer's time.
int32_t elapsed(std::shared_ptr<Ttimer>& t) {
    return clocksub(clockms, timerof(t).time);
}

bool finite(float x, float y) {
    return std::isfinite(x) && std::isfinite(y);
}

// Sends the player where the host has him, unless a correction went out
// less than 2 s ago or he has no connection.
void correct(Tpl& p, int msgid) {
    if (!p.con || elapsed(p.net_tracelr) <= correctionms) return;
    p.net_tracelr->reset(0);
    sendtoplayer(p.id, movemessage(msgid, p.id, pixelint(p.x), pixelint(p.y), 0), 0);
}

std::string who(const Tpl& p) {
    return p.name + " (ID: " + itos(p.id) + " VORX: " + itos(p.vorxid) +
           " ADDRESS: " + TNetwork::StringIP(p.ip) + ")";
}

// Bans the player for a while and removes him.
void banspeeder(Tpl& p, const std::string& line) {
    conmsg(color_red + line + who(p));
    Tban::tempban(p.ip, confirmedvorxid(p));
    playerleave(p.id, wire::leave_speedhack, 1, "");
}

// The ping's allowance for reports that arrive bunched.
double pingfactor(int ping) {
    if (ping <= 100) return 1.1;
    if (ping <= 200) return 1.2;
    if (ping <= 500) return 1.3;
    return 1.5;
}

// Whether a suspicion counter has run long enough for the player's ping.
bool suspected(int overflow, int ping) {
    return (overflow > 4 && ping < 200) || (overflow > 9 && ping < 250);
}

void countdown(int& counter) {
    if (counter > 0) --counter;
}

// The one-second window of reports and distance. False when the report is
// dropped (a suspicion of packet flow, or a ban).
bool secondwindow(Tpl& p, double d, double speed) {
    ++p.as_pps;
    p.as_dps += float(d);
    if (elapsed(p.as_timer) <= 999) return true;
    p.as_timer->reset(0);
    const int reports = p.as_pps;
    const double distance = p.as_dps;
    // The window is over whatever becomes of this report.
    p.as_pps = 0;
    p.as_dps = 0;
    if (frameoverrun[0] >= overrunlimit || frameoverrun[1] >= overrunlimit) return true;
    if (reports >= flowreports) {
        ++p.as_packetoverflow;
        if (suspected(p.as_packetoverflow, p.ping)) {
            conmsg(color_red + "MP_ANTISPEEDER: Speedhack suspicion (packet flow) @ " + who(p));
            p.as_packetoverflow = 0;
            return false;
        }
    } else {
        countdown(p.as_packetoverflow);
    }
    if (distance > speed * 1.2 * dpsframes) {
        ++p.as_speedoverflow;
        if (suspected(p.as_speedoverflow, p.ping)) {
            banspeeder(p, "MP_ANTISPEEDER: Speedhack detected (dist) @ ");
            return false;
        }
    } else {
        countdown(p.as_speedoverflow);
    }
    return true;
}

// The check of one report against the frames since the last one. False
// when the player was banned.
bool framecheck(Tpl& p, double d, double speed, double frames) {
    const double allowed = speed * frames * 1.2 * pingfactor(p.ping) + 1.5;
    if (d <= allowed) {
        countdown(p.as_toofast);
        countdown(p.as_toofastframes);
        return true;
    }
    p.as_toofast = truncint(std::min(double(p.as_toofast) + std::ceil(d - allowed) + 1, 1e9));
    ++p.as_toofastframes;
    if (p.as_toofast <= toofastlimit && p.as_toofastframes <= toofastframeslimit) return true;
    banspeeder(p, "MP_ANTISPEEDER: Speedhack detected (speed)! ");
    return false;
}

// What a frame of movement may add with mp_trace at `trace` (1 to 6): the
// speed of the fastest item, or from 4 on of the held one, and a margin
// that shrinks with the mode.
double tracespeed(const Tpl& p, int trace) {
    if (trace <= 3 || p.weapon == nullptr) return maxitemspeed;
    const int typ = p.weapon->typ;
    if (typ < 0 || typ >= itemtypecount) return maxitemspeed;
    return itemspeed[itemindex(typ)];
}
constexpr double tracemargin[7] = {0, 2, 1.5, 1, 0.5, 0.25, 0};

// Applies the report within the allowance of mp_trace: as reported when it
// lies within, else `allowed` pixels towards it and the client corrected.
void traceapply(Tpl& p, int trace, float x, float y, int run, double d, double m, double frames) {
    double allowed = (2 + tracespeed(p, trace) + m) * frames * 1.2 + tracemargin[trace];
    if (run == 0) allowed /= 1.5;
    if (d <= allowed) {
        p.move(x, y, run, 0);
        return;
    }
    // A speed bonus below -2 leaves nothing to walk: the player stays rather
    // than being pushed away from where he went.
    allowed = std::max(allowed, 0.0);
    // Along the report's direction; the unit vector keeps a move along an
    // axis on it, where the sine and cosine of the angle would stray by a
    // hair and the truncation by a whole pixel.
    const double ux = (double(x) - p.x) / d, uy = (double(y) - p.y) / d;
    const int nx = truncint(p.x + ux * allowed);
    const int ny = truncint(p.y + uy * allowed);
    p.move(float(nx), float(ny), run, 1);
    if (!playerlist.live(&p)) return;
    if (cfg::debug == 1) conmsg("MP_TRACE: " + p.name + " is too fast - reset position!");
    correct(p, run == 1 ? msg_posrun : msg_poswalk);
}

// Walks the player through the tiles between his tile and (tx, ty), each
// entered from where he stands and then taken back. False when the report
// is rejected: no path (corrected), or the player gone, dead or moved
// elsewhere by a tile (left where the tile put him).
bool walkbetween(Tpl& p, int tx, int ty) {
    const int id = p.id;
    const int sx = pixeltile(p.x), sy = pixeltile(p.y);
    const auto path = pathspread(sx, sy, tx, ty);
    if (!path || path->empty()) {
        correct(p, msg_poswalk);
        return false;
    }
    for (const Tpf& n : *path) {
        if ((n.x == sx && n.y == sy) || (n.x == tx && n.y == ty)) continue;
        const float ox = p.x, oy = p.y;
        const int otx = p.tilex, oty = p.tiley;
        const float cx = float(n.x * tilesize + 16), cy = float(n.y * tilesize + 16);
        p.x = cx;
        p.y = cy;
        p.tilepos(1);
        if (Tpl::get(id) != &p || p.health <= 0 || p.x != cx || p.y != cy) return false;
        p.x = ox;
        p.y = oy;
        p.tilex = otx;
        p.tiley = oty;
    }
    return true;
}

} // namespace

int movecheck(Tpl& player, float x, float y) {
    if (!playerlist.live(&player)) return 0;
    if (player.team <= 0 || player.health <= 0 || roundlive == 0) return 0;
    // Off the map (a negative pixel lies left of tile 0 however it rounds)
    // is refused before anything else is asked of the map.
    if (!finite(x, y) || x < 0 || y < 0) return 0;
    const int tx = pixeltile(x), ty = pixeltile(y);
    if (inmap(tx, ty) != 1) return 0;
    if (std::fabs(double(player.x) - x) > jumplimit || std::fabs(double(player.y) - y) > jumplimit) {
        // The tile entries may free the record; its memory stays ours here.
        const auto keep = playerlist.share(&player);
        if (!walkbetween(player, tx, ty)) return 0;
    }
    const int mode = maptile.get(tx, ty);
    if (mode >= 1 && mode <= 9) {
        correct(player, msg_poswalk);
        return 0;
    }
    return 1;
}

int antispeeder(Tpl& player, float x, float y, int running) {
    if (!playerlist.live(&player) || player.team <= 0 || player.health <= 0) return 0;
    if (!finite(x, y)) return 0;
    Tpl& p = player;
    // Moves run tile entries, which may free the record.
    const auto keep = playerlist.share(&p);
    const int run = running == 1 ? 1 : 0;
    if (cfg::mp_antispeeder > 0 || cfg::mp_trace > 0) {
        const double d = std::hypot(double(x) - p.x, double(y) - p.y);
        const double m = p.speedmod / 10.0;
        const double speed = 2 + maxitemspeed + m;
        if (cfg::mp_antispeeder == 1 && !secondwindow(p, d, speed)) return 0;
        const int32_t since = elapsed(p.net_trace);
        if (since > traceframems) {
            const double frames = std::ceil(since / double(framems));
            timerof(p.net_trace).reset(0);
            if (cfg::mp_antispeeder == 1 && !framecheck(p, d, speed, frames)) return 0;
            if (cfg::mp_trace >= 1 && cfg::mp_trace <= 6) {
                traceapply(p, cfg::mp_trace, x, y, run, d, m, frames);
                if (!playerlist.live(&p)) return 0;
                p.net_moved = run == 1 ? 1 : 2;
            }
        }
    }
    if (cfg::mp_trace == 0) {
        p.move(x, y, run, 1);
        if (!playerlist.live(&p)) return 0;
        p.net_moved = run == 1 ? 1 : 2;
        timerof(p.net_trace).reset(0);
    }
    if (hosting != 0) hookmove(p, run == 1 ? 0 : 1);
    return 0;
}

} // namespace fw
