// Hostages: standing, following a Counter-Terrorist over the tile grid,
// rescued in rescue zones, hurt and killed by shots and explosions.
//
// Every side draws them; only the host walks them, plans their steps and
// decides rescues and damage, and tells every player with a connection in
// message 29: byte 29, byte hostage id, byte kind, short a, short b (kind 0
// walk target a, b; 2 rescued by b; 3 health a after damage by b; 4 killed
// by b).
//
// Health 0 is the rescued state, so damage that leaves 0 or less kills. A
// kill may kick its attacker in the middle of a shot or an explosion: the
// hostage leaves hostagelist before anything that can free records runs, and
// every walk here looks its records up again after such calls.
#include "game/hostages.h"

#include "base/color.h"
#include "base/framestate.h"
#include "base/reset.h"
#include "base/state.h"
#include "base/text.h"
#include "core/conlog.h"
#include "core/hooks.h"
#include "core/media.h"
#include "core/settings.h"
#include "core/svsettings.h"
#include "game/gamerules.h"
#include "game/hudqueue.h"
#include "game/netsend.h"
#include "game/player.h"
#include "platform/gfx.h"
#include "platform/sys.h"
#include "wire/messages.h"
#include "world/entities.h"
#include "world/fog.h"
#include "world/freeline.h"
#include "world/map.h"
#include "world/particles.h"
#include "world/path.h"
#include "world/sound.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

