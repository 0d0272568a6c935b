/*
 * Carries out slaps and team moves on the host alone: finds the player by text, then hands the
 * change to the damage or team rules.
 */
#include "rules/admin.h"

#include "base/state.h"
#include "core/conlog.h"
#include "game/player.h"
#include "rules/chat.h"
#include "rules/damage.h"
#include "rules/team.h"

namespace fw {

void cmd_slap(const std::string& player, int damage) {
    if (hosting != 1) return;
    const Tpl* p = Tpl::getbystring(player);
    if (p == nullptr) {
        conmsg2("Player '" + player + "' not found.");
        return;
    }
    if (p->health > 0 && p->team > 0) {
        // The id is copied first, so nothing reads the record after the announcement.
        const int id = p->id;
        chatmsg(0, 1, p->name + " has been slapped", 1, 0);
        hosthit(id, 0, damage, -1, 0);
    } else {
        conmsg("You can't slap dead players or spectators");
    }
}

void cmd_maket(const std::string& player, int team) {
    if (hosting != 1) return;
    const Tpl* p = Tpl::getbystring(player);
    if (p == nullptr) {
        conmsg("Player '" + player + "' not found.");
        return;
    }
    // Team 0 goes with 5 as third argument, any other number with 4.
    changeteam(p->id, team, team == 0 ? 5 : 4, 1, 1, 0);
}

} // namespace fw
