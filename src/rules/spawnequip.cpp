// The equipment of a spawn, shared by the round start and the respawn: the
// spawn hook's answer (run with the scripts' console lines deferred, so a
// script cannot start a round or move players while we equip them) and the
// items that answer gives.
//
// Items can run entities that free their owner (a flag item), so every step
// after a give looks the player up again by id and stops when he is gone.
#include "rules/spawn.h"

#include "base/gamemodes.h"
#include "base/text.h"
#include "core/hooks.h"
#include "game/items.h"
#include "game/itemtable.h"
#include "game/player.h"
#include "world/map.h"

namespace fw {

namespace {

} // namespace

std::string spawnhook(int id) {
    if (hookinuse("spawn") != 1) return {};
    const int was = queueparse(1);
    std::string result = callhooktext("spawn", {hookarg(id)});
    queueparse(was);
    return result;
}

void equipplayer(Tpl& p, const std::string& hookresult) {
    if (p.team != 1 && p.team != 2) return;
    const int id = p.id;
    const int team = p.team;
    const size_t gm = gamemodeindex();
    p.givestuff.clear();
    const bool noitems = lower(hookresult) == "x";
    const bool hooklist = !hookresult.empty() && !noitems;
    if ((noweapons == 0 && hookresult.empty()) || hooklist) {
        const std::string& list = hooklist ? hookresult : (team == 1 ? gmspawnitems1[gm] : gmspawnitems2[gm]);
        for (const std::string& entry : split(list, ",")) {
            const int type = toint(entry);
            if (!itemknown(type)) continue;
            // The mode's own items never replace what the player kept in
            // the primary and secondary slots; a script's list does.
            const int slot = itemslot[itemindex(type)];
            if (!hooklist && (slot == 1 || slot == 2) && Titem::countatplayer(id, slot) > 0) continue;
            Titem::give(id, type, -1, -1);
            Tpl* still = Tpl::get(id);
            if (still == nullptr) return;
            still->givestuff.push_back(type);
        }
    }
    const int melee = team == 1 ? gmmelee1[gm] : gmmelee2[gm];
    if (itemknown(melee) && Titem::counttypeatplayer(id, melee) == 0) {
        Titem::give(id, melee, -1, -1);
        Tpl* still = Tpl::get(id);
        if (still == nullptr) return;
        still->givestuff.push_back(melee);
    }
    Tpl* still = Tpl::get(id);
    if (still == nullptr) return;
    if (still->weapon == nullptr || Titem::counttypeatplayer(id, still->weapon->typ) == 0)
        still->bestweapon();
}

} // namespace fw
