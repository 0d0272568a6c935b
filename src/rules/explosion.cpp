// Radius damage on the host: players, hostages, breakables, objects, in
// that order, less with distance and, with curtailed explosions, not
// through walls.
//
// Each kind is gathered first (the records in reach, held by their list's
// shared owner) and then visited, asking at each visit whether the record is
// still listed: the hits, kills, hooks and kicks on the way can free any of
// them, and a record made meanwhile (a mine a script spawns where another
// died, a player on a freed id) was not there when the blast went off. An
// object dies in the list's order and is gone from it before its own blast,
// so each dies once. Blasts set off by blasts (mine chains, a script that
// answers every kill with a new mine) nest; past maxexplosiondepth levels,
// or maxchainedexplosions in one go, the rest is skipped with one console
// line.
#include "rules/damage.h"

#include "base/color.h"
#include "base/gamemodes.h"
#include "base/reset.h"
#include "base/state.h"
#include "core/conlog.h"
#include "core/settings.h"
#include "core/svsettings.h"
#include "game/dynobj.h"
#include "game/hostages.h"
#include "game/player.h"
#include "world/entities.h"
#include "world/freeline.h"
#include "world/triggers.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace fw {

namespace {

int depth = 0;       // explosions running, the outermost included
int chained = 0;     // explosions set off by the outermost one
bool warned = false; // the outermost one printed its line
std::function<void(int, int, float, float, int, int, int, int)> watchexplosion;

struct blast {
    float x, y, radius;
    double damage;
    int fixed;
    bool curtailed;

    // The distance to (tx, ty) when within the radius, else a negative value.
    float reach(float tx, float ty) const {
        const float dx = tx - x, dy = ty - y;
        const float dist = std::sqrt(dx * dx + dy * dy);
        return dist <= radius ? dist : -1.0f;
    }
    bool sees(float tx, float ty, int objects) const {
        return !curtailed || freeline(x, y, tx, ty, 5.0f, objects) == 1;
    }
    int damageat(float dist) const {
        if (fixed == 1) return truncint(damage);
        return truncint(damage * (double(radius) - dist) / radius);
    }
};

// Who the blast may hurt among the players.
bool hurts(int source, const Tpl& target) {
    if (source < 1 || cfg::sv_friendlyfire[1] != 0) return true;
    const Tpl* s = Tpl::get(source);
    if (s == nullptr) return false;
    return enemyteams(target.team, s->team) == 1 || gmteams[gamemodeindex()] != 1;
}

void players(const blast& b, int source, int weapon) {
    std::vector<std::shared_ptr<Tpl>> near;
    playerlist.each([&](Tpl& p) {
        if (p.team > 0 && p.health > 0 && p.rsarmor == 0 && b.reach(p.x, p.y) >= 0)
            near.push_back(playerlist.share(&p));
    });
    for (const auto& p : near) {
        if (!playerlist.live(p.get()) || p->team <= 0 || p->health <= 0 || p->rsarmor != 0) continue;
        if (!hurts(source, *p)) continue;
        const float dist = b.reach(p->x, p->y);
        if (dist < 0 || !b.sees(p->x, p->y, 0)) continue;
        hosthit(p->id, source, b.damageat(dist), weapon, 0);
    }
}

void hostages(const blast& b, int source) {
    if (cfg::mp_vulnerablehostages[1] != 1) return;
    std::vector<std::shared_ptr<Thostage>> near;
    hostagelist.each([&](Thostage& h) {
        if (h.health >= 1 && b.reach(h.x, h.y) >= 0) near.push_back(hostagelist.share(&h));
    });
    for (const auto& h : near) {
        if (!hostagelist.live(h.get()) || h->health < 1) continue;
        const float dist = b.reach(h->x, h->y);
        if (dist < 0 || !b.sees(h->x, h->y, 0)) continue;
        const int dmg = b.damageat(dist);
        if (dmg > 0) h->damage(source, dmg);
    }
}

void breakables(const blast& b, int source) {
    std::vector<std::shared_ptr<Te>> near;
    for (Te* e : entitiesoftype(ent_env_breakable))
        if (b.reach(float(e->x) * 32 + 16, float(e->y) * 32 + 16) >= 0) near.push_back(entlist.share(e));
    for (const auto& e : near) {
        if (!entlist.live(e.get())) continue;
        const float cx = float(e->x) * 32 + 16, cy = float(e->y) * 32 + 16;
        const float dist = b.reach(cx, cy);
        if (dist < 0 || !b.sees(cx, cy, 1)) continue;
        const int dmg = b.damageat(dist);
        if (dmg < 1 || e->ints[1] <= 0) continue;
        e->ints[1] = static_cast<int>(std::max<int64_t>(int64_t(e->ints[1]) - dmg, INT_MIN));
        if (e->ints[1] <= 0) Tee::run(e->x, e->y, 1, 0, 1, 0, source);
    }
}

void objects(const blast& b, int source) {
    std::vector<std::shared_ptr<Tdo>> near;
    dolist.each([&](Tdo& o) {
        if (b.reach(o.x + 16, o.y + 16) >= 0) near.push_back(dolist.share(&o));
    });
    for (const auto& o : near) {
        // An object that is dying (its health gone, its hook "objectkill"
        // running) is not killed again.
        if (!dolist.live(o.get()) || (o->health <= 0 && dotype(o->typ).health > 0)) continue;
        const float dist = b.reach(o->x + 16, o->y + 16);
        if (dist < 0 || !b.sees(o->x + 16, o->y + 16, 1)) continue;
        const int dmg = b.damageat(dist);
        if (dmg >= 1) o->damage(dmg, source);
    }
}

struct nesting {
    nesting() { ++depth; }
    ~nesting() {
        if (--depth == 0) {
            chained = 0;
            warned = false;
        }
    }
    nesting(const nesting&) = delete;
    nesting& operator=(const nesting&) = delete;
};

} // namespace

void test_watchexplosion(std::function<void(int, int, float, float, int, int, int, int)> watch) {
    watchexplosion = std::move(watch);
}

void resetexplosions() {
    clearvalues(depth, chained, warned, watchexplosion);
}
const resetat registeredexplosions(resetstage::records, resetexplosions);

void explosion(int x, int y, float radius, float damage, int source, int weapon, int fixed, int nocurtail) {
    if (watchexplosion) watchexplosion(x, y, radius, damage, source, weapon, fixed, nocurtail);
    if (hosting != 1) return;
    if (!(radius > 0) || !std::isfinite(radius) || !std::isfinite(damage)) return;
    if (depth > 0 && (depth >= maxexplosiondepth || chained >= maxchainedexplosions)) {
        if (!warned)
            conmsg(color_red + "ERROR: explosion - too many chained explosions, the rest are skipped");
        warned = true;
        return;
    }
    if (depth > 0) ++chained;
    const nesting guard;
    const blast b{float(x),       float(y), radius,
                  double(damage), fixed,    cfg::mp_curtailedexplosions == 1 && nocurtail == 0};
    players(b, source, weapon);
    hostages(b, source);
    breakables(b, source);
    objects(b, source);
}

} // namespace fw
