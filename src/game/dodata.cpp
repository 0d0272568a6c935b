// Object state messages: message 36 "dynamic object mode" and the client's
// side of the server's messages 35, 36, 37 and 49.
//
// Message 36 is an object's id and the kind of its change (`dodatakinds`),
// followed by the kind's own fields as wire/objects.h declares them.
// The host applies a change and sends it; a client reads the same fields and
// applies them. Everything read from the wire is held to what the object can
// take: floats are finite and in range, teams are 0-2, types go through the
// checked type table.
#include "game/dynobj.h"

#include "base/state.h"
#include "base/timer.h"
#include "core/media.h"
#include "core/settings.h"
#include "game/netsend.h"
#include "wire/messages.h"
#include "wire/packet.h"
#include "wire/take.h"
#include "world/freeline.h"
#include "world/maprefresh.h"
#include "world/sound.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <type_traits>

namespace fw {

namespace {

void soundat(const audio::SoundPtr& s, const Tdo& o) {
    playsoundat(s, pixelint(o.x) + 16, pixelint(o.y) + 16, 1.0f, 0);
}

// A rotation from the wire: not a number or infinite gives 0, anything else
// is brought within one turn.
float wirerotation(float r) {
    if (!std::isfinite(r)) return 0.0f;
    return float(std::fmod(double(r), 360.0));
}

// Teams above 2 are the second side, as everywhere else.
int wireteam(int t) {
    return t > 2 ? 2 : t;
}

template <class... Fields> void sendkind(int id, int kind, int reliable, const Fields&... fields) {
    sendjoined(dodatamessage(id, kind, fields...), reliable == 1 ? 1 : 0);
}

// The kind's fields from the packet, when there is one and it holds them all.
template <class Fields> bool take(Tudp_p* packet, Fields& fields) {
    return packet != nullptr && wire::take(*packet, fields);
}

} // namespace

std::string dodatamessage(int id, int kind) {
    return wire::write(wire::dynobjmode{id, kind});
}

int dodatabytes(int kind) {
    return withdodatafields(kind, 0, [](const auto& m) { return std::decay_t<decltype(m)>::fields::fixed; });
}

int Tdo::getdata(int id, int kind, Tudp_p* packet, int reliable) {
    Tdo* o = get(id);
    if (o == nullptr) {
        // A removal may overtake a state change: drop the fields.
        const int need = dodatabytes(kind);
        if (packet != nullptr && need > 0 && packet->avail() >= need) packet->rbytes(need);
        return 0;
    }
    const bool host = hosting == 1 && packet == nullptr;
    switch (kind) {
    case dodata_target: {
        wire::objtarget m;
        if (!take(packet, m)) break;
        o->target = m.player;
        o->countdown = 15;
        if (o->t2)
            o->t2->reset(0);
        else
            o->t2 = Ttimer::set(0);
        break;
    }
    case dodata_complete: {
        // Only a site building a real building type completes.
        const int builds = o->mode;
        if (dotype(builds).kind != dokind_building) break;
        const int team = o->team;
        const float rot = o->rot;
        Tdo* b = inibuilding(id, o->player, builds, 0, pixelint(o->x) / 32, pixelint(o->y) / 32);
        if (b == nullptr) break;
        b->team = team;
        b->rot = rot;
        soundat(snd_build, *b);
        break;
    }
    case dodata_position: {
        wire::objposition m;
        if (!take(packet, m)) break;
        o->x = o->m_x = float(m.x);
        o->y = o->m_y = float(m.y);
        break;
    }
    case dodata_rotation: {
        wire::objrotation m;
        if (take(packet, m)) o->rot = wirerotation(m.rot);
        break;
    }
    case dodata_upgrade: {
        wire::objupgrade m;
        if (take(packet, m)) {
            o->typ = m.type;
            o->health = 100;
        }
        soundat(snd_build, *o);
        const int tx = pixelint(o->x) / 32, ty = pixelint(o->y) / 32;
        refreshtiles(1, 1, 1, tx - 1, ty - 1, tx + 1, ty + 1);
        break;
    }
    case dodata_activate:
        if (o->typ == do_barbedwire) {
            o->mode = 60;
            soundat(snd_barbedwire, *o);
        } else if (o->typ == do_lasermine) {
            o->mode = obj_ready;
            soundat(snd_minecharge, *o);
        } else if (o->typ == do_teleporterentrance) {
            o->mode = obj_ready;
        }
        if (host) sendkind(id, dodata_activate, reliable);
        break;
    case dodata_teleported:
        if (o->typ == do_teleporterentrance) {
            o->mode = 0;
            const int32_t wait = int32_t(cfg::mp_teleportreload) * 1000;
            if (o->t1)
                o->t1->reset(wait);
            else
                o->t1 = Ttimer::set(wait);
        }
        if (host) sendkind(id, dodata_teleported, reliable);
        break;
    case dodata_npcstep: {
        wire::objstep m;
        if (!take(packet, m)) break;
        o->m_x = float(m.x);
        o->m_y = float(m.y);
        // Sent as a whole angle -180..180: read back with its sign.
        o->m_rot = float(int16_t(m.rot));
        break;
    }
    case dodata_team: {
        wire::objteam m;
        if (host) {
            sendkind(id, dodata_team, 1, wire::objteam{std::clamp(o->team, 0, 255)});
        } else if (take(packet, m)) {
            o->team = wireteam(m.team);
        } else {
            break;
        }
        if (o->team == 0) o->player = 0;
        break;
    }
    case dodata_npcattack: {
        wire::objattack m;
        if (!take(packet, m)) break;
        npcattack(*o, m.player, m.mode);
        break;
    }
    default:
        break;
    }
    return 0;
}

void Tdo::getdata(int kind) {
    // Barbed wire shakes at every touch: that one may get lost.
    getdata(id, kind, nullptr, kind == dodata_activate && typ == do_barbedwire ? 0 : 1);
}

int applydynobjremove(Tudp_p& p) {
    wire::dynobjremove m;
    if (!wire::take(p, m)) return 1;
    Tdo::kill(m.object, 0);
    return 0;
}

int applydynobjmode(Tudp_p& p) {
    wire::dynobjmode m;
    if (!wire::take(p, m)) return 1;
    Tdo::getdata(m.object, m.kind, &p, 1);
    return 0;
}

int applydynobjhealth(Tudp_p& p) {
    wire::dynobjhealth m;
    if (!wire::take(p, m)) return 1;
    if (m.health <= 200)
        if (Tdo* o = Tdo::get(m.object)) o->health = m.health;
    return 0;
}

void applydospawn(const wire::dospawn& m) {
    // An id of 0 names no object.
    if (m.object == 0) return;
    const float rot = wirerotation(m.rot);
    // A laser mine's rotation is already its direction code: spawn would
    // take it for an angle and turn it again.
    Tdo::spawn(m.object, m.type, float(m.x), float(m.y), rot, m.mode, wireteam(m.team), m.player, 1);
    if (m.type == do_lasermine)
        if (Tdo* o = Tdo::get(m.object)) o->rot = rot;
}

int applydospawn(Tudp_p& p) {
    wire::dospawn m;
    if (!wire::take(p, m)) return 1;
    applydospawn(m);
    return 0;
}

} // namespace fw
