#include "rules/round.h"

#include "base/standins.h"

#include "base/reset.h"
#include "core/conlog.h"
#include "core/settingsfiles.h"
#include "core/svsettings.h"
#include "game/player.h"
#include "net/server.h"
#include "world/mapcycle.h"
#include "rules/chat.h"

#include <string>

namespace fw {

int roundlive;
int localalive;
int roundsplayed;
int tscore, ctscore;
int tstreak, ctstreak;
Ttimer phasetimer;
Ttimer maptimer;
int clockmin, clocksec;
int bombstate;
Ttimer bombbeeptimer;
int roundendmode;
int roundenddelay;
Ttimer roundendtimer;
int roundkills;
Ttimer bombtimer;
int bombplanter;

float flashalpha;
float screenshake;
int nightvision;

// Stand-in: runs the round's phases: the freeze time, the buy time, the
// round's end by time, by the win conditions or by a pending round end, and
// the next round's start (src/rules/round.cpp). This one sets localalive,
// which the game frame needs of it.
void roundtimer() {
    const Tpl* lp = localplayer;
    localalive = lp != nullptr && lp->health > 0 && lp->team > 0 ? 1 : 0;
}

void roundend(int code, int delay, int mode) {
    if (roundendmode != 0) return;
    // The announcement runs before the code is pending, so that its hook
    // sees the round still running.
    chatmsg(0, 20, std::to_string(code), 1, 0);
    roundendtimer.reset(0);
    roundenddelay = delay;
    roundendmode = mode != 0 ? mode : code;
}

// Stand-in: restarts the round at once (code 5) or after `seconds` with a
// centre message (src/rules/round.cpp). This one notes the call.
void restartround(int seconds) {
    notestandin("restartround", seconds);
}

// Stand-in: counts the living players of each side and ends the round when
// a side is out, or commences the game when players join (src/rules/round.cpp).
// This one notes the call.
void checkwin(int join) {
    notestandin("checkwin", join);
}

// Stand-in: when no living hostage is left unrescued, announces the rescue
// and ends the round as the Counter-Terrorists' win (src/rules/round.cpp).
// This one notes the call.
void checkhostages() {
    notestandin("checkhostages");
}

void changemapbylimit(const std::string& line) {
    conmsg(line);
    sv_map[0] = nextmap();
    savesvmap();
    changemap(0, 1, sv_map[0]);
    sv_map[1] = sv_map[0];
}

void resetround() {
    clearvalues(roundlive, localalive, roundsplayed, tscore, ctscore, tstreak, ctstreak, phasetimer, maptimer);
    clearvalues(clockmin, clocksec, bombstate, bombtimer, bombbeeptimer, bombplanter);
    clearvalues(roundendmode, roundenddelay, roundendtimer, roundkills, flashalpha, screenshake, nightvision);
}

} // namespace fw
