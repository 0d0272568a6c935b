// A dynamic object's life: damage and repair under the team rules, upgrade
// points and the upgrade itself, destruction with its payout and effects,
// and the clean-up of a leaving player's objects.
//
// The host decides and tells the clients: message 37 (id, state byte) for
// health, 36 kind 4 for an upgrade, 35 (id) for a removal; a client's kill
// shows the same effects. Hooks, payouts and explosions can free any record,
// so after each of them the code looks its object up again before touching it.
#include "game/dynobj.h"

#include "base/state.h"
#include "base/timer.h"
#include "core/hooks.h"
#include "core/media.h"
#include "core/settings.h"
#include "game/gamerules.h"
#include "game/itemtable.h"
#include "game/netsend.h"
#include "game/player.h"
#include "platform/sys.h"
#include "wire/messages.h"
#include "world/entities.h"
#include "world/freeline.h"
#include "world/maprefresh.h"
#include "world/particles.h"
#include "world/sound.h"
#include "world/triggers.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>

namespace fw {

namespace {

// The player's side (team 1, or 2 for teams above 1) against an object's
// team: the object's side is team 1 or team 2 exactly.
bool onobjectside(const Tpl& p, const Tdo& o) {
    // A player in team 3 counts as on the side of a team 2 object. An object of team 0 matches
    // nobody, so neutral objects have no side.
    return (p.team == 1 && o.team == 1) || (p.team > 1 && o.team == 2);
}

void sendhealth(const Tdo& o) {
    sendjoined(wire::write(wire::dynobjhealth{o.id, o.hpupnetvalue()}), 0);
}

void buildsound(const Tdo& o) {
    playsoundat(snd_build, pixelint(o.x) + 16, pixelint(o.y) + 16, 1.0f, 0);
}

// Covers the object's tile and its eight neighbours: an object at pixel (320, 64) is on tile (10,
// 2) and refreshes tiles 9 to 11 by 1 to 3.
void refreshround(const Tdo& o) {
    const int tx = pixelint(o.x) / 32, ty = pixelint(o.y) / 32;
    refreshtiles(1, 1, 1, tx - 1, ty - 1, tx + 1, ty + 1);
}

// Money for destroying an object, or its cost for a player who destroys his
// own side's buildings.
void payout(const Tdo& o, int killer) {
    // Killer 0 stands for no player, so a removal made with it pays nothing and costs nothing.
    const int reward = dotype(o.typ).reward;
    Tpl* k = Tpl::get(killer);
    if (killer <= 0 || reward <= 0 || k == nullptr) return;
    // Setting 2 fines the killer twice the reward, so a reward of 300 takes 600 from him.
    // Destroying an object he owns himself is free and is not counted.
    if (cfg::mp_killteambuildings == 2 && o.team != 0 && onobjectside(*k, o)) {
        if (killer == o.player) return;
        gamerules.setplayer(
            killer, pv_money,
            int(std::clamp<int64_t>(int64_t(k->money) - 2 * int64_t(reward), INT_MIN, INT_MAX)));
        // Setting the money may have removed the player, so the pointer is fetched again before
        // the count is touched.
        k = Tpl::get(killer);
        if (k == nullptr) return;
        if (k->teambuildingkills < INT_MAX) ++k->teambuildingkills;
        // Tested for equality so that the notice goes out once, as the count reaches 5. From that
        // count on, damage() refuses his hits on side-mates' buildings under setting 2.
        if (k->teambuildingkills == 5) gamerules.chatmsg(0, chat_notice, "10", 1, killer);
    } else if (cfg::mp_killbuildingmoney != 0) {
        gamerules.setplayer(killer, pv_money,
                            int(std::clamp<int64_t>(int64_t(k->money) + reward, INT_MIN, INT_MAX)));
    }
}

// The colour stays at -1 for kinds that choose none, and groundblood receives it like that. An
// unknown kind returns before any blood is drawn.
void npcdeath(int kind, int px, int py) {
    int r = -1, g = -1, b = -1;
    switch (kind) {
    case npc_zombie:
        playsoundat(snd_zmdie, px, py, 1.0f, 0);
        break;
    case npc_headcrab:
        playsoundat(snd_headcrabdie, px, py, 1.0f, 0);
        r = sys::rand(140, 200), g = 230, b = 0;
        break;
    case npc_snark:
        playsoundat(snd_snarkdie, px, py, 1.0f, 0);
        r = sys::rand(120, 180), g = 255, b = 0;
        break;
    case npc_vortigaunt:
        playsoundat(snd_vortigauntdie, px, py, 1.0f, 0);
        r = sys::rand(140, 200), g = 230, b = 0;
        break;
    case npc_soldier:
        playsoundat(snd_die[sys::rand(0, 2)], px, py, 1.0f, 0);
        break;
    default:
        return;
    }
    if (cfg::gore > 0) Tp::groundblood(px, py, r, g, b);
    if (kind != npc_snark) return;
    // Nine puffs on a circle of radius 0.3, starting straight up; 0 and 360 degrees give the same
    // direction, so two go upwards. A puff that could not be created is skipped.
    for (int a = 0; a <= 360; a += 45) {
        const double rad = a * 3.14159265358979323846 / 180.0;
        const int jx = sys::rand(-2, 2), jy = sys::rand(-2, 2);
        Tp* p = Tp::Create(pt_smoke, float(px + jx), float(py + jy), -1);
        if (p == nullptr) continue;
        p->fx = float(std::sin(rad) * 0.3);
        p->fy = float(-std::cos(rad) * 0.3);
        p->col[0] = float(r);
        p->col[1] = float(g);
        p->col[2] = float(b);
    }
    // Clients run this function too and show the smoke, but the blast itself is left to the host.
    if (hosting == 1) gamerules.explosion(px, py, 75, 30, 0, death_npc, 0, 0);
}

} // namespace

// Negative dmg repairs. The result is 1 once the hit was handled, even when the team rules turned
// it down, and 0 when this is not the host, the hook vetoed it, the object is gone or its type
// takes no damage.
int Tdo::damage(int dmg, int byplayer) {
    if (hosting != 1) return 0;
    // The share keeps this record in memory while the hook or kill() takes it off the list; live()
    // then tells whether it is still listed.
    const auto keep = dolist.share(this);
    if (callhook("objectdamage", {id, dmg, byplayer}) == 1) return 0;
    if (!dolist.live(this)) return 0;
    const dotrow row = dotype(typ);
    const int64_t cap = typ == do_npc ? INT_MAX : row.health;
    if (typ == do_orangeportal || typ == do_blueportal || typ == do_image) return 0;
    bool applies = true;
    // The team rules limit only harm done by a player to a building. Repairs, and damage with
    // byplayer 0, pass unchecked.
    if (byplayer != 0 && row.kind == dokind_building && dmg > 0) {
        const Tpl* p = Tpl::get(byplayer);
        if (p != nullptr && onobjectside(*p, *this)) {
            // With 0 only the owner may harm his side's building; with 2 side-mates may as well,
            // until their count reaches 5. Other values set no limit.
            if (cfg::mp_killteambuildings == 0)
                applies = byplayer == player;
            else if (cfg::mp_killteambuildings == 2)
                applies = p->teambuildingkills < 5 || byplayer == player;
        }
    }
    if (applies) {
        // Saturates: an NPC healed without cap cannot wrap round.
        const int64_t h = std::clamp<int64_t>(int64_t(health) - dmg, INT_MIN, INT_MAX);
        health = int(h);
        // Upgrade points count only at full health: a building with 100 of 100 that takes 10 loses
        // the points collected so far.
        if (health != row.health) upgrade = 0;
        if (health <= 0) {
            health = 0;
            kill(id, byplayer);
        } else if (health > cap) {
            health = int(cap);
        }
    }
    // A destroyed object sends no health, because kill() has already announced its removal.
    if (dolist.live(this) && health > 0) sendhealth(*this);
    return 1;
}

// Each call adds one point. With 3 points needed, the first two calls only report the new state;
// the third also turns the object into its next type, keeping its id.
int Tdo::doupgrade(int byplayer) {
    const auto keep = dolist.share(this);
    if (callhook("objectupgrade", {id, byplayer, upgrade + 1, dotype(typ).upgradepoints}) == 1) return 0;
    // Read again after the hook, which may have changed the object's type.
    const int points = dotype(typ).upgradepoints;
    // A type without upgrade points would otherwise "upgrade" into type 0.
    if (!dolist.live(this) || points <= 0) return 0;
    if (upgrade < points) {
        ++upgrade;
        sendhealth(*this);
    }
    if (upgrade >= points) {
        // The type has to change first: the new health is looked up by it, and the message carries
        // it.
        typ = dotype(typ).upgradeto;
        upgrade = 0;
        health = dotype(typ).health;
        buildsound(*this);
        refreshround(*this);
        sendjoined(dodatamessage(id, dodata_upgrade, wire::objupgrade{typ}), 1);
    }
    return 1;
}

// Runs on host and clients alike. The hook, the messages and the payout belong to the host; taking
// the object off the list and showing its effects happen on both.
void Tdo::kill(int id, int killer) {
    Tdo* o = dolist.get(id);
    if (o == nullptr) return;
    const auto keep = dolist.share(o);
    // Scripts run on the host only.
    if (hosting == 1) callhook("objectkill", {id, killer});
    if (!dolist.live(o)) return;
    if (hosting == 1) {
        sendjoined(wire::write(wire::dynobjremove{id}), 1);
        if (o->entity[0] == 1)
            if (Te* e = Te::get(o->entity[1], o->entity[2])) Ted::add(*e);
        // Comes before the object is unlisted, since the payout needs its team, owner and type. It
        // may free the object itself, hence the check after it.
        payout(*o, killer);
        if (!dolist.live(o)) return;
    }
    const int px = pixelint(o->x), py = pixelint(o->y);
    const int typ = o->typ, owner = o->player;
    const int kind = dotype(typ).kind;
    unlistobject(*o);
    if (kind == dokind_building) {
        Tp::freeonwall(px / 32, py / 32);
        refreshtiles(1, 1, 1, px / 32 - 1, py / 32 - 1, px / 32 + 1, py / 32 + 1);
    }
    const int cx = px + 16, cy = py + 16;
    switch (typ) {
    case do_barbedwire:
        playsoundat(snd_barbedwire, cx, cy, 1.0f, 0);
        break;
    case do_dispenser:
    case do_turret:
    case do_supply:
    case do_dualturret:
    case do_tripleturret:
    case do_teleporterentrance:
    case do_teleporterexit:
    case do_supersupply:
        Tp::explosion(cx, cy, 32, 5.0f);
        break;
    case do_mine:
    case do_lasermine: {
        const int item = typ == do_mine ? it_mine : it_lasermine;
        Tp::explosion(cx, cy, itemrange[item], 5.0f);
        // The blast may set off further mines; each is gone from the list
        // before its own blast, so a chain ends.
        gamerules.explosion(cx, cy, float(itemrange[item]), float(itemdmg[item]), owner, item, 0, 0);
        break;
    }
    case do_orangeportal:
    case do_blueportal:
        if (Tp* p = Tp::Create(pt_glow, float(cx), float(cy), -1)) {
            p->a = 0.8f;
            p->col[0] = typ == do_orangeportal ? 200.0f : 50.0f;
            p->col[1] = 100.0f;
            p->col[2] = typ == do_orangeportal ? 0.0f : 255.0f;
        }
        break;
    case do_npc:
        // For an NPC the player field holds its kind rather than a player's id.
        npcdeath(owner, px, py);
        break;
    default:
        break;
    }
}

// Every kill here names killer 0, so nobody is paid or fined for it.
void Tdo::killfromplayer(int player, int clearowner, int includeimages) {
    static constexpr int killed1[] = {
        do_barbedwire,   do_gatefield,          do_dispenser,      do_turret,      do_supply, do_dualturret,
        do_tripleturret, do_teleporterentrance, do_teleporterexit, do_supersupply, do_mine,   do_lasermine};
    // A subset of killed1: under setting 2 barbed wire, gate fields, teleporters and mines stay.
    // Types in neither a kill list nor the walls are left as they are.
    static constexpr int killed2[] = {do_dispenser,  do_turret,       do_supply,
                                      do_dualturret, do_tripleturret, do_supersupply};
    static constexpr int walls[] = {do_barricade, do_wall1, do_wall2, do_wall3};
    const auto among = [](const auto& set, int t) {
        return std::find(std::begin(set), std::end(set), t) != std::end(set);
    };
    // By id: a mine's blast may free the objects still ahead in the walk.
    std::vector<int> owned;
    dolist.each([&](Tdo& o) {
        if (o.player == player) owned.push_back(o.id);
    });
    for (int id : owned) {
        Tdo* o = dolist.get(id);
        // An earlier kill in this loop may have removed the object or a hook may have given it to
        // someone else; both are passed over.
        if (o == nullptr || o->player != player) continue;
        // Done before any kill, so a mine that goes off below does so with owner 0. Objects that
        // survive lose their owner as well.
        if (clearowner == 1) o->player = 0;
        const int t = o->typ, kind = dotype(t).kind;
        if (t == do_image) {
            if (includeimages == 1) kill(id, 0);
            continue;
        }
        if (t == do_site || t == do_orangeportal || t == do_blueportal) {
            kill(id, 0);
            continue;
        }
        if (kind != dokind_building && kind != dokind_mine) continue;
        bool dies = false, neutral = false;
        // From 0 to 3 the settings destroy less and less: everything, the long list, the short
        // list, nothing. From 1 to 3 walls turn neutral instead, and any other value changes
        // neither.
        switch (cfg::mp_killbuildings) {
        case 0:
            dies = true;
            break;
        case 1:
            dies = among(killed1, t);
            neutral = among(walls, t);
            break;
        case 2:
            dies = among(killed2, t);
            neutral = among(walls, t);
            break;
        case 3:
            neutral = among(walls, t);
            break;
        default:
            break;
        }
        if (dies) {
            kill(id, 0);
        } else if (neutral) {
            // With team 0 no player is on the object's side, so damage() no longer shields it from
            // former side-mates.
            o->team = 0;
            getdata(id, dodata_team, nullptr, 1);
        }
    }
}

} // namespace fw
