#include "game/sight.h"

#include "game/player.h"
#include "game/projectiles.h"
#include "world/fog.h"

namespace fw {

namespace {

// The flare lying on the ground burns while it is a ground projectile of this type.
constexpr int flaretype = 54;

} // namespace

int updatefow(const Tpl& player, int halfangle) {
    clearfow();
    fowsee(player.tilex, player.tiley, player.x, player.y, player.rot, halfangle);
    groundprojlist.each([](const Tpro& p) {
        if (p.typ == flaretype) fowseeflare(p.x, p.y);
    });
    return 0;
}

} // namespace fw
