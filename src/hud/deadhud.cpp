/*
 * Draws the screen for a player who is dead or watching, and handles its clicks. The view mode in
 * specview (0 none, 1 free, 2 following) and the followed id in specid are shared by the buttons,
 * specnext and specclick, and the server's sv_specmode limits both: 0 allows no view, 1 any, 2
 * following one's own side. Drawing and input happen in the same pass, so order counts: viewbutton
 * settles the mode before followbutton reads it. The automatic camera runs on its own timer and
 * writes the view position directly.
 */
#include "hud/deadhud.h"

#include "base/framestate.h"
#include "base/gamemodes.h"
#include "base/reset.h"
#include "base/state.h"
#include "base/text.h"
#include "base/timer.h"
#include "core/cmdline.h"
#include "core/draw.h"
#include "core/lang.h"
#include "core/media.h"
#include "core/settings.h"
#include "core/svsettings.h"
#include "game/player.h"
#include "gui/gui.h"
#include "hud/hud.h"
#include "hud/radar.h"
#include "net/sendto.h"
#include "platform/input.h"
#include "platform/sys.h"
#include "rules/round.h"
#include "rules/roundstart.h"
#include "rules/spawn.h"
#include "wire/messages.h"
#include "world/entities.h"
#include "world/map.h"
#include "world/sound.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace fw {

