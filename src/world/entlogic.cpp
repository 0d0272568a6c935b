// The per-frame logic of the map entities, run inside drawing pass 2 on
// every machine; what changes the game (items, damage, delays) only on the
// host. Positions are computed in 64 bits from the map's ints, and what does
// not fit the int the callee takes is left out: any value a map holds gives
// a result or nothing.
#include "world/entlogic.h"

#include "base/framestate.h"
#include "base/reset.h"
#include "base/state.h"
#include "base/text.h"
#include "base/timer.h"
#include "core/settings.h"
#include "platform/sys.h"
#include "world/entities.h"
#include "world/gameview.h"
#include "world/lighting/smartlighting.h"
#include "world/map.h"
#include "world/maprefresh.h"
#include "world/particles.h"
#include "world/resources.h"
#include "world/screenfx.h"
#include "world/sound.h"
#include "world/triggers.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace fw {

Tentlogicevents entlogicevents;

void resetentlogicevents() {
    entlogicevents = Tentlogicevents{};
}
const resetat registeredentlogicevents(resetstage::process, resetentlogicevents);

namespace {

bool fitsint(int64_t v) {
    return v >= INT_MIN && v <= INT_MAX;
}

int64_t tilecentre(int t) {
    return int64_t(t) * 32 + 16;
}

// |t·32 − (view + half)| < r: the generators' window around the screen centre.
bool cornerin(const Te& e, int r, int s) {
    return std::llabs(int64_t(e.x) * 32 - (int64_t(viewx) + 320)) < r &&
           std::llabs(int64_t(e.y) * 32 - (int64_t(viewy) + 240)) < s;
}

float genalpha(float a) {
    return std::min(a, maxgenalpha);
}

// A generator's count from the map, at least 1 and at most the bound.
int gencount(int64_t n) {
    return int(std::clamp<int64_t>(n, 1, maxgenparticles));
}

void quake(const Te& e) {
    if (e.state == 0 && screenshake < float(e.ints[0])) screenshake = float(e.ints[0]);
}

// A taken flag without a carrier of the other team goes home after 10 s.
void ctfflag(Te& e) {
    if (e.state != 1) {
        e.ints[5] = 0;
        return;
    }
    if (secondtick != 1) return;
    const int carrierteam = e.ints[0] == 0 ? 2 : 1;
    bool carried = false;
    if (mapplayers.each)
        mapplayers.each([&](const Tplayerspot& p) {
            if (p.flag > 0 && p.team == carrierteam) carried = true;
        });
    if (carried) {
        e.ints[5] = 0;
        return;
    }
    // Counted from 0 as set at home; a map's other start is held to the count.
    e.ints[5] = std::clamp(e.ints[5], 0, 9) + 1;
    if (e.ints[5] < 10) return;
    e.ints[5] = 0;
    const int x = e.x, y = e.y, team = e.ints[0];
    Tee::run(x, y, 1, 0, 1, 0, 0);
    if (!mapitems.fadeground) return;
    if (team == 0) mapitems.fadeground(70);
    if (team == 1) mapitems.fadeground(71);
}

void itemspawner(Te& e) {
    if (hosting != 1 || e.state != 0 || e.ints[1] != 2 || secondtick != 1) return;
    if (mapitems.attile && mapitems.attile(e.x, e.y, 0)) {
        e.ints[9] = 0;
        return;
    }
    e.ints[9] = e.ints[9] < 0 ? 1 : int(std::min<int64_t>(int64_t(e.ints[9]) + 1, INT_MAX));
    if (e.ints[9] < e.ints[2]) return;
    e.ints[9] = 0;
    if (entlogicevents.spawnitem) entlogicevents.spawnitem(e.ints[0], e.x, e.y);
}

// Starts the entity's sound: everywhere alike or heard at its tile.
void startsound(Te& e) {
    if (!e.res || !e.res->sound) return;
    const float volume = textnumber(e.strs[1]);
    if (e.ints[2] == 1) {
        e.chan = playsound(e.res->sound, volume);
        return;
    }
    const int64_t px = tilecentre(e.x), py = tilecentre(e.y);
    if (fitsint(px) && fitsint(py)) e.chan = playsoundat(e.res->sound, int(px), int(py), volume, 0);
}

void followsound(Te& e) {
    if (e.ints[2] != 0 || ms100tick != 1) return;
    const int64_t px = tilecentre(e.x), py = tilecentre(e.y);
    if (fitsint(px) && fitsint(py)) updatesoundat(e.chan, int(px), int(py), textnumber(e.strs[1]), 0);
}

void dropsound(Te& e) {
    if (e.chan && audio::playing(e.chan)) audio::stop(e.chan);
    e.chan = audio::Channel{};
}

void ambientsound(Te& e) {
    if (cfg::mapsounds == 0) {
        dropsound(e);
        return;
    }
    if (e.ints[1] == 0) {
        if (e.state != e.ints[0]) {
            dropsound(e);
        } else if (!e.chan) {
            if (ms100tick == 1) startsound(e);
        } else if (!audio::playing(e.chan)) {
            startsound(e);
        } else {
            followsound(e);
        }
        return;
    }
    if (!e.chan) {
        if (e.ints[0] == 0) startsound(e);
    } else if (audio::playing(e.chan)) {
        followsound(e);
    }
}

void hurtarea(const Te& e) {
    if (hosting != 1 || e.state != 0 || e.ints[1] == 1 || secondtick != 1) return;
    const int64_t x2 = int64_t(e.x) + std::max(0, e.ints[2] - 1);
    const int64_t y2 = int64_t(e.y) + std::max(0, e.ints[3] - 1);
    std::vector<int> victims;
    if (mapplayers.each)
        mapplayers.each([&](const Tplayerspot& p) {
            if (p.team > 0 && p.health > 0 && e.x <= p.tilex && p.tilex <= x2 && e.y <= p.tiley &&
                p.tiley <= y2)
                victims.push_back(p.id);
        });
    // A hit can free players: the hit looks each up again by its id.
    for (int id : victims)
        if (entlogicevents.hurt) entlogicevents.hurt(id, e.ints[0]);
}

// The cone turns by int6 a frame. Its ends are passed on as the loops "add
// 360 to both while the start is below 0, then to the end while it is below
// the start" give them, computed by division in 64 bits; the stored ends are
// wrapped into 0..359 only when a turn would take them past the int range,
// which moves neither end of the cone on the circle.
void turnlight(Te& e) {
    if (e.state != 0 || e.ints[6] == 0 || cfg::light == 0) return;
    auto* obj = dynamic_cast<Tentlightobj*>(e.light.get());
    if (!obj || !obj->source) return;
    auto turn = [&](int v) {
        const int64_t n = int64_t(v) + e.ints[6];
        return fitsint(n) ? int(n) : int(((n % 360) + 360) % 360);
    };
    e.ints[7] = turn(e.ints[7]);
    e.ints[8] = turn(e.ints[8]);
    int64_t a = e.ints[7], b = e.ints[8];
    if (a < 0) {
        const int64_t k = (-a + 359) / 360;
        a += 360 * k;
        b += 360 * k;
    }
    if (b < a) b += 360 * ((a - b + 359) / 360);
    // An end past the int range lies a full turn or more beyond the start.
    if (!fitsint(b)) b = a + 360;
    obj->source->SetAngle(int(a), int(b));
}

void genparticles(const Te& e) {
    if (e.state != 0 || !cornerin(e, 670, 590)) return;
    Tp* p = Tp::Create(pt_point, float(tilecentre(e.x)), float(tilecentre(e.y)), -1);
    p->fx = float(sys::rnd(e.ints[2], e.ints[3]));
    p->fy = float(sys::rnd(e.ints[4], e.ints[5]));
    // Real divisions, integer part; the life is held to the alpha bound.
    const int lo = int(std::clamp(e.ints[0] / 2000, 0, int(maxgenalpha)));
    const int hi = int(std::clamp(e.ints[1] / 2000, 0, int(maxgenalpha)));
    p->a = float(sys::rand(lo, hi));
    p->col[0] = float(e.ints[6]);
    p->col[1] = float(e.ints[7]);
    p->col[2] = float(e.ints[8]);
}

void gensprites(const Te& e) {
    if (e.state != 0 || ms50tick != 1) return;
    const float x = float(tilecentre(e.x) + sys::rand(-8, 8)), y = float(tilecentre(e.y) + sys::rand(-8, 8));
    Tp* p = Tp::Create(pt_debris, x, y, 5);
    p->fx = float(sys::rnd(e.ints[4], e.ints[5]));
    p->fy = float(sys::rnd(e.ints[6], e.ints[7]));
    p->col[0] = float(e.ints[1]);
    p->col[1] = float(e.ints[2]);
    p->col[2] = float(e.ints[3]);
    p->a = genalpha(textnumber(e.strs[0]));
    p->frame = std::clamp(e.ints[0], 0, 15);
}

// Whether the screen centre lies in some Info_NoWeather area (edges inclusive).
bool centrewithoutweather() {
    if (entcount_noweather <= 0) return false;
    const int64_t cx = int64_t(viewx) + 320, cy = int64_t(viewy) + 240;
    bool inside = false;
    entlist.each([&](Te& n) {
        if (n.typ != ent_info_noweather) return true;
        const int64_t x1 = int64_t(n.x) * 32, y1 = int64_t(n.y) * 32;
        inside =
            x1 <= cx && cx <= x1 + int64_t(n.ints[0]) * 32 && y1 <= cy && cy <= y1 + int64_t(n.ints[1]) * 32;
        return !inside;
    });
    return inside;
}

void weather(Te& e) {
    if (e.state != 0) return;
    switch (e.ints[0]) {
    case 0:
        if (ms50tick == 1 && !centrewithoutweather()) {
            const int n = gencount(int64_t(std::sqrt(double(std::max(e.ints[1] / 2, 0)))));
            for (int i = 0; i < n; ++i) Tp::Create(pt_rain, 0, 0, -1);
        }
        break;
    case 1:
        if (ms100tick == 1 && !centrewithoutweather()) {
            const int n = gencount(e.ints[1]);
            for (int i = 0; i < n; ++i) Tp::Create(pt_snow, 0, 0, -1);
        }
        break;
    case 2:
    case 3:
    case 4: {
        if (secondtick != 1) break;
        if (std::llabs(int64_t(e.x) * 32 - viewx) >= 960 || std::llabs(int64_t(e.y) * 32 - viewy) >= 720)
            break;
        const int n = gencount(e.ints[1]);
        for (int i = 0; i < n; ++i) {
            const float x = float(tilecentre(e.x) + sys::rand(-50, 50));
            const float y = float(tilecentre(e.y) + sys::rand(-50, 50));
            Tp* p = Tp::Create(pt_cloud, x, y, -1);
            if (e.ints[0] == 3) {
                const int c = sys::rand(120, 200);
                p->col[0] = p->col[1] = float(c);
                p->col[2] = float(sys::rand(0, 20));
            } else if (e.ints[0] == 4) {
                p->col[0] = p->col[1] = p->col[2] = float(sys::rand(50, 100));
            }
        }
        break;
    }
    case 5:
        if (secondtick != 1) break;
        // A count the map set below 0 starts a new one, as 0 does.
        if (e.ints[9] <= 0) {
            e.ints[9] = sys::rand(10, 30);
            break;
        }
        --e.ints[9];
        if (e.ints[9] == 2) flashalpha = float(sys::rnd(0.3, 0.4));
        if (e.ints[9] == 1 && e.res && e.res->sound) playsound(e.res->sound, 1.0f);
        break;
    default:
        break;
    }
}

// Smoke of the given grey range and motion at a random point of the effect's ranges.
void smoke(const Te& e, float sxlo, float sxhi, float alo, float ahi, float speed, int greylo, int greyhi) {
    const float x = float(int64_t(e.x) * 32 + sys::rand(e.ints[1], e.ints[2]));
    const float y = float(int64_t(e.y) * 32 + sys::rand(e.ints[3], e.ints[4]));
    Tp* p = Tp::Create(pt_smoke, x, y, 5);
    p->sx = float(sys::rnd(sxlo, sxhi));
    p->a = float(sys::rnd(alo, ahi));
    p->fx = float(sys::rnd(-speed, speed));
    p->fy = float(sys::rnd(-speed, speed));
    p->col[0] = p->col[1] = p->col[2] = float(sys::rand(greylo, greyhi));
}

void effects(Te& e) {
    if (e.state != 0 || clocksub(clockms, e.ints[9]) < e.ints[5]) return;
    // Counted before the screen test: an effect off screen skips its turn.
    e.ints[9] = clockms;
    if (!cornerin(e, 420, 340)) return;
    switch (e.ints[0]) {
    case 0: {
        const float x = float(int64_t(e.x) * 32 + sys::rand(e.ints[1], e.ints[2]));
        const float y = float(int64_t(e.y) * 32 + sys::rand(e.ints[3], e.ints[4]));
        Tp* p = Tp::Create(pt_ripple, x, y, -1);
        p->a = float(sys::rnd(0.2, 0.9));
        p->sx = float(sys::rnd(0.1, 0.4));
        break;
    }
    case 1:
        smoke(e, 0.5f, 0.9f, 0.5f, 0.9f, 0.25f, 30, 120);
        break;
    case 2: {
        const float x = float(int64_t(e.x) * 32 + sys::rand(e.ints[1], e.ints[2]));
        const float y = float(int64_t(e.y) * 32 + sys::rand(e.ints[3], e.ints[4]));
        Tp* p = Tp::Create(pt_fireglow, x, y, 5);
        p->sx = float(sys::rnd(0.1, 0.3));
        p->fx = float(sys::rnd(-0.5, 0.5));
        p->fy = float(sys::rnd(-0.5, 0.5));
        p->a = float(sys::rnd(0.8, 1.3));
        if (sys::rand(1, 2) == 1) smoke(e, 0.4f, 1.0f, 0.3f, 0.7f, 0.5f, 0, 150);
        break;
    }
    case 3:
        smoke(e, 0.4f, 0.7f, 0.5f, 1.0f, 0.3f, 190, 255);
        break;
    default:
        break;
    }
}

void delay(Te& e) {
    if (hosting != 1 || e.state != 1) return;
    if (!e.timer) {
        e.timer = Ttimer::set(0);
        return;
    }
    if (clocksub(clockms, e.timer->time) <= int64_t(e.ints[0]) * 1000) return;
    e.state = 0;
    e.triggerentities(1);
}

} // namespace

float textnumber(std::string_view s) {
    const float v = tofloat(s);
    return std::isfinite(v) ? v : 0.0f;
}

void entitylogic(Te& e) {
    switch (e.typ) {
    case ent_info_quake:
        quake(e);
        break;
    case ent_info_ctf_flag:
        ctfflag(e);
        break;
    case ent_env_item:
        itemspawner(e);
        break;
    case ent_env_sound:
        ambientsound(e);
        break;
    case ent_env_hurt:
        hurtarea(e);
        break;
    case ent_env_light:
        turnlight(e);
        break;
    case ent_gen_particles:
        genparticles(e);
        break;
    case ent_gen_sprites:
        gensprites(e);
        break;
    case ent_gen_weather:
        weather(e);
        break;
    case ent_gen_fx:
        effects(e);
        break;
    case ent_trigger_delay:
        delay(e);
        break;
    default:
        break;
    }
}

} // namespace fw
