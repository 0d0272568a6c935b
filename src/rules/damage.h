// Damage, kills and explosions, decided by the host; clients replay the
// host's values through the same functions.
#pragma once

#include <cstdint>
#include <functional>

namespace fw {

// A victim of hostkill and clientkill is a player id, 1 to 32, or this code
// of the local player, which the console's "kill" gives.
enum victimcodes : int {
    victim_local = 255,
};

// One hit on a player, decided on the host: armour, the hook "hit", the new
// health and armour for everybody, and the kill at 0. `source` is the
// player who hit (0 none), `weapon` the item type or death code (-1: the
// source's held weapon); `ignorearmour` 1 bypasses armour. Nothing on a
// client, which learns of hits from the host. Returns 0.
int hosthit(int victim, int source, int damage, int weapon, int ignorearmour);
// A hit as the host tells it to a client (message 17): the victim's new
// health and armour, the hit sound when either fell, and the damage
// indicator when the victim is the local player. Returns 0.
int clienthit(int victim, int source, int newhealth, int newarmour);
// Ends a player's life, decided on the host: kill feed, rewards, the hooks
// "kill" and "die", the drops, the win check, the death effects where the
// victim stands. Victim `victim_local`: the local player. Nothing on a
// client.
void hostkill(int victim, int killer, int weapon);
// A kill as the host tells it to a client (message 19), with the death
// effects at (x, y). Victim `victim_local`: the local player asks the host
// to die.
void clientkill(int victim, int killer, int weapon, int x, int y);
// Radius damage around map pixel (x, y) to players, hostages, breakables and
// objects. `fixed` 1 gives every target the full damage; `nocurtail` 1 lets
// no wall shield.
void explosion(int x, int y, float radius, float damage, int source, int weapon, int fixed, int nocurtail);

// Test seam, not a feature: sees every explosion asked for, with its
// arguments as given, before anything is checked or hurt; so that the tests
// of what sets blasts off read them in order with their other effects.
void test_watchexplosion(std::function<void(int x, int y, float radius, float damage, int source, int weapon,
                                            int fixed, int nocurtail)>
                             watch);
// No watch, as at program start.
void resetexplosions();

// How deep explosions may set off further explosions (a mine blowing up a
// mine) and how many one explosion may set off in all, before the rest are
// skipped with a console line.
constexpr int maxexplosiondepth = 32;
constexpr int maxchainedexplosions = 1000;

// 1 when the two teams are on opposite sides (team 1 against the teams
// above 1), else 0.
int enemyteams(int a, int b);

// The end of a life on the host once hit has set the victim's health to 0
// (hostkill refuses a victim who is already dead).
void endlife(int victim, int killer, int weapon);

} // namespace fw