namespace {

// Used for both the first value and the reset, so the two cannot drift apart.
constexpr int startminimap = 1;

// The bars at the top and the bottom of the screen; clicks on them never
// reach the view.
constexpr int topbar = 40, bottombar = 440;

bool alive(const Tpl& p) {
    // Somebody in team 0 is not alive here, whatever his health.
    return p.health > 0 && p.team > 0;
}

// Whether the local player (`localteam`, 0 without one) may follow a player
// of `team` while sv_specmode is 2: his own side, or anybody from team 0.
bool sameside(int localteam, int team) {
    // Compares sides, not team numbers, so two teams of one side may watch each other.
    return localteam == 0 || sideof(localteam) == sideof(team);
}

// A toggle of the button row, with the menu's click sounds.
void toggle(int& value) {
    value = value == 1 ? 0 : 1;
    if (cfg::menu_sfx == 1) playsound(value == 1 ? snd_wpnmoveselect : snd_wpnselect, 1.0f);
}

void magnifier() {
    if (mousedown[2] == 0 || mousey <= topbar || mousey >= bottombar) return;
    // Created at first use and kept; after a failure it is tried again in the next frame the
    // button is held.
    if (!magnifierimage) magnifierimage = gfx::createimage(60, 40, 1, gfx::DYNAMIC);
    if (!magnifierimage) return;
    // The drawing origin is the 640 x 480 area's place on the screen.
    gfx::grabimage(magnifierimage, mousex - 30, mousey - 20);
    // The 60 x 40 piece grabbed around the pointer becomes 120 x 80 and, starting 60 left and 40
    // above, stays centred on it. The black rectangle, 61 x 41 before scaling, leaves a frame one
    // pixel wide. The grab has to come first, or it would catch this drawing.
    gfx::setscale(2, 2);
    gfx::setblend(gfx::Blend::Solid);
    gfx::setalpha(1);
    gfx::setcolor(0, 0, 0);
    gfx::drawrect(float(mousex - 61), float(mousey - 41), 61, 41);
    gfx::setcolor(255, 255, 255);
    gfx::drawimage(magnifierimage, float(mousex - 60), float(mousey - 40));
    gfx::setscale(1, 1);
}

// The death or respawn line at the top, and the click that respawns.
void topline(const Tpl& lp) {
    if (gmrespawn[gamemodeindex()] == 1) {
        const int left = respawnwait(lp);
        if (left <= 0) {
            // Only the text blinks; the click below counts in both phases.
            if (caretblink == 0) {
                gfx::setcolor(255, 0, 0);
                textcenter(langline(764), 320, 0); // 764 "Click to respawn"
            }
            if (menuopen == 0 && mousehit[1] != 0 && mousey > topbar && mousey < bottombar) clickrespawn();
        } else {
            gfx::setcolor(200, 0, 0);
            textcenter(langline(767, {itos(left)}), 320, 0); // 767 "Respawn in $1 s"
        }
    } else if (playerescaped == 1) {
        gfx::setcolor(0, 255, 0);
        textcenter(langline(766), 320, 0); // 766 "You escaped!"
    } else {
        gfx::setcolor(255, 0, 0);
        textcenter(langline(765), 320, 0); // 765 "You are dead"
    }
}

// The clock and the money in the top right corner.
void clockandmoney() {
    // The setting is a set of bits: 4 shows the clock and 16 the money, so 20 shows both.
    if ((cfg::mp_hud[1] & 4) != 0 && gmrounds[gamemodeindex()] == 1) {
        gfx::setscale(0.5f, 0.5f);
        gfx::setcolor(210, 210, 210);
        gfx::drawimage(hudsymbols, 550, 2, bombplanted() ? 6 : 2);
        gfx::setscale(1, 1);
        gfx::setcolor(150, 150, 150);
        textright(itos(clockmin) + ":" + twodigits(clocksec), 638, 1);
    }
    if ((cfg::mp_hud[1] & 16) != 0 && localplayer != nullptr) {
        gfx::setscale(0.5f, 0.5f);
        gfx::setcolor(210, 210, 210);
        gfx::drawimage(hudsymbols, 550, 21, 7);
        gfx::setscale(1, 1);
        gfx::setcolor(150, 150, 150);
        textright(itos(localplayer->money), 638, 19);
    }
}

void viewbutton(bool nowindow) {
    const int allowed = cfg::sv_specmode[1];
    // Modes 0 and 2 leave no choice and overwrite the view each frame; with 1 the viewer's own
    // choice stands.
    if (allowed == 0) specview = 0;
    if (allowed == 2) specview = 2;
    if (specview == 0) {
        drawhudbutton(505, 447, 130, langline(770), 0, 0); // 770 "No view"
        // With nobody followed, followbutton finds no player and draws its disabled form.
        specid = 0;
    } else if (specview == 1) {
        // 771 "Free view"
        if (drawhudbutton(505, 447, 130, langline(771), 0, nowindow ? 1 : 0) != 0) specview = 2;
    } else if (specview == 2) {
        const int enabled = nowindow && allowed == 1 ? 1 : 0;
        // 772 "Follow view"
        if (drawhudbutton(505, 447, 130, langline(772), 0, enabled) != 0 && cfg::sv_specmode[1] == 1) specview = 1;
    }
}

void followbutton(bool nowindow) {
    const int allowed = cfg::sv_specmode[1];
    const Tpl* p = Tpl::get(specid);
    // In mode 2 a followed player who dies is left for the next one. The pointer is fetched again
    // because specnext changes the id, to 0 when nobody remains.
    if (allowed == 2 && p != nullptr && p->health <= 0) {
        specnext(1);
        p = Tpl::get(specid);
    }
    if (p == nullptr || specview != 2) {
        // 773 "Following players is off"
        drawhudbutton(140, 447, 360, allowed == 0 ? langline(773) : std::string("-"), 0, 0);
        return;
    }
    const int localteam = localplayer != nullptr ? localplayer->team : 0;
    // The name is shown in any case, the health only to a watcher of team 0, in mode 1 or for a
    // player of the same side.
    const bool seeshealth = localteam == 0 || allowed == 1 || sideof(localteam) == sideof(p->team);
    std::string text = p->name;
    if (seeshealth) text.append(" (").append(itos(p->health)).append(")");
    const int clicked = drawhudbutton(140, 447, 360, text, p->team == 1 ? 1 : 2, nowindow ? 1 : 0);
    // The click may run anything a sound or a later step does; only ids are
    // used from here on.
    if (clicked == 1) {
        // The left button steps forward through the players, the right one back.
        if (specview == 2) specnext(1);
        specview = 2;
    } else if (clicked == 2) {
        if (specview == 2) specnext(-1);
        specview = 2;
    }
}

} // namespace

