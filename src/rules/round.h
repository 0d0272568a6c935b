// The round state and the local screen effects of the game rules.
#pragma once

#include "base/timer.h"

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

extern float flashalpha;
extern float screenshake;
extern int nightvision;

// Buying: 1 while an autobuy runs; the local player's rebuy request.
extern int autobuyactive;
extern int rebuy;

// No round, no scores, no effects, as at program start.
void resetround();

} // namespace fw
