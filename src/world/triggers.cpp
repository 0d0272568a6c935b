#include "world/triggers.h"

#include "base/color.h"
#include "base/reset.h"
#include "base/state.h"
#include "base/text.h"
#include "core/conlog.h"
#include "core/media.h"
#include "wire/messages.h"
#include "world/entities.h"
#include "world/gameview.h"
#include "world/lighting/smartlighting.h"
#include "world/map.h"
#include "world/maprefresh.h"
#include "world/objecttypes.h"
#include "world/particles.h"
#include "world/resources.h"
#include "world/sound.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>
#include <vector>

namespace fw {

reclist<Tee> triggerlist;
reclist<Ted> triggerqueue;
Ttriggerevents triggerevents;

namespace {

// Nested trigger lists running now, and whether the runs at once were cut
// already.
int triggerdepth;
bool chaincut;
// Runs at once (a burst, below) are cut after this many runs at all depths
// together, with one console line; the runs before the cut stand. A chain
// that fans out (lists naming several entities whose lists name several
// more) grows without end, and so do the lists of many Trigger_Starts
// together; each run looks its entity up among all of the map's.
constexpr int maxtriggerruns = 1024;
// The entities the runs at once have run so far.
int chainruns;
// The round start's lists are firing.
bool startlists;
// Runs under way that count as one: a chain, the round start's lists, an
// update of the queue. The buildings and NPCs they made, and whether the
// bound's line was printed.
int bursts;
int burstobjects;
bool burstcut;
// Breakables whose run is under way. Their own blast can bring their health
// to 0 and run them again; that inner run does nothing.
std::vector<const Te*> breaking;

using chainlist = std::vector<std::shared_ptr<Te>>;

// Opens a burst of runs, or joins the one open; the outermost closes it.
struct burst {
    burst() { ++bursts; }
    ~burst() {
        if (--bursts > 0) return;
        burstobjects = 0;
        burstcut = false;
        chainruns = 0;
        chaincut = false;
    }
    burst(const burst&) = delete;
    burst& operator=(const burst&) = delete;
};

// Whether the run of `e` may make one more building or NPC in this burst.
bool maymake(const Te& e) {
    if (burstobjects < maxtriggerobjects) {
        ++burstobjects;
        return true;
    }
    if (!burstcut)
        conmsg(color_red + "ERROR: triggers made more than " + itos(maxtriggerobjects) +
               " buildings and NPCs at once, stopped at '" + e.name + "'");
    burstcut = true;
    return false;
}

// Whether an Env_Building makes its building when it goes back to state 0:
// on a tile of the map, of a type that exists.
bool canbuild(const Te& e) {
    return inmap(e.x, e.y) == 1 && mapobjects.named && mapobjects.named(e.ints[0]);
}

// A tile's centre in map pixels, false when it does not fit an int (tiles
// far outside any map).
bool tilecentre(int x, int y, int& cx, int& cy) {
    const int64_t px = int64_t(x) * 32 + 16, py = int64_t(y) * 32 + 16;
    if (px < INT_MIN || px > INT_MAX || py < INT_MIN || py > INT_MAX) return false;
    cx = int(px);
    cy = int(py);
    return true;
}

// Seconds from a map as milliseconds, held to the int range.
int secondsms(int seconds) {
    return int(std::clamp<int64_t>(int64_t(seconds) * 1000, INT_MIN, INT_MAX));
}

void centremessage(const std::string& text, int r, int g, int b, int ms, int mode) {
    if (triggerevents.centremessage) triggerevents.centremessage(text, r, g, b, ms, mode);
}

// The tiles around (x, y) get their modes, shadows and zones again. Nothing
// to do when none of them lies in the map (and the refresh takes a corner of
// -1 or less as the map's edge).
void refresharound(int x, int y) {
    const int64_t x1 = int64_t(x) - 1, y1 = int64_t(y) - 1, x2 = int64_t(x) + 1, y2 = int64_t(y) + 1;
    if (x2 < 0 || y2 < 0 || x1 > mapwidth || y1 > mapheight) return;
    refreshtiles(1, 1, 1, int(std::max<int64_t>(x1, 0)), int(std::max<int64_t>(y1, 0)), int(x2), int(y2));
}

// Switches the light source of an Env_Light on (1) or off (0).
void switchlight(Te& e, int on) {
    if (auto* l = dynamic_cast<Tentlightobj*>(e.light.get()); l && l->source) l->source->SetState(on);
}

// On the host a run toggles the entity and reports the new state; a client
// sets the state it was sent.
void toggle(Te& e, int& state) {
    if (hosting == 1) {
        e.state = 1 - e.state;
        state = e.state;
    } else {
        e.state = state;
    }
}

// Living players and hostages on the tile as a wall closes over it: killed
// when the wall kills, else the first one blocks the wall. True when blocked.
bool wallblocked(int x, int y, bool kills) {
    bool blocked = false;
    if (mapplayers.each)
        mapplayers.each([&](const Tplayerspot& p) {
            if (blocked || p.health <= 0 || p.team <= 0 || p.tilex != x || p.tiley != y) return;
            if (!kills)
                blocked = true;
            else if (triggerevents.crushed)
                triggerevents.crushed(p.id);
        });
    if (blocked) return true;
    if (mapplayers.eachhostage)
        mapplayers.eachhostage([&](const Tplayerspot& h) {
            if (blocked || h.health <= 0 || h.tilex != x || h.tiley != y) return;
            if (!kills)
                blocked = true;
            else if (triggerevents.crushedhostage)
                triggerevents.crushedhostage(h.id);
        });
    return blocked;
}

// Func_DynWall: closed while its state is 0, open while 1. False when a
// player or hostage blocks the closing wall: then nothing changes.
bool runwall(Te& e, int& state) {
    if (hosting == 1 && e.state == 1 && wallblocked(e.x, e.y, e.ints[2] == 0)) return false;
    toggle(e, state);
    Tp::freeonwall(e.x, e.y);
    refresharound(e.x, e.y);
    if (hosting == 1 && e.ints[1] == 4) {
        // A floor with the tile's own behaviour: whoever stands there enters
        // the tile anew, so that its triggers and checks run.
        std::vector<int> standing;
        if (mapplayers.each)
            mapplayers.each([&](const Tplayerspot& p) {
                if (p.health > 0 && p.tilex == e.x && p.tiley == e.y) standing.push_back(p.id);
            });
        for (int id : standing)
            if (triggerevents.reentered) triggerevents.reentered(id);
    }
    return true;
}

void runbuilding(Te& e, int& state) {
    toggle(e, state);
    if (hosting != 1) return;
    const int x = e.x, y = e.y;
    if (e.state == 1) {
        std::vector<int> doomed;
        if (mapobjects.each)
            mapobjects.each([&](int id, int, int kind, float ox, float oy) {
                if ((kind == dokind_building || kind == dokind_mine) && ox / 32.0f == float(x) &&
                    oy / 32.0f == float(y))
                    doomed.push_back(id);
            });
        for (int id : doomed)
            if (triggerevents.killobject) triggerevents.killobject(id);
    } else if (canbuild(e) && triggerevents.spawnbuilding) {
        triggerevents.spawnbuilding(e.ints[0], float(x * 32), float(y * 32), float(e.ints[2]), e.ints[1]);
    }
}

void runnpc(Te& e) {
    if (hosting != 1 || inmap(e.x, e.y) != 1) return;
    if (triggerevents.spawnnpc) triggerevents.spawnnpc(e.x, e.y, e.ints[0], e.ints[1], e.ints[2]);
}

void runsound(Te& e, int& state) {
    if (e.ints[1] != 1) {
        toggle(e, state); // the looping sound follows the state
        return;
    }
    if (e.res && e.res->sound) {
        const float volume = tofloat(e.strs[1]);
        int cx = 0, cy = 0;
        if (e.ints[2] == 1)
            e.chan = playsound(e.res->sound, volume);
        else if (tilecentre(e.x, e.y, cx, cy))
            e.chan = playsoundat(e.res->sound, cx, cy, volume, 0);
    }
    state = 0;
}

// `held` keeps e alive to the end of the run, also once it left entlist.
void runbreakable(const std::shared_ptr<Te>& held, int state, int quiet, int player, chainlist& chain) {
    Te& e = *held;
    const int x = e.x, y = e.y;
    breaking.push_back(&e);
    if (state == 1 && quiet == 0) {
        Tp::killbreakable(x, y, e.ints[0], e.ints[2]);
        int cx = 0, cy = 0;
        if (e.ints[3] == 1 && tilecentre(x, y, cx, cy)) {
            Tp::explosion(cx, cy, e.ints[4], 5.0f);
            if (hosting == 1 && triggerevents.explosion)
                triggerevents.explosion(cx, cy, float(e.ints[4]), float(e.ints[5]), 1);
        }
        if (hosting == 1) {
            chain.push_back(held);
            if (triggerevents.broken) triggerevents.broken(x, y, player);
        }
    }
    if (auto b = std::find(breaking.begin(), breaking.end(), &e); b != breaking.end()) breaking.erase(b);
    entlist.free(&e);
    Tp::freeonwall(x, y);
    refresharound(x, y);
}

// The state recorded for joining clients: none for state 0.
void record(int x, int y, int state) {
    Tee* found = nullptr;
    triggerlist.each([&](Tee& t) {
        if (t.x != x || t.y != y) return true;
        found = &t;
        return false;
    });
    if (found == nullptr) {
        if (state == 0) return;
        Tee& t = triggerlist.make();
        t.x = x;
        t.y = y;
        t.event = state;
    } else if (state == 0) {
        triggerlist.free(found);
    } else {
        found->event = state;
    }
}

// What a run of one entity knows: the entity (held to the end of the run,
// also once it left entlist), its tile, the state it runs with (changed by
// the run), whether it is quiet, the player behind it, and the entities
// whose lists fire once the run is told and recorded.
struct runcontext {
    const std::shared_ptr<Te>& held;
    Te& e;
    int x, y;
    int& state;
    int quiet;
    int player;
    chainlist& chain;
};

// Runs one entity of the function's type; false when the run ends there,
// neither told to the clients nor recorded.
using runfn = bool (*)(runcontext& r);

bool runtoggle(runcontext& r) {
    toggle(r.e, r.state);
    return true;
}

bool runflag(runcontext& r) {
    toggle(r.e, r.state);
    if (hosting == 1) r.chain.push_back(r.held);
    if (r.quiet == 0 && r.state == 0) {
        if (r.e.ints[0] == 0) centremessage("Red Flag returned", 255, 25, 0, -1, 0);
        if (r.e.ints[0] == 1) centremessage("Blue Flag returned", 50, 150, 255, -1, 0);
    }
    return true;
}

bool rundompoint(runcontext& r) {
    r.e.ints[0] = r.state;
    int cx = 0, cy = 0;
    if (r.quiet == 0 && r.state != 0 && tilecentre(r.x, r.y, cx, cy)) {
        Tp::spawnfx(cx, cy, r.state);
        playsoundat(snd_dominate, cx, cy, 1.0f, 0);
    }
    if (hosting == 1) r.chain.push_back(r.held);
    return true;
}

bool runitem(runcontext& r) {
    Te& e = r.e;
    if (hosting == 1 && e.ints[1] == 3 && inmap(r.x, r.y) != 1)
        conmsg(color_orange + "Env_Item on tile " + itos(r.x) + "," + itos(r.y) +
               " lies outside the map: no item spawned");
    else if (hosting == 1 && e.ints[1] == 3 &&
             (!mapitems.attile || mapitems.attile(r.x, r.y, e.ints[0]) == 0) && triggerevents.spawnitem)
        triggerevents.spawnitem(e.ints[0], r.x, r.y);
    toggle(e, r.state);
    return true;
}

bool runsoundentity(runcontext& r) {
    runsound(r.e, r.state);
    return true;
}

bool runbreakableentity(runcontext& r) {
    runbreakable(r.held, r.state, r.quiet, r.player, r.chain);
    return true;
}

bool runexplode(runcontext& r) {
    int cx = 0, cy = 0;
    if (tilecentre(r.x, r.y, cx, cy)) {
        Tp::explosion(cx, cy, r.e.ints[0], 5.0f);
        if (hosting == 1 && triggerevents.explosion)
            triggerevents.explosion(cx, cy, float(r.e.ints[0]), float(r.e.ints[1]), 0);
    }
    r.state = 0;
    return true;
}

bool runbuildingentity(runcontext& r) {
    if (hosting == 1 && r.e.state == 1 && canbuild(r.e) && !maymake(r.e)) return false;
    runbuilding(r.e, r.state);
    return true;
}

bool runnpcentity(runcontext& r) {
    if (hosting == 1 && inmap(r.e.x, r.e.y) == 1 && !maymake(r.e)) return false;
    runnpc(r.e);
    return false;
}

bool runlight(runcontext& r) {
    toggle(r.e, r.state);
    if (r.e.light) switchlight(r.e, r.e.state == 0 ? 1 : 0);
    return true;
}

bool rundynwall(runcontext& r) {
    return runwall(r.e, r.state);
}

bool runmessage(runcontext& r) {
    const Te& e = r.e;
    const int ms = secondsms(e.ints[0]);
    if (e.ints[1] == 0)
        centremessage(e.strs[0], e.ints[2], e.ints[3], e.ints[4], ms, 1);
    else if (triggerevents.chatmessage)
        triggerevents.chatmessage(e.strs[0], e.ints[2], e.ints[3], e.ints[4], ms);
    r.state = 0;
    return true;
}

bool rungameaction(runcontext& r) {
    if (hosting == 1 && triggerevents.gameaction) triggerevents.gameaction(r.e.ints[0], r.e.strs[0]);
    return false;
}

bool rundelay(runcontext& r) {
    Te& e = r.e;
    if (hosting == 1) {
        if (e.timer)
            e.timer->reset(0);
        else
            e.timer = Ttimer::set(0);
        e.state = 1;
    }
    return false;
}

bool runonce(runcontext& r) {
    if (hosting == 1 && r.e.state == 0) {
        r.e.state = 1;
        r.e.triggerentities(1);
    }
    return false;
}

// The run of each entity type; the types without one of their own toggle.
constexpr std::array<runfn, entitytypecount> runtable() {
    std::array<runfn, entitytypecount> table{};
    table.fill(runtoggle);
    table[ent_info_ctf_flag] = runflag;
    table[ent_info_dom_point] = rundompoint;
    table[ent_env_item] = runitem;
    table[ent_env_sound] = runsoundentity;
    table[ent_env_breakable] = runbreakableentity;
    table[ent_env_explode] = runexplode;
    table[ent_env_building] = runbuildingentity;
    table[ent_env_npc] = runnpcentity;
    table[ent_env_light] = runlight;
    table[ent_func_dynwall] = rundynwall;
    table[ent_func_message] = runmessage;
    table[ent_func_gameaction] = rungameaction;
    table[ent_trigger_delay] = rundelay;
    table[ent_trigger_once] = runonce;
    return table;
}

constexpr std::array<runfn, entitytypecount> runs = runtable();

runfn runof(int typ) {
    return typ >= 0 && typ < entitytypecount ? runs[size_t(typ)] : runtoggle;
}

} // namespace

int Te::triggerentities(int send) {
    if (hosting != 1 && send != 0) return 0;
    if (trigger.empty()) return 0;
    const burst together;
    if (triggerdepth >= maxtriggerdepth) {
        if (!chaincut)
            conmsg(color_red + "ERROR: trigger chain deeper than " + itos(maxtriggerdepth) +
                   " lists stopped at '" + name + "'");
        chaincut = true;
        return 0;
    }
    // A chain that is not deep can still be wide: lists that each name
    // several entities whose lists name several more grow without end.
    const auto toowide = [&] {
        if (chainruns < maxtriggerruns) return false;
        if (!chaincut)
            conmsg(color_red + "ERROR: trigger chain of more than " + itos(maxtriggerruns) +
                   " runs stopped at '" + name + "'");
        chaincut = true;
        return true;
    };
    if (toowide()) return 0;
    ++triggerdepth;
    // The parts are taken now: the runs may change or free this entity.
    for (const std::string& raw : split(trigger, ",")) {
        const std::string part = trim(raw);
        if (triggerevents.trigger && triggerevents.trigger(part) == 1) break;
        if (part.empty()) continue;
        bool cut = false;
        entlist.each([&](Te& e) {
            if (e.name != part) return true;
            if (toowide()) {
                cut = true;
                return false;
            }
            ++chainruns;
            Tee::run(e.x, e.y, 1, 0, send, 1, 0);
            return true;
        });
        if (cut) break;
    }
    --triggerdepth;
    return 0;
}

int Tee::run(int x, int y, int state, int quiet, int send, int hook, int player) {
    if (hook == 1 && triggerevents.triggerentity && triggerevents.triggerentity(x, y) == 1) return 0;
    const burst together;
    chainlist chain;
    // Held until the run ends: the run may take it out of the list.
    const std::shared_ptr<Te> held = entlist.share(Te::get(x, y));
    if (held && std::find(breaking.begin(), breaking.end(), held.get()) != breaking.end()) return 0;
    if (held) {
        runcontext r{held, *held, x, y, state, quiet, player, chain};
        if (!runof(held->typ)(r)) return 0;
    }
    if (hosting != 1) return 0;
    if (send == 1 && triggerevents.tojoined) triggerevents.tojoined(entityeventmsg(x, y, state));
    record(x, y, state);
    for (const auto& c : chain) c->triggerentities(1);
    return 0;
}

void Tee::freeall() {
    triggerlist.freeall();
}

void Tee::triggerstart() {
    const bool outer = !startlists;
    const burst together;
    startlists = true;
    entlist.each([](Te& e) {
        if (e.typ == ent_trigger_start) e.triggerentities(0);
    });
    if (outer) startlists = false;
}

bool triggerstartrunning() {
    return startlists;
}

void Ted::add(Te& e) {
    if (auto held = entlist.share(&e)) triggerqueue.make().e = held;
}

void Ted::update() {
    // Only what is queued now fires now; the runs may queue more.
    const burst together;
    std::vector<std::shared_ptr<Ted>> due;
    triggerqueue.each([&](Ted& t) { due.push_back(triggerqueue.share(&t)); });
    for (const auto& t : due) {
        if (!triggerqueue.live(t.get()) || !entlist.live(t->e.get())) continue;
        triggerqueue.free(t.get());
        t->e->triggerentities(1);
    }
}

std::string entityeventmsg(int x, int y, int state) {
    return wire::write(wire::entityevent{x, y, state});
}

void resettriggers() {
    clearvalues(triggerlist, triggerqueue, triggerdepth, chainruns, chaincut, startlists, breaking, bursts,
                burstobjects, burstcut);
    triggerevents = {};
}
const resetat registeredtriggers(resetstage::records, resettriggers);

} // namespace fw