int specview;
int specid;
int specfow;
int specminimap = startminimap;
int speccamtimer;
int speccamside;
gfx::ImageRef magnifierimage;

int respawnwait(const Tpl& p) {
    // In 64 bits: the delay comes from the server, the timer from the clock.
    const int64_t delay = cfg::mp_respawndelay[1];
    if (delay <= 0) return 0;
    // Whole seconds, rounded down: 2900 ms count as 2, so with a delay of 5 the line shows 3.
    // Without a respawn timer nothing has been waited and the full delay remains.
    const int64_t waited = p.respawn ? int64_t(clocksub(clockms, p.respawn->time)) / 1000 : 0;
    // Should the time waited come out negative, the difference would exceed the delay; the smaller
    // of the two is taken, so the wait never grows beyond it.
    const int64_t left = std::min(delay, delay - waited);
    return left <= 0 ? 0 : int(std::min<int64_t>(left, INT32_MAX));
}

// Draws the button and tests it in one call: 1 for a left click, 2 for a right click, else 0. It
// has to be called every frame and leaves scale and alpha at 1.
int drawhudbutton(int x, int y, int w, const std::string& text, int style, int enabled) {
    // A disabled button never counts as hovered, and so can never be clicked either.
    const bool hovered =
        enabled == 1 && mousex >= x && mousex <= x + w && mousey >= y && mousey <= y + 25 && menuopen == 0;
    const float fx = float(x), fy = float(y), fw = float(w);

    gfx::setblend(gfx::Blend::Alpha);
    gfx::setalpha(0.6f);
    gfx::setcolor(50, 50, 50);
    gfx::drawrect(fx + 1, fy + 1, fw - 2, 23);

    gfx::setalpha(1);
    if (hovered)
        gfx::setcolor(200, 200, 200);
    else if (enabled == 1)
        gfx::setcolor(150, 150, 150);
    else
        gfx::setcolor(100, 100, 100);
    // The four edges leave out the corner pixels, which makes the button look slightly rounded.
    gfx::drawrect(fx + 1, fy, fw - 2, 1);
    gfx::drawrect(fx, fy + 1, 1, 23);
    gfx::drawrect(fx + 1, fy + 24, fw - 2, 1);
    gfx::drawrect(fx + fw - 1, fy + 1, 1, 23);

    gfx::setblend(gfx::Blend::Light);
    gfx::setcolor(255, 255, 255);
    gfx::setalpha(hovered ? 0.3f : 0.1f);
    // Stretches the shade over the inner width; at w = 130 the factor is 12.8.
    gfx::setscale((fw - 2) / 10, 1);
    if (guishade) gfx::drawimage(guishade, fx + 1, fy + 1);
    gfx::setscale(1, 1);

    gfx::setblend(gfx::Blend::Alpha);
    gfx::setalpha(1);
    if (style == 1 || style == 2) {
        if (style == 1)
            gfx::setcolor(255, 25, 0);
        else
            gfx::setcolor(50, 150, 255);
        if (enabled != 1)
            gfx::setalpha(0.5f);
        else if (!hovered)
            gfx::setalpha(0.8f);
    } else if (hovered) {
        gfx::setcolor(255, 255, 255);
    } else if (enabled == 1) {
        gfx::setcolor(200, 200, 200);
    } else {
        gfx::setcolor(150, 150, 150);
    }
    const int tw = gfx::textwidth(text);
    const int th = gfx::textheight(text);
    // A text wider than the button is squeezed, never cut.
    float sx = 1;
    // A text 712 wide on a button of 360 gets the factor 356 / 712 = 0.5 and starts at x + 180 -
    // 178, two pixels inside the edge.
    if (tw > w - 4 && tw > 0) sx = float(w - 4) / float(tw);
    gfx::setscale(sx, 1);
    gfx::drawtext(text, float(x + w / 2 - int(sx * float(tw) / 2)), float(y + 12 - th / 2));
    gfx::setscale(1, 1);
    gfx::setalpha(1);

    if (hovered && (mousehit[1] != 0 || mousehit[2] != 0)) {
        // The left button wins when both were hit in one frame.
        const int button = mousehit[1] != 0 ? 1 : 2;
        // The click is used up here, along with wheel and key, so that nothing later in the frame
        // takes it as well.
        input::flushmouse();
        mousez = 0;
        wheeldelta = 0;
        debugkey = -1;
        return button;
    }
    return 0;
}

