// The round clock: the freeze time, the round time and the planted bomb's
// countdown on the HUD clock, the round's end by time, by elimination or by
// the hostages' rescue, the pending round end that starts the next round,
// and the map's time limit.
//
// Every round end goes through roundend (or restartround for code 5), so that
// a pending end is never overwritten and its announcement runs first. The
// bomb's state is read from bombstate, never from its plant time, so a plant
// at any clock value counts down and only a live countdown holds a round.
#include "rules/round.h"

#include "base/framestate.h"
#include "base/gamemodes.h"
#include "base/reset.h"
#include "base/state.h"
#include "core/conlog.h"
#include "core/media.h"
#include "core/settings.h"
#include "core/settingsfiles.h"
#include "core/svsettings.h"
#include "game/hostages.h"
#include "game/items.h"
#include "game/player.h"
#include "net/hudlinks.h"
#include "net/rulelinks.h"
#include "net/server.h"
#include "platform/sys.h"
#include "rules/bomb.h"
#include "rules/chat.h"
#include "rules/playervalues.h"
#include "rules/roundstart.h"
#include "world/freeline.h"
#include "world/freemap.h"
#include "world/map.h"
#include "world/mapcycle.h"
#include "world/particles.h"
#include "world/screenfx.h"
#include "world/sound.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <string>

