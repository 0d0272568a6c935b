// The tooltip's request and the plain text tooltip.
#include "gui/tooltip.h"

#include "base/reset.h"
#include "core/media.h"
#include "gui/maptooltip.h"
#include "platform/gfx.h"

namespace fw {

std::string tooltip;
int tooltipshow;
int tooltipx, tooltipy;
int tooltiptime;
int tooltipkind;
std::function<void(const std::string& key, int x, int y)> serverpanel;

namespace {

constexpr int tipheight = 16;

void drawtexttooltip() {
    // The font has to be set before the width is measured, since the box and its placement follow
    // from that width.
    gfx::setfont(fontsmall);
    const int w = gfx::textwidth(tooltip);
    int tx = 0, ty = 0;
    placetooltip(tooltipx, tooltipy, w, tipheight, tx, ty);

    gfx::setblend(gfx::Blend::Alpha);
    gfx::setcolor(0, 0, 0);
    gfx::setalpha(0.4f);
    // Half-size corners round the box's ends, 4 pixels beyond the text.
    drawroundpanel(tx - 4, ty, w + 8, tipheight);

    gfx::setalpha(1);
    gfx::setcolor(255, 255, 255);
    // Centres the text on the middle of the 16-pixel box: a text 12 high starts at ty + 2.
    gfx::drawtext(tooltip, float(tx), float(ty + 8 - gfx::textheight(tooltip) / 2));
}

} // namespace

void drawtooltip() {
    switch (tooltipkind) {
    case 1:
        // Calling an empty std::function throws, so without a panel nothing is drawn.
        if (serverpanel) serverpanel(tooltip, tooltipx, tooltipy);
        return;
    case 2:
        drawmaptooltip(tooltip, tooltipx, tooltipy);
        return;
    // Kind 0 and any number without a case of its own end up as plain text.
    default:
        drawtexttooltip();
        return;
    }
}

void resettooltip() {
    clearvalues(tooltip, tooltipshow, tooltipx, tooltipy, tooltiptime, tooltipkind, serverpanel);
}
// Constructing this object hands the reset over for the console stage.
const resetat registeredtooltip(resetstage::console, resettooltip);

} // namespace fw
