/*
 * Keeps one list of emptying functions per Freestep and runs the lists in the enum's order when a
 * map is freed. Subsystems add their functions through onfreemap during static initialisation, and
 * the world adds its own four here. Running the lists does not use them up, so freemap works again
 * for each later map.
 */
#include "world/freemap.h"

#include "base/framestate.h"
#include "base/state.h"
#include "world/entities.h"
#include "world/map.h"
#include "world/mapfile.h"
#include "world/mapimages.h"
#include "world/particles.h"
#include "world/resources.h"
#include "world/tilefx.h"
#include "world/tiles.h"
#include "world/triggers.h"

#include <array>
#include <vector>

namespace fw {

namespace {

// Filled while the program's files are initialised, before main, and never
// changed after: the steps are part of the program, not of its state.
std::array<std::vector<void (*)()>, static_cast<size_t>(Freestep::count)>& steps() {
    // Local to the function, so the first registration builds the table whichever file's
    // initialisers run first; a global could still be unconstructed at that point.
    static std::array<std::vector<void (*)()>, static_cast<size_t>(Freestep::count)> table;
    return table;
}

void freeentities() {
    Te::freeall();
    Tee::freeall();
    triggerqueue.freeall();
}

void freeresources() {
    Tres::freeall();
    Tp::freeall();
}

void freetileeffects() {
    Ttilefx::freeall();
}

void clearmapvalues() {
    hosting = 0;
    leavegame = 0;
    mapchanging = 0;
    frametime = 1.0f;

    mapname.clear();
    viewx = viewy = 0;
    back_img.clear();
    backimage = nullptr;
    backoffx = backoffy = 0;
    back_scrollx = back_scrolly = 0;
    back_rgb = {0, 0, 0};
    back_scrolltile = 0;
    storm_x = storm_y = 0.0f;
    nobuying = noweapons = teleporters = oldrender = botnodes = 0;

    mapbank.clear();
    backbank.clear();
    txtbank.clear();
    tilesetbank.clear();
    luabank.clear();

    previewpath.clear();

    tileset.clear();
    tilecount = 0;
    tilesetimg = nullptr;
    for (auto& img : tileimages) img = nullptr;
    tilemode.clear();
}

// onfreemap gives true, so the && chain reaches all four registrations; a false would skip those
// after it.
[[maybe_unused]] const bool freesworld =
    onfreemap(Freestep::entities, freeentities) && onfreemap(Freestep::resources, freeresources) &&
    onfreemap(Freestep::tileeffects, freetileeffects) && onfreemap(Freestep::mapvalues, clearmapvalues);

} // namespace

bool onfreemap(Freestep step, void (*empty)()) {
    // Freestep::count is no step: it would index one past the array.
    steps()[static_cast<size_t>(step)].push_back(empty);
    return true;
}

int freemap() {
    for (const auto& step : steps())
        for (void (*empty)() : step) empty();
    return 0;
}

} // namespace fw
