/*
 * Finds what the mouse points at in the game view and draws it as small dark boxes beside the
 * pointer. findmouseover collects boxes, a player id and an items flag in one Tmouseover;
 * drawmouseover then draws them and passes the player on. The search goes from player to hostage
 * to building and items, and a player or hostage found ends it. Drawing passes state along:
 * boxcorners leaves black at alpha 0.4 set, and the callers fill the rest of the box with it
 * before they set alpha back to 1 for the text.
 */
#include "hud/mouseover.h"

#include "base/framestate.h"
#include "base/gamemodes.h"
#include "base/state.h"
#include "base/text.h"
#include "core/lang.h"
#include "core/media.h"
#include "core/svsettings.h"
#include "game/dynobj.h"
#include "game/hostages.h"
#include "game/items.h"
#include "game/itemtable.h"
#include "game/player.h"
#include "game/projectiles.h"
#include "hud/deadhud.h"
#include "platform/gfx.h"
#include "rules/round.h"
#include "world/map.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace fw {

namespace {

// Shared by the boxes and the item lines; a building takes red for team 1, blue for team 2 and
// yellow otherwise.
const int yellow[3] = {255, 255, 0}, red[3] = {255, 25, 0}, blue[3] = {50, 150, 255};

// Whether a point of the map lies within d of the mouse on both axes.
bool near(double mapx, double mapy, double d) {
    // Subtracting the view's corner turns the map point into a screen point. Both comparisons are
    // strict, so with the view at 0 and d 16, a centre at 112 is hit from 97 to 127 but not at 96
    // or 128.
    return std::fabs(mousex - (mapx - viewx)) < d && std::fabs(mousey - (mapy - viewy)) < d;
}

bool neartile(const Titem& it) {
    return near(it.x * 32.0 + 16, it.y * 32.0 + 16, 16);
}

void box(Tmouseover& m, const std::string& text, int dy, const int rgb[3]) {
    m.boxes.push_back({text, rgb[0], rgb[1], rgb[2], dy});
}

void healthbox(Tmouseover& m, int health) {
    int rgb[3];
    healthcolour(health, rgb);
    box(m, itos(health).append("%"), 25, rgb);
}

// The player under the mouse; true when one was found (also when smoke hides
// him).
bool pointedplayer(Tmouseover& m) {
    // The walk keeps the id alone; returning false from the callback ends it, so the first match
    // in list order wins where players overlap.
    int found = 0;
    const int self = localid();
    playerlist.each([&](Tpl& p) {
        if (p.team > 0 && p.health > 0 && p.id != self && p.fog == 0 && near(p.x, p.y, 20)) {
            found = p.id;
            return false;
        }
        return true;
    });
    const Tpl* p = Tpl::get(found);
    if (p == nullptr) return false;
    const int id = p->id;
    const Tpl* local = localplayer;
    const bool teams = gmteams[gamemodeindex()] == 1;
    // Without teams everyone else is an enemy. With teams, team 1 stands against all the others,
    // so a viewer in team 2 sees team 3 as a teammate. A viewer with no player or in team 0 leaves
    // this false and gets the neutral yellow name below.
    bool enemy = !teams;
    if (teams && local != nullptr && local->team > 0)
        enemy = (local->team == 1 && p->team != 1) || (local->team > 1 && p->team == 1);
    if (enemy) {
        // Returning true with no box and no m.player stops the search too, so neither a hostage, a
        // building nor an item at that spot shows, and the spectator's click gets nobody.
        if (Tpro::smokegren_cover(std::trunc(p->x), std::trunc(p->y)) != 0) return true;
        const int enemyred[3] = {255, 0, 0};
        box(m, langline(774).append(": ").append(p->name), -25, enemyred); // 774 "Enemy"
        // An enemy's health shows just to a dead local player, and then only under sv_specmode 1.
        if (cfg::sv_specmode[1] == 1 && localalive == 0) healthbox(m, p->health);
    } else if (local == nullptr || local->team == 0) {
        box(m, p->name, -25, yellow);
        healthbox(m, p->health);
    } else {
        const int green[3] = {0, 255, 0};
        box(m, langline(775).append(": ").append(p->name), -25, green); // 775 "Teammate"
        healthbox(m, p->health);
    }
    // Set after the smoke test, so a hidden enemy never reaches specclick.
    m.player = id;
    return true;
}

bool pointedhostage(Tmouseover& m) {
    bool found = false;
    hostagelist.each([&](Thostage& h) {
        // Returning true moves on to the next hostage; dead or fogged ones are passed over.
        if (h.health < 1 || h.fog != 0 || !near(h.x, h.y, 20)) return true;
        box(m, langline(776), -25, yellow); // 776 "Hostage"
        healthbox(m, h.health);
        found = true;
        return false;
    });
    return found;
}

// A building's health and upgrade in percent as this program knows them.
void buildingstate(const Tdo& o, int& h, int& u) {
    const dotrow row = dotype(o.typ);
    if (hosting != 1) {
        // Clients receive the two in one value: above 100 is upgrade progress.
        h = o.health;
        u = 0;
        // A received 135 becomes health 100 and upgrade 35; a received 60 stays health 60 with no
        // upgrade.
        if (h > 100) {
            u = h - 100;
            h = 100;
        }
    } else {
        // A type whose table health is 0 or less (mp_building_health) counts as
        // whole.
        h = row.health > 0
                ? static_cast<int>(std::clamp(static_cast<double>(o.health) / row.health * 100, -1e9, 1e9))
                : 100;
        // The limits apply while the value is still a double, because converting one outside int's
        // range is undefined. A type without upgrade points shows 0, which draws no upgrade box.
        u = row.upgradepoints > 0 ? static_cast<int>(std::clamp(
                                        static_cast<double>(o.upgrade) / row.upgradepoints * 100, -1e9, 1e9))
                                  : 0;
    }
    // The cast cuts fractions, so 1 of 250 health (0.4 percent) would read 0; a standing building
    // shows at least 1%.
    h = std::max(h, 1);
}

void pointedbuilding(Tmouseover& m) {
    int found = 0;
    dolist.each([&](Tdo& o) {
        // The 17 reaches a pixel further than the 16 used for items, so the mouse still hits on
        // both edges of the tile; between two neighbours the earlier in the list wins.
        if (dotype(o.typ).kind == dokind_building && near(o.x + 16.0, o.y + 16.0, 17)) {
            found = o.id;
            return false;
        }
        return true;
    });
    const Tdo* o = Tdo::get(found);
    if (o == nullptr) return;
    const std::string& name = dotype(o->typ).name;
    const int* colour = o->team == 1 ? red : o->team == 2 ? blue : yellow;
    // Player 0 means no owner. An owner id that finds no player falls to the last branch, which
    // shows the bare name.
    if (o->player == 0) {
        if (o->team >= 0 && o->team <= 2) box(m, name, -25, colour);
    } else if (const Tpl* owner = Tpl::get(o->player)) {
        box(m, langline(777, {name, owner->name}), -25, colour); // 777 "$1 of $2"
    } else {
        box(m, name, -25, colour);
    }
    int h = 0, u = 0;
    buildingstate(*o, h, u);
    healthbox(m, h);
    if (u > 0) box(m, langline(778).append(" ").append(itos(u)).append("%"), 45, yellow); // 778 "Upgrade"
}

// One line of the item list: a colour letter and the text.
std::string itemline(const Titem& it) {
    const size_t t = itemindex(it.typ);
    const std::string& name = itemname[t];
    switch (it.typ) {
    case it_plantedbomb: {
        // Half a degree passes per millisecond, so the letter turns over every 360 ms: at clockms
        // 180 the angle is 90 and the line red, at 540 it is 270 and the line yellow.
        const double a = clockms / 2.0 * 3.14159265358979323846 / 180.0;
        return std::string(1, std::sin(a) <= 0 ? 'y' : 'r').append(langline(798)); // 798 "Planted bomb"
    }
    case it_bomb:
    case it_redflag:
        return std::string("r").append(name);
    case it_blueflag:
        return std::string("b").append(name);
    default:
        break;
    }
    std::string line = std::string("y").append(name);
    // Items with both a magazine and a reserve show the two counts, as in (0|30); the red "empty"
    // needs both used up. The sum is taken in 64 bits so two large counts cannot overflow.
    if (itemammo[t] > 0 && itemammoin[t] > 0) {
        if (cfg::mp_infammo[1] != 0)
            // 762 "inf"
            return line.append(" (").append(itos(it.ammoin)).append("|").append(langline(762)).append(")");
        if (static_cast<int64_t>(it.ammoin) + it.ammo > 0)
            return line.append(" (").append(itos(it.ammoin)).append("|").append(itos(it.ammo)).append(")");
        return std::string("r").append(name).append(" (").append(langline(799)).append(")"); // 799 "empty"
    }
    // An item with no reserve in the table shows its single count, even when that is 0.
    if (itemammoin[t] > 0) return line.append(" (").append(itos(it.ammoin)).append(")");
    return line;
}

// Any letter but r and b falls back to yellow.
void lettercolour(char letter) {
    const int* c = letter == 'r' ? red : letter == 'b' ? blue : yellow;
    gfx::setcolor(c[0], c[1], c[2]);
}

// The rounded corners of a box at half scale and the fill between them.
void boxcorners(int left, int right, int top, int bottom) {
    gfx::setrotation(0);
    gfx::setblend(gfx::Blend::Alpha);
    gfx::setcolor(0, 0, 0);
    gfx::setalpha(0.4f);
    gfx::setscale(0.5f, 0.5f);
    gfx::drawimage(guiimg_c, static_cast<float>(left), static_cast<float>(top), 0);
    gfx::drawimage(guiimg_c, static_cast<float>(left), static_cast<float>(bottom), 2);
    gfx::drawimage(guiimg_c, static_cast<float>(right), static_cast<float>(top), 1);
    gfx::drawimage(guiimg_c, static_cast<float>(right), static_cast<float>(bottom), 3);
    // Full scale returns here, but colour, blend and alpha stay for the caller's fill.
    gfx::setscale(1, 1);
}

int even(int v) {
    // Rounding 7 up to 8 lets w / 2 on either side of the centre add up to the whole width.
    return v % 2 != 0 ? v + 1 : v;
}

} // namespace

