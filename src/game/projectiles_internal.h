// What the projectile files share among themselves: the type kinds, the safe
// conversions of a position, the wall test, the release and the small
// drawing and effect helpers.
#pragma once

#include "game/projectiles.h"
#include "platform/audio.h"
#include "platform/gfx.h"

namespace fw::proj {


// Bounces off walls and passes through players.
bool thrown(int typ);
// Stops at the first wall, player, hostage or object.
bool straight(int typ);

// A damage value from the table and `mp_damagefactor`, cut to a whole number.
float wholedamage(int typ);
// Sine and cosine of degrees.
float dsin(float deg);
float dcos(float deg);
// The direction in degrees of a step (sx, sy): 0 up, clockwise.
float stepdir(float sx, float sy);
// The tile under the map pixel lies in the map and is a wall.
bool wallat(float x, float y);

// Whether the projectile is still listed in either list.
bool listed(const Tpro& p);
// Takes the projectile out of whichever list holds it, with its fuse and
// light; nothing for one already gone.
void release(Tpro& p);

void play(const audio::SoundPtr& s, float x, float y);
// Draws the image at the projectile through the current camera, turned by
// its rotation; nothing for no image or a projectile far out of view.
void drawat(const Tpro& p, const gfx::ImageRef& img);
// The type's held image, else its dropped one, else null.
gfx::ImageRef heldordropped(int typ);

} // namespace fw::proj
