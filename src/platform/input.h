// Keyboard, mouse and window input, polled once a frame.
//
// Keys carry the program's own key codes 1 to 299: the virtual-key numbers
// its key-name table uses (letters 65-90, digits 48-57, F1-F12 112-123,
// arrows 37-40, keypad 96-111, Escape 27, Enter 13, the console key 220, ...).
// Codes 1-3 are the mouse buttons (1 left, 2 right, 3 middle; keydown(1) and
// mousedown(1) read the same state) and 290/291 count wheel notches up and
// down, so that every named code has a state.
// Keyboard keys are matched by their physical position, so binds work on any
// layout; the key below Escape is always the console key.
//
// Every key and button has a held state and a count of presses since its
// count was last read; reading a count resets it. A held key's auto-repeat is
// not a new press, but it does repeat typed characters.
#pragma once

#include <cstdint>
#include <string>

namespace fw::input {

constexpr int keycount = 300; // codes 0..299; 0 is never a key

// Codes the program itself refers to by number.
constexpr int key_mouse1 = 1, key_mouse2 = 2, key_mouse3 = 3;
constexpr int key_backspace = 8, key_tab = 9, key_enter = 13, key_escape = 27, key_space = 32;
constexpr int key_pgup = 33, key_pgdn = 34, key_end = 35, key_home = 36;
constexpr int key_leftarrow = 37, key_uparrow = 38, key_rightarrow = 39, key_downarrow = 40;
constexpr int key_ins = 45, key_del = 46;
constexpr int key_leftshift = 160, key_rightshift = 161, key_leftctrl = 162, key_rightctrl = 163;
constexpr int key_leftalt = 164, key_rightalt = 165;
constexpr int key_console = 220;
constexpr int key_wheelup = 290, key_wheeldown = 291;

// Drains the platform's event queue and feeds every event into the state
// below. The frame begin calls it once per frame; it needs no window, only
// SDL's event queue (without an initialised video subsystem it does nothing).
void poll();

// Keys. Codes outside 1..299 are never held and have no presses.
bool keydown(int code); // held down now
int keyhits(int code);  // presses since the last read of this key; resets it to 0

// The next typed character (Latin-1, 1..255), or 0 when the queue is empty.
// Besides printable characters the queue holds the control characters that
// text fields act on: 8 Backspace, 9 Tab, 13 Enter, 27 Escape, and Ctrl+A to
// Ctrl+Z as 1 to 26 (3 copy, 22 paste, 24 cut). Characters beyond Latin-1
// are dropped.
int getchar();

// Mouse, in window pixels; buttons 1 left, 2 right, 3 middle.
int mousex();
int mousey();
bool mousedown(int button); // held down now
int mousehits(int button);  // presses since the last read of this button; resets it to 0
// Moves the system mouse pointer to (x, y) in window pixels. The next
// poll() reports the new position, in its place among the events: motion
// that arrives after the move wins over it.
void movemouse(int x, int y);
// Wheel position: starts at 0, +1 per notch turned away from the user, -1 per
// notch towards the user. Wraps like a 32-bit counter after 2^31 notches.
int mousez();

// Forget the keyboard: held states and press counts of every key code but
// the mouse's (1-3, 290, 291), and the typed-character queue.
void flushkeys();
// Forget the mouse: buttons' held states and press counts, the wheel codes'
// press counts, and the wheel position, which goes back to 0. The pointer
// position stays.
void flushmouse();

// Whether the program's window has the keyboard focus. True until the
// platform reports otherwise (a run without a desktop is always active).
bool active();
// Whether the user asked to close the window since the last call; reading
// clears it, so a refused close can be asked again. Signals asking the
// process to end are not close requests (see sys::stopsignal).
bool closerequested();

// Test seam: drop all state (keys, mouse including its position, queue,
// focus, close request) as at program start. Not a user feature.
void test_reset();

// Test seams for scripted input, not user features: a key or mouse button
// (by code, 1..289; a button where the pointer is) going down or up, and
// Latin-1 text typed, queued on the platform's event
// queue as the desktop delivers them, so that the next poll() reads them
// like real input (binds, typed characters and the control characters of
// the editing keys alike). False when there is no event queue or the code
// has no key.
bool test_pushkey(int code, bool down);
bool test_pushtext(const std::string& latin1);

} // namespace fw::input
