// The game frame: the local client's share of one frame in a game, in a
// fixed order (round clock, binds, tweens, the scene, chat, the local
// player or the spectator's view, the HUD, the host's services, the online
// keep-alive, the in-game menu and a deferred leave or map change).
//
// Any command can end the game in the middle of the frame: a bound key or a
// queued purchase may run "retry", which frees the map and the local player
// and returns to the menu. The frame therefore reads the local player and
// the program state again after every step that runs commands, and a frame
// whose game is gone ends there.
#include "app/gameframe.h"

#include "app/scene.h"
#include "base/framestate.h"
#include "base/reset.h"
#include "base/state.h"
#include "core/binds.h"
#include "core/command.h"
#include "core/svsettings.h"
#include "game/player.h"
#include "game/tween.h"
#include "gui/consolewindow.h"
#include "gui/optionswindow.h"
#include "gui/window.h"
#include "hud/gamemenu.h"
#include "hud/gamewindows.h"
#include "hud/hudevents.h"
#include "hud/hud.h"
#include "net/ban.h"
#include "net/connect.h"
#include "net/netloop.h"
#include "net/server.h"
#include "net/transfer.h"
#include "online/vorx.h"
#include "platform/input.h"
#include "rules/actions.h"
#include "rules/bomb.h"
#include "rules/buy.h"
#include "rules/attack.h"
#include "rules/projattack.h"
#include "rules/round.h"
#include "script/bots.h"
#include "world/map.h"
#include "world/mapdraw.h"

#include <algorithm>
#include <cstdint>
#include <string>

