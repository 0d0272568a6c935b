// The round: its clock, its end and the scores it leaves. The local screen's
// effects that the rules set (the flash, the shake, night vision, whether the
// local player lives) are the world's (world/screenfx.h, included here).
#pragma once

#include "base/timer.h"
#include "world/screenfx.h"

#include <string>
#include <vector>

namespace fw {

struct Tjoinround;

extern int roundlive;  // 0 during the freeze time, 1 after it
extern int roundsplayed;
extern int tscore, ctscore;
extern int tstreak, ctstreak;
// Reset at the round start and again when the freeze time ends: it measures
// the freeze time, then the round (and buy) time.
extern Ttimer phasetimer;
// Reset when the map starts and at a game restart; the time limit runs on it.
extern Ttimer maptimer;
// The HUD clock, never negative: the freeze time, the round time left or the
// planted bomb's countdown.
extern int clockmin, clocksec;

// The planted bomb. Its state is kept apart from the time it was planted, so
// that a plant at any clock value counts down. Once a round: planted counts
// down; exploded is an explosion that happened (the planter's score counts
// it); silenced is an explosion a script cancelled: no countdown, no end.
enum bombstates { bomb_none = 0, bomb_planted = 1, bomb_exploded = 2, bomb_silenced = 3 };
extern int bombstate;
extern Ttimer bombtimer; // the moment of the plant, while bombstate is bomb_planted
extern Ttimer bombbeeptimer;
extern int bombplanter; // who planted it

extern int roundendmode; // the pending round-end code; 0 none
// The pending round end: the round clock starts the next round
// roundenddelay ms after roundendtimer was reset.
extern int roundenddelay;
extern Ttimer roundendtimer;
extern int roundkills; // deaths since the round start

// True while the planted bomb counts down.
inline bool bombplanted() {
    return bombstate == bomb_planted;
}

// The round clock, called first in every game frame: the round's phases,
// its end and the next round; and localalive, for the frame that follows.
void roundtimer();
// Ends the round with `code` after `delay` ms, unless a round end is
// already pending: the announcement of `code` first, then the pending
// mode, which is `mode` when given (a flag capture announces 40 and leaves 1
// pending) and else the code itself.
void roundend(int code, int delay, int mode = 0);
// The round restart of the restart commands and the map's game action:
// with 0 seconds at once (code 5), else after that many seconds with a
// centre message in place of the announcement. Nothing while a round end is
// pending.
void restartround(int seconds);
// The elimination check after a death or leave (`join` 0) or a player's
// joining a team (1): ends the round when a side is out (host).
void checkwin(int join);
// After a rescue: ends the round as team 2's win once no hostage is left to
// rescue and more than half were rescued (host).
void checkhostages();

// Whether the map's time limit (mp_timelimit minutes on maptimer) is reached.
bool timelimitreached();
// Changes the map to `name`: configured and saved first, then asked of the
// server, then in force (host).
void changemapto(const std::string& name);
// The map change of the time, win and round limits: prints `line` and
// changes to the next map of the cycle.
void changemapbylimit(const std::string& line);

// The round as the join's settings record carries it to a joining client
// (the host's), and put in force on the client that joins.
Tjoinround joinround();
void setjoinround(const Tjoinround& round);
// A server starts: the map's clock and the round's phase clock from now.
void startclocks();
// The game mode changed while hosting: the round ends at once and the game
// restarts (code 5).
void restartgame();

// No round, no scores, no effects, as at program start.
void resetround();

} // namespace fw
