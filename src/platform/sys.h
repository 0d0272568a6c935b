// System services: the millisecond clock, sleeping, the local date and time,
// the program's random generator, the desktop services (clipboard, message
// boxes, starting programs, opening web addresses, the program's folder) and
// the requests to end that come as signals. Text crosses this interface as Latin-1 and is converted to UTF-8
// at the desktop's edge; paths and process arguments pass as their bytes.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace fw::sys {

// Milliseconds since an arbitrary start, as a signed 32-bit value that wraps
// from 2147483647 to -2147483648 like the clock the game was designed on.
int32_t millisecs();
// Sleeps about the given number of milliseconds.
void delay(int ms);
// Waits once until millisecs() reads `deadline` (returning at once when it
// has passed), or less when `wake` returns true first: given the milliseconds
// left, `wake` waits up to that long for input and tells whether input came.
// On a fixed clock the wait is one step: the clock moves by one millisecond
// and the call returns, so a loop that waits is stepped through a
// millisecond at a time.
void waituntil(int32_t deadline, const std::function<bool(int ms)>& wake = {});

// Local date as "DD Mon YYYY" (for example "07 Mar 2026") and time as "HH:MM:SS".
std::string currentdate();
std::string currenttime();

// The program's random generator. Integers include both bounds; decimals lie
// from the smaller bound up to, not including, the larger one.
// Two draws are never arguments of one call or operands of one operator:
// their order would be the compiler's choice, and a seeded game, picture or
// match must come out the same from every compiler. Each draw gets its own
// declaration, in the order they are written.
void seedrnd(int32_t seed);
int32_t rand(int32_t lo, int32_t hi);
double rnd(double lo, double hi);

// The desktop's clipboard as Latin-1 text. Characters beyond Latin-1 in the
// clipboard read as "?"; an empty or unreadable clipboard reads as "". Setting
// an empty text, or setting it without a video subsystem, changes nothing and
// gives false.
std::string getclipboard();
bool setclipboard(const std::string& text);

// Shows a message and waits until the user dismisses it; `error` chooses the
// error look. It needs no window. Without a usable display (none configured,
// or the offscreen or dummy video driver) or when the box cannot be shown,
// the title and text go to stderr as "title: text" instead.
void messagebox(const std::string& title, const std::string& text, bool error);
// Asks a serious yes/no question and waits for the answer; true for yes.
// Without a usable display the question goes to stderr as messagebox's text
// does, and the answer is no.
bool askyesno(const std::string& title, const std::string& text);

// The parent's ends of a started process's standard streams: write to `in`,
// read from `out` and `err`. The caller closes them. `pid` is for reference;
// the platform collects the finished process itself.
struct process {
    int pid = -1;
    int in = -1;
    int out = -1;
    int err = -1;
};

// Starts a program with an argument vector; args[0] is the program, looked up
// in PATH when it holds no "/". Never through a shell: every argument reaches
// the program exactly as given. With `pipes` the child's standard input,
// output and error are connected to new pipes whose parent ends are stored
// there; without, it shares the program's. Returns false, silently, when the
// program could not be started.
bool runprocess(const std::vector<std::string>& args, process* pipes = nullptr);

// Opens a web address in the desktop's browser (through xdg-open). Only
// "http://" and "https://" addresses with something after the scheme and no
// control characters are opened, since addresses can come from servers;
// anything else gives false. True when the opener started.
bool openurl(const std::string& url);

// The running program's file with its full path ("" when it cannot be
// found out).
std::string programfile();
// The folder that holds the running program, without a trailing "/"
// ("." when it cannot be found out).
std::string appdir();

// Whether the environment names a desktop to show windows on: DISPLAY or
// WAYLAND_DISPLAY set and not empty.
bool desktopnamed();

// Requests to end the program from outside, SIGINT and SIGTERM. Once caught
// (at start-up, before anything starts SDL, which would otherwise turn them
// into a close request), the first of them is only noted for stopsignal(),
// and a second one ends the process at once with status 128 + its number.
void catchstopsignals();
// The first SIGINT or SIGTERM caught, or 0 while none was. It stays set.
int stopsignal();

// Test seams: fix the clock to a value (or let it run again), so tests can
// check wrap-around and pacing without waiting for it. While the clock is
// fixed, delay() and waituntil() advance it instead of sleeping. Not user features.
void test_setclock(int32_t value);
void test_releaseclock();
// Test seam: fix the texts currentdate() and currenttime() give (or, with
// empty texts, let them follow the system clock again). Not user features.
void test_setdatetime(const std::string& date, const std::string& time);
// Test seam: replace the way openurl starts the opener (it receives the
// argument vector); an empty function restores the real one.
void test_setlauncher(std::function<bool(const std::vector<std::string>&)> launcher);
// Test seam: the default actions for SIGINT and SIGTERM again, SDL free to
// take them, and no signal noted.
void test_resetstopsignals();
// Test seam: every seam above back as at program start (the clock running,
// the system's date and time, the real opener, no stop signal caught) and
// the random generator unseeded. Started processes are still collected. Not
// a user feature.
void test_reset();

} // namespace fw::sys
