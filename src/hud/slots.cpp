/*
 * Keeps the weapon panel's selection and draws the panel. The whole state is slotsel and slotitem:
 * selectslot and cycleweapon move them, drawslotpanel shows them, getslotitem turns them into an
 * item, and pickslotweapon equips it and closes the panel. The items themselves are never stored;
 * slotentries builds a slot's list anew from the local player's items whenever one is needed, so
 * an index can outlive its item and is checked on use. While a window is open, the number keys go
 * to the menus instead.
 */
#include "hud/slots.h"

#include "base/angles.h"
#include "base/framestate.h"
#include "base/reset.h"
#include "base/state.h"
#include "base/text.h"
#include "core/lang.h"
#include "core/media.h"
#include "core/settings.h"
#include "core/svsettings.h"
#include "game/itemmedia.h"
#include "game/items.h"
#include "game/player.h"
#include "hud/gamemenu.h"
#include "hud/hud.h"
#include "platform/gfx.h"
#include "rules/attack.h"
#include "rules/round.h"
#include "rules/weaponcommon.h"
#include "world/sound.h"

#include <algorithm>
#include <cmath>

namespace fw {

// The open slot, 1 to 9; 0 means that the panel is closed.
int slotsel;
// The position within slotentries(slotsel), not an item's id. Inside cycleweapon it may stand just
// outside the list for a moment.
int slotitem;

namespace {

constexpr int highestslot = 9;
// Bounds the walk of cycleweapon, which finds nothing when nothing is carried.
constexpr int cyclesteps = 101;

int slotof(const Titem& it) {
    return itemslot[itemindex(it.typ)];
}

// The number keys choose the in-game menu's rows while a window is open. A
// page other than the game menu acts on the number at once, drawn into a
// single pixel so that nothing shows; the game menu's page acts when the
// windows are drawn later in the frame.
void menunumber(int slot) {
    // Stored before the return below, so that the game menu's page still finds the number when it
    // is drawn later.
    debugkey = slot;
    // A hidden menu never acts: its last page would otherwise buy, radio
    // or vote on a number pressed over another window.
    if (hudmenuwin.visible != 1 || hudmenu.menu == 2) return;
    // The viewport is saved here and put back after the draw; otherwise the rest of the frame
    // would be confined to that one pixel.
    int vx = 0, vy = 0, vw = 0, vh = 0;
    gfx::getviewport(vx, vy, vw, vh);
    float ox = 0, oy = 0;
    gfx::getorigin(ox, oy);
    gfx::setviewport(static_cast<int>(ox), static_cast<int>(oy), 1, 1);
    hudmenu.draw();
    gfx::setviewport(vx, vy, vw, vh);
}

} // namespace

std::vector<Titem*> slotentries(int slot) {
    std::vector<Titem*> entries;
    if (localplayer == nullptr) return entries;
    const int id = localplayer->id;
    itemlist.each([&](Titem& it) {
        if (it.id == 0 && it.player == id && slotof(it) == slot) entries.push_back(&it);
    });
    // Items of equal subslot keep their list order, so slotitem means the same item on the next
    // call as long as the list stays the same.
    std::stable_sort(entries.begin(), entries.end(), [](const Titem* a, const Titem* b) {
        return itemsubslot[itemindex(a->typ)] < itemsubslot[itemindex(b->typ)];
    });
    return entries;
}

// Returns 1 only when a weapon was taken at once, without the panel. The menu check comes before
// the one for a living player, so the dead can use menus by number too.
int selectslot(int slot, int fast) {
    // A number out of range counts as slot 0, which closes an open panel.
    if (slot < 0 || slot > highestslot) slot = 0;
    if (menuopen != 0) {
        menunumber(slot);
        return 0;
    }
    if (localalive != 1 || localplayer == nullptr) return 0;
    const int id = localplayer->id;
    const std::vector<Titem*> entries = slotentries(slot);
    // Fast switching needs exactly one entry; with none or several the panel opens as usual.
    if ((cfg::hud_fastswitch == 1 || fast == 1) && entries.size() == 1) {
        const int type = entries.front()->typ;
        playsound(snd_wpnselect, 1.0f);
        selectweapon(id, type, wm_keep, 1);
        slotsel = 0;
        return 1;
    }
    if (slotsel == slot) {
        slotitem += 1;
        // Pressing the same number again goes round the slot: with three entries 0, 1, 2, then 0.
        // An empty slot stays at 0.
        if (slotitem >= static_cast<int>(entries.size())) slotitem = 0;
        playsound(snd_wpnmoveselect, 1.0f);
    } else {
        slotsel = slot;
        slotitem = 0;
        playsound(snd_wpnhudon, 1.0f);
    }
    return 0;
}

int cycleweapon(int dir) {
    if (localplayer == nullptr) return 0;
    // With the panel closed the walk starts at the weapon in hand, so the first step leads to its
    // neighbour.
    if (slotsel == 0 && localplayer->weapon != nullptr) {
        const Titem* held = localplayer->weapon;
        slotsel = slotof(*held);
        const std::vector<Titem*> entries = slotentries(slotsel);
        const auto at = std::find(entries.begin(), entries.end(), held);
        slotitem = at == entries.end() ? 0 : static_cast<int>(at - entries.begin());
    }
    // Each step tries one entry and, past the end of the list, moves on to the next slot. Going
    // forward from the only item of slot 1 with slot 2 empty and two items in slot 3: slotitem 1
    // is too high, slot 2 offers nothing, and slot 3 stops the walk at entry 0.
    for (int step = 0; step < cyclesteps; ++step) {
        const int n = static_cast<int>(slotentries(slotsel).size());
        if (dir == 1) {
            slotitem += 1;
            if (slotitem <= n - 1 && n != 0) break;
            slotsel += 1;
        } else {
            slotitem -= 1;
            if (slotitem >= 0 && n != 0) break;
            slotsel -= 1;
        }
        if (slotsel < 0) slotsel = highestslot;
        if (slotsel > highestslot) slotsel = 0;
        // Placed one before the first entry or one after the last, so that the next step lands on
        // the new slot's first or last entry.
        slotitem = dir == 1 ? -1 : static_cast<int>(slotentries(slotsel).size());
    }
    return 0;
}

Titem* getslotitem() {
    const std::vector<Titem*> entries = slotentries(slotsel);
    // The index may be stale, as when an item left the slot after it was chosen; the caller then
    // gets null instead of a wrong entry.
    if (slotsel == 0 || slotitem < 0 || slotitem >= static_cast<int>(entries.size())) return nullptr;
    return entries[static_cast<size_t>(slotitem)];
}

namespace {

// A text with a black shadow one pixel right and down, squeezed to `maxw`
// pixels when wider (0: never).
void shadowtext(const std::string& text, int x, int y, int r, int g, int b, int maxw) {
    const int tw = gfx::textwidth(text);
    // Only the width shrinks: a name 190 pixels wide with maxw 95 is drawn at scale 0.5.
    const float sx = maxw > 0 && tw > maxw ? static_cast<float>(maxw) / static_cast<float>(tw) : 1.0f;
    gfx::setscale(sx, 1);
    gfx::setalpha(0.8f);
    gfx::setcolor(0, 0, 0);
    gfx::drawtext(text, static_cast<float>(x + 1), static_cast<float>(y + 1));
    gfx::setalpha(1.0f);
    gfx::setcolor(r, g, b);
    gfx::drawtext(text, static_cast<float>(x), static_cast<float>(y));
    gfx::setscale(1, 1);
}

// One cell of the open slot's column.
void drawslotcell(Titem& it, int slot, int x, int y, bool lit) {
    gfx::setblend(gfx::Blend::Light);
    if (lit)
        gfx::setcolor(200, 200, 0);
    else
        gfx::setcolor(100, 50, 0);
    gfx::drawimage(hudslotimg, static_cast<float>(x), static_cast<float>(y));
    // From slot 7 up a cell is only its background, without picture or text.
    if (slot >= 7) return;

    gfx::setblend(gfx::Blend::Alpha);
    // The picture turns while the panel shows it.
    it.rot = std::fmod(it.rot + 3.0f, 360.0f);
    gfx::setrotation(it.rot);
    gfx::setscale(1, 1);
    const size_t t = itemindex(it.typ);
    // An item without a picture still gets its name and ammunition below.
    if (const gfx::ImageRef& img = itemimage_d[t]) {
        float ix = static_cast<float>(x + 21), iy = static_cast<float>(y + 21);
        if (slot == 3) {
            // The melee weapon swings around a point.
            const double a = -static_cast<double>(it.rot) * degtorad;
            // The picture turns the other way while its centre runs on a circle of 5 pixels: at
            // rot 0 it sits 5 above the cell's point, at rot 90 it sits 5 to the left.
            gfx::setrotation(-it.rot);
            ix += static_cast<float>(5.0 * std::sin(a));
            iy -= static_cast<float>(5.0 * std::cos(a));
        }
        gfx::setcolor(0, 0, 0);
        gfx::setalpha(0.4f);
        gfx::drawimage(img, ix + 2, iy + 2);
        gfx::setcolor(255, 255, 255);
        gfx::setalpha(1.0f);
        gfx::drawimage(img, ix, iy);
    }
    // The texts that follow must not turn with the picture.
    gfx::setrotation(0);

    const int r = lit ? 255 : 220, g = lit ? 255 : 180;
    const int tx = slot == 4 || slot == 6 ? x + 43 : x + 45;
    shadowtext(itemname[t], tx, y + 3, r, g, 0, 95);
    std::string second;
    // Slots 1 and 2 show rounds loaded and in reserve, as in "30 | 90"; the shield and items with
    // a negative itemammo get no second line.
    if ((slot == 1 || slot == 2) && it.typ != it_shield && itemammo[t] >= 0) {
        second = itos(it.ammoin).append(" | ");
        second.append(cfg::mp_infammo[1] != 0 ? langline(762) : itos(it.ammo)); // 762 "inf"
    } else if (slot == 4) {
        second = itos(it.ammoin).append(" x");
    } else if (slot == 6) {
        // 763 "detonator"
        second = it.ammoin < 1 ? std::string("0 x - ").append(langline(763)) : itos(it.ammoin).append(" x");
    }
    if (!second.empty()) shadowtext(second, tx, y + 18, r, g, 0, 0);
}

} // namespace

void drawslotpanel() {
    if (slotsel <= 0 || localplayer == nullptr) return;
    gfx::setfont(fontbig);
    gfx::setrotation(0);
    gfx::setalpha(1.0f);
    int x = 108;
    for (int slot = 1; slot <= highestslot; ++slot) {
        std::vector<Titem*> entries = slotentries(slot);
        // A closed slot shows its head and one square per item, 12 pixels apart, and takes 15
        // pixels of width; the open one takes 155. With slot 3 open the heads stand at 108, 123,
        // 138 and then 293.
        if (slot != slotsel) {
            gfx::setblend(gfx::Blend::Light);
            gfx::setcolor(100, 50, 0);
            int y = 3;
            for (size_t i = 0; i < entries.size(); ++i) {
                y += 12;
                gfx::drawrect(static_cast<float>(x), static_cast<float>(y), 10, 10);
            }
            // The squares are already drawn, so this red reaches only the head of an empty slot.
            if (entries.empty()) gfx::setcolor(100, 0, 0);
            gfx::drawimage(hudslotheadsimg, static_cast<float>(x), 3, slot - 1);
            x += 15;
            continue;
        }
        gfx::setblend(gfx::Blend::Light);
        gfx::setcolor(200, 200, 0);
        gfx::drawimage(hudslotheadsimg, static_cast<float>(x), 3, slot - 1);
        int y = 15;
        for (size_t k = 0; k < entries.size(); ++k) {
            drawslotcell(*entries[k], slot, x, y, static_cast<int>(k) == slotitem);
            y += 46;
        }
        x += 155;
    }
    gfx::setrotation(0);
    gfx::setscale(1, 1);
    gfx::setalpha(1.0f);
}

// Returns 1 whenever the panel was open, even if no item was chosen, and 0 when there was nothing
// to pick from. The choice comes from the local player's items, so id should be theirs.
int pickslotweapon(int id) {
    Tpl* p = Tpl::get(id);
    if (p == nullptr || slotsel == 0) return 0;
    p->reload = 0;
    if (const Titem* chosen = getslotitem()) {
        // The type is copied first, so that nothing is read from the item once selectweapon has
        // run.
        const int type = chosen->typ;
        playsound(snd_wpnselect, 1.0f);
        selectweapon(id, type, wm_keep, 1);
        // Looked up again by id, because the player may be gone after selectweapon; the old
        // pointer must not be used past that call.
        if ((p = Tpl::get(id)) != nullptr) {
            weapons::arm(p->firetimer, 400);
            p->firebuffer = 0;
        }
    }
    slotsel = 0;
    slotitem = 0;
    return 1;
}

void resetslots() {
    clearvalues(slotsel, slotitem);
}
// The HUD's state goes back as one (hud.cpp's resethudstate).
const resetat registeredhud(resetstage::console, resethudstate);

} // namespace fw
