// The command bodies of weapon slots and the inventory.
#include "app/cmdgroups.h"

#include "base/gamemodes.h"
#include "base/state.h"
#include "base/text.h"
#include "core/command.h"
#include "core/svsettings.h"
#include "game/items.h"
#include "game/player.h"
#include "hud/slots.h"
#include "rules/attack.h"

#include <string>

namespace fw {

namespace {

// Back to the weapon held before; else to the side's melee weapon; else to
// the only primary, or the secondaries.
void cmd_lastinv() {
    // The lookups below read this player directly, so a missing local player ends the command
    // first.
    Tpl* p = localplayer;
    if (p == nullptr) return;
    // A remembered weapon settles the command by itself: if the player no longer has one, nothing
    // is selected, and the steps below run only while prevwpn is 0.
    if (p->prevwpn != 0) {
        if (Titem::counttypeatplayer(p->id, p->prevwpn) > 0) selectweapon(p->id, p->prevwpn, wm_keep, 1);
        return;
    }
    if (p->weapon == nullptr) return;
    // A game mode past the table reads as mode 0, which keeps the index into the two melee arrays
    // in range.
    const size_t mode = cfg::sv_gamemode[1] < gamemodecount ? cfg::sv_gamemode[1] : 0;
    const int held = p->weapon->typ;
    if (p->team == 1 && held != gmmelee1[mode]) {
        selectweapon(p->id, gmmelee1[mode], wm_keep, 1);
        return;
    }
    if (p->team > 1 && held != gmmelee2[mode]) {
        selectweapon(p->id, gmmelee2[mode], wm_keep, 1);
        return;
    }
    // Reached with the side's melee weapon already in hand, or with a team below 1. Slot 2 is
    // tried only when slot 1 does not report 1.
    if (selectslot(1, 1) != 1) selectslot(2, 1);
}

} // namespace

void registerslotcommands() {
    // The lambda copies n, because the loop variable is gone by the time the command runs.
    for (int n = 1; n <= 9; ++n)
        regcmd("slot" + itos(n), [n](const std::string&) {
            if (ingame()) selectslot(n, 0);
        });
    regcmd("slot0/slot10", [](const std::string&) {
        if (ingame()) selectslot(0, 0);
    });
    regcmd("invprev", [](const std::string&) {
        if (ingame()) cycleweapon(-1);
    });
    regcmd("invnext", [](const std::string&) {
        if (ingame()) cycleweapon(1);
    });
    regcmd("menuselect", [](const std::string&) {
        if (ingame()) selectslot(paramint(nextparam(), 0, 10), 0);
    });
    regcmd("lastinv", [](const std::string&) {
        if (ingame()) cmd_lastinv();
    });
}

} // namespace fw
