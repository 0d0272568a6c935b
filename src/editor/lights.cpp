// The lighting objects of the map's Env_Room, Env_Light and Env_LightStripe
// entities, kept in step with the entities while they are edited: missing
// objects are made, every object takes its entities' values again, and an
// object no entity holds any more leaves the engine.
#include "editor/editor.h"

#include "game/player.h"
#include "world/entities.h"
#include "world/lighting/smartlighting.h"
#include "world/map.h"
#include "world/maprefresh.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace fw {

namespace {

int clampint(int64_t v) {
    return int(std::clamp<int64_t>(v, INT_MIN, INT_MAX));
}

// The centre of an entity's tile in map pixels.
int centre(int tile) {
    return clampint(int64_t(tile) * tilesize + tilesize / 2);
}

// The engine takes the opposite of "darken walls at edges".
int brightedges(const Te& e) {
    return clampint(1 - int64_t(e.ints[6]));
}

LightColour colour(const Te& e, int first) {
    return {e.ints[size_t(first)], e.ints[size_t(first) + 1], e.ints[size_t(first) + 2]};
}

Tentlightobj* lightof(const Te& e) {
    return dynamic_cast<Tentlightobj*>(e.light.get());
}

void create(Te& e) {
    auto l = std::make_shared<Tentlightobj>();
    switch (e.typ) {
    case ent_env_room:
        l->room = TSmartLighting::CreateRoomBlock(e.x, e.y, e.ints[0], e.ints[1], e.ints[2], colour(e, 3),
                                                  brightedges(e), 0);
        ++lightmapblocks;
        break;
    case ent_env_light:
        l->source = TSmartLighting::CreateLightSource(centre(e.x), centre(e.y), e.ints[0], colour(e, 1), 0, 359);
        ++lightmapsources;
        break;
    case ent_env_lightstripe:
        l->stripe = TSmartLighting::CreateLightStripe(e.x, e.y, e.ints[0], e.ints[1], e.ints[2], colour(e, 3));
        ++lightmapblocks;
        break;
    default: return;
    }
    e.light = l;
}

} // namespace

void updatelights() {
    if (lightmaplights <= 0) return;
    entlist.each([](Te& e) {
        if (!e.light && (e.typ == ent_env_room || e.typ == ent_env_light || e.typ == ent_env_lightstripe)) create(e);
    });

    // Each engine object with the entities holding it, in list order, from
    // one pass over the entities (a paste shares its original's object).
    std::unordered_map<const void*, std::vector<Te*>> holders;
    entlist.each([&](Te& e) {
        if (const Tentlightobj* l = lightof(e)) {
            if (l->room) holders[l->room.get()].push_back(&e);
            if (l->source) holders[l->source.get()].push_back(&e);
            if (l->stripe) holders[l->stripe.get()].push_back(&e);
        }
    });
    auto held = [&](const void* object) -> const std::vector<Te*>* {
        const auto it = holders.find(object);
        return it == holders.end() ? nullptr : &it->second;
    };

    // The lists' walks step over the objects removed on the way.
    roomblocklist.each([&](TRoomBlock& r) {
        const auto* by = held(&r);
        if (by == nullptr) {
            r.RemoveObject(1);
            return;
        }
        for (const Te* e : *by)
            r.ReInit(e->x, e->y, e->ints[0], e->ints[1], e->ints[2], colour(*e, 3), brightedges(*e), 1);
    });
    lightsourcelist.each([&](TLightSource& l) {
        const auto* by = held(&l);
        if (by == nullptr) {
            l.RemoveObject();
            return;
        }
        for (const Te* e : *by) {
            l.Move(centre(e->x), centre(e->y));
            l.SetRadius(e->ints[0]);
            l.Color(e->ints[1], e->ints[2], e->ints[3]);
            if (e->ints[4] == 0 && e->ints[5] == 0)
                l.SetAngle(0, 359);
            else
                l.SetAngle(e->ints[4], e->ints[5]);
        }
    });
    lightstripelist.each([&](TLightStripe& s) {
        const auto* by = held(&s);
        if (by == nullptr) {
            s.RemoveObject();
            return;
        }
        for (const Te* e : *by) s.Reinit(e->x, e->y, e->ints[0], e->ints[1], e->ints[2], colour(*e, 3));
    });
    for (auto& p : playerlights) p = nullptr;
}

} // namespace fw
