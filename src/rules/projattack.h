// The attacks that do not hit at once: thrown and launched projectiles, the
// bomb plant, the portal gun's portals and the satchel charges' detonation.
// `origin` as for the weapon actions (rules/attack.h).
#pragma once

namespace fw {

struct Tpl;

// The farthest any projectile is thrown or launched, in pixels.
constexpr int maxthrow = 385;
// How long a player plants the bomb, in ms.
constexpr int planttime = 3000;

// Works out where a throw or launch of the held weapon goes and fires it.
// Returns 0.
int projattack(Tpl& player, int origin);
// Creates a projectile of `type` at map pixel (x, y) flying `dist` pixels
// towards `dir` degrees, on every machine. Returns 0.
int fireprojectile(int id, int type, int x, int y, float dir, int dist, int origin);
// The bomb plant: started, broken off or completed (`processkinds`); tile,
// item id and countdown only for a completion a client receives. The host
// completes only a plant that has run its time while no bomb lies planted.
// Returns 0.
int bombplant(Tpl& player, int kind, int origin, int tilex, int tiley, int itemid, int timer);
// The portal gun's two portals.
enum portalkinds : int {
    portal_orange = 1,
    portal_blue = 2,
};
// The portal gun: a portal of `kind` aimed at map pixel (x, y). Returns 0.
int portalfire(int id, int kind, int x, int y, int origin);
// Sets off the player's placed items of that type (the satchel charges).
// Returns 0.
int removeplaced(int id, int type, int origin);

} // namespace fw
