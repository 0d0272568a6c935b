/*
 * Brackets one pass of the main loop. framebegin samples the clock and the input into shared
 * globals and runs the host's timed script hooks; the state's own drawing follows, and frameend
 * reads the network, shows the picture and waits until 20 ms have passed since framebegin's clock.
 * Both halves hang on `clockms`: the interval flags, the pacing and `frametime` are all measured
 * from it. createframetimers has to run before the first framebegin, which dereferences the
 * timers.
 */
#include "app/frame.h"

#include "app/commands.h"
#include "base/hooktable.h"
#include "base/reset.h"
#include "app/screenshot.h"
#include "app/testscript.h"
#include "base/framestate.h"
#include "core/cmdline.h"
#include "core/conlog.h"
#include "core/draw.h"
#include "base/state.h"
#include "core/media.h"
#include "core/settings.h"
#include "base/text.h"
#include "base/timer.h"
#include "game/player.h"
#include "gui/menu.h"
#include "net/connect.h"
#include "net/netloop.h"
#include "net/stats.h"
#include "net/udpcon.h"
#include "platform/gfx.h"
#include "platform/input.h"
#include "platform/sys.h"
#include "script/lua.h"

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <functional>

namespace fw {

int testframelimit;
void (*test_netpassobserver)(int mainpass);

namespace {

// The console key: the key below Escape.
constexpr int consolekey = 220;

// Elapsed milliseconds on the wrapping clock, computed without signed overflow.
int32_t since(int32_t now, int32_t then) {
    return clocksub(now, then);
}

// Whether frame end's network passes read the network in this state.
bool netreads() {
    // Has to name the same states as netpass: frameend lets datagrams cut its wait short only
    // where a pass will then read them.
    return gamestate == gs_menu || gameframestate();
}

// Frame end's network pass for the current state; the editor reads nothing.
void netpass(int mainpass) {
    if (gamestate == gs_menu)
        netmenu(mainpass);
    else if (gameframestate())
        netgame(mainpass);
    else
        return;
    if (test_netpassobserver) test_netpassobserver(mainpass);
}

// Takes the interval flag of one timer: raised and restarted at this frame's
// clock once more than `limit` ms have passed since the last restart.
int tick(Ttimer& timer, int32_t limit) {
    // The comparison is strict, so a limit of 999 fires from 1000 ms on. Missed intervals are not
    // made up: after a stall of 2500 ms the one-second flag is raised once, and the next second
    // counts from there.
    if (since(clockms, timer.time) > limit) {
        timer.reset(0);
        return 1;
    }
    return 0;
}

// Blackens the strips around the 640 x 480 picture. It works in screen coordinates, hence the
// origin at 0: with a width of 800 and `originx` 80 the strips cover x 0 to 80 and 720 to 800. The
// origin is put back at the end because drawcursor runs next in picture coordinates.
void drawborders() {
    gfx::setviewport(0, 0, screenwidth, screenheight);
    gfx::setorigin(0, 0);
    gfx::setblend(gfx::Blend::Solid);
    gfx::setcolor(0, 0, 0);
    gfx::setalpha(1.0f);
    gfx::setrotation(0);
    gfx::setscale(1, 1);
    if (screenwidth > 640) {
        gfx::drawrect(0, 0, float(originx), float(screenheight));
        gfx::drawrect(float(screenwidth - originx), 0, float(originx), float(screenheight));
    }
    if (screenheight > 480) {
        gfx::drawrect(float(originx), 0, 640, float(originy));
        gfx::drawrect(float(originx), float(screenheight - originy), 640, float(originy));
    }
    gfx::setorigin(float(originx), float(originy));
}

// Kinds 0 to 3 are frames of `pointerimg`; a higher kind draws frame 0 of `cursorimg`. Negative
// kinds hide the cursor and are filtered out by frameend.
void drawcursor() {
    gfx::setcolor(255, 255, 255);
    gfx::setblend(gfx::Blend::Alpha);
    gfx::setrotation(0);
    gfx::setscale(1, 1);
    bool outside = cursorx < 0 || cursory < 0 || cursorx > 640 || cursory > 480;
    gfx::setalpha(letterbox == 1 && outside ? 0.5f : 1.0f);
    if (cursorkind <= 3) {
        if (pointerimg) gfx::drawimage(pointerimg, float(cursorx - 11), float(cursory - 11), cursorkind);
    } else if (cursorimg) {
        gfx::drawimage(cursorimg, float(cursorx - 3), float(cursory - 7), 0);
    }
}

void minutestatistics() {
    if (cfg::stats == 1 && gamestate == gs_game && hosting == 1) {
        std::string now = sys::currenttime();
        int m = toint(mid(now, 4, 2));
        // The minute serves as the index, so text that gives no value from 0 to 59 stores nothing.
        // A slot keeps its count until the same minute of a later hour overwrites it.
        if (m >= 0 && m < 60) statsplayers[m] = int(playerlist.size());
        Tstats_general& record = Tstats_general::getstats();
        record.up += netsentmin;
        record.down += netrecvmin;
        statsminutes += 1;
        if (statsminutes >= cfg::stats_update) {
            statsminutes = 0;
            int sum = 0;
            for (int v : statsplayers) sum += v;
            // The mean over 60 slots is rounded up: a sum of 61 gives 2, and a single player seen
            // in one minute still gives 1.
            record.players = uint8_t(std::ceil(double(sum) / 60.0));
            saveallstats();
            writestatshtml();
        }
    }
    // Cleared even when nothing was recorded, so traffic from a menu or from a game hosted
    // elsewhere never enters a later record.
    netsentmin = 0;
    netrecvmin = 0;
}

} // namespace

void createframetimers() {
    secondtimer = Ttimer::set(0);
    minutetimer = Ttimer::set(0);
    ms50timer = Ttimer::set(0);
    ms100timer = Ttimer::set(0);
    fpstimer = Ttimer::set(0);
    if (const char* limit = std::getenv("FW_TEST_FRAMES")) testframelimit = toint(limit);
}

void framebegin() {
    input::poll();
    // Ctrl+C and `kill` end the program in every state.
    if (const int sig = sys::stopsignal()) quitonsignal(sig);
    // The window's close button: the main menu and the editor ask their quit
    // questions and the game frame opens the game menu; elsewhere it ends
    // the program.
    if (gamestate != gs_menu && gamestate != gs_editor && !gameframestate() && input::closerequested()) cmd_quit();
    clockms = sys::millisecs();
    Ttimer::update();
    luaframebegin();

    // Read before the flush, which would drop this press too. The keys read further down then find
    // nothing left from before the console key.
    keyconsole = input::keyhits(consolekey);
    if (keyconsole == 1) {
        input::flushkeys();
        enterspending = 0;
    }

    secondtick = tick(*secondtimer, 999);
    if (secondtick) {
        secondcount += 1;
        Tudp_ignore::update();
    }
    minutetick = tick(*minutetimer, 59999);
    ms50tick = tick(*ms50timer, 49);
    ms100tick = tick(*ms100timer, 99);

    frameflip = 1 - frameflip;

    int newx = input::mousex() - originx;
    int newy = input::mousey() - originy;
    // The differences need last frame's position, so they are taken before `mousex` and `mousey`
    // are overwritten. The wheel's is old minus new: a count going from 5 to 3 gives 2.
    mousedx = newx - mousex;
    mousedy = newy - mousey;
    mousex = cursorx = newx;
    mousey = cursory = newy;
    cursorkind = 0;
    int wheel = input::mousez();
    wheeldelta = mousez - wheel;
    mousez = wheel;

    // `mousedown` takes the count of new presses and `mousehit` whether the button is held. Its
    // old value is saved first, so `mouseafterhit` is 1 only in the frame that sees the release.
    for (int b = 1; b <= 3; ++b) {
        mousedown[b] = input::mousehits(b);
        mousehitprev[b] = mousehit[b];
        mousehit[b] = input::mousedown(b) ? 1 : 0;
        mouseafterhit[b] = (mousehitprev[b] == 1 && mousehit[b] == 0) ? 1 : 0;
    }

    keyesc = input::keyhits(27);
    const int enterhits = input::keyhits(13);
    keydelete = input::keyhits(46);
    keyleft = input::keyhits(37);
    keyright = input::keyhits(39);
    keyup = input::keyhits(38);
    keydown = input::keyhits(40);
    keyhome = input::keyhits(36);
    keyend = input::keyhits(35);
    taketyped(enterhits);

    if (!input::active()) flushinput(1);

    updategui();
    testscriptframe();

    if (hosting == 1 && ingame()) {
        if (ms100tick && hookused[hook_ms100] == 1) runhook(hook_ms100);
        if (secondtick && hookused[hook_second] == 1) runhook(hook_second);
        if (minutetick && hookused[hook_minute] == 1) runhook(hook_minute);
        if (hookused[hook_always] == 1) runhook(hook_always);
        if (luatimercount > 0) Tluatimer::update();
    }
}

void frameend() {
    // This pass runs even in a frame that is already late, which skips the waiting loop and its
    // further passes.
    netpass(1);

    if (cfg::debug == 1 && fontsmall) {
        gfx::setfont(fontsmall);
        gfx::setcolor(255, 255, 255);
        gfx::setalpha(0.5f);
        gfx::setblend(gfx::Blend::Alpha);
        gfx::setrotation(0);
        gfx::setscale(1, 1);
        gfx::drawtext(std::to_string(fps) + " FPS", 2, 0);
    }
    if (letterbox == 1) drawborders();
    if (cursorkind > -1) drawcursor();

    gfx::flip();

    if (screenshotreq == 1) {
        screenshot();
        screenshotreq = 0;
    }

    int spare = 0;
    int32_t now = sys::millisecs();
    // Only the excess is added up: a frame that took 27 ms adds 7. At exactly 20 ms the other
    // branch runs, but its loop ends at once and `spare` is 0.
    if (since(now, clockms) > 20) {
        frameoverrun[0] += std::max(0, since(now, clockms) - 20);
    } else {
        // The rest of the frame is one wait until its deadline, which a
        // datagram for the network cuts short: the network is read before
        // every wait, so it answers as soon as something arrives.
        const int32_t waitfrom = now;
        const int32_t deadline = clockadd(clockms, 20);
        const std::function<bool(int)> wake = netreads() ? udpwait : std::function<bool(int)>();
        while (since(now, clockms) < 20) {
            netpass(0);
            sys::waituntil(deadline, wake);
            now = sys::millisecs();
            if (now < clockms) break; // the clock wrapped: stop waiting at once
        }
        spare = since(now, waitfrom);
    }

    fpscount += 1;
    // Closes the statistics second. `frameoverrun[1]` keeps the finished second's total while
    // `[0]` starts again; `framespare` is the wait of this one frame, not a sum. The byte counts
    // move to the minute's totals before minutestatistics uses them.
    if (since(clockms, fpstimer->time) > 999) {
        fpstimer->reset(0);
        fps = fpscount;
        fpscount = 0;
        frameoverrun[1] = frameoverrun[0];
        frameoverrun[0] = 0;
        framespare = spare;
        netsentmin += udpbytessent;
        netrecvmin += udpbytesrecv;
        udpbytessent = 0;
        udpbytesrecv = 0;
    }

    if (minutetick == 1) minutestatistics();

    // The clock is read again so that the wait is included. 20 ms or less gives 1, 40 ms gives 2,
    // and from 60 ms on it stays at 3, so a long stall cannot make things jump far.
    float factor = float(since(sys::millisecs(), clockms)) / 20.0f;
    if (!(factor >= 1.0f)) factor = 1.0f;
    if (!(factor <= 3.0f)) factor = 3.0f;
    frametime = factor;

    // The first test keeps an unset limit at 0 instead of counting below it. A limit of 1 ends the
    // process after one complete frame.
    if (testframelimit > 0 && --testframelimit == 0) std::exit(0);
}

void resetframe() {
    clearvalues(testframelimit, test_netpassobserver);
}
const resetat registeredframe(resetstage::process, resetframe);

} // namespace fw
