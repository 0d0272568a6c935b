// What the object passes (dologic.cpp), the turrets (doturret.cpp) and the
// NPCs (npc.cpp) share: the drawing helpers of the building strip, glows and
// shadows, the team rules, and the start of an object state message.
#pragma once

#include "game/dynobj.h"

#include <cstddef>
#include <string>

namespace fw {

// One frame of a turret (types 8, 11, 12): drawn when visible; scans, aims,
// fires and sways on every machine, the host choosing the target.
void updateturret(Tdo& turret, int visible);
// Draws an NPC (its shadow, body and a vortigaunt's charge) unless the fog
// hides it; its attack swing fades even then.
void drawnpc(Tdo& npc);

namespace dopass {

float sindeg(double deg);
float cosdeg(double deg);
// The glow colour of a team: yellow neutral, red 1, blue 2 (and the VIP);
// any other team byte glows neutral.
void teamcolour(int team, int& r, int& g, int& b);
// White, or grey by the averaged light of the object's tile when lighting is
// on and reaches the tile.
void lit(const Tdo& o);
// The flare with light blending in a team's colour or a given colour.
void glow(float cx, float cy, int team, float scale, float rot, float alpha);
void glowcolour(float cx, float cy, int r, int g, int b, float scale, float rot, float alpha);
// The round shadow in black.
void shadow(float cx, float cy, float alpha, float scale);
// A frame of the building strip at a screen point, turned by rot.
void strip(float cx, float cy, int frame, float rot);

} // namespace dopass

} // namespace fw
