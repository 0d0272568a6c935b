// The instant-hit shot of a player: bullets, pellets, melee swings, the
// laser beam and the flamethrower jet, traced by the game's one instant-hit
// trace (game/hitscan.h).
//
// The point starts at the muzzle and moves one pixel along the aim per step,
// up to the weapon's range. It hits every other player (where he stood a
// ping ago on a lag-compensating host), hostages and objects; with friendly
// fire off only the other side is hurt, and a harmless hit runs the hook
// "hit"; a team mate's shield blocks it from any side; a breakable credits
// the shooter and a hit trigger heeds his team; a Wrench repairs and
// upgrades his side's buildings.
#include "game/player.h"

#include "core/settings.h"
#include "game/hitscan.h"
#include "game/items.h"
#include "game/itemtable.h"
#include "platform/sys.h"
#include "world/freeline.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace fw {

namespace {

// No shot walks further than this, whatever range a script gives a weapon.
constexpr int64_t maxshotsteps = 100000;

int heldtype(const Tpl& p) {
    return p.weapon != nullptr && p.weapon->typ > 0 && p.weapon->typ < itemtypecount ? p.weapon->typ : 0;
}

hitlook lookofkind(int kind) {
    switch (kind) {
    case shot_melee:
        return hitlook::melee;
    case shot_laser:
        return hitlook::laser;
    case shot_flame:
        return hitlook::flame;
    default:
        return hitlook::gun;
    }
}

} // namespace

int Tpl::shoot(int kind, int angleoffset, int dmgarg, int meleetype, int extrarange) {
    const auto keep = playerlist.share(this);
    const int held = heldtype(*this);
    int64_t range = int64_t(3) * itemrange[size_t(held)] + extrarange;
    range = std::clamp<int64_t>(range, 0, maxshotsteps);
    const int length = itemlength[size_t(held)];
    const int spread = itemdispersion[size_t(held)];
    int damage = held != 0 ? truncint(double(itemdmg[size_t(held)]) * cfg::mp_damagefactor) : 0;
    if (dmgarg >= 0) damage = truncint(double(dmgarg) * cfg::mp_damagefactor);

    // The aim from outside may be anything: a NaN facing counts as 0.
    double dir = (std::isfinite(rot) ? std::fmod(double(rot), 360.0) : 0.0) + angleoffset;
    if (spread != 0) dir += sys::rnd(-spread, spread);
    constexpr double radians = std::numbers::pi / 180.0;

    hitscan s;
    s.shooter = this;
    s.teamof = this;
    s.credit = id;
    s.breakcredit = id;
    s.dir = float(dir);
    s.dx = float(std::sin(dir * radians));
    s.dy = float(std::cos(dir * radians));
    s.x = saneposition(x, 0) + s.dx * float(length);
    s.y = saneposition(y, 0) - s.dy * float(length);
    s.mx = s.x;
    s.my = s.y;
    s.range = range;
    s.hostages = true;
    s.lagcompensation = true;
    s.teamtriggers = true;
    s.friendlyshields = true;
    s.teams = hitteams::shot;
    s.wallobject = hitwallobject::buildings;
    s.damage = damage;
    s.weapon = -1;
    s.held = held;
    s.meleetype = meleetype;
    s.look = lookofkind(kind);
    s.blood = hitblood::sprayandspots;
    s.traillength = length;
    s.mainpellet = angleoffset == 0;
    tracehitscan(s);
    return 0;
}

} // namespace fw
