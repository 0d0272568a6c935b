// The round state and the local screen effects of the game rules.
#pragma once

#include "base/timer.h"

#include <string>
#include <vector>

namespace fw {

extern int roundlive;  // 0 during the freeze time, 1 after it
extern int localalive; // 1 while the local player lives in a team
extern int roundsplayed;
extern int tscore, ctscore;
extern int tstreak, ctstreak;
extern Ttimer roundclock; // time 0 while the round clock does not run
extern Ttimer bombbeeptimer;
extern int localteam3flag;
extern int roundendmode; // 0 no round end pending; 1 T win, 2 CT win, 3 draw, 5 restart
// The pending round end: the round clock carries it out roundenddelay ms
// after roundendtimer was reset.
extern int roundenddelay;
extern Ttimer roundendtimer;
extern int roundkills;   // deaths since the round start
extern Ttimer bombtimer; // the planted bomb: time 0 none, -1 exploded this round
extern int bombplanter;  // who planted it

extern float flashalpha;
extern float screenshake;
extern int nightvision;

// Buying: the queued purchases of the local player, carried out one per
// game frame. The autobuy queue holds command lines ("" for an entry done)
// and runs while autobuyactive is 1, autobuyrunning being 1 while one of its
// lines runs; the rebuy queue holds item types (0 for an entry done) and
// runs while rebuy is 1, once the autobuy queue is done.
extern std::vector<std::string> autobuyqueue;
extern int autobuyactive;
extern int autobuyrunning;
extern std::vector<int> rebuylist;
extern int rebuy;

// The round clock, called first in every game frame: the round's phases,
// its end and the next round; and localalive, for the frame that follows.
void roundtimer();
// Ends the round with `code` after `delay` ms, unless a round end is
// already pending: the announcement first, then the pending code.
void roundend(int code, int delay);
// The elimination check after a death or leave (`join` 0) or a player's
// joining a team (1): ends the round when a side is out (host).
void checkwin(int join);
// After a rescue: ends the round as the Counter-Terrorists' win once no
// hostage is left to rescue (host).
void checkhostages();

// No round, no scores, no effects, as at program start.
void resetround();

} // namespace fw
