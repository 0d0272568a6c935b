#include "game/sight.h"

#include "game/itemtable.h"
#include "game/player.h"
#include "game/projectiles.h"
#include "world/fog.h"

namespace fw {

int updatefow(const Tpl& player, int halfangle) {
    clearfow();
    fowsee(player.tilex, player.tiley, player.x, player.y, player.rot, halfangle);
    // A flare lying on the ground lights its tiles while it burns.
    groundprojlist.each([](const Tpro& p) {
        if (p.typ == it_flare) fowseeflare(p.x, p.y);
    });
    return 0;
}

} // namespace fw
