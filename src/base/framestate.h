// The values that frame begin sets for the frame that follows: the interval
// flags, the input edge states, the frame-rate figures and `frametime`, the
// factor that scales per-frame motion. Every layer reads them; only the frame
// loop (app/frame.cpp) and flushinput write them.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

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
// The characters typed since the last frame, in the order typed, up to and
// including the first Enter (13) or Tab (9): what was typed after one of
// those waits for the next frame, so that a line holds exactly what was typed
// before its Enter, and a field what was typed before the Tab that left it.
// Text fields and the chat line take them all, however many a frame brings.
// Control characters stand for editing keys (8 Backspace, 3, 22 and 24 for
// Ctrl+C, V and X).
extern std::string typedtext;
// Enter presses whose character the frames have not taken yet.
extern int enterspending;
// The key whose name the debug display shows; -1 when none.
extern int debugkey;

// Clears the edge states; with `system` 1 the platform's key and mouse state too.
void flushinput(int system);
// Frame begin's typing: takes the frame's `typedtext` from the platform's
// queue and counts the frame's Enter presses (`enterhits`); `keyenter` is set
// in the frame whose text ends with an Enter, so that the Enter acts after
// everything typed before it. An Enter whose character was never queued acts
// once nothing typed is left.
void taketyped(int enterhits);

// Puts every value back to its start: no timers, no ticks, no input.
void resetframestate();

} // namespace fw
