// Projectiles: thrown and launched ones in flight, and those lying on the
// ground (smoke, gas, fire, flares, air-strike markers, satchel charges).
//
// A projectile is named by its owner and its id (1 to 255, unique per owner
// over both lists). It flies in `projlist` a fixed number of whole pixels a
// frame, the same on every machine, and either goes off where it stops or
// comes to rest in `groundprojlist`. Only the host deals damage, runs the
// hook and counts the time on the ground down; it tells the clients about
// removals with messages 41 (with effect) and 55 (without), and about a
// flare coming to rest with message 52.
#pragma once

#include "base/reclist.h"

#include <memory>

namespace fw {

class TLightSource;
struct Ttimer;

struct Tpro {
    int id = 0;                          // 1 to 255, unique per owner over both lists
    int typ = 0;                         // the item type the projectile comes from; 54 a burning flare
    int player = 0;                      // owner id
    float x = 0, y = 0;                  // map pixels
    float dir = 0;                       // direction of flight in degrees, 0 up, clockwise
    float rot = 0;                       // drawing rotation in degrees
    int flydist = 0;                     // pixels of flight left; 0 or less ends the flight
    int time = 0;                        // seconds left on the ground
    int dmgtimer = 0;                    // 100 ms ticks counted for damage over time
    std::shared_ptr<Ttimer> detonate;    // fuse start of HE and Flashbang
    std::shared_ptr<TLightSource> light; // a burning flare's light on the ground

    // A new projectile in flight at the end of projlist, with the owner's
    // lowest free id for id -1 (HE and Flashbang get their fuse). The caller
    // sets position, direction, rotation and flight distance. Null, and
    // nothing made, for a type that does not fly, an id outside 1..255, or an
    // owner whose 255 ids are all taken.
    static Tpro* add(int id, int typ, int player);
    // A projectile lying at (x, y) at the end of groundprojlist, turned at
    // random, with its flare light where it is one. Null, and nothing made,
    // for an id outside 1..255 or one the owner already uses.
    static Tpro* addground(int id, int typ, int player, float x, float y);
    // The flight of every projectile in projlist for this frame: moving,
    // bouncing or hitting, drawing through the current camera, landing and
    // going off.
    static void draw_flying();
    // The ground projectiles' frame: drawing, fuses, clouds, fire, the
    // flare's light, damage over time, and on the host the expiry.
    static void draw_ground();
    // Ends the owner's projectile with its effect: one in flight goes off or
    // lands where it is in its next frame; one on the ground goes off now
    // (air strike, satchel charge) and is released. The host tells the
    // clients (message 41).
    static void remove(int id, int player);
    // Releases the owner's projectile from both lists without any effect;
    // the host tells the clients first (message 55).
    static void kill(int id, int player);
    // On the host, kill for every projectile of the owner in both lists.
    static void killallofplayer(int player);
    // The ground projectiles that the join data lists: all but HE and Flashbang.
    static int countgroundnet();
    // On the host, with the hook "projectile" in use: its functions with
    // (player, typ, x, y).
    static void luahook(int player, int typ, int x, int y);
    // The host tells the clients that the projectile has come to rest
    // (message 52); a client puts it on the ground with those values (no
    // turn) and its flare light. Refused on a client as addground refuses.
    static void spawngroundprojectile(int player, int typ, int id, int x, int y, int time);
    // 1 when a smoke grenade lies less than 64 pixels from (x, y), else 0.
    static int smokegren_cover(float x, float y);
    // Removes every flying and ground projectile.
    static void freeall();

    // A flare's light, where the map has a light map and `light` is on.
    void groundinit();
};

// The projectiles in flight, and those lying on the ground. Their ids repeat
// between owners: find one by owner and id, not by the list's get.
extern reclist<Tpro> projlist;
extern reclist<Tpro> groundprojlist;

// Whether projectile `id` of player `player` lies on the ground.
bool groundprojexists(int id, int player);

// No projectiles, as at program start.
void resetprojectiles();

} // namespace fw
