// What the weapon actions of rules/attack.cpp and rules/weaponmodes.cpp
// share: the pacing timers of a player record and the weapon's own mode set;
// the timer and sending helpers are the projectile weapons' own.
#pragma once

#include "base/state.h"
#include "base/timer.h"
#include "game/itemtable.h"
#include "game/player.h"
#include "rules/projattack_internal.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>

namespace fw::weapons {

// A record made outside Tpl::add has no timer yet: that counts as run out.
inline bool runout(const std::shared_ptr<Ttimer>& t) {
    return timerdue(t, 0);
}
inline bool runout(const Ttimer& t) {
    return clocksub(clockms, t.time) >= 0;
}
// Sets the timer `ms` from now; a script may give a weapon a rate or a
// reload time whose milliseconds no timer can hold.
inline void arm(std::shared_ptr<Ttimer>& t, int64_t ms) {
    resettimer(t, static_cast<int32_t>(std::clamp<int64_t>(ms, 0, INT32_MAX)));
}

// The held weapon's type, 0 with none.
inline int heldtype(const Tpl& p) {
    return p.weapon != nullptr ? p.weapon->typ : 0;
}
// A column's value for a type from anywhere, as a wide number: scripts may
// give a weapon any rate or reload time.
inline int64_t column(const std::array<int, itemtypecount>& c, int type) {
    return c[itemindex(type)];
}

// The scoped rifles, which lose their zoom on a reload or a selection.
inline bool scoped(int type) {
    return type == it_sg552 || (type >= it_aug && type <= it_sg550);
}
// How many modes the weapon has: modes 0 to this less 1 are its own. A
// weapon without modes has only mode 0.
inline int modecount(int type) {
    switch (type) {
    case it_usp:   // silencer
    case it_m4a1:  // silencer
    case it_glock: // burst
    case it_famas: // burst
    case it_sg552: // zoom
    case it_aug:   // zoom
        return 2;
    case it_scout:
    case it_awp:
    case it_g3sg1:
    case it_sg550:
        return 3;
    case it_laser: // colour
        return 4;
    default:
        return 1;
    }
}
inline bool ownmode(int type, int mode) {
    return mode >= 0 && mode < modecount(type);
}

using projectile::sendtoothers;

} // namespace fw::weapons
