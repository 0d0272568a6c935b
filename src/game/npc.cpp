// NPCs: zombies, headcrabs, snarks, vortigaunts and soldiers (objects of
// type 30, the kind in `player`).
//
// Every machine walks, turns and shows the attacks; only the host thinks
// (whom to chase, when to strike) and tells the clients through message 36
// kinds 7 (the next step) and 9 (an attack), and only the host deals damage.
// An NPC walks from tile centre to tile centre and never cuts a wall's
// corner: a diagonal step goes round through a free side neighbour or is
// not taken.
//
// The target is a player id looked up each think. Stepping onto a tile can
// kill the NPC (wire, a gate field, a mine's explosion), and so can the
// hooks behind an attack; after each such call the NPC goes on only while it
// is still listed, so a dead NPC touches nothing more and stops thinking.
#include "game/dopass.h"

#include "base/npchealth.h"
#include "base/state.h"
#include "base/text.h"
#include "core/media.h"
#include "core/settings.h"
#include "game/gamerules.h"
#include "game/itemtable.h"
#include "game/netsend.h"
#include "game/player.h"
#include "platform/gfx.h"
#include "platform/sys.h"
#include "world/fog.h"
#include "world/freeline.h"
#include "world/map.h"
#include "world/particles.h"
#include "world/sound.h"
#include "world/tiles.h"

#include <cmath>
#include <cstdint>
#include <numbers>

