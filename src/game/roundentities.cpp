// The round reset of the map's entities and what they place.
#include "game/roundentities.h"

#include "base/color.h"
#include "base/text.h"
#include "core/conlog.h"
#include "game/dynobj.h"
#include "game/items.h"
#include "game/projectiles.h"
#include "platform/sys.h"
#include "world/entities.h"
#include "world/map.h"
#include "world/maprefresh.h"
#include "world/particles.h"
#include "world/triggers.h"

namespace fw {

namespace {

// What the entities in state 0 make at a round's start: the items on
// their tiles, the buildings and the NPCs.
void spawnstartobjects() {
    entlist.each([](Te& e) {
        if (e.state != 0) return;
        if (e.typ == ent_env_item && e.ints[1] != 3) {
            const int t = e.ints[0];
            // The editor keeps entities off the map; an item there could
            // not be picked up, and no client would accept it.
            if (inmap(e.x, e.y) != 1) {
                conmsg(color_orange + "Env_Item on tile " + itos(e.x) + "," + itos(e.y) +
                       " lies outside the map: no item spawned");
                return;
            }
            Titem* item = Titem::add(-1, t, e.x, e.y);
            if (!item) return;
            const int slot = itemslot[itemindex(t)];
            if ((slot == 4 || slot == 5 || slot == 6) && t != it_bomb) {
                item->ammoin = 1;
                item->ammo = 0;
            } else {
                item->ammoin = itemammoin[itemindex(t)];
                item->ammo = itemammo[itemindex(t)];
            }
            item->rot = static_cast<float>(sys::rand(1, 360));
        } else if (e.typ == ent_env_building) {
            const int t = e.ints[0];
            if (inmap(e.x, e.y) && t >= 0 && t < dotypecount && !dotname_en[static_cast<size_t>(t)].empty())
                Tdo::spawn(-1, t, static_cast<float>(32 * e.x), static_cast<float>(32 * e.y),
                           static_cast<float>(e.ints[2]), 0, e.ints[1], 0, 0);
        } else if (e.typ == ent_env_npc) {
            if (e.ints[3] != 0 || !inmap(e.x, e.y)) return;
            Tdo* npc = Tdo::add(-1, do_npc, static_cast<float>(32 * e.x + 16), static_cast<float>(32 * e.y + 16));
            if (!npc) return;
            npc->rot = static_cast<float>(e.ints[0]);
            npc->player = e.ints[1];
            ininpc(*npc);
            if (e.ints[2] > 0) npc->health = e.ints[2];
            npc->entity = {1, e.x, e.y};
        }
    });
}

} // namespace

void resetentities() {
    Titem::freedropped(-1);
    Tpro::freeall();
    Tp::freeall();

    entlist.each([](Te& e) {
        if (e.typ == ent_env_sound && e.chan) {
            audio::stop(e.chan);
            e.chan = audio::Channel{};
        }
        entlist.free(&e);
    });
    entlist_start.each([](Te& s) {
        auto e = Te::copy(s);
        entlist.add(e);
        e->setup(0);
    });

    Tee::freeall();
    Tee::triggerstart();

    // The whole map is refreshed below, once: a building made here does not
    // refresh its own tiles, which on a map of thousands would walk every
    // entity thousands of times.
    {
        const Tdorefreshhold held;
        spawnstartobjects();
    }
    refreshtiles(1, 1, 1);
}

} // namespace fw