int speccamera() {
    if (secondtick != 0) --speccamtimer;
    // The view moves when the count reaches 0, then rests for five second ticks.
    if (speccamtimer >= 1) return 0;
    speccamtimer = 5;
    const Te* spawn = nullptr;
    // speccamside names the side shown next, and each branch sets the other one, so the two kinds
    // of spawn alternate.
    if (speccamside < 2) {
        spawn = Te::getrandom(ent_info_t, -1, -1);
        speccamside = 2;
    } else {
        spawn = Te::getrandom(ent_info_ct, -1, -1);
        speccamside = 1;
    }
    // With no such spawn on the map the view stays put, but side and timer have moved on, so the
    // other kind is tried five seconds later.
    if (spawn != nullptr) {
        // Taking off 320 and 240, half of the 640 x 480 area, puts the spawn in the middle of the
        // screen.
        viewx = spawn->x * tilesize + 16 - 320;
        viewy = spawn->y * tilesize + 16 - 240;
    }
    return 0;
}

void restartspeccamera() {
    // A timer of 0 lets the next speccamera call move the view at once.
    speccamtimer = 0;
    speccamside = sys::rand(1, 2);
}

int specnext(int direction) {
    const int allowed = cfg::sv_specmode[1];
    if (allowed == 0) return 0;
    const Tpl* lp = localplayer;
    const int localteam = lp != nullptr ? lp->team : 0;
    // Direction 0 only checks the present choice and keeps it while it is allowed. A dead player
    // is kept in mode 2, where followbutton moves on by itself; in mode 1 the search below
    // replaces him.
    if (direction == 0) {
        if (const Tpl* p = Tpl::get(specid)) {
            if (!alive(*p)) {
                if (allowed == 2) return 0;
            } else if (allowed == 1 || (allowed == 2 && (lp == nullptr || sameside(localteam, p->team)))) {
                return 0;
            }
        }
    }

    std::vector<int> candidates;
    // The place of the followed player among the candidates; it stays -1 when he is gone, dead or
    // on the wrong side.
    int k = -1;
    playerlist.each([&](Tpl& p) {
        if (!alive(p)) return;
        if (allowed == 2 && lp != nullptr && !sameside(localteam, p.team)) return;
        if (p.id == specid) k = int(candidates.size());
        candidates.push_back(p.id);
    });
    const int n = int(candidates.size());
    if (n == 0) {
        specid = 0;
    } else if (k < 0) {
        // Without a present place the search enters the list at its end when going back, otherwise
        // at its start.
        specid = direction < 0 ? candidates.back() : candidates.front();
    } else if (direction >= 0) {
        specid = candidates[size_t((k + 1) % n)];
    } else {
        // Adding n first keeps the number from going negative: with n = 3, going back from 0 gives
        // 2. A sole candidate leads to himself.
        specid = candidates[size_t((k + n - 1) % n)];
    }
    return 0;
}