void healthcolour(int v, int rgb[3]) {
    // The factor as a single-precision value, multiplied without rounding the
    // product back to single precision: 30 gives 152, 50 gives 254.
    const double f = static_cast<double>(5.1f);
    // 75 gives red 127 and green 382, limited to 255. Values above 100 or below 0 are caught by
    // the same limits, giving pure green or pure red.
    rgb[0] = static_cast<int>(std::clamp(std::trunc((100.0 - v) * f), 0.0, 255.0));
    rgb[1] = static_cast<int>(std::clamp(std::trunc(v * f), 0.0, 255.0));
    rgb[2] = 0;
}

void drawtextbox(const std::string& text, int x, int y, int r, int g, int b) {
    if (text.empty()) return;
    gfx::setfont(fontsmall);
    const int w = even(gfx::textwidth(text)), h = even(gfx::textheight(text));
    // The corners reach 4 pixels past the text. For a width of 40 at x 100 they start at 76 and
    // 116, and the fill below spans 84 to 116 between them.
    boxcorners(x - w / 2 - 4, x + w / 2 - 4, y - h / 2, y - h / 2 + 8);
    gfx::drawrect(static_cast<float>(x - w / 2 + 4), static_cast<float>(y - h / 2), static_cast<float>(w - 8),
                  16);
    gfx::setalpha(1);
    gfx::setcolor(0, 0, 0);
    gfx::drawtext(text, static_cast<float>(x - w / 2 + 1), static_cast<float>(y - h / 2 + 1));
    gfx::setcolor(r, g, b);
    gfx::drawtext(text, static_cast<float>(x - w / 2), static_cast<float>(y - h / 2));
}

