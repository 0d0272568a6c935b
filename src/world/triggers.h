// Triggers: the host's recorded entity states and the queue of entities
// whose trigger lists fire at the next update.
//
// Both are record lists: the queue is walked while the triggers it fires
// break entities, destroy objects and queue further entities, and a record of
// either list can be freed from inside such a walk.
#pragma once

#include "base/reclist.h"

#include <memory>

namespace fw {

struct Te;

// A recorded entity state (tile and state) that the host keeps for joining clients.
struct Tee {
    int x = 0, y = 0;
    int event = 0;

    // Drops every recorded state.
    static void freeall();
    // Fires the trigger lists of the Trigger_Start entities (round start).
    static void triggerstart();
};

// An entity whose trigger list fires at the next update.
struct Ted {
    std::shared_ptr<Te> e;
};

extern reclist<Tee> triggerlist;
extern reclist<Ted> triggerqueue;

// Empties both lists.
void resettriggers();

} // namespace fw
