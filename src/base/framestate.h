// The values that frame begin sets for the frame that follows: the interval
// flags, the input edge states, the frame-rate figures and `frametime`, the
// factor that scales per-frame motion. Every layer reads them; only the frame
// loop (app/frame.cpp) and flushinput write them.
#pragma once

#include <cstdint>
#include <memory>

namespace fw {

struct Ttimer;

// Interval timers and their one-frame flags.
extern std::shared_ptr<Ttimer> secondtimer;
extern std::shared_ptr<Ttimer> minutetimer;
extern std::shared_ptr<Ttimer> ms50timer;
extern std::shared_ptr<Ttimer> ms100timer;
extern std::shared_ptr<Ttimer> fpstimer;
extern int secondtick, minutetick, ms50tick, ms100tick;
extern int secondcount;
extern int frameflip;

// Frame rate and pacing figures.
extern int fps, fpscount, framespare;
extern int frameoverrun[2];
extern int netsentmin, netrecvmin;
extern int statsplayers[60];
extern int statsminutes;
extern float frametime;
extern int screenshotreq;

// Mouse and keyboard edge states of the frame.
extern int mousex, mousey, mousedx, mousedy, cursorx, cursory, cursorkind;
extern int mousez, wheeldelta;
extern int mousedown[4], mousehit[4], mousehitprev[4], mouseafterhit[4];
extern int keyesc, keyenter, keydelete, keyconsole, keyleft, keyright, keyup, keydown, keyhome, keyend;
extern int typedchar;
// The key whose name the debug display shows; -1 when none.
extern int debugkey;

// Clears the edge states; with `system` 1 the platform's key and mouse state too.
void flushinput(int system);

// Puts every value back to its start: no timers, no ticks, no input.
void resetframestate();

} // namespace fw
