// Ending on request from outside: SIGINT (Ctrl+C in a terminal) and SIGTERM
// (`kill`, a service manager, a session ending).
//
// The handler only notes the first request; the frame loop reads it and ends
// the program in order, as its quit does. A second request means that order
// is stuck or too slow for whoever asked, so it ends the process at once.
// The note is a lock-free atomic rather than a plain volatile flag because
// the platform's own threads (audio, the driver's) may take a signal too, and
// two signals taken by two threads at once must still count as two.
#include "platform/resets.h"
#include "platform/sys.h"

#include <SDL.h>

#include <atomic>
#include <csignal>
#include <unistd.h>

namespace fw::sys {

namespace {

std::atomic<std::sig_atomic_t> stoprequest{0}; // the first signal's number, 0 before any
static_assert(std::atomic<std::sig_atomic_t>::is_always_lock_free,
              "a signal handler may only touch lock-free atomics");

extern "C" void onstopsignal(int sig) {
    std::sig_atomic_t none = 0;
    if (!stoprequest.compare_exchange_strong(none, sig)) _exit(128 + sig);
}

void setaction(void (*handler)(int)) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    // System calls the main thread is in go on after the note is taken.
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

} // namespace

void catchstopsignals() {
    // SDL would otherwise take both signals on its first initialisation and
    // turn them into a close request, which says nothing about where it came from.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    setaction(onstopsignal);
}

int stopsignal() {
    return stoprequest.load();
}

void test_resetstopsignals() {
    setaction(SIG_DFL);
    SDL_ResetHint(SDL_HINT_NO_SIGNAL_HANDLERS);
    stoprequest.store(0);
}

// The system's test reset puts the signals back (test_resetstopsignals).
const resetat registeredsyssignal(resetstage::platform, test_reset);

} // namespace fw::sys