namespace fw {

void (*test_framestepobserver)(const char* step);

void framestep(const char* step) {
    if (test_framestepobserver) test_framestepobserver(step);
}

namespace {

// The game can be gone after any step that runs commands.
bool gamegone() {
    return !gameframestate();
}

// Ends a frame whose game was left: the held keys of this frame let go as
// the HUD would have let them go.
void leftgame() {
    framestep("left");
    Tbind::cleardowns();
}

// The first entry of the autobuy queue that is not done, taken out of the
// queue before it runs: "" when none is left.
std::string takeautobuy() {
    for (std::string& entry : autobuyqueue)
        if (!entry.empty()) return std::exchange(entry, std::string());
    return {};
}

int takerebuy() {
    for (int& entry : rebuylist)
        if (entry != 0) return std::exchange(entry, 0);
    return 0;
}

// One queued purchase: an autobuy line while that queue runs, else a rebuy.
// A purchase waiting for the server's answer (state 2) holds both queues:
// the next one may depend on it (a slot filled, the money left).
void queuedpurchase() {
    if (autobuyactive == 2 || rebuy == 2) return;
    if (autobuyactive == 1) {
        const std::string line = takeautobuy();
        if (line.empty()) {
            autobuyactive = 0;
            return;
        }
        framestep("autobuy");
        autobuyrunning = 1;
        parsecmd(line);
        autobuyrunning = 0;
    } else if (rebuy == 1) {
        const int type = takerebuy();
        if (type == 0) {
            rebuy = 0;
            return;
        }
        framestep("buy");
        buy(localid(), type, 0, 1, 1);
    }
}

// The living local player's aim, movement and held actions. False when a
// command run here left the game.
bool localplayerframe() {
    Tpl* lp = nullptr;
    framestep("localaim");
    localaim();
    if (roundlive > 0) {
        framestep("localmove");
        localmove();
    }
    framestep("sendmoves");
    sendmoves();
    if ((lp = localplayer) == nullptr) return !gamegone();
    framestep("setcamera");
    setcamera(lp->x, lp->y);

    // Each action may kill, kick or free the player: its record is read
    // again before the next one.
    if (heldattack != 0) {
        framestep("attackkey");
        attackkey(lp->id, 1);
    }
    if ((lp = localplayer) == nullptr) return !gamegone();
    if (heldattack2 != 0 && roundlive > 0) {
        framestep("attack2");
        attack2(lp->id, 0, 1);
    }
    if ((lp = localplayer) == nullptr) return !gamegone();
    if (pressuse != 0 && roundlive > 0) {
        framestep("use");
        use(lp->id, 0, 0, 0, 0, 1);
    }
    if ((lp = localplayer) == nullptr) return !gamegone();
    if (lp->proc == 1 && heldattack == 0) {
        framestep("bombplant");
        bombplant(*lp, 2, 1, 0, 0, 0, 0);
    } else if ((lp->proc == 2 || lp->proc == 3) && (helduse == 0 || !bombplanted())) {
        lp->proc = 0;
        framestep("bombevent");
        bombevent(lp, 4, 1);
    }
    if (localplayer == nullptr) return !gamegone();

    queuedpurchase();
    return !gamegone();
}

// The view of a spectator, a dead player, or a program without a player.
void spectatorframe() {
    const int allowed = cfg::sv_specmode[1];
    if (allowed == 0)
        specview = 0;
    else if (allowed == 2)
        specview = 2;
    else if (specview == 0)
        specview = 2;

    if (specview == 0) {
        // Nothing of the map is in view.
        viewx = -100000;
        viewy = -100000;
    } else if (specview == 1) {
        viewx = movefreecamera(viewx, 10 * (heldright - heldleft), mapwidth + 1, 320);
        viewy = movefreecamera(viewy, 10 * (heldback - heldforward), mapheight + 1, 240);
        if (teammenupending == 1) {
            framestep("speccamera");
            speccamera();
        }
    } else if (specview == 2) {
        framestep("specnext");
        specnext(0);
        if (const Tpl* p = Tpl::get(specid)) {
            framestep("setcamera");
            setcamera(p->x, p->y);
        } else if (teammenupending == 1) {
            framestep("speccamera");
            speccamera();
        }
    } else {
        specview = 1;
    }
    framestep("sendmoves");
    sendmoves();
}

void hostservices() {
    framestep("vorxserver");
    vorxserver(0);
    framestep("transferpump");
    transferpump();
    framestep("updatebots");
    updatebots();
    if (secondtick != 0) {
        if (secondcount % 3 == 0) {
            framestep("Tban.updatetemp");
            Tban::updatetemp();
        }
        if (secondcount % 5 == 0) {
            framestep("Tban.reload");
            Tban::reload();
        }
    }
}

// Escape or the window's close button: the briefing gives way to the team
// choice, else the game menu opens, comes to the front or closes.
void togglegamemenu() {
    framestep("gamemenu");
    if (teammenupending == 1 && (gameinfowin.visible == 1 || briefingwin.visible == 1)) {
        Tgui_win& shown = gameinfowin.visible == 1 ? gameinfowin : briefingwin;
        shown.swap(hudmenuwin);
        if (briefingwin.visible == 1) briefingwin.close(0);
        hudmenu.menu = 10;
    } else if (hudmenuwin.visible == 0) {
        Tgui_win::closeall();
        hudmenu.menu = 2;
        hudmenuwin.open(0, 0);
        rconlogin();
    } else if (hudmenu.menu != 2) {
        // The window closed with the others stays closed: only its place
        // in the order changes.
        Tgui_win::closeall();
        hudmenu.menu = 2;
        hudmenuwin.tofront();
        rconlogin();
    } else {
        hudmenuwin.close(1);
    }
}

} // namespace

void gameframe() {
    framestep("roundtimer");
    roundtimer();

    if (leavegame == 1) {
        flushinput(1);
    } else if (menuopen == 0 || !optiondialogopen()) {
        framestep("Tbind.check");
        if (!gameconsolekey()) Tbind::check(0);
        if (gamegone()) return leftgame();
    }

    if (!tweenlist.empty()) {
        framestep("Ttween.update");
        Ttween::update();
    }

    framestep("drawgame");
    drawgame();

    framestep("chatinput");
    chatinput();

    // A bound command may have freed the local player while localalive,
    // taken by the round clock, still says it lives.
    if (localalive == 1 && localplayer != nullptr) {
        if (mapchanging == 0 && !localplayerframe()) return leftgame();
    } else {
        spectatorframe();
    }

    framestep("drawhud");
    drawhud();

    if (hosting == 1) hostservices();

    framestep("vorxlogin");
    vorxlogin();

    // The close request is taken here, in a game, and in no other place: it
    // toggles the game menu as Escape does, whose leave row leaves the game.
    const bool closerequest = input::closerequested();
    if (keyesc != 0 || closerequest) togglegamemenu();

    if (leavegame == 1) {
        framestep("disconnect");
        disconnect();
    } else if (mapchanging == 1) {
        framestep("clientmapchange");
        clientmapchange();
    }
}

void resetgameframe() {
    clearvalues(test_framestepobserver);
}
const resetat registeredgameframe(resetstage::process, resetgameframe);

} // namespace fw
