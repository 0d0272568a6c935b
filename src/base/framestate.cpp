#include "base/framestate.h"

#include "base/timer.h"
#include "platform/input.h"

#include <algorithm>
#include <iterator>

namespace fw {

std::shared_ptr<Ttimer> secondtimer;
std::shared_ptr<Ttimer> minutetimer;
std::shared_ptr<Ttimer> ms50timer;
std::shared_ptr<Ttimer> ms100timer;
std::shared_ptr<Ttimer> fpstimer;
int secondtick = 0, minutetick = 0, ms50tick = 0, ms100tick = 0;
int secondcount = 0;
int frameflip = 0;

int fps = 0, fpscount = 0, framespare = 0;
int frameoverrun[2] = {0, 0};
int netsentmin = 0, netrecvmin = 0;
int statsplayers[60] = {};
int statsminutes = 0;
float frametime = 1.0f;
int screenshotreq = 0;

int mousex = 0, mousey = 0, mousedx = 0, mousedy = 0, cursorx = 0, cursory = 0, cursorkind = 0;
int mousez = 0, wheeldelta = 0;
int mousedown[4] = {}, mousehit[4] = {}, mousehitprev[4] = {}, mouseafterhit[4] = {};
int keyesc = 0, keyenter = 0, keydelete = 0, keyconsole = 0, keyleft = 0, keyright = 0, keyup = 0,
    keydown = 0, keyhome = 0, keyend = 0;
int typedchar = 0;

int debugkey = -1;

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
    keyesc = keyenter = keydelete = typedchar = keyconsole = 0;
    keyleft = keyright = keyup = keydown = keyhome = keyend = 0;
    debugkey = -1;
}

void resetframestate() {
    secondtimer.reset();
    minutetimer.reset();
    ms50timer.reset();
    ms100timer.reset();
    fpstimer.reset();
    secondtick = minutetick = ms50tick = ms100tick = 0;
    secondcount = 0;
    frameflip = 0;
    fps = fpscount = framespare = 0;
    frameoverrun[0] = frameoverrun[1] = 0;
    netsentmin = netrecvmin = 0;
    std::fill(std::begin(statsplayers), std::end(statsplayers), 0);
    statsminutes = 0;
    frametime = 1.0f;
    screenshotreq = 0;
    mousex = mousey = mousedx = mousedy = cursorx = cursory = cursorkind = 0;
    mousez = wheeldelta = 0;
    for (int b = 0; b < 4; ++b) mousedown[b] = mousehit[b] = mousehitprev[b] = mouseafterhit[b] = 0;
    keyesc = keyenter = keydelete = keyconsole = keyleft = keyright = keyup = keydown = keyhome = keyend = 0;
    typedchar = 0;
    debugkey = -1;
}

} // namespace fw
