// The calls from the console and the settings up into the subsystems above.
//
// The console, the interpreter and the settings sit below every subsystem, so
// that each subsystem can print, run commands and read its settings. A few of
// their rules still need an answer from above: whether a text field has the
// input focus, what a script hook decides, how a line reaches a peer, how a
// server setting is announced. Each such call goes through one slot here,
// which the program fills when it starts (app/wiring.cpp); an empty slot
// means the subsystem is absent and the call does the documented nothing.
// Tests put their own functions in a slot; `resetlinks` empties them all.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace fw {

struct Tlinks {
    // 1 while the widget with the input focus is a text input field (key
    // binds rest then). Empty: 0.
    std::function<int()> guifocusistextinput;
    // Runs the script hook `hook` with `text` when a script function is added
    // to it, sets `decision` to its result and gives true; false (decision
    // untouched) when no function is added. Empty: false.
    std::function<bool(const std::string& hook, const std::string& text, int& decision)> texthook;
    // Sends one message (its id byte and fields) to a peer. Empty: dropped.
    // Filled by udpsendmessage (net/udpcon.h).
    std::function<void(uint32_t ip, uint16_t port, const std::string& message, int reliable)> sendmessage;
    // Announces a server setting that changed while hosting on its notice
    // channel. Empty: nothing is announced.
    std::function<void(int channel)> serversettings;  // filled by hostserversettings (net/server.h)
    // The online login was made with another name or password than the
    // settings now hold: forget it, so that the client logs in again.
    // Filled by vorxcredentials (online/vorx.h).
    std::function<void(const std::string& user, const std::string& password)> onlinecredentials;
    // Makes the console's window, box and input line anew (the GUI's).
    // Empty: the console has no window.
    std::function<void()> consolewindow;  // filled by buildconsolewindow (gui/consolewindow.h)
};

extern Tlinks links;

// Empties every slot.
void resetlinks();

} // namespace fw