int specclick(int id) {
    // Needs a fresh left click, and a living local player cannot pick anyone.
    if (mousehit[1] == 0 || localalive != 0) return 0;
    const int allowed = cfg::sv_specmode[1];
    if (allowed == 1) {
        specview = 2;
        specid = id;
    } else if (allowed == 2) {
        const int localside = localplayer != nullptr ? sideof(localplayer->team) : 0;
        const Tpl* p = Tpl::get(id);
        const int side = p != nullptr ? sideof(p->team) : 0;
        // A target without a side is refused, which covers an unknown id too. A watcher without a
        // side may pick from either.
        if (side != 0 && (localside == 0 || localside == side)) {
            specview = 2;
            specid = id;
        }
    }
    return 0;
}

int clickrespawn() {
    const Tpl* lp = localplayer;
    if (lp == nullptr || lp->team <= 0 || lp->health > 0) return 0;
    if (specminimap == 1) {
        const int s = minimapscale();
        // The map's corner at the top right takes its own clicks: with 50 x 50 tiles at scale 2
        // that is x from 538 and y down to 140.
        if (mousex >= 640 - mapwidth * s - s && mousey <= mapheight * s + 40) return 0;
    }
    bool nearplayer = false;
    playerlist.each([&](Tpl& p) {
        // True goes on to the next player, false ends the walk at the first one found near.
        if (p.health <= 0) return true;
        // World position less view position gives the place on the screen. A click within 20
        // pixels of a living player in both directions is no respawn click, as specclick uses such
        // clicks to choose whom to follow.
        nearplayer = std::fabs(p.x - float(viewx) - float(mousex)) <= 20 &&
                     std::fabs(p.y - float(viewy) - float(mousey)) <= 20;
        return !nearplayer;
    });
    if (nearplayer) return 0;
    // The host spawns the player directly; a client can only ask the server.
    if (hosting == 1) {
        spawnplayer(lp->id, nullptr, 1, -1, -1);
    } else {
        sendtoserver(wire::write(wire::respawnrequestask{}), 1);
    }
    return 0;
}

void drawdeadhud() {
    nightvision = 0;
    // Comes before the bars, so the enlarged piece shows the scene without them.
    magnifier();

    gfx::setrotation(0);
    gfx::setblend(gfx::Blend::Alpha);
    gfx::setcolor(0, 0, 0);
    gfx::setalpha(0.55f);
    gfx::drawrect(0, 0, 640, topbar);
    gfx::drawrect(0, bottombar, 640, 480 - bottombar);
    gfx::setalpha(1);
    gfx::setfont(fontbig);

    if (const Tpl* lp = localplayer; lp != nullptr && lp->team != 0) topline(*lp);
    gfx::setcolor(150, 150, 150);
    textcenter(langline(768), 320, 16); // 768 "Hold the right mouse button to magnify"
    clockandmoney();

    // A click on a button may close or open windows; each button asks again.
    if (drawhudbutton(5, 447, 46, langline(231), 0, menuopen == 0 ? 1 : 0) == 1) keyesc = 1; // 231 "Menu"
    // 200 "Map"
    if (drawhudbutton(56, 447, 37, langline(200), 0, menuopen == 0 ? 1 : 0) == 1) toggle(specminimap);
    // The fog switch works only where the server uses fog and lets the viewer look anywhere.
    const int fowok = menuopen == 0 && cfg::sv_fow[1] == 1 && cfg::sv_specmode[1] == 1 ? 1 : 0;
    if (drawhudbutton(98, 447, 37, langline(769), 0, fowok) == 1) toggle(specfow); // 769 "Fog"
    // Must run before followbutton, since it may change both the view mode and the followed id.
    viewbutton(menuopen == 0);
    followbutton(menuopen == 0);

    if (specminimap == 1) drawminimap();
}

void resetdeadhud() {
    // The magnifier's image is dropped too; magnifier makes a new one when next needed. The
    // minimap is set apart because it starts switched on.
    clearvalues(specview, specid, specfow, speccamtimer, speccamside, magnifierimage);
    specminimap = startminimap;
}
// The HUD's state goes back as one (hud.cpp's resethudstate).
const resetat registereddeadhud(resetstage::console, resethudstate);

} // namespace fw
