// The planted bomb's last events: a defuse aborted (kind 4), the bomb
// defused (5) and the bomb exploded (6), and the abort of a running plant or
// defuse when its player does something else.
//
// The host decides: it asks the script hook, ends the round and tells every
// joined player in message 30 (byte player, 0 for the explosion; byte
// kind); a client replays that message and only ever sends kind 4 (byte
// kind) for itself.
//
// Both sides act on a bomb only while one counts down (`bombplanted()`): a
// defuse or explosion that arrives after the bomb was defused, went off or
// was cleared by a round start finds nothing to act on, so no second round
// code is raised and no later round's bomb is touched. A round end already
// pending lets the bomb go off or be defused but raises no code of its own.
// Hooks, round ends and kills can free players, so only ids live across
// them.
#include "rules/bomb.h"

#include "base/state.h"
#include "core/hooks.h"
#include "core/media.h"
#include "core/settings.h"
#include "game/items.h"
#include "game/player.h"
#include "net/sendto.h"
#include "net/udpcon.h"
#include "platform/sys.h"
#include "rules/damage.h"
#include "rules/messages.h"
#include "rules/playervalues.h"
#include "rules/projattack.h"
#include "rules/round.h"
#include "world/entities.h"
#include "world/freeline.h"
#include "world/particles.h"
#include "world/sound.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>

