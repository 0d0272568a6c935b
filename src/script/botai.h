// The bots' senses and hands on the host: target finding, the two line
// tests, movement with collision, route finding and following, roaming, the
// weapon-aware attack and the respawn. The bot script reaches them through
// the ai_ functions; positions are map pixels unless called tiles.
//
// Directions are degrees in which moving by d adds sin x d to x and
// subtracts cos x d from y (0 up, 90 right). "Within n pixels" means a
// distance of at most n on each axis.
//
// Movement, selections, attacks and spawns run the game's hooks, and a hook
// may remove the bot: after botmove, followroute, botgoto, iattack and
// botrespawn the caller looks the bot up by its id again before touching it.
#pragma once

namespace fw {

struct Tpl;

// Frames until the next grid search any bot may make (one search per 10
// frames for all bots together); the bot driver lowers it each frame.
extern int botpathdelay;
// No search pending, as at program start.
void resetbotai();

// The direction from (x1, y1) to (x2, y2), 0 up to the right, in 0..360.
double botdirection(double x1, double y1, double x2, double y2);

// Stores in ai_target the nearest living enemy (anybody else in a game mode
// without teams) that lies strictly inside the bot's view box of its skill
// and, while fog of war is on, in a free line; keeps the old value when none
// qualifies.
void findtarget(Tpl& bot);
// 1 when a shot from the bot reaches (x, y) walking `step` pixels at a time
// in at most `maxsteps` + 1 steps: walls block, and so do living team-mates
// under friendly fire and living hostages while they are vulnerable (within
// 20 pixels of the point); obstacles and deadly ground do not. Running out
// of steps blocks. While debugai is on each step leaves a debug particle.
int botfreeline(const Tpl& bot, float x, float y, float step, int maxsteps);
// 1 when the bot can walk straight to the tile of (x, y): every map tile the
// walk passes must be floor.
int freelinefast(const Tpl& bot, float x, float y, float step, int maxsteps);
// One step of the bot in `direction` (walking at half speed): 1 when it
// moved, 0 when it is dead, a map change is pending, the point ahead lies off
// the map or on a tile that is not floor, or the collision held it.
int botmove(Tpl& bot, double direction, int walk);
// Plans a route to tile (tx, ty): the straight shortcut when the tile is
// close and walkable in a line, else a grid search (one per 10 frames for all
// bots). 1 with a route; 0 while searches are paced, and 0 with the bot set
// roaming (ai_goal 5) when the tile is off the map or cannot be reached.
int findroute(Tpl& bot, int tx, int ty);
// One step along the planned route: 1 while following, 0 when the route is
// done or broken.
int followroute(Tpl& bot, int walk);
// The script's ai_goto: 1 when the bot stands on tile (x, y), 0 when no route
// could be planned now, 2 while on the way.
int botgoto(Tpl& bot, int x, int y, int walk);
// Picks a roaming direction (ai_goal_mode) and duration in frames
// (ai_goal_timer) from the free run along 8 directions.
void botroam(Tpl& bot);
// Attacks with the held weapon, first choosing the weapon the bot_weapons
// mode and the ammunition ask for; reloads an empty weapon.
void iattack(Tpl& bot);
// Respawns a dead bot at a spawn point of its team when the game mode lets
// players respawn and the respawn delay has passed.
void botrespawn(Tpl& bot);

} // namespace fw
