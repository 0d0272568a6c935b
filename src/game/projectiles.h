// Projectiles: thrown and launched ones in flight, and those lying on the
// ground (smoke, gas, fire, flares, air-strike markers, satchel charges).
#pragma once

#include "base/reclist.h"

#include <memory>

namespace fw {

class TLightSource;
struct Ttimer;

struct Tpro {
    int id = 0;         // 1 to 255, unique per owner over both lists
    int typ = 0;        // the item type the projectile comes from; 54 a burning flare
    int player = 0;     // owner id
    float x = 0, y = 0; // map pixels
    float dir = 0;      // direction of flight in degrees, 0 up, clockwise
    float rot = 0;      // drawing rotation in degrees
    int flydist = 0;    // pixels of flight left; 0 or less ends the flight
    int time = 0;       // seconds left on the ground
    int dmgtimer = 0;   // 100 ms ticks counted for damage over time
    std::shared_ptr<Ttimer> detonate;    // fuse start of HE and Flashbang
    std::shared_ptr<TLightSource> light; // a burning flare's light on the ground

    // Draws the projectiles lying on the ground.
    static void draw_ground();
    // Draws the projectiles in flight.
    static void draw_flying();
    // Removes every flying and ground projectile.
    static void freeall();
};

// The projectiles lying on the ground. Their ids repeat between owners:
// find one by owner and id, not by the list's get.
extern reclist<Tpro> groundprojlist;

// No projectiles, as at program start.
void resetprojectiles();

} // namespace fw
