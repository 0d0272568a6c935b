/*
 * Turns map positions into screen positions by subtracting the view offset, in one pass over the
 * players. A bot's route is clipped node by node, while its lines and text depend on the bot
 * itself being near the screen, so a route can show without its bot.
 */
#include "hud/botdebug.h"

#include "base/framestate.h"
#include "core/media.h"
#include "game/player.h"
#include "hud/mouseover.h"
#include "platform/gfx.h"
#include "world/map.h"

#include <cstdint>

namespace fw {

void drawbotdebug() {
    gfx::setblend(gfx::Blend::Alpha);
    gfx::setfont(fontmid);
    gfx::setrotation(0);
    gfx::setscale(1, 1);
    playerlist.each([&](Tpl& p) {
        if (p.bot != 1 || p.health <= 0) return;
        gfx::setcolor(0, 255, 0);
        gfx::setalpha(0.1f);
        for (const Tplpathnode& n : p.ai_path) {
            // Nodes are tiles of 32 pixels, widened before multiplying so that large values cannot
            // overflow. Node 10 with `viewx` 300 gives 20, and its 12 pixel square starts at 30,
            // centred in the tile.
            const int64_t sx = int64_t(n.x) * 32 - viewx, sy = int64_t(n.y) * 32 - viewy;
            if (sx < -31 || sx > 640 || sy < -31 || sy > 480) continue;
            gfx::drawrect(float(sx + 10), float(sy + 10), 12, 12);
        }
        // Script-set points may lie far off the map: no integer arithmetic.
        const auto screenx = [](int x) { return float(x) - float(viewx); };
        const auto screeny = [](int y) { return float(y) - float(viewy); };
        const float bx = p.x - float(viewx), by = p.y - float(viewy);
        // Written as a negated range so that a NaN position is dropped too, which keeps the
        // integer casts below in range.
        if (!(bx > -32 && bx < 672 && by > -32 && by < 512)) return;
        gfx::setalpha(0.3f);
        gfx::setcolor(0, 255, 0);
        gfx::drawline(bx, by, screenx(p.ai_aim_x), screeny(p.ai_aim_y));
        gfx::setcolor(255, 255, 0);
        gfx::drawline(bx, by, screenx(p.ai_aim_tx), screeny(p.ai_aim_ty));
        drawtextbox(p.ai_debugtext, int(bx), int(by) - 50, 0, 255, 0);
        if (p.ai_path_free == 1) {
            gfx::setalpha(0.3f);
            gfx::setcolor(255, 0, 0);
            gfx::drawline(bx, by, screenx(p.ai_path_freex), screeny(p.ai_path_freey));
        }
    });
    gfx::setalpha(1);
    gfx::setcolor(255, 255, 255);
}

} // namespace fw
