// The one instant-hit trace of the game, fired by players (bullets, pellets,
// melee swings, the laser, the flamethrower) and by objects (turrets, the
// NPCs' shots and beams). A point walks from its start one pixel per step;
// at each step, in this order: a wall tile ends the trace (after the rest of
// that step), and the breakable, trigger or building on it takes the hit;
// every player whose 25 x 25 box holds the point is hit, once per trace;
// then the hostages, then the objects' collision rectangles; then the trail.
// A facing shield ends the trace too. Only the host changes health, money,
// entities and objects; every machine shows the effects.
//
// What differs between the shooters is what a `hitscan` says: who fires and
// is credited, what may be hit, which hits hurt, and how the trace looks.
#pragma once

#include <climits>
#include <cstdint>

namespace fw {

struct Tpl;
struct Tdo;

// The marks a trace leaves at walls, along its path and at its two ends.
enum class hitlook {
    gun,        // a player's bullet: holes, dust and sparks, a tracer, muzzle flash and shell
    melee,      // a swing: the weapon's own sounds at walls and bodies, nothing along the path
    laser,      // the laser: glows and a beam in the colour of the held laser's mode
    flame,      // the flamethrower: fire along the path, growing with the distance
    turretgun,  // an object's bullet: its own shot sound, a fading tracer, flash and smoke
    turretbeam, // an NPC's energy beam: green glows and a green beam
};

// Which hits on players hurt, decided on the host.
enum class hitteams {
    // The players' rule: with friendly fire every hit (but zombies on
    // zombies), without it hits between the two sides, and every hit in a
    // mode without teams; a harmless hit runs only the hook "hit".
    shot,
    // The objects' rule: hits between the two sides and every hit in a mode
    // without teams or with nobody to credit, whatever friendly fire says.
    turret,
};

// What a hit on a body leaves, and which objects bleed.
enum class hitblood {
    // Sprays and then half as many spots; of the objects only NPCs bleed,
    // each kind in its colour.
    sprayandspots,
    // Sprays only; every object hit bleeds, NPCs in their kind's colour
    // with a random shade.
    spray,
};

// What a trace does to the object that stands in the wall it meets.
enum class hitwallobject {
    // Buildings and ground objects only: debris from the solid types when
    // the hit does damage, a Wrench repairs or upgrades its own side's, and
    // a hit worth nothing is not applied.
    buildings,
    // Any object: debris from walls and gates, the damage applied whatever
    // it is.
    any,
};

constexpr int nopasstile = INT_MIN; // no tile that a trace walks through

struct hitscan {
    // Who fires. A player's own shot names him as `shooter`: he is no target,
    // a shield is tested against where he stands, and the trace ends at once
    // when a hit frees him. An object's trace has none and tests shields
    // against its muzzle.
    Tpl* shooter = nullptr;
    const Tpl* teamof = nullptr;     // whose team the rules read (none: nobody credited)
    int credit = 0;                  // the player the damage is credited to
    int breakcredit = 0;             // the player a broken entity is run with
    const Tdo* ownobject = nullptr;  // the object that fires, never hit by its own trace
    // Where it goes: the point before the first step, the direction in
    // degrees and one pixel along it (dy upwards), the number of steps.
    float x = 0, y = 0;
    float dir = 0, dx = 0, dy = 0;
    int64_t range = 0;
    float mx = 0, my = 0;            // the muzzle, where the end effects begin
    int passtilex = nopasstile, passtiley = nopasstile; // a wall tile it walks through (its own)
    // What it may hit, and what the hits do.
    bool hostages = false;           // hostages are hit
    bool lagcompensation = false;    // on a compensating host players are seen a ping ago
    bool teamtriggers = false;       // a hit trigger's team parameter is heeded
    bool friendlyshields = false;    // a team mate's shield blocks from any side
    hitteams teams = hitteams::shot;
    hitwallobject wallobject = hitwallobject::buildings;
    int damage = 0;
    int weapon = -1;                 // the weapon code damage goes with
    int held = 0;                    // the shooter's held item, for the hook of a harmless hit
    int meleetype = -1;              // the melee weapon's item type, -1 for none
    // How it looks.
    hitlook look = hitlook::gun;
    hitblood blood = hitblood::sprayandspots;
    int traillength = 0;             // steps before the tracer begins
    bool mainpellet = true;          // the pellet that flashes and throws the shell
};

// Walks the trace; the number of steps walked.
int64_t tracehitscan(const hitscan& shot);

} // namespace fw
