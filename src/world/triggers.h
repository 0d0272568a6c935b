// Triggers: the host's recorded entity states and the queue of entities
// whose trigger lists fire at the next update.
#pragma once

#include <memory>
#include <vector>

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

extern std::vector<Tee> triggerlist;
extern std::vector<Ted> triggerqueue;

} // namespace fw