std::vector<std::string> iteminfolines() {
    std::vector<std::string> lines;
    itemlist.each([&](Titem& it) {
        if (it.id > 0 && neartile(it)) lines.push_back(itemline(it));
    });
    return lines;
}

void drawiteminfo(int x, int y) {
    const std::vector<std::string> lines = iteminfolines();
    if (lines.empty()) return;
    gfx::setfont(fontsmall);
    int w = 0;
    // mid(l, 2) drops the leading colour letter, which must be neither measured nor drawn.
    for (const std::string& l : lines) w = std::max(w, gfx::textwidth(mid(l, 2)));
    if (w == 0) return;
    w = even(w);
    const int h = even(16 * static_cast<int>(lines.size()));
    const int t = y - 12;
    boxcorners(x - w / 2 - 4, x + w / 2 - 4, t, t + h - 8);
    gfx::drawrect(static_cast<float>(x - w / 2 + 4), static_cast<float>(t), static_cast<float>(w - 8),
                  static_cast<float>(h));
    // One line is 16 high and the corners alone close its sides. With two lines h is 32, and these
    // strips fill the 16 pixels between the upper and lower corners.
    if (h > 16) {
        gfx::drawrect(static_cast<float>(x - w / 2 - 4), static_cast<float>(t + 8), 8,
                      static_cast<float>(h - 16));
        gfx::drawrect(static_cast<float>(x + w / 2 - 4), static_cast<float>(t + 8), 8,
                      static_cast<float>(h - 16));
    }
    gfx::setalpha(1);
    for (size_t k = 0; k < lines.size(); ++k) {
        const std::string text = mid(lines[k], 2);
        const int tw = gfx::textwidth(text);
        const int ly = t + 16 * static_cast<int>(k);
        gfx::setcolor(0, 0, 0);
        gfx::drawtext(text, static_cast<float>(x - tw / 2 + 1), static_cast<float>(ly + 1));
        // Every line from itemline starts with a letter, so index 0 exists.
        lettercolour(lines[k][0]);
        gfx::drawtext(text, static_cast<float>(x - tw / 2), static_cast<float>(ly));
    }
}

Tmouseover findmouseover() {
    Tmouseover m;
    if (pointedplayer(m) || pointedhostage(m)) return m;
    pointedbuilding(m);
    itemlist.each([&](Titem& it) {
        // Each step overwrites the flag, and the walk stops at the first hit, so a later item
        // cannot clear it.
        m.items = it.id > 0 && neartile(it);
        return !m.items;
    });
    return m;
}

void drawmouseover() {
    const Tmouseover m = findmouseover();
    for (const Tmousebox& b : m.boxes) drawtextbox(b.text, mousex, mousey + b.dy, b.r, b.g, b.b);
    if (m.items) drawiteminfo(mousex, mousey + 25);
    // Looked up again: the player may have left since the pass found him.
    if (m.player != 0 && Tpl::get(m.player) != nullptr) specclick(m.player);
}

} // namespace fw
