// The weapon actions of a player: the primary attack (firing and melee), the
// secondary attack with the weapon modes, reloading and weapon selection.
//
// Each runs on both sides. `origin` 1: the action starts here (the local key,
// a bot, a buffered shot, or the host acting on a client's request); a client
// then plays what it can predict and sends the request to the server.
// `origin` 0: a client replays the host's broadcast, effects only.
#pragma once

#include "base/timer.h"

namespace fw {

struct Tpl;

// Paces the local player's secondary attacks.
extern Ttimer attack2timer;

// The attack key of player `id` was pressed, or a network attack arrived:
// dispatches by the held weapon to firing, melee, mines, projectiles, the
// bomb plant or the portal gun. Returns 0.
int attackkey(int id, int origin);
// The instant-hit attack of the held weapon; `mode` the shot's kind
// (`shotkinds`, game/player.h: bullets, the laser or the flamethrower).
// Returns 0.
int shoot(Tpl& player, int origin, int mode);
// The melee attack of the held weapon; `mode` the shot's kind, `shot_melee`.
// Returns 0.
int melee(Tpl& player, int origin, int mode);
// The secondary attack: `toggle` 1 for the local key or a bot, 0 for a mode
// received from the network (`modevalue`), which a weapon takes only when it
// is one of its own modes. Returns 1 when the key fired the portal gun or set
// off satchel charges, else 0.
int attack2(int id, int modevalue, int toggle);
// A reload's steps by kind: started, finished, cancelled, and the portal
// gun's reset (its portals closed), which the players are not told.
enum reloadkinds : int {
    reload_start = 1,
    reload_finish = 2,
    reload_cancel = 3,
    reload_portals = 100,
};
// A reload of a `reloadkinds` kind. `origin` 1 this machine's own (the key,
// a bot, the host's timer), 0 the server's message on a client, 2 the host
// handling the player's own client, which may only ask to start or to reset
// its portals. Returns 0.
int reload(int id, int kind, int origin);
// Makes the carried weapon of that type the held one; mode `wm_keep` keeps
// the weapon's mode (unzoomed). `origin` 1 local or host-made, 0 received from
// the server, 2 the host handling the player's own client. Returns 0.
int selectweapon(int id, int type, int mode, int origin);

// No secondary-attack pacing, as at program start.
void resetattack();

} // namespace fw
