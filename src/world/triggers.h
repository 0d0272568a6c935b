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

#include <functional>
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

// What a run leaves to the layers above the world: named events that the
// scripts, the rules, the HUD and the network handle, filled when the program
// is wired (app/wiring.cpp). An empty event does nothing; a decision asked of
// an empty one is 0, go on.
struct Ttriggerevents {
    // The scripts' decisions, 1 stops the run: on a part of a trigger list
    // (hook "trigger") and on the entity at a tile (hook "triggerentity").
    std::function<int(const std::string& part)> trigger;
    std::function<int(int x, int y)> triggerentity;
    // On the host: a breakable on tile (x, y) broke by `player`'s hand.
    std::function<void(int x, int y, int player)> broken;
    // On the host: a closing wall kills the player `id`, or the hostage
    // `id` (a hit of 1000).
    std::function<void(int id)> crushed;
    std::function<void(int id)> crushedhostage;
    // On the host: a wall opened to a floor under the living player `id`,
    // who enters that tile anew so that its triggers and checks run.
    std::function<void(int id)> reentered;  // filled by reentertile (game/player.h)
    // On the host: an Env_Building switched off destroys the object `id` on
    // its tile; switched on, it places an object of `typ` at map pixels
    // (x, y) turned by `rot` for `team`.
    std::function<void(int id)> killobject;
    std::function<void(int typ, float x, float y, float rot, int team)> spawnbuilding;
    // On the host: an Env_NPC places an NPC of `kind` (1 to 5) on tile (x, y)
    // turned by `rot`, with `health` when above 0, marked as that entity's.
    // Filled by spawnentitynpc (game/dynobj.h).
    std::function<void(int x, int y, int rot, int kind, int health)> spawnnpc;
    // On the host: an explosion's damage at map pixels (x, y); `breakable` 1
    // when a breakable blew up.
    std::function<void(int x, int y, float radius, float damage, int breakable)> explosion;
    // On the host: an Env_Item spawns an item of `type` on tile (x, y).
    std::function<void(int type, int x, int y)> spawnitem;
    // On the host: a Func_GameAction's action and its text.
    std::function<void(int action, const std::string& text)> gameaction;
    // A text in the centre of the screen (`mode` as the HUD's centre queue
    // takes it, `ms` -1 for its default time) or in the chat.
    // Filled by Thud_msg::add_center (hud/hudmsg.h).
    std::function<void(const std::string& text, int r, int g, int b, int ms, int mode)> centremessage;
    std::function<void(const std::string& text, int r, int g, int b, int ms)> chatmessage;
    // On the host: a message for every joined client, reliable.
    std::function<void(const std::string& message)> tojoined;
};

extern Ttriggerevents triggerevents;

// True while the round start's trigger lists are firing.
bool triggerstartrunning();

// The bytes of message 31 for an entity event; the network only sends them.
std::string entityeventmsg(int x, int y, int state);

// Empties both lists and the events.
void resettriggers();

} // namespace fw