namespace fw {

namespace {

using namespace dopass;

struct kindrow {
    float speed, turn;
    int cooldown; // the think counter after a melee attack
};
// By kind 1 to 5.
constexpr kindrow kinds[6] = {{0, 0, 0},       {1.0f, 5, -50}, {6.0f, 4, -20},
                              {7.0f, 20, -15}, {2.5f, 5, -50}, {3.0f, 7, 0}};

double aim(double fromx, double fromy, double tox, double toy) {
    return std::atan2(tox - fromx, fromy - toy) * 180.0 / std::numbers::pi;
}

bool floortile(int tx, int ty) {
    return inmap(tx, ty) == 1 && tileclassof(maptile.get(tx, ty)) == 1;
}

void play(const audio::SoundPtr& s, const Tdo& npc) {
    playsoundat(s, truncint(npc.x), truncint(npc.y), 1.0f, 0);
}

void swipe(const Tdo& npc) {
    Tp* p = Tp::Create(pt_knifeslash, npc.x, npc.y, -1);
    p->rot = npc.rot;
}

// What the NPC's entering tile (tx, ty) sets off, in list order, whatever
// the teams: wire and gate fields hurt both sides, mines and armed laser
// mines covering the tile explode. Stops when the NPC dies.
void entertile(Tdo& npc, int tx, int ty) {
    dolist.each([&](Tdo& o) {
        if (!dolist.live(&npc)) return false;
        const bool here = o.x / 32 == float(tx) && o.y / 32 == float(ty);
        switch (o.typ) {
        case do_barbedwire:
            if (!here) break;
            npc.damage(20, 0);
            if (dolist.live(&o)) o.damage(60, 0);
            if (dolist.live(&o)) o.getdata(5);
            break;
        case do_gatefield:
            if (!here) break;
            npc.damage(20, 0);
            if (dolist.live(&o)) o.damage(100, 0);
            break;
        case do_mine:
            if (here) Tdo::kill(o.id, 0);
            break;
        case do_lasermine:
            if (o.mode == obj_ready && o.inlasermine(tx, ty) == 1) Tdo::kill(o.id, 0);
            break;
        default:
            break;
        }
        return true;
    });
}

// Walks the NPC to its last known target position, or forgets it once
// there (within 16 pixels).
void walktolastknown(Tdo& npc) {
    if (npc.m_lk_x == 0 || npc.m_lk_y == 0) return;
    if (std::fabs(double(npc.m_lk_x) - npc.x) > 16 || std::fabs(double(npc.m_lk_y) - npc.y) > 16) {
        npcgoto(npc, npc.m_lk_x, npc.m_lk_y);
    } else {
        npc.m_lk_x = 0;
        npc.m_lk_y = 0;
    }
}

bool within32(const Tdo& npc, const Tpl& t) {
    return std::fabs(t.x - npc.x) < 32 && std::fabs(t.y - npc.y) < 32;
}

void remember(Tdo& npc, const Tpl& t) {
    npc.m_lk_x = truncint(t.x);
    npc.m_lk_y = truncint(t.y);
}

const gfx::ImageRef* picture(int kind) {
    switch (kind) {
    case npc_zombie:
        return &zombieimg;
    case npc_headcrab:
        return &headcrabimg;
    case npc_snark:
        return &snarkimg;
    case npc_vortigaunt:
        return &vortigauntimg;
    case npc_soldier:
        return &soldierimg;
    default:
        return nullptr;
    }
}

bool walking(const Tdo& npc) {
    return std::fabs(npc.x - npc.m_x) > 3 || std::fabs(npc.y - npc.m_y) > 3;
}

} // namespace

void ininpc(Tdo& npc) {
    if (npc.player >= 0 && npc.player <= 9) npc.health = npchealth[size_t(npc.player)];
    npc.m_rot = npc.rot;
}

void spawnentitynpc(int x, int y, int rot, int kind, int health) {
    // The spawn takes the next free id: the newest object is the one listed
    // under it, found without a walk of every object.
    const int id = Tdo::getnextfreeid();
    Tdo::spawn(-1, do_npc, float(x * 32 + 16), float(y * 32 + 16), float(rot), 0, 0, kind, 1);
    Tdo* newest = id > 0 ? dolist.get(id) : nullptr;
    if (newest == nullptr || newest->typ != do_npc || newest->player != kind) return;
    if (health > 0) newest->health = health;
    newest->entity = {1, x, y};
}

int npcstep(Tdo& npc, float speed, float turn) {
    if (std::fabs(npc.m_rot - npc.rot) > 3) {
        const float d = angledelta(npc.rot, npc.m_rot);
        if (std::fabs(d) > turn)
            npc.rot += d > 0 ? turn : -turn;
        else
            npc.rot = npc.m_rot;
        return 1;
    }
    if (!walking(npc)) return 0;
    const int oldtx = pixeltile(npc.x), oldty = pixeltile(npc.y);
    const double a = aim(npc.x, npc.y, npc.m_x, npc.m_y);
    npc.x += sindeg(a) * speed;
    npc.y -= cosdeg(a) * speed;
    if (std::fabs(npc.x - npc.m_x) < speed && std::fabs(npc.y - npc.m_y) < speed) {
        npc.x = npc.m_x;
        npc.y = npc.m_y;
    }
    const int tx = pixeltile(npc.x), ty = pixeltile(npc.y);
    if (tx != oldtx || ty != oldty) entertile(npc, tx, ty);
    return 1;
}

Tpl* npcfindtarget(const Tdo& npc, int range) {
    Tpl* found = nullptr;
    float best = float(range);
    playerlist.each([&](Tpl& p) {
        if (p.health <= 0 || p.team <= 0) return;
        if (std::fabs(double(p.x) - npc.x) >= range || std::fabs(double(p.y) - npc.y) >= range) return;
        const float d = distance(truncint(npc.x), truncint(npc.y), truncint(p.x), truncint(p.y));
        if (d > best) return;
        if (freeline(npc.x, npc.y, p.x, p.y, 5.0f, 0) != 1) return;
        found = &p;
        best = d;
    });
    return found;
}

void npcgoto(Tdo& npc, int px, int py) {
    if (inmap(px / 32, py / 32) != 1) return;
    const double a = aim(npc.x, npc.y, px, py);
    const int sx = truncint(npc.x + sindeg(a) * 45), sy = truncint(npc.y - cosdeg(a) * 45);
    int nx = pixeltile(float(sx)), ny = pixeltile(float(sy));
    // The map's last column and row are never entered.
    if (nx < 0 || nx > mapwidth - 1 || ny < 0 || ny > mapheight - 1 || !floortile(nx, ny)) return;
    const int cx = pixeltile(npc.x), cy = pixeltile(npc.y);
    if (nx != cx && ny != cy) {
        const bool a1 = floortile(nx, cy), b1 = floortile(cx, ny);
        if (!(a1 && b1)) {
            if (a1) {
                ny = cy;
            } else if (b1) {
                nx = cx;
            } else {
                return;
            }
        }
    }
    npc.m_x = float(nx * 32 + 16);
    npc.m_y = float(ny * 32 + 16);
    npc.m_rot = float(a);
    if (hosting == 1) {
        const wire::objstep step{nx * 32 + 16, ny * 32 + 16, truncint(npc.m_rot)};
        sendjoined(dodatamessage(npc.id, dodata_npcstep, step), 1);
    }
}

void npcattack(Tdo& npc, int target, int mode) {
    const auto keep = dolist.share(&npc);
    auto strike = [&](int rotvar, const audio::SoundPtr& sound, int damage) {
        npc.rotvar = rotvar;
        swipe(npc);
        play(sound, npc);
        if (hosting == 1) gamerules.hosthit(target, 0, damage, death_npc, 0);
    };
    switch (npc.player) {
    case npc_zombie:
        strike(40, snd_zmattack[sys::rand(0, 3)], 10);
        break;
    case npc_headcrab:
        strike(20, snd_headcrabattack, 2);
        break;
    case npc_snark:
        strike(20, snd_snarkattack, 1);
        break;
    case npc_vortigaunt:
        if (mode == npcattack_melee) {
            strike(40, snd_vortigauntattack, 15);
        } else if (mode == npcattack_charge) {
            npc.upgrade = 1;
            play(snd_vortigauntcharge, npc);
            npc.m_x = npc.x;
            npc.m_y = npc.y;
        } else if (mode == npcattack_beam) {
            npc.upgrade = 0;
            Tdo::shoot(npc.x, npc.y, npc.rot, 0, death_npc, 0, 0, 1, &npc, 40);
            if (dolist.live(&npc)) play(snd_vortigauntranged, npc);
        }
        break;
    case npc_soldier:
        Tdo::shoot(npc.x, npc.y, npc.rot, 0, death_soldier, 0, 0, 0, &npc, 5);
        if (dolist.live(&npc)) play(snd_mp5, npc);
        break;
    default:
        break;
    }
    if (!dolist.live(&npc)) return;
    if (const Tpl* t = Tpl::get(target)) npc.m_rot = float(aim(npc.x, npc.y, t->x, t->y));
    if (hosting == 1) {
        sendjoined(dodatamessage(npc.id, dodata_npcattack, wire::objattack{target, mode}), 1);
    }
}

void updatenpc(Tdo& npc) {
    const int kind = npc.player;
    if (kind < npc_zombie || kind > npc_soldier) return;
    const auto keep = dolist.share(&npc);
    const kindrow& row = kinds[kind];
    if (npcstep(npc, row.speed, row.turn) == 1) {
        if (dolist.live(&npc)) npc.countdown = kind == npc_soldier ? 0 : 10;
        return;
    }
    if (kind == npc_vortigaunt && npc.upgrade >= 1) {
        npc.countdown = 0;
        npc.upgrade += 1;
        if (npc.upgrade == 40 && hosting == 1) npcattack(npc, npc.target, npcattack_beam);
        if (npc.upgrade >= 90) npc.upgrade = 0;
        return;
    }
    if (hosting != 1) return;
    npc.countdown += 1;
    if (npc.countdown <= (kind == npc_soldier ? 7 : 10)) return;
    npc.countdown = 0;
    ++donpcthinks;
    Tpl* t = npcfindtarget(npc, 300);
    if (kind == npc_vortigaunt || kind == npc_soldier) {
        if (t == nullptr) {
            walktolastknown(npc);
            return;
        }
        const int tid = t->id;
        remember(npc, *t);
        if (kind == npc_soldier) {
            npcattack(npc, tid, npcattack_melee);
            if (!dolist.live(&npc)) return;
            npc.target = tid;
            npc.countdown = 0;
            return;
        }
        if (within32(npc, *t)) {
            npcattack(npc, tid, npcattack_melee);
        } else {
            npcattack(npc, tid, npcattack_charge);
            if (dolist.live(&npc)) npc.target = tid;
        }
        if (dolist.live(&npc)) npc.countdown = row.cooldown;
        return;
    }
    if (t == nullptr) return;
    if (within32(npc, *t)) {
        npcattack(npc, t->id, npcattack_melee);
        if (dolist.live(&npc)) npc.countdown = row.cooldown;
    } else {
        npcgoto(npc, truncint(t->x), truncint(t->y));
    }
}

void drawnpc(Tdo& npc) {
    if (npc.rotvar > 0) npc.rotvar -= 5;
    const float sx = npc.x - float(viewx), sy = npc.y - float(viewy);
    if (!(sx > -64 && sx < 704 && sy > -64 && sy < 544)) return;
    if (fowactive == 1 && infow(truncint(npc.x), truncint(npc.y)) == 1) return;
    const int kind = npc.player;
    const double t = double(clockms);
    if (cfg::playershadows == 1 && cfg::shadows > 0) {
        shadow(sx, sy, float(cfg::shadows) / 100, kind == npc_headcrab ? 0.6f : kind == npc_snark ? 0.3f : 1.5f);
    }
    float wobble = 0;
    if (walking(npc)) {
        if (kind == npc_zombie) wobble = 10 * sindeg(t / 2 + npc.id);
        if (kind == npc_headcrab || kind == npc_snark) wobble = 15 * sindeg(2 * t + npc.id);
        if (kind == npc_vortigaunt || kind == npc_soldier) wobble = 15 * sindeg(t / 2 + npc.id);
    } else if (kind == npc_snark) {
        wobble = 15 * sindeg(t / 5 + npc.id);
    }
    gfx::setblend(gfx::Blend::Alpha);
    gfx::setcolor(255, 255, 255);
    gfx::setalpha(1);
    const gfx::ImageRef* img = npc.skinimg != nullptr ? &npc.skinimg : picture(kind);
    if (img == nullptr || *img == nullptr) {
        gfx::setcolor(255, 0, 0);
        gfx::setrotation(0);
        gfx::drawrect(sx - 8, sy - 8, 16, 16);
        gfx::setcolor(255, 255, 255);
        return;
    }
    gfx::setrotation(npc.rot + float(npc.rotvar) + wobble);
    gfx::drawimage(*img, sx, sy, kind == npc_zombie && img == &zombieimg ? 2 : 0);
    gfx::setrotation(0);
    if (kind == npc_vortigaunt && npc.upgrade >= 1) {
        const float f = float(std::min(40, npc.upgrade)) / 40;
        gfx::setblend(gfx::Blend::Light);
        gfx::setcolor(0, 255, 0);
        gfx::setalpha(f);
        gfx::setscale(0.7f * f, 0.7f * f);
        gfx::setrotation(float(3 * npc.upgrade));
        for (const float side : {-45.0f, 45.0f}) {
            const double a = double(npc.rot) + side;
            gfx::drawimage(flare3img, sx + sindeg(a) * 15, sy - cosdeg(a) * 15);
        }
        gfx::setscale(1, 1);
        gfx::setrotation(0);
    }
}

} // namespace fw