namespace fw {

reclist<Thostage> hostagelist;
int64_t hostagepathsearches;

namespace {

constexpr int maxhostages = 255;

bool validhostageid(int id) {
    return id >= 1 && id <= maxhostages;
}

// Every Counter-Terrorist but `except` gets `amount` with the next round's money.
void payteam(int except, int amount) {
    playerlist.each([&](Tpl& q) {
        if (q.team == 2 && q.id != except) q.money_add = clampmoney(int64_t(q.money_add) + amount);
    });
}

// A radio line in the player's name, shown here where the local player may hear it.
void radio(int player, const std::string& code) {
    if (gamerules.msgvisible(player, localid(), chat_radio, code) == 1)
        gamerules.chatmsg(player, chat_radio, code, 0, 0);
}

// Message 29 `hostage`: the hostage, the event kind and its two values.
std::string hostagemessage(int id, int kind, int a, int b) {
    return wire::write(wire::hostage{id, kind, a, b});
}

// Hostage events go to every player with a connection, joined or not.
void tellconnected(int id, int kind, int a, int b) {
    if (hosting != 1) return;
    const std::string message = hostagemessage(id, kind, a, b);
    playerlist.each([&](Tpl& p) {
        if (p.con) sendplayer(p.id, message, 1);
    });
}

void waitabit(Thostage& h) {
    h.blocked = sys::rand(5, 15);
}

void drawhostage(Thostage& h) {
    const int sx = int(saneposition(h.x, 0) - float(viewx)), sy = int(saneposition(h.y, 0) - float(viewy));
    if (cfg::playershadows == 1 && cfg::shadows > 0) {
        gfx::setblend(gfx::Blend::Alpha);
        gfx::setcolor(0, 0, 0);
        gfx::setalpha(float(cfg::shadows) / 100.0f);
        gfx::setscale(1.5f, 1.5f);
        gfx::drawimage(shadowimg, float(sx), float(sy));
        gfx::setscale(1, 1);
    }
    gfx::setblend(gfx::Blend::Mask);
    gfx::setcolor(255, 255, 255);
    gfx::setalpha(1);
    gfx::setrotation(std::isfinite(h.rot) ? h.rot : 0);
    // A look from the server that the picture has no frame for shows the first.
    const int frame = hostagesimg && h.look >= 0 && h.look < hostagesimg->frames() ? h.look : 0;
    gfx::drawimage(hostagesimg, float(sx), float(sy), frame);
    gfx::setrotation(0);
}

// One step of 4 pixels towards v on an axis, when more than 4 away.
float stepto(float from, float to) {
    if (std::fabs(from - to) <= Thostage::speed) return from;
    return from < to ? from + Thostage::speed : from - Thostage::speed;
}

// The host's share of a hostage's frame: walking to its target, rescues and
// path planning.
void walk(Thostage& h) {
    if (h.tx >= 0 && h.ty >= 0) {
        const float cx = float(int64_t(h.tx) * tilesize + 16), cy = float(int64_t(h.ty) * tilesize + 16);
        if (std::fabs(h.x - cx) > Thostage::speed || std::fabs(h.y - cy) > Thostage::speed) {
            h.blocked = 0;
            h.x = stepto(h.x, cx);
            h.y = stepto(h.y, cy);
            if (hosting == 1) {
                h.tilex = pixeltile(h.x);
                h.tiley = pixeltile(h.y);
            }
            return;
        }
        if (hosting != 1) return;
        if (h.blocked > 0) {
            --h.blocked;
            return;
        }
        if (Te::inzone(pixeltile(h.x), pixeltile(h.y), ent_info_rescuepoint) == 1) {
            h.rescue();
            // A rescued hostage needs no further step.
            if (!hostagelist.live(&h) || h.health < 1) return;
        }
        h.findtarget();
        return;
    }
    if (hosting != 1) return;
    if (h.blocked > 0)
        --h.blocked;
    else
        h.findtarget();
}

} // namespace

Thostage* Thostage::add(int mode, int id) {
    if (mode == add_freeid) {
        id = 0;
        for (int want = 1; want <= maxhostages && id == 0; ++want)
            if (hostagelist.get(want) == nullptr) id = want;
        if (id == 0) {
            // A map with more hostage entities than ids keeps the first ones.
            conmsg(color_red + "Thostage.add - unable to get free id (too many hostages)");
            return nullptr;
        }
    } else if (!validhostageid(id) || hostagelist.get(id) != nullptr) {
        return nullptr;
    }
    auto h = std::make_shared<Thostage>();
    h->id = id;
    h->health = 100;
    return &hostagelist.add(std::move(h));
}

Thostage* Thostage::get(int id) {
    return hostagelist.get(id);
}

void Thostage::freeall() {
    hostagelist.freeall();
}

int Thostage::livingcount() {
    int n = 0;
    hostagelist.each([&](Thostage& h) { n += h.health > 0 ? 1 : 0; });
    return n;
}

Thostage* Thostage::getrandom(int mode) {
    std::vector<Thostage*> pool;
    hostagelist.each([&](Thostage& h) {
        if (h.health > 0 && (mode != pick_unled || h.follow == 0)) pool.push_back(&h);
    });
    if (pool.empty()) return nullptr;
    return pool[size_t(sys::rand(0, int32_t(pool.size()) - 1))];
}

Thostage* Thostage::getclose(const Tpl& p) {
    Thostage* best = nullptr;
    double bestdist = 0;
    const double px = std::trunc(saneposition(p.x, 0)), py = std::trunc(saneposition(p.y, 0));
    hostagelist.each([&](Thostage& h) {
        if (h.follow != 0 || h.health <= 0) return;
        const double d =
            std::hypot(std::trunc(saneposition(h.x, 0)) - px, std::trunc(saneposition(h.y, 0)) - py);
        if (best == nullptr || d < bestdist) {
            best = &h;
            bestdist = d;
        }
    });
    return best;
}

void Thostage::draw() {
    hostagelist.each([](Thostage& h) {
        if (h.health < 1) return;
        h.fog = fowactive != 0 ? infow(int(saneposition(h.x, 0)), int(saneposition(h.y, 0))) : 0;
        if (h.fog == 0) drawhostage(h);

        if (h.follow >= 1) {
            const Tpl* leader = Tpl::get(h.follow);
            if (leader != nullptr && leader->health >= 1 && leader->team > 0) {
                const double a = std::atan2(double(leader->x) - h.x, double(h.y) - leader->y);
                if (std::isfinite(a)) h.rot = float(a * 180.0 / std::numbers::pi);
            } else {
                // A leader who died, left his team or left the game is let go.
                h.follow = 0;
            }
        }

        const Tpl* lp = localplayer;
        if (secondtick != 0 && lp != nullptr && h.follow == lp->id && lp->team == 2 && lp->health > 0 &&
            h.fog == 0) {
            // The follow marker over this hostage, which the particle finds by its age.
            Tp* marker = Tp::Create(pt_symbol, 0, 0, -1);
            marker->age = -h.id;
            marker->fx = 9;
            marker->col[0] = 0, marker->col[1] = 255, marker->col[2] = 0;
        }

        walk(h);
    });
}

void Thostage::use(int player, int hostage, int mode) {
    Tpl* p = Tpl::get(player);
    Thostage* h = get(hostage);
    if (p == nullptr || h == nullptr || h->health < 1 || p->health <= 0 || p->team != 2) return;
    if (mode != use_follow) {
        h->follow = 0;
        return;
    }
    if (h->used == 0) {
        h->used = 1;
        paymoney(*p, 150);
        if (hosting == 1) payteam(p->id, 100);
    }
    h->follow = p->id;
    playsoundat(snd_hos[sys::rand(0, 4)], int(saneposition(h->x, 0)), int(saneposition(h->y, 0)), 1.0f, 0);
}

void Thostage::findtarget() {
    const Tpl* leader = follow != 0 ? Tpl::get(follow) : nullptr;
    if (leader == nullptr) {
        waitabit(*this);
        return;
    }
    ++hostagepathsearches;
    const auto path =
        findpath(pixeltile(x), pixeltile(y), pixeltile(leader->x), pixeltile(leader->y), 0, 0, 0, 0);
    // The path runs from the leader (step 1) back to the tile next to the
    // hostage (step n): that tile is the next one on the way. With the
    // leader two steps away or nearer the hostage waits where it is.
    const int64_t n = path ? int64_t(path->size()) : 0;
    const Tpf* candidate = nullptr;
    if (n >= 3)
        for (const Tpf& node : *path)
            if (node.c == n) {
                candidate = &node;
                break;
            }
    if (candidate == nullptr) {
        waitabit(*this);
        return;
    }
    bool taken = false;
    hostagelist.each([&](Thostage& o) {
        if (o.id == id || o.health < 1) return true;
        taken = (o.tx == candidate->x && o.ty == candidate->y) ||
                (pixeltile(o.x) == candidate->x && pixeltile(o.y) == candidate->y);
        return !taken;
    });
    if (taken) {
        waitabit(*this);
        return;
    }
    tx = candidate->x;
    ty = candidate->y;
    blocked = 0;
    tellconnected(id, 0, tx, ty);
}

void Thostage::damage(int attacker, int amount) {
    const auto keep = hostagelist.share(this);
    health = static_cast<int>(std::clamp<int64_t>(int64_t(health) - amount, INT32_MIN, INT32_MAX));
    if (health > 0) {
        tellconnected(id, 3, health, attacker);
        if (Tpl* p = Tpl::get(attacker)) paymoney(*p, -150);
        return;
    }
    // Health 0 is the rescued state: damage that reaches it kills.
    Tp::Create(pt_bloodpool, x, y, -1);
    health = -1;
    hostagelist.free(this);
    tellconnected(id, 4, 0, attacker);
    Tpl* p = Tpl::get(attacker);
    if (p == nullptr) return;
    paymoney(*p, -1500);
    radio(p->id, "16");
    if (!playerlist.live(p)) return;
    ++p->hostagekills;
    const int limit = cfg::mp_hostagepenalty[1];
    // The host's own player is never kicked from his own server.
    if (hosting == 1 && limit > 0 && p->hostagekills >= limit && p != localplayer) {
        gamerules.chatmsg(0, chat_line,
                          p->name + " has been kicked for killing " + itos(p->hostagekills) + " hostages", 1,
                          0);
        if (playerlist.live(p)) makeleave(p->id, wire::leave_hostagekills, 1, "");
    }
}

void Thostage::rescue() {
    const auto keep = hostagelist.share(this);
    callhook("hostagerescue", {follow, tilex, tiley});
    if (!hostagelist.live(this)) return;
    const int rescuer = follow;
    tellconnected(id, 2, 0, rescuer);
    health = 0;
    if (Tpl* p = Tpl::get(rescuer)) {
        paymoney(*p, 1000);
        payteam(p->id, 150);
        radio(p->id, "27");
    }
    gamerules.checkhostages();
}

void Thostage::received(int id, int kind, int a, int b) {
    Thostage* h = get(id);
    if (h == nullptr) return;
    switch (kind) {
    case hostage_walkto:
        if (h->follow == 0) h->follow = 1;
        h->tx = a;
        h->ty = b;
        break;
    case hostage_rescued:
        h->health = 0;
        if (Tpl* p = Tpl::get(b)) {
            paymoney(*p, 1000);
            radio(p->id, "27");
        }
        break;
    case hostage_hurt:
        h->health = a;
        if (Tpl* p = Tpl::get(b)) paymoney(*p, -150);
        break;
    case hostage_killed: {
        // Killed, as on the server: out of the list, never taken for rescued.
        Tp::Create(pt_bloodpool, h->x, h->y, -1);
        h->health = -1;
        hostagelist.free(h);
        if (Tpl* p = Tpl::get(b)) {
            paymoney(*p, -1500);
            radio(p->id, "16");
        }
        break;
    }
    default:
        break;
    }
}

void resethostages() {
    Thostage::freeall();
    clearvalues(hostagepathsearches);
}
const resetat registeredhostages(resetstage::tables, resethostages);

} // namespace fw
