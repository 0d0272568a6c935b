// What the network asks of the scripting layer above it (src/script): the
// server's script state made anew, the scripts of a server that starts, the
// bots queued to join, and whether the server runs scripts. The program
// fills the slots with the scripting layer's functions when it is wired
// (app/wiring.cpp); an empty slot does nothing and answers 0, so the
// network runs and is tested without scripts. The hooks are raised through
// core/hooks.h, and the scripts' messages are handled by the handlers the
// scripting layer puts into the receive dispatch (`recvhandlers`,
// net/recv.h).
#pragma once

#include <functional>

namespace fw {

struct Tscriptlinks {
    // The script state closed and, while hosting, made anew (script/lua.h's
    // luareset).
    std::function<void()> reset;  // filled by luareset (script/lua.h)
    // The scripts of the server, the map and the bots and the host's `join`
    // hook, after the state's reset when a script asked for the start
    // (script/lua.h's startserverscripts).
    std::function<void()> start;
    // The configured bots queued to join as the map starts (script/bots.h).
    std::function<void()> queuebots;
    // 1 while scripts switched hooks on: the server calls itself scripted.
    std::function<int()> scripted;
};

extern Tscriptlinks scriptlinks;

// Empties every slot.
void resetscriptlinks();

} // namespace fw
