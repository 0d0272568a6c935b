// Entity set-up: what one entity prepares after the map loaded it or the
// round reset copied it (its resource, its decal and the map-wide flags some
// types set); and the two questions other subsystems ask of the entities:
// whether a tile lies in a zone, and a random entity of a type.
//
// Tile positions and area sizes come from map files and scripts as any int:
// zone bounds are computed in 64 bits, so no value overflows.
#include "base/state.h"
#include "base/text.h"
#include "core/media.h"
#include "platform/sys.h"
#include "world/entities.h"
#include "world/map.h"
#include "world/particles.h"
#include "world/resources.h"
#include "world/tiles.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace fw {

namespace {

// An Env_Decal is a decal particle at its tile's centre, on the floor, or on
// the obstacle or wall layer when the tile is one.
void setupdecal(const Te& e) {
    const int64_t cx = int64_t(e.x) * 32 + 16, cy = int64_t(e.y) * 32 + 16;
    if (cx < INT_MIN || cx > INT_MAX || cy < INT_MIN || cy > INT_MAX) return;
    // The editor sets a decal up again after each change: the old one goes.
    if (gamestate == gs_editor) Tp::freenear(int(cx), int(cy), 32);
    int layer = 2;
    if (inmap(e.x, e.y) == 1) {
        const int cls = tileclass2of(maptile.get(e.x, e.y));
        if (cls == 2) layer = 4;
        if (cls == 3) layer = 5;
    }
    Tp* p = Tp::Create(pt_decal, float(cx), float(cy), layer);
    const int frames = decals ? decals->frames() : 0;
    p->frame = std::clamp(e.ints[0], 0, std::max(frames - 1, 0));
    p->col[0] = float(e.ints[1]);
    p->col[1] = float(e.ints[2]);
    p->col[2] = float(e.ints[3]);
    p->rot = float(e.ints[4]);
    p->a = tofloat(e.strs[0]);
    p->age = 1;
}

} // namespace

int Te::setup(int showerrors) {
    switch (typ) {
    case ent_info_storm: {
        const double a = ints[0] * M_PI / 180.0;
        storm_x = static_cast<float>(std::sin(a) * ints[1] / 10.0);
        storm_y = static_cast<float>(-std::cos(a) * ints[1] / 10.0);
        break;
    }
    case ent_info_nobuying:
        nobuying = 1;
        break;
    case ent_info_noweapons:
        noweapons = 1;
        if (ints[0] == 0) noweapons = 2;
        break;
    case ent_info_oldrender:
        oldrender = 1;
        break;
    case ent_env_sprite: {
        const int mode = ints[9] == 6 ? 3 : (toint(strs[2]) == 4 ? 1 : 0);
        res = Tres::add(strs[0], 1, mode, showerrors);
        break;
    }
    case ent_env_sound:
        res = Tres::add(strs[0], 2, 0, showerrors);
        break;
    case ent_env_decal:
        setupdecal(*this);
        break;
    case ent_env_image:
        res = Tres::add(strs[0], 1, 2, showerrors);
        break;
    case ent_gen_particles: {
        const uint32_t v = static_cast<uint32_t>(toint(strs[0]));
        ints[6] = static_cast<int>((v >> 16) & 255);
        ints[7] = static_cast<int>((v >> 8) & 255);
        ints[8] = static_cast<int>(v & 255);
        break;
    }
    case ent_gen_weather:
        if (ints[0] == 5) res = Tres::add("sfx/env/thunder.wav", 2, 0, showerrors);
        break;
    case ent_gen_fx:
        if (ints[5] < 25) ints[5] = 25;
        ints[9] = 0;
        break;
    case ent_func_teleport:
        teleporters = 1;
        break;
    default:
        break;
    }
    return 0;
}

int Te::inzone(int x, int y, int t) {
    if (x < 0 || y < 0 || x > mapwidth || y > mapheight) return 0;
    // The zone grid marks every tile some zone covers; most calls end here.
    if (mapentity.get(x, y) != 1) return 0;
    const int radius = t >= 0 && t < entitytypecount ? entflags[t] : 0;
    const bool area = t == ent_info_nobuildings || t == ent_info_teamgate || t == ent_env_room ||
                      t == ent_info_noweather || t == ent_env_hurt;
    auto inside = [&](const Te& e) {
        if (radius != 0)
            return std::llabs(int64_t(e.x) - x) <= radius && std::llabs(int64_t(e.y) - y) <= radius;
        if (area) {
            const int64_t w = t == ent_env_hurt ? e.ints[2] : e.ints[0];
            const int64_t h = t == ent_env_hurt ? e.ints[3] : e.ints[1];
            return e.x <= x && x <= e.x + std::max<int64_t>(0, w - 1) && e.y <= y &&
                   y <= e.y + std::max<int64_t>(0, h - 1);
        }
        return e.x == x && e.y == y;
    };
    // Players ask every frame: the types of the table are looked up in the
    // index by type, only the others by a walk of the whole list.
    int found = 0;
    if (t >= 0 && t < entitytypecount) {
        for (const Te* e : entitiesoftype(t))
            if (e->typ == t && inside(*e)) return 1;
        return 0;
    }
    entlist.each([&](Te& e) {
        if (e.typ == t && inside(e)) found = 1;
        return found == 0;
    });
    return found;
}

Te* Te::getrandom(int t, int ai, int int0) {
    std::vector<Te*> matches;
    entlist.each([&](Te& e) {
        if (e.typ == t && (ai == -1 || e.ai == ai) && (int0 == -1 || e.ints[0] == int0))
            matches.push_back(&e);
    });
    if (matches.empty()) return nullptr;
    return matches[size_t(sys::rand(0, int32_t(matches.size()) - 1))];
}

} // namespace fw
