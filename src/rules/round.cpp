#include "rules/round.h"

#include "base/reset.h"

namespace fw {

int roundlive;
int localalive;
int roundsplayed;
int tscore, ctscore;
int tstreak, ctstreak;
Ttimer roundclock;
Ttimer bombbeeptimer;
int localteam3flag;
int roundendmode;
int roundenddelay;
Ttimer roundendtimer;

float flashalpha;
float screenshake;
int nightvision;

int autobuyactive;
int rebuy;

void resetround() {
    clearvalues(roundlive, localalive, roundsplayed, tscore, ctscore, tstreak, ctstreak, roundclock, bombbeeptimer);
    clearvalues(roundenddelay, roundendtimer);
    clearvalues(localteam3flag, roundendmode, flashalpha, screenshake, nightvision, autobuyactive, rebuy);
}

} // namespace fw