namespace fw {

int roundlive;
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

namespace {

constexpr int radiogo = 15, radioletsgo = 18, radiolocknload = 19, radiomoveout = 21;

// Whole seconds since `since`, rounded down, wrapping with the clock.
int64_t secondssince(const Ttimer& since) {
    const int64_t ms = clocksub(clockms, since.time);
    return ms >= 0 ? ms / 1000 : -((-ms + 999) / 1000);
}

// The HUD clock shows `left` seconds; both parts keep the sign of `left`
// here, and the frame's last step holds them at 0.
void showclock(int64_t left) {
    const int64_t sec = left % 60;
    clocksec = static_cast<int>(sec);
    clockmin = static_cast<int>(std::clamp<int64_t>((left - sec) / 60, INT_MIN, INT_MAX));
}

bool clockrunout() {
    return clockmin <= 0 && clocksec <= 0;
}

int gamemode() {
    return cfg::sv_gamemode[1];
}

bool modeplays(const std::array<int, gamemodecount>& column) {
    return gamemode() < gamemodecount && column[gamemode()] == 1;
}

// Rounds that end only by elimination: played in rounds, nobody respawns.
bool eliminationmode() {
    return modeplays(gmrounds) && !modeplays(gmrespawn);
}

// Sets the round end pending after its announcement (see roundend).
void pendroundend(int delay, int mode) {
    roundendtimer.reset(0);
    roundenddelay = delay;
    roundendmode = mode;
}

void freezetime(int64_t elapsed) {
    showclock(int64_t(cfg::mp_freezetime[1]) - elapsed);
    if (!clockrunout()) return;
    phasetimer.reset(0);
    roundlive = 1;
    if (Tpl::count_t() + Tpl::count_ct() > 0) {
        static constexpr int go[] = {radiogo, radioletsgo, radiolocknload, radiomoveout};
        playsound(snd_radio[go[sys::rand(0, 3)]], 1.0f);
    }
}

// The round time ran out with no round end pending: the map's objective
// decides, unless a bomb still counts down (its explosion or defuse ends
// the round then).
void timeout() {
    if (gamemode() == 0 && !bombplanted()) {
        if (mission_vips > 0)
            roundend(12, 5000);
        else if (mission_hostages > 0)
            roundend(30, 5000);
        else if (mission_bombspots > 0)
            roundend(22, 5000);
        else
            roundend(3, 5000);
    } else if (gamemode() == gm_zombies) {
        roundend(61, 5000);
    }
}

// The time limit ends the map, though not in the middle of a round of an
// elimination mode that more than one player still fights (the next round
// start changes the map then).
void timelimit() {
    if (secondtick != 1 || mapchanging != 0 || !timelimitreached()) return;
    if (Tpl::count_living(0) > 1 && eliminationmode() && clocksub(clockms, phasetimer.time) > 3000) return;
    changemapbylimit("sv_timelimit reached - changing map");
}

// The beep of the planted bomb at its item, ever faster as the explosion nears.
void beep(int64_t left) {
    if (const Titem* bomb = Titem::gettype(it_plantedbomb)) {
        const int x = pixelint(float(truncint(bomb->x)) * 32 + 16);
        const int y = pixelint(float(truncint(bomb->y)) * 32 + 16);
        playsoundat(snd_c4, x, y, 1.0f, 0);
        Tp* p = Tp::Create(pt_muzzleflash, float(x), float(y), -1);
        p->col[0] = 255;
        p->col[1] = 0;
        p->col[2] = 0;
        p->fx = 0.1f;
        p->sx = 0.4f;
        if (cfg::particles >= 4 && cfg::light > 0) Tp::CreateLight(x, y, 255, 0, 0, 80, 20);
    }
    struct Pace {
        int64_t below, ms;
    };
    static constexpr Pace paces[] = {{4, 100}, {8, 200}, {12, 400}, {16, 750}, {20, 1000}, {INT64_MAX, 1500}};
    for (const Pace& p : paces)
        if (left < p.below) {
            bombbeeptimer.reset(int32_t(p.ms));
            break;
        }
}

// The planted bomb's countdown, on the HUD clock in place of the round time
// until the next round start. The host raises the explosion once; a client
// waits at 0:00 for the host's word, which needs the bomb still planted here.
void bombcountdown() {
    const int64_t left = bombplanted() ? int64_t(cfg::mp_c4timer[1]) - secondssince(bombtimer) : 0;
    if (clocksub(clockms, bombbeeptimer.time) >= 0) beep(left);
    showclock(left);
    if (left > 0) return;
    if (bombplanted() && hosting == 1) {
        const int planter = bombplanter;
        bombevent(nullptr, 6, 1);
        // Only a countdown that ran out raises the explosion, whatever
        // became of it.
        if (bombplanted()) bombstate = bomb_silenced;
        if (bombstate == bomb_exploded && cfg::mp_mapgoalscore == 1)
            if (const Tpl* p = Tpl::get(planter))
                setplayer(planter, pv_score, int(std::min<int64_t>(int64_t(p->score) + 3, INT_MAX)));
    }
    clocksec = 0;
    clockmin = 0;
    bombbeeptimer.reset(1000);
}

} // namespace

void roundtimer() {
    const Tpl* lp = localplayer;
    const int alive = lp != nullptr && lp->health > 0 && lp->team > 0 ? 1 : 0;
    if (alive != localalive) {
        if (hudlinks.cleardamage) hudlinks.cleardamage();
        localalive = alive;
    }

    const int64_t elapsed = secondssince(phasetimer);
    if (roundlive == 0) {
        freezetime(elapsed);
    } else {
        showclock(int64_t(cfg::mp_roundtime[1]) * 60 - elapsed);
        if (hosting == 1 && clockrunout() && roundendmode == 0) timeout();
    }

    if (hosting == 1 && roundendmode > 0 && clocksub(clockms, roundendtimer.time) >= roundenddelay)
        startround(nullptr);
    if (hosting == 1) timelimit();
    if (bombstate != bomb_none) bombcountdown();

    clocksec = std::max(clocksec, 0);
    clockmin = std::max(clockmin, 0);
}

void roundend(int code, int delay, int mode) {
    if (roundendmode != 0) return;
    // The announcement runs before the code is pending, so that its hook
    // sees the round still running.
    chatmsg(0, 20, std::to_string(code), 1, 0);
    pendroundend(delay, mode != 0 ? mode : code);
}

void restartround(int seconds) {
    if (roundendmode != 0) return;
    if (seconds <= 0) {
        roundend(5, 0);
        return;
    }
    chatmsg(0, 2, "Round Restart in " + std::to_string(seconds) + " sec", 1, 0);
    pendroundend(int(std::min<int64_t>(int64_t(seconds) * 1000, INT_MAX)), 5);
}

void checkwin(int join) {
    if (hosting != 1 || roundendmode != 0) return;
    const int t = Tpl::count_t(), c = Tpl::count_ct();
    if (join == 1) {
        if (!eliminationmode()) return;
        const bool commence = t + c == 0 || (t + c == 1 && Tpl::count_living(0) == 0) || (t == 1 && c == 1) ||
                              (t == 2 && c == 0) || (c == 2 && t == 0);
        if (commence) roundend(4, 3000);
        return;
    }
    if (eliminationmode()) {
        if (t == 0 || c == 0) {
            roundend(3, 3000);
        } else {
            const int lt = Tpl::count_living(1), lc = Tpl::count_living(2);
            if (lt + lc == 0)
                roundend(bombplanted() ? 1 : 3, bombplanted() ? 5000 : 3000);
            else if (lt == 0 && !bombplanted())
                roundend(2, 5000);
            else if (lc == 0 && lt > 0)
                roundend(1, 5000);
        }
    }
    if (gamemode() == gm_zombies && Tpl::count_ct() == 0) roundend(60, 5000);
}

void checkhostages() {
    if (hosting != 1 || roundendmode != 0) return;
    int inplay = 0, rescued = 0;
    hostagelist.each([&](Thostage& h) {
        if (h.health > 0) ++inplay;
        if (h.health == 0) ++rescued;
    });
    // A map that counts no hostages has nothing to rescue, whatever a
    // script put on it.
    if (inplay > 0 || mission_hostages <= 0) return;
    if (double(rescued) / double(mission_hostages) > 0.5) roundend(31, 3000);
}

bool timelimitreached() {
    return cfg::mp_timelimit[1] > 0 &&
           int64_t(clocksub(clockms, maptimer.time)) >= int64_t(cfg::mp_timelimit[1]) * 60000;
}

void changemapto(const std::string& name) {
    cfg::sv_map[0] = name;
    savesvmap();
    hostchangemap(name);
    if (hosting == 1) cfg::sv_map[1] = name;
}

void changemapbylimit(const std::string& line) {
    conmsg(line);
    changemapto(nextmap());
}

void resetround() {
    clearvalues(roundlive, roundsplayed, tscore, ctscore, tstreak, ctstreak, phasetimer, maptimer);
    clearvalues(clockmin, clocksec, bombstate, bombtimer, bombbeeptimer, bombplanter);
    clearvalues(roundendmode, roundenddelay, roundendtimer, roundkills);
}
const resetat registeredround(resetstage::records, resetround);

// A new map starts a new game: no round, no score, no bomb.
[[maybe_unused]] const bool freesround = onfreemap(Freestep::roundvalues, [] {
    roundlive = 0;
    roundsplayed = 0;
    tscore = ctscore = 0;
    tstreak = ctstreak = 0;
    bombstate = bomb_none;
    bombtimer.time = 0;
    bombbeeptimer.time = 0;
    playerescaped = 0;
    roundendmode = 0;
});

Tjoinround joinround() {
    Tjoinround round;
    round.tscore = tscore;
    round.ctscore = ctscore;
    round.phase = clocksub(clockms, phasetimer.time);
    round.live = roundlive;
    if (bombstate == bomb_planted) round.bombseconds = std::max(0, clocksub(clockms, bombtimer.time) / 1000);
    return round;
}

void setjoinround(const Tjoinround& round) {
    tscore = round.tscore;
    ctscore = round.ctscore;
    phasetimer.time = static_cast<int32_t>(static_cast<uint32_t>(clockms) - static_cast<uint32_t>(round.phase));
    roundlive = round.live;
    if (round.bombseconds == 0) {
        bombtimer.time = 0;
        bombstate = bomb_none;
    } else {
        bombtimer.time =
            static_cast<int32_t>(static_cast<uint32_t>(clockms) - static_cast<uint32_t>(round.bombseconds * 1000));
        bombstate = bomb_planted;
    }
}

void startclocks() {
    maptimer.reset(0);
    phasetimer.reset(0);
}

void restartgame() {
    roundendtimer.reset(0);
    roundenddelay = 0;
    roundendmode = 5;
}

} // namespace fw
