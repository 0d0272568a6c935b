#include "rules/round.h"

namespace fw {

int roundlive = 0;
int localalive = 0;
int roundsplayed = 0;
int tscore = 0, ctscore = 0;
int tstreak = 0, ctstreak = 0;
Ttimer roundclock;
Ttimer bombbeeptimer;
int localteam3flag = 0;
int roundendmode = 0;

float flashalpha = 0.0f;
float screenshake = 0.0f;
int nightvision = 0;

int autobuyactive = 0;
int rebuy = 0;

} // namespace fw
