// Team and look choice. The host checks a wish against the team limits, the
// once-a-round rule and the "Zombies!" rules, lets the `team` hook refuse
// it, moves the player (who dies and loses his weapons, projectiles and
// buildings) and tells everybody in message 20; a refusal goes back to the
// asker alone. Choosing team 1 or 2 with look 5 is only the menu step that
// opens that team's look page.
//
// Message 20, after its id byte: client to server byte team, byte look;
// server to client byte player id, byte team (or refusal code), byte look.
// Refusal codes, always with look 5: 10 and 11 team 1 or 2 full, 12 already
// changed this round, 13 no change of side in a running "Zombies!" round,
// 15 refused by a script.
#include "rules/team.h"

#include "base/color.h"
#include "base/gamemodes.h"
#include "base/state.h"
#include "base/timer.h"
#include "core/conlog.h"
#include "core/hooks.h"
#include "core/lang.h"
#include "core/settings.h"
#include "core/svsettings.h"
#include "game/dynobj.h"
#include "game/hudqueue.h"
#include "game/itemtable.h"
#include "game/player.h"
#include "game/projectiles.h"
#include "net/hudlinks.h"
#include "net/sendto.h"
#include "net/udpcon.h"
#include "platform/sys.h"
#include "rules/chat.h"
#include "rules/damage.h"
#include "rules/round.h"
#include "rules/spawn.h"
#include "wire/messages.h"
#include "wire/packet.h"

#include <string>

