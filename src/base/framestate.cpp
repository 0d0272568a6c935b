#include "base/framestate.h"

#include "base/reset.h"
#include "base/timer.h"
#include "platform/input.h"

#include <climits>

namespace fw {

namespace {
// Motion per frame is scaled by 1 until frame begin has measured a frame.
constexpr float startframetime = 1.0f;
constexpr int nodebugkey = -1;
} // namespace

std::shared_ptr<Ttimer> secondtimer;
std::shared_ptr<Ttimer> minutetimer;
std::shared_ptr<Ttimer> ms50timer;
std::shared_ptr<Ttimer> ms100timer;
std::shared_ptr<Ttimer> fpstimer;
int secondtick, minutetick, ms50tick, ms100tick;
int secondcount;
int frameflip;

int fps, fpscount, framespare;
int frameoverrun[2];
int netsentmin, netrecvmin;
int statsplayers[60];
int statsminutes;
float frametime = startframetime;
int screenshotreq;

int mousex, mousey, mousedx, mousedy, cursorx, cursory, cursorkind;
int mousez, wheeldelta;
int mousedown[4], mousehit[4], mousehitprev[4], mouseafterhit[4];
int keyesc, keyenter, keydelete, keyconsole, keyleft, keyright, keyup, keydown, keyhome, keyend;
std::string typedtext;
int enterspending;

int debugkey = nodebugkey;

void flushinput(int system) {
    if (system == 1) {
        input::flushkeys();
        input::flushmouse();
    }
    for (int b = 1; b <= 3; ++b) {
        mousedown[b] = 0;
        mousehit[b] = 0;
        mouseafterhit[b] = 0;
    }
    wheeldelta = 0;
    // Zero after a flush of the platform's mouse; otherwise kept in step with
    // the platform's wheel, so that the next frame does not see a wheel turn
    // that never happened.
    mousez = input::mousez();
    keyesc = keyenter = keydelete = keyconsole = enterspending = 0;
    typedtext.clear();
    keyleft = keyright = keyup = keydown = keyhome = keyend = 0;
    debugkey = nodebugkey;
}

void resetframestate() {
    clearvalues(secondtimer, minutetimer, ms50timer, ms100timer, fpstimer);
    clearvalues(secondtick, minutetick, ms50tick, ms100tick, secondcount, frameflip);
    clearvalues(fps, fpscount, framespare, frameoverrun, netsentmin, netrecvmin, statsplayers, statsminutes);
    frametime = startframetime;
    clearvalues(screenshotreq);
    clearvalues(mousex, mousey, mousedx, mousedy, cursorx, cursory, cursorkind, mousez, wheeldelta);
    clearvalues(mousedown, mousehit, mousehitprev, mouseafterhit);
    clearvalues(keyesc, keyenter, keydelete, keyconsole, keyleft, keyright, keyup, keydown, keyhome, keyend);
    clearvalues(typedtext, enterspending);
    debugkey = nodebugkey;
}
const resetat registeredframestate(resetstage::engines, resetframestate);

void taketyped(int enterhits) {
    typedtext.clear();
    for (int c = input::getchar(); c != 0; c = input::getchar()) {
        typedtext += static_cast<char>(c);
        if (c == 13 || c == 9) break;
    }
    // Every Enter press queues its character as well, so the two are taken
    // in step; a held Enter types again without a press, and moves nothing.
    enterspending = enterhits > INT_MAX - enterspending ? INT_MAX : enterspending + enterhits;
    keyenter = 0;
    if (enterspending > 0 && (typedtext.empty() || typedtext.back() == '\r')) {
        keyenter = 1;
        // Nothing typed is left: an Enter whose character the full queue
        // dropped acts now, and no earlier one waits any more.
        if (typedtext.empty())
            enterspending = 0;
        else
            --enterspending;
    }
}

} // namespace fw
