#include "hud/hud.h"

#include "base/reset.h"
#include "base/standins.h"
#include "core/binds.h"
#include "core/media.h"
#include "core/svsettings.h"
#include "game/dynobj.h"
#include "game/items.h"
#include "game/player.h"
#include "hud/hudmsg.h"
#include "rules/round.h"

namespace fw {

void drawhudtext(int x, int y, const std::string& text, int cells, int r, int g, int b, int zeros,
                 float alpha) {
    gfx::setblend(gfx::Blend::Light);
    gfx::setrotation(0);
    gfx::setalpha(alpha);
    gfx::setcolor(r, g, b);
    gfx::setscale(0.833f, 0.833f);
    const int length = static_cast<int>(text.size());
    int next = 0;
    for (int i = 0; i < cells; ++i) {
        const float cx = static_cast<float>(x + 22 * i);
        if (cells - i <= length) {
            // A character without a digit image (a sign from a script) leaves its place empty.
            const int frame = static_cast<unsigned char>(text[static_cast<size_t>(next++)]) - '0';
            if (frame >= 0 && frame <= 9) gfx::drawimage(hudnumsimg, cx, static_cast<float>(y), frame);
        } else if (zeros == 1) {
            gfx::drawimage(hudnumsimg, cx, static_cast<float>(y), 0);
        }
    }
}

// Stand-in: draws the living player's HUD (health, armour, ammunition, the
// clock, money, radar and the scoreboard) or the spectator's bars and
// buttons, and the key hints (src/hud). The message queues are drawn in their
// places among those steps. The held-action flags are cleared after it, as
// the real HUD does, else a held key would never let go.
void drawhud() {
    if (dohudimages == 1) Tdo::draw_hud();
    gfx::setalpha(1);
    gfx::setrotation(0);
    gfx::setscale(1, 1);
    // A dead or spectating local player gets the spectator's layout.
    if (localalive != 1) drawdeadhud();
    // The money changes stack above the living player's money.
    if (localalive == 1 && (mp_hud[1] & 16) != 0) Thud_msg::draw_money();
    Thud_msg::draw_csm();
    Thud_msg::draw_chat();
    Thud_msg::draw_action();
    Thud_msg::draw_kill();
    Tbind::cleardowns();
    // Centre texts lie over everything else.
    Thud_msg::draw_center();
}

void resethudstate() {
    resetslots();
    resetspectate();
    resetdmgind();
    resetradar();
}

} // namespace fw