namespace fw {

namespace {

constexpr int refused_team1full = 10, refused_team2full = 11, refused_changed = 12, refused_zombies = 13,
              refused_script = 15;
// The in-game menu's team page; a team's look page is this plus the team.
constexpr int teampage = 10;

std::string teamname(int team) {
    const size_t gm = gamemodeindex();
    const std::string& name = team == 1 ? gmteam1name[gm] : gmteam2name[gm];
    return name.empty() ? langline(team == 1 ? 549 : 550) : name;
}

void openteammenu(int page) {
    if (hudlinks.openmenu) hudlinks.openmenu(page);
    menuopen += 1;
}

void closeteammenu() {
    if (hudlinks.closemenu) hudlinks.closemenu();
}

// Why a wish was refused, on the asker's own screen.
void showrefusal(int code) {
    switch (code) {
    case refused_team1full:
    case refused_team2full:
        // 553 "The team $1 is full!"
        hudcenter(langline(553, {teamname(code == refused_team1full ? 1 : 2)}), 255, 0, 0, -1, 0);
        openteammenu(teampage);
        break;
    case refused_changed:
        closeteammenu();
        hudcenter(langline(554), 255, 0, 0, -1, 0); // 554 "You may change your team only once a round!"
        break;
    case refused_zombies:
        closeteammenu();
        hudcenter(langline(555), 255, 0, 0, -1, 0); // 555 "The round is running, you cannot change sides!"
        hudcenter(langline(556), 255, 0, 0, -1, 0); // 556 "Wait for the next round."
        break;
    case refused_script:
        closeteammenu();
        break;
    default:
        break;
    }
}

std::string teammessage(int id, int team, int look) {
    return wire::write(wire::team{id, team, look});
}

// A client joined through a connection (not the host's own player or a bot).
bool joinedclient(const Tpl& p) {
    return p.con != nullptr && p.net_mode == 1;
}

// Team 0 with the menu step, teams 1 and 2 with a look or the menu step,
// the automatic team with the menu step.
bool validwish(int team, int look) {
    if (team == 0 || team == 4) return look == 5;
    if (team == 1 || team == 2) return look >= 0 && look <= 5;
    return false;
}

// The new team and look as the player's own record and HUD show it.
void takeupteam(Tpl& p, int team, int look) {
    p.team = team;
    p.look = look;
    p.freeweapons();
    // 558 "$1 is now a spectator", 559 "$1 joined the $2"
    const std::string line = team == 0 ? langline(558, {p.name}) : langline(559, {p.name, teamname(team)});
    hudaction(line, 255, 220, 0, -1);
    resettimer(p.respawn, 0);
    if (&p == localplayer) closeteammenu();
}

int phaseseconds() {
    return clocksub(clockms, phasetimer.time) / 1000;
}

// A client replays the host's answer.
void replayteam(Tpl& p, int team, int look) {
    if (look == 5) {
        if (&p != localplayer) return;
        if (team == 1 || team == 2)
            openteammenu(teampage + team);
        else
            showrefusal(team);
        return;
    }
    if (team < 0 || team > 2) return;
    takeupteam(p, team, look >= 0 && look <= 3 ? look : 0);
}

void hostteam(int id, int team, int look, int forced, int balancekill) {
    Tpl* p = Tpl::get(id);
    if (p == nullptr) return;
    if (!validwish(team, look)) {
        conmsg(color_red + "ERROR: team - " + p->name + " tried to switch to invalid team/look (" +
               std::to_string(team) + "/" + std::to_string(look) + ")!");
        return;
    }
    const bool local = p == localplayer;
    const int asked = team;
    const int t = Tpl::count_t();
    const int c = Tpl::count_ct();
    const bool zombies = cfg::sv_gamemode[1] == gm_zombies;
    int code = 0;
    if (cfg::mp_autoteambalance[1] == 1 && gmteams[gamemodeindex()] == 1 && !zombies && forced == 0) {
        if (team == 1 && t > c + 1) code = refused_team1full;
        if (team == 2 && c > t + 1) code = refused_team2full;
    }
    if (team == 4) team = t == c ? sys::rand(1, 2) : (c > t ? 1 : 2);
    if (p->teamchanges > 0 && forced == 0 && p->team > 0) code = refused_changed;
    if (zombies && code == 0 && forced == 0) {
        if (p->team > 0 && team > 0 && roundlive == 1) {
            code = refused_zombies;
        } else if (team == 2 && t > 0 && c > 0 && phaseseconds() > 30) {
            // Too late to survive: a late joiner starts among the zombies.
            team = 1;
            // 551 "It is too late to join the survivors."
            chatmsg(0, 1, color_red + langline(551) + "@C", 1, id);
            chatmsg(0, 1, color_red + langline(552) + "@C", 1, id); // 552 "You join the zombies instead."
            if ((p = Tpl::get(id)) == nullptr) return;
        }
    }
    const bool menustep = look == 5 && (asked == 1 || asked == 2);
    if (menustep) p->favteam = asked;
    if (menustep || code != 0) {
        if (local) {
            if (code != 0)
                showrefusal(code);
            else
                openteammenu(teampage + team);
        } else if (joinedclient(*p)) {
            sendtoplayer(id, teammessage(id, code != 0 ? code : team, 5), 1);
        }
        return;
    }

    if (look < 0 || look > 3) look = sys::rand(0, 3);
    const int refused = callhook("team", {hookarg(id), hookarg(team), hookarg(look)});
    if ((p = Tpl::get(id)) == nullptr) return;
    if (refused == 1) {
        if (p == localplayer)
            closeteammenu();
        else if (joinedclient(*p))
            sendtoplayer(id, teammessage(id, refused_script, 5), 1);
        return;
    }

    if (p->health > 0 && p->team > 0) {
        hostkill(id, 0, balancekill == 1 ? death_teambalance : 0);
        if ((p = Tpl::get(id)) == nullptr) return;
    }
    Tdo::killfromplayer(id, 0, 0);
    if ((p = Tpl::get(id)) == nullptr) return;
    p->teamchanges += 1;
    Tpro::killallofplayer(id);
    if ((p = Tpl::get(id)) == nullptr) return;
    takeupteam(*p, team, look);
    sendtojoined(teammessage(id, team, look), 1);

    if (p->firstteamselection == 0) {
        p->firstteamselection = 1;
        // Who picks a side in the first moments of a round plays it.
        if (team != 0 && cfg::sv_gamemode[1] == gm_standard && roundendmode == 0 && roundkills == 0 &&
            phaseseconds() <= cfg::mp_postspawn) {
            spawnplayer(id, nullptr, 1, -1, -1);
            if (Tpl::get(id) == nullptr) return;
        }
    }
    if (team != 0) checkwin(1);
}

} // namespace

int changeteam(int id, int team, int look, int fromlocal, int forced, int balancekill) {
    Tpl* p = Tpl::get(id);
    if (p == nullptr) return 0;
    if (p->team == 0 && team == 0) {
        if (p == localplayer) closeteammenu();
        return 0;
    }
    if (hosting == 1) {
        hostteam(id, team, look, forced, balancekill);
        return 0;
    }
    if (fromlocal == 1) {
        sendtoserver(wire::write(wire::teamask{team, look}), 1);
        return 0;
    }
    replayteam(*p, team, look);
    return 0;
}

} // namespace fw
