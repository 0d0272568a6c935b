// Building with the wrench and setting down mines.
#pragma once

namespace fw {

struct Tpl;

// A build by player `id`: on the host checks money, limits, place and the
// hooks, creates the object and announces it (or the refusal code) with
// message 34; on a client `request` 1 sends the request and otherwise
// applies the host's message. Tile (65535, 65535) removes the player's
// buildings of that type instead. `rot` is the barbed wire's rotation or the
// laser mine's direction. Returns 0.
int build(int id, int team, int type, int tilex, int tiley, int mode, float rot, int money, int objectid, int request);
// Whether `player` may build at tile (tx, ty): 1 yes, 0 not here, -1 the
// place is fine but another living player stands on it. `onspot` 1 admits
// the builder's own tile (mines and portals).
int canbuild(const Tpl& player, int tx, int ty, int onspot);

// The wrench's build placement: 1 while the preview is on (the second attack
// with the wrench toggles it); the tile the preview chose last (the HUD
// draws it and chooses the tile, hud/dmgind.h), where the build menu and
// the attack build; the rotation they build with.
extern int buildpreview;
extern int buildx, buildy;
extern float buildrot;
// No preview, as at program start.
void resetbuildplacement();

} // namespace fw