namespace fw {

namespace {

constexpr int defusedcode = 21, defuseddelay = 3000;
constexpr int explodedcode = 20, explodeddelay = 5000;
constexpr float blastradius = 400, blastdamage = 500;

float urand(float lo, float hi) {
    return float(sys::rnd(lo, hi));
}

// A particle at `dist` pixels from (x, y) in the direction `deg`.
Tp& particleat(int typ, float x, float y, float deg, float dist) {
    const double r = double(deg) * M_PI / 180.0;
    return *Tp::Create(typ, x + float(std::sin(r)) * dist, y - float(std::cos(r)) * dist, -1);
}

// The fireball, sparks, scorch mark, debris and smoke of the blast at the
// bomb's tile centre.
void blastparticles(float x, float y) {
    Tp& ball = *Tp::Create(pt_explosion, x, y, -1);
    ball.sx = 20;
    ball.a = 1;
    for (int i = 0; i < 10; ++i) {
        const float ringdeg = urand(0, 360), ringdist = urand(200, 300);
        Tp& ring = particleat(pt_explosion, x, y, ringdeg, ringdist);
        ring.sx = urand(2, 10);
        ring.a = urand(0.3f, 0.9f);
        const float sparkdeg = urand(0, 360), sparkdist = urand(5, 30);
        Tp& spark = particleat(pt_fireglow, x, y, sparkdeg, sparkdist);
        spark.sx = urand(1, 3);
        spark.a = urand(0.8f, 1.8f);
    }
    Tp& scorch = *Tp::Create(pt_decal, x, y, -1);
    scorch.col[0] = scorch.col[1] = scorch.col[2] = 0;
    scorch.a = 0.9f;
    scorch.rot = urand(0, 360);
    scorch.sx = 3;
    scorch.sy = 2;
    for (int i = 0; i < 20; ++i) {
        const float deg = urand(0, 360), dist = urand(30, 60);
        const double r = double(deg) * M_PI / 180.0;
        Tp& debris = particleat(pt_fire, x, y, deg, dist);
        debris.fx = float(std::sin(r)) * dist / 5;
        debris.fy = -float(std::cos(r)) * dist / 5;
        debris.sx = urand(0.2f, 0.5f);
        debris.a = urand(0.5f, 2);
        const float emberdeg = urand(0, 360), emberdist = urand(50, 200);
        Tp& ember = particleat(pt_fireglow, x, y, emberdeg, emberdist);
        ember.fx = urand(-0.5f, 0.5f);
        ember.fy = urand(-0.5f, 0.5f);
        ember.sx = urand(0.3f, 0.5f);
        ember.a = urand(1.5f, 4);
    }
    for (int i = 0; i < 10; ++i) {
        const float smokedeg = urand(0, 360), smokedist = urand(5, 150);
        Tp& smoke = particleat(pt_cloud, x, y, smokedeg, smokedist);
        const float shade = float(sys::rand(30, 100));
        smoke.col[0] = smoke.col[1] = smoke.col[2] = shade;
        smoke.a = urand(-0.3f, 0);
    }
}

// The first bomb spot whose tile lies within the spot's zone of the tile
// on both axes.
Te* spotnear(int tx, int ty) {
    const int64_t zone = entflags[ent_info_bombspot];
    for (Te* e : entitiesoftype(ent_info_bombspot))
        if (std::llabs(int64_t(e->x) - tx) <= zone && std::llabs(int64_t(e->y) - ty) <= zone) return e;
    return nullptr;
}

// The blast of the planted bomb (the first one lying on the map): damage on
// the host, the spot's targets, the sound, the particles and the shake;
// the bomb is gone afterwards.
void blowup() {
    const Titem* bomb = Titem::gettype(it_plantedbomb);
    if (bomb == nullptr) return;
    const int bombid = bomb->id;
    const int tx = truncint(bomb->x), ty = truncint(bomb->y); // items lie on whole tiles
    const int x = truncint(double(tx) * 32 + 16), y = truncint(double(ty) * 32 + 16);
    float radius = blastradius;
    // The blast may break entities; the spot is asked again afterwards.
    const std::shared_ptr<Te> spot = entlist.share(spotnear(tx, ty));
    if (spot && spot->ints[0] != 0) radius = float(spot->ints[0]);
    explosion(x, y, radius, blastdamage, 0, -1, 0, 1);
    if (hosting == 1 && spot && entlist.live(spot.get())) spot->triggerentities(1);
    playsoundat(snd_c4explode, x, y, 1.0f, 0);
    blastparticles(float(x), float(y));
    screenshake = 50;
    if (const Titem* still = Titem::get(bombid); still != nullptr && still->typ == it_plantedbomb)
        Titem::free(bombid);
}

// The defused bomb: no countdown, the defuser idle, the bomb gone.
void defused(int id) {
    bombstate = bomb_none;
    bombtimer.time = 0;
    if (Tpl* p = Tpl::get(id)) p->proc = 0;
    if (const Titem* bomb = Titem::gettype(it_plantedbomb)) Titem::free(bomb->id);
}

// The host's defuse: false when the hook kept the bomb counting down or
// the defuser is gone.
bool hostdefuse(int id) {
    const int veto = callhook("bombdefuse", {id});
    if (veto != 0 || Tpl::get(id) == nullptr || !bombplanted()) return false;
    if (roundendmode == 0) {
        roundend(defusedcode, defuseddelay);
        if (cfg::mp_mapgoalscore == 1)
            if (const Tpl* p = Tpl::get(id))
                setplayer(id, pv_score, int(std::min<int64_t>(int64_t(p->score) + 3, INT32_MAX)));
    }
    defused(id);
    return true;
}

// The host's explosion: false when the hook silenced the bomb.
bool hostexplode() {
    const Titem* bomb = Titem::gettype(it_plantedbomb);
    const int tx = bomb != nullptr ? truncint(bomb->x) : 0, ty = bomb != nullptr ? truncint(bomb->y) : 0;
    const int veto = callhook("bombexplode", {bombplanter, tx, ty});
    if (!bombplanted()) return false;
    if (veto != 0) {
        bombstate = bomb_silenced;
        return false;
    }
    if (roundendmode == 0) roundend(explodedcode, explodeddelay);
    bombstate = bomb_exploded;
    blowup();
    return true;
}

} // namespace

int bombevent(Tpl* player, int kind, int send) {
    if (kind < process_abortdefuse || kind > process_exploded) return 0;
    if (player == nullptr && kind != process_exploded) return 0;
    const int id = kind == process_exploded || player == nullptr ? 0 : player->id;
    if (id != 0 && Tpl::get(id) != player) return 0;
    bool tosend = false;
    if (kind == process_abortdefuse) {
        player->proc = 0;
        tosend = true;
    } else if (!bombplanted()) {
        return 0;
    } else if (hosting == 1) {
        tosend = kind == process_defused ? hostdefuse(id) : hostexplode();
    } else if (kind == process_defused) {
        defused(id);
    } else {
        bombstate = bomb_exploded;
        blowup();
    }
    if (!tosend) return 0;
    if (hosting == 1)
        sendtojoined(processmessage(id, kind, 0, 0, 0, 0), 1);
    else if (send == 1)
        sendtoserver(processrequest(kind), 1);
    return 0;
}

void stopproc(Tpl& player) {
    const int id = player.id;
    Tpl* p = Tpl::get(id);
    if (p != &player || p->proc == 0) return;
    if (p == localplayer) {
        if (p->proc == 1)
            bombplant(*p, process_abortplant, 1, 0, 0, 0, 0);
        else if (p->proc == 2 || p->proc == 3)
            bombevent(p, process_abortdefuse, 1);
    }
    if ((p = Tpl::get(id)) != nullptr) p->proc = 0;
}

} // namespace fw
