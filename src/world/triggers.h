// Triggers: how entities act on each other.
//
// An entity's `trigger` field names other entities; when it fires, every
// entity with one of those names runs (Tee::run): it changes its state and
// does its type's action. The host decides every run and tells the clients
// with message 31, which they apply through the same run. The host also keeps
// the non-zero entity states of the round in `triggerlist` for clients that
// join later, and `triggerqueue` holds entities whose lists fire at the next
// update (an object that an entity spawned was destroyed).
//
// Runs start runs: flags, domination points, breakables and Trigger_Once
// fire their own lists at the end of their run, inside the first call. A map
// whose lists lead back to themselves would never end, so chains are cut at
// `maxtriggerdepth` nested lists. Runs that happen at once (one chain, the
// round start's lists, one update of the queue) are cut after a bounded
// number of runs in all, and make at most `maxtriggerobjects` buildings and
// NPCs: the runs of Env_Building and Env_NPC that would make more do
// nothing while the other runs go on. Each cut prints one console line, and
// the runs before it stand. A breakable runs once: its own blast does not
// run it again. A map change asked for by the lists of a map's first round
// start is refused. A run can free entities (a breakable breaks), objects
// and even the map; every walk here is over record lists, and the entity
// being run is held until its run ends.
//
// Message 31 "entityevent", host to client, reliable:
//   byte 31, x (unsigned 16-bit LE), y (unsigned 16-bit LE), state (byte),
//   each the low bits of the value.
#pragma once

#include "base/reclist.h"

#include <memory>
#include <string>

namespace fw {

struct Te;

// Nested trigger lists beyond this many are cut.
constexpr int maxtriggerdepth = 64;
// The buildings and NPCs that runs at once may make. Maps place a few dozen;
// each one a run makes costs the host a refresh of its tiles and, for the
// rest of the round, its share of every frame.
constexpr int maxtriggerobjects = 256;

// A recorded entity state (tile and state) that the host keeps for joining clients.
struct Tee {
    int x = 0, y = 0;
    int event = 0;

    // Drops every recorded state.
    static void freeall();
    // Fires the trigger lists of the Trigger_Start entities (round start).
    static void triggerstart();
    // Runs the entity on tile (x, y). `state` is the state a client sets
    // (the host toggles most types itself); `quiet` 1 leaves out messages
    // and effects (a joining client's replay); `send` 1 makes the host tell
    // the clients; `hook` 1 asks the hook "triggerentity" first; `player` is
    // given to the hook "break". Returns 0.
    static int run(int x, int y, int state, int quiet, int send, int hook, int player);
};

// An entity whose trigger list fires at the next update.
struct Ted {
    std::shared_ptr<Te> e;

    // Queues a listed entity.
    static void add(Te& e);
    // Fires the list of every entity queued before this call that is still
    // listed, and takes it out of the queue; an entity queued while this runs
    // fires at the next call.
    static void update();
};

extern reclist<Tee> triggerlist;
extern reclist<Ted> triggerqueue;

// The bytes of message 31 for an entity event; the network only sends them.
std::string entityeventmsg(int x, int y, int state);

// Empties both lists.
void resettriggers();

} // namespace fw
