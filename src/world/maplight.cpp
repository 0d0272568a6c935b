// The map's lighting: the lighting engine's view of the loaded map, the
// lighting objects of its room, light and stripe entities, the players'
// switched-off flashlights and the tiles' daylight shadow images.
//
// The engine holds at most 100 x 100 tiles; a larger map sets `bigmap` and
// gets no lighting at all (its shadows fall back to the shadow-map frames).
// Entity values come from map files and may be any int, so every sum built
// from them is made in 64 bits and brought back into the int range before it
// reaches the engine.
#include "world/maprefresh.h"

#include "base/reset.h"
#include "core/media.h"
#include "core/settings.h"
#include "world/entities.h"
#include "world/lighting/smartlighting.h"
#include "world/map.h"
#include "world/mapdraw.h"
#include "world/particles.h"

#include <algorithm>
#include <climits>
#include <cstdint>

namespace fw {

int bigmap;
int lightmapdaylight;
int lightmaplights;
int lightmapsources;
int lightmapblocks;
std::array<std::shared_ptr<TLightSource>, 33> playerlights;

namespace {

int clampint(int64_t v) {
    return static_cast<int>(std::clamp<int64_t>(v, INT_MIN, INT_MAX));
}

// The lighting engine's kind of a tile mode: 1 wall, 2 obstacle, 0 anything
// else (the other blocking modes cast no shadow and stop no light).
int lighttype(int mode) {
    return mode == mode_wall || mode == mode_obstacle ? mode : 0;
}

void progress(int showprogress, const std::string& text) {
    if (showprogress == 1) loadingscreen("Generating Lightmap", text);
}

std::shared_ptr<Tentlightobj> makeroom(const Te& e) {
    auto l = std::make_shared<Tentlightobj>();
    // ints[6] 1 asks for dark edges; the engine takes the opposite flag.
    l->room = TSmartLighting::CreateRoomBlock(e.x, e.y, e.ints[0], e.ints[1], e.ints[2],
                                              {e.ints[3], e.ints[4], e.ints[5]},
                                              clampint(1 - int64_t(e.ints[6])), 0);
    return l;
}

std::shared_ptr<Tentlightobj> makelight(Te& e) {
    auto l = std::make_shared<Tentlightobj>();
    // Both angles 0 means all around. Otherwise the wrapper puts the cone in
    // its normal form (start 0..359 when negative, end at or after the start)
    // by modulo arithmetic, so any pair of ints gives the same cone the
    // raw values describe without a loop over turns.
    int from = e.ints[4], to = e.ints[5];
    if (from == 0 && to == 0) to = 359;
    l->source = TSmartLighting::CreateLightSource(clampint(int64_t(e.x) * tilesize + tilesize / 2),
                                                  clampint(int64_t(e.y) * tilesize + tilesize / 2), e.ints[0],
                                                  {e.ints[1], e.ints[2], e.ints[3]}, from, to);
    // The starting cone, from which the entity's rotation counts.
    e.ints[7] = e.ints[4];
    e.ints[8] = e.ints[5];
    if (e.state == 1) l->source->SetState(0);
    return l;
}

std::shared_ptr<Tentlightobj> makestripe(const Te& e) {
    auto l = std::make_shared<Tentlightobj>();
    l->stripe = TSmartLighting::CreateLightStripe(e.x, e.y, e.ints[0], e.ints[1], e.ints[2],
                                                  {e.ints[3], e.ints[4], e.ints[5]});
    return l;
}

void scanentities() {
    // Every object of the previous scan leaves the engine first; the
    // entities' adapters then hold removed wrappers, which ignore calls.
    lightsourcelist.each([](TLightSource& l) { l.RemoveObject(); });
    lightstripelist.each([](TLightStripe& s) { s.RemoveObject(); });
    roomblocklist.each([](TRoomBlock& r) { r.RemoveObject(1); });
    lightmapsources = 0;
    lightmapblocks = 0;

    for (auto& p : playerlights) {
        // Off the map until a flashlight is switched on and moved.
        p = TSmartLighting::CreateLightSource(-1000, -1000, 175, {255, 255, 200}, 0, 45);
        p->SetState(0);
    }
    // Light flashes hold sources that just left the engine.
    Tp::freetype(pt_lightflash);

    entlist.each([](Te& e) {
        e.light = nullptr;
        switch (e.typ) {
        case ent_env_room:
            e.light = makeroom(e);
            ++lightmapblocks;
            break;
        case ent_env_light:
            e.light = makelight(e);
            ++lightmapsources;
            break;
        case ent_env_lightstripe:
            e.light = makestripe(e);
            ++lightmapblocks;
            break;
        default:
            break;
        }
    });

    // The round reset rebuilds the entities from these copies, which must
    // carry the new objects along.
    entlist_start.each([](Te& s) {
        if (s.typ != ent_env_room && s.typ != ent_env_light && s.typ != ent_env_lightstripe) return;
        const Te* live = Te::get(s.x, s.y);
        s.light = live ? live->light : nullptr;
    });
}

} // namespace

void Tentlightobj::RemoveObject(int flag) {
    if (room) room->RemoveObject(flag);
    if (source) source->RemoveObject();
    if (stripe) stripe->RemoveObject();
}

bool lightholdsmap() {
    return lightmapw == mapwidth + 1 && lightmaph == mapheight + 1;
}

void makelightmap(int full, int tiles, int entities, int showprogress) {
    lightmapdaylight = 0;
    lightmaplights = 0;
    if (mapwidth >= sl::maxTiles || mapheight >= sl::maxTiles) {
        bigmap = 1;
        return;
    }
    bigmap = 0;
    if (mapwidth < 0 || mapheight < 0) return;
    if (!(cfg::mapshadows > 1 || cfg::light > 0)) return;
    progress(showprogress, "");

    if (full == 1) {
        const int shadowdiv = cfg::mapshadows == 3 ? 2 : cfg::mapshadows == 4 ? 1 : 4;
        const int lightdiv = cfg::light == 2 ? 4 : cfg::light == 3 ? 2 : 8;
        progress(showprogress, "Initializing");
        lightbufferfow = 0;
        TSmartLighting::SetBufferFow(0);
        TSmartLighting::SetDaylightTransparency(255 * (100 - cfg::shadows) / 100);
        TSmartLighting::Initialize(mapwidth + 1, mapheight + 1, lightdiv, shadowdiv);
        TSmartLighting::SetFrameSkipping(cfg::shadow_frameskipping);
        TSmartLighting::SetTileHeight(1, cfg::shadowz_wall);
        TSmartLighting::SetTileShade(1, cfg::shadowshade_wall);
        TSmartLighting::SetTileHeight(2, cfg::shadowz_obstacle);
        TSmartLighting::SetTileShade(2, cfg::shadowshade_obstacle);
        clearvalues(playerlights);
        if (tiles == 1 && entities == 1) {
            lightmapdaylight = cfg::mapshadows >= 2 ? 1 : 0;
            lightmaplights = cfg::light > 0 ? 1 : 0;
        }
    }

    // The tiles go to the engine before the daylight pass and the lights:
    // their shadows and walls are then in place before any tile image is
    // due, and the tile refresh after the load finds nothing to change.
    // Handed over after the daylight pass instead, every wall would first
    // compute the due images around it (sltileimages.cpp), which on a large
    // map costs more than all the rest of its load. Without a full set-up for
    // this map's size there is no engine grid to write into.
    if (((tiles == 1 && cfg::mapshadows > 1) || cfg::light > 0) && lightholdsmap()) {
        progress(showprogress, "Setting Tile Properties");
        for (int x = 0; x <= mapwidth; ++x)
            for (int y = 0; y <= mapheight; ++y) TSmartLighting::SetTile(x, y, lighttype(maptile.get(x, y)));
    }

    if (entities == 1 && cfg::light > 0) {
        progress(showprogress, "Scanning Entities");
        scanentities();
    }

    if (cfg::mapshadows > 1 || (cfg::light > 0 && lightmapsources + lightmapblocks > 0)) {
        // The wrapper writes every floor tile's image from the engine's
        // daylight values in one pass; the screen shows where it starts and
        // that it ended.
        progress(showprogress, "0%");
        TSmartLighting::UpdateDaylight();
        progress(showprogress, "100%");
    }
}

void resetmaplight() {
    clearvalues(bigmap, lightmapdaylight, lightmaplights, lightmapsources, lightmapblocks);
}
const resetat registeredmaplight(resetstage::tables, resetmaplight);

void resetplayerlights() {
    clearvalues(playerlights);
}
// Light objects, after the players that switch theirs off as they go.
const resetat registeredplayerlights(resetstage::lights, resetplayerlights);

} // namespace fw
