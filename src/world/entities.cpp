// Map entities: the type table and the list operations of Te.
#include "world/entities.h"

#include "base/reset.h"
#include "base/state.h"
#include "world/map.h"
#include "world/particles.h"
#include "world/triggers.h"

#include <climits>
#include <cmath>
#include <cstdint>
#include <vector>

namespace fw {

// These four tables are indexed by type number. An empty entname marks a number no type uses, and
// entitytypevalid relies on that.
std::array<std::string, entitytypecount> entname;
std::array<std::string, entitytypecount> entshortname;
std::array<int, entitytypecount> entflags;
std::array<std::array<int, 3>, entitytypecount> entcolor;

reclist<Te> entlist;
reclist<Te> entlist_start;
int entcount_low, entcount_mid, entcount_noweather;

namespace {

// The index of entitiesoftype: entlist's change count at its build.
std::array<std::vector<Te*>, entitytypecount> bytype;
// The index is current only while indexvalid is set and this equals entlist.changes(); otherwise
// the next entitiesoftype call rebuilds it.
uint64_t indexedchanges;
bool indexvalid;

struct typerow {
    int typ;
    const char* name;
    const char* shortname;
    int radius;
};

// Numbers missing here, such as 7 or 35 to 49, keep an empty name and so count as invalid types.
// Each typ must stay below entitytypecount, because initentitytypes uses it as an index without a
// check.
constexpr typerow typerows[] = {
    {0, "Info_T", "T", 2},
    {1, "Info_CT", "CT", 2},
    {2, "Info_VIP", "VIP", 0},
    {3, "Info_Hostage", "H", 0},
    {4, "Info_RescuePoint", "RPoint", 1},
    {5, "Info_BombSpot", "BSpot", 2},
    {6, "Info_EscapePoint", "EPoint", 0},
    {8, "Info_Animation", "Anim", 0},
    {9, "Info_Storm", "Storm", 0},
    {10, "Info_TileFX", "TileFX", 0},
    {11, "Info_NoBuying", "NoBuying", 0},
    {12, "Info_NoWeapons", "NoWpns", 0},
    {13, "Info_NoFOW", "NoFOW", 0},
    {14, "Info_Quake", "Quake", 0},
    {15, "Info_CTF_Flag", "CTF", 0},
    {16, "Info_OldRender", "OldRender", 0},
    {17, "Info_Dom_Point", "DOM", 0},
    {18, "Info_NoBuildings", "NoBuild", 0},
    {19, "Info_BotNode", "BNode", 0},
    {20, "Info_TeamGate", "TGate", 0},
    {21, "Env_Item", "Item", 0},
    {22, "Env_Sprite", "Spr", 0},
    {23, "Env_Sound", "Snd", 0},
    {24, "Env_Decal", "Dcl", 0},
    {25, "Env_Breakable", "Brkbl", 0},
    {26, "Env_Explode", "Expl", 0},
    {27, "Env_Hurt", "Hurt", 0},
    {28, "Env_Image", "Img", 0},
    {29, "Env_Object", "Obj", 0},
    {30, "Env_Building", "Build", 0},
    {31, "Env_NPC", "NPC", 0},
    {32, "Env_Room", "Room", 0},
    {33, "Env_Light", "Light", 0},
    {34, "Env_LightStripe", "LStripe", 0},
    {50, "Gen_Particles", "Particles", 0},
    {51, "Gen_Sprites", "Sprites", 0},
    {52, "Gen_Weather", "Weather", 0},
    {53, "Gen_FX", "FX", 0},
    {70, "Func_Teleport", "Tel", 0},
    {71, "Func_DynWall", "DWall", 0},
    {72, "Func_Message", "MSG", 0},
    {73, "Func_GameAction", "GAction", 0},
    {80, "Info_NoWeather", "NoWeather", 0},
    {90, "Trigger_Start", "Start", 0},
    {91, "Trigger_Move", "Move", 0},
    {92, "Trigger_Hit", "Hit", 0},
    {93, "Trigger_Use", "Use", 0},
    {94, "Trigger_Delay", "Delay", 0},
    {95, "Trigger_Once", "Once", 0},
};

// Chosen by number range, so a new type takes the colour of its group: 28 gives the green of 21 to
// 34, while 80 lies in no range and falls through to yellow.
std::array<int, 3> colorbytype(int t) {
    if (t == 0) return {255, 0, 0};
    if (t == 1) return {0, 0, 255};
    if (t >= 21 && t <= 34) return {128, 255, 0};
    if (t >= 50 && t <= 53) return {255, 200, 0};
    if (t >= 70 && t <= 73) return {255, 128, 255};
    if (t >= 90 && t <= 96) return {100, 200, 255};
    return {255, 255, 0};
}

// Stops what a freed entity keeps running: its sound, its timer and its
// lighting object.
void release(Te& e) {
    if (e.chan) audio::stop(e.chan);
    e.chan = audio::Channel{};
    if (e.timer) Ttimer::free(e.timer);
    if (e.light) {
        // The argument to RemoveObject depends on the type: 1 for a room, 0 for a light or light
        // stripe. An entity of another type keeps its light pointer untouched.
        if (e.typ == ent_env_room) {
            e.light->RemoveObject(1);
            e.light = nullptr;
        } else if (e.typ == ent_env_light || e.typ == ent_env_lightstripe) {
            e.light->RemoveObject(0);
            e.light = nullptr;
        }
    }
}

// The wind of every Info_Storm still listed, the last one winning.
void recomputestorm() {
    // Zeroed first, so that no wind remains once the last storm is gone. ints[0] is the direction
    // in degrees and ints[1] the strength: 90 and 50 give storm_x = 5 and storm_y close to 0.
    storm_x = 0.0f;
    storm_y = 0.0f;
    entlist.each([](Te& s) {
        if (s.typ != ent_info_storm) return;
        const double a = s.ints[0] * M_PI / 180.0;
        storm_x = static_cast<float>(std::sin(a) * s.ints[1] / 10.0);
        storm_y = static_cast<float>(-std::cos(a) * s.ints[1] / 10.0);
    });
}

} // namespace

void initentitytypes() {
    // Every slot is cleared before the table is applied, so a repeated call leaves nothing from
    // earlier contents.
    for (int t = 0; t < entitytypecount; ++t) {
        entname[t].clear();
        entshortname[t].clear();
        entflags[t] = 0;
        entcolor[t] = colorbytype(t);
    }
    for (const auto& r : typerows) {
        entname[r.typ] = r.name;
        entshortname[r.typ] = r.shortname;
        entflags[r.typ] = r.radius;
    }
}

bool entitytypevalid(int typ) {
    return typ >= 0 && typ < entitytypecount && !entname[typ].empty();
}

Te& Te::add() {
    return entlist.make();
}

// With several entities on one tile the first in list order wins; returning false from the
// callback ends the walk there. Null when the tile has none.
Te* Te::get(int x, int y) {
    Te* found = nullptr;
    entlist.each([&](Te& e) {
        if (e.x == x && e.y == y) {
            found = &e;
            return false;
        }
        return true;
    });
    return found;
}

// Type -1 counts the whole list. Other types are counted by walking it, independent of the index
// behind entitiesoftype.
int Te::count(int type) {
    if (type == -1) return static_cast<int>(entlist.size());
    int n = 0;
    entlist.each([&](Te& e) {
        if (e.typ == type) ++n;
    });
    return n;
}

// The copy is not put in entlist. State, timer, sound channel and rotation are not carried over,
// but res and light refer to the same objects as the original's.
std::shared_ptr<Te> Te::copy(const Te& e) {
    auto c = std::make_shared<Te>();
    c->name = e.name;
    c->typ = e.typ;
    c->x = e.x;
    c->y = e.y;
    c->trigger = e.trigger;
    c->res = e.res;
    c->light = e.light;
    c->ints = e.ints;
    c->strs = e.strs;
    return c;
}

// Removes only the entity get finds, so others on the same tile stay. Returns 1 when one was
// removed, 0 when the tile had none.
int Te::free(int x, int y) {
    Te* e = get(x, y);
    if (!e) return 0;
    release(*e);
    // Called while the entity is still listed, so the hook can read its fields.
    if (entityfreeing) entityfreeing(e);
    if (gamestate == gs_editor && e->typ == ent_env_decal) {
        // A decal's particles lie on its tile's centre; an entity placed far
        // off the map has none that a pixel position could name.
        const int64_t px = int64_t(e->x) * 32 + 16, py = int64_t(e->y) * 32 + 16;
        if (px >= INT32_MIN && px <= INT32_MAX && py >= INT32_MIN && py <= INT32_MAX)
            Tp::freenear(int(px), int(py), 32);
    }
    // Both facts are noted before entlist.free, since e must not be read after it.
    const bool relink = !e->name.empty() || !e->trigger.empty();
    const bool storm = e->typ == ent_info_storm;
    entlist.free(e);
    if (gamestate == gs_editor && storm) recomputestorm();
    if (relink && entitylinkschanged) entitylinkschanged();
    return 1;
}

void Te::freeall() {
    // A null argument tells the hook that the whole list is going; it is called once, not per
    // entity.
    if (entityfreeing) entityfreeing(nullptr);
    entlist.each([](Te& e) {
        release(e);
        entlist.free(&e);
    });
    entcount_noweather = 0;
}

// Pointers come in list order. The reference is to a shared vector that a later call may refill,
// so don't hold it across changes to the list. An out-of-range type gives an empty vector.
const std::vector<Te*>& entitiesoftype(int t) {
    static const std::vector<Te*> none;
    if (t < 0 || t >= entitytypecount) return none;
    if (!indexvalid || indexedchanges != entlist.changes()) {
        for (auto& v : bytype) v.clear();
        entlist.each([](Te& e) {
            if (e.typ >= 0 && e.typ < entitytypecount) bytype[size_t(e.typ)].push_back(&e);
        });
        indexedchanges = entlist.changes();
        indexvalid = true;
    }
    return bytype[size_t(t)];
}

void Te::updatelevels() {
    // Forces a rebuild of the type index even if the list's change count is unchanged.
    indexvalid = false;
    // The low and mid counts mirror what drawing passes 0 and 1 pick out, whatever the entity's
    // state. A dynwall with ints[1] of 4 counts as low, 1 or 3 as mid, and 0 or 2 as neither,
    // since pass 2 draws those.
    entcount_low = entcount_mid = entcount_noweather = 0;
    entlist.each([](Te& e) {
        switch (e.typ) {
        case ent_env_sprite:
            if (!e.strs[4].empty()) ++entcount_low;
            break;
        case ent_env_image:
            if (e.ints[2] == 0) ++entcount_low;
            break;
        case ent_env_object:
            if (e.ints[0] == 3 || e.ints[0] == 4) ++entcount_mid;
            break;
        case ent_func_dynwall:
            if (e.ints[1] == 4)
                ++entcount_low;
            else if (e.ints[1] == 1 || e.ints[1] == 3)
                ++entcount_mid;
            break;
        case ent_trigger_use:
            if (e.ints[0] > 0) ++entcount_mid;
            break;
        case ent_info_nofow:
            ++entcount_low;
            break;
        case ent_info_noweather:
            ++entcount_noweather;
            break;
        default:
            break;
        }
    });
}

// Moves this entity within entlist by rebuilding the list from slots. For A B C with B moved
// first, slots become B A - C - and the list B A C. The result is 0 in every case.
int Te::arrange(int mode) {
    // Positions 1 .. n hold the list; 0 and n + 1 start empty.
    std::vector<std::shared_ptr<Te>> slots(1);
    entlist.each([&](Te& e) { slots.push_back(entlist.share(&e)); });
    const size_t n = slots.size() - 1;
    slots.push_back(nullptr);
    size_t p = 0;
    for (size_t i = 1; i <= n; ++i)
        if (slots[i].get() == this) p = i;
    // An entity that is not in entlist leaves the list as it was.
    if (p == 0) return 0;
    bool lightmoved = typ == ent_env_room || typ == ent_env_light || typ == ent_env_lightstripe;
    auto islight = [](const std::shared_ptr<Te>& s) {
        return s && (s->typ == ent_env_room || s->typ == ent_env_light || s->typ == ent_env_lightstripe);
    };
    switch (mode) {
    case arrange_first:
        slots[0] = slots[p];
        slots[p] = nullptr;
        break;
    case arrange_last:
        slots[n + 1] = slots[p];
        slots[p] = nullptr;
        break;
    case arrange_earlier:
        // Already at the front: nothing is swapped, though the list is still rebuilt in the same
        // order.
        if (p > 1) {
            lightmoved = lightmoved || islight(slots[p - 1]);
            std::swap(slots[p], slots[p - 1]);
        }
        break;
    case arrange_later:
        if (p < n) {
            lightmoved = lightmoved || islight(slots[p + 1]);
            std::swap(slots[p], slots[p + 1]);
        }
        break;
    default:
        // Leaves before the list is emptied, so an unknown mode changes nothing.
        return 0;
    }
    // The shared pointers in slots keep the entities alive while the list is empty. Te::freeall
    // would not do here: it releases their sounds, timers and lights.
    entlist.freeall();
    for (auto& s : slots)
        if (s) entlist.add(s);
    if (gamestate == gs_editor && lightmoved && entitylightsmoved) entitylightsmoved();
    return 0;
}

// Optional hooks; each is tested before it is called, so any may stay unset.
std::function<void()> entitylinkschanged;
std::function<void()> entitylightsmoved;
std::function<void(const Te*)> entityfreeing;

void resetentitystate() {
    entitylinkschanged = nullptr;
    entitylightsmoved = nullptr;
    entityfreeing = nullptr;
    entlist.freeall();
    entlist_start.freeall();
    clearvalues(entcount_low, entcount_mid, entcount_noweather);
    clearvalues(entname, entshortname, entflags, entcolor);
    // The index holds raw pointers into the list just emptied, so it is dropped with it. With the
    // names cleared too, entitytypevalid rejects every type until initentitytypes runs again.
    for (auto& v : bytype) v.clear();
    clearvalues(indexedchanges, indexvalid);
}
const resetat registeredentitystate(resetstage::records, resetentitystate);

} // namespace fw
