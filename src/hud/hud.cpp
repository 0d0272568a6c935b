#include "hud/hud.h"

#include "base/framestate.h"
#include "base/gamemodes.h"
#include "base/reset.h"
#include "base/state.h"
#include "base/text.h"
#include "core/binds.h"
#include "core/console.h"
#include "core/lang.h"
#include "core/media.h"
#include "core/settings.h"
#include "core/svsettings.h"
#include "game/dynobj.h"
#include "game/items.h"
#include "game/player.h"
#include "gui/gui.h"
#include "gui/optionswindow.h"
#include "gui/textinput.h"
#include "hud/botdebug.h"
#include "hud/gamewindows.h"
#include "hud/hudevents.h"
#include "hud/hudmsg.h"
#include "rules/build.h"
#include "rules/round.h"
#include "world/entities.h"
#include "world/map.h"

#include <algorithm>
#include <cmath>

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

namespace {

constexpr int hudbit_health = 1, hudbit_armor = 2, hudbit_clock = 4, hudbit_ammo = 8, hudbit_money = 16,
              hudbit_status = 32;
constexpr float symbolscale = 0.8125f;

void symbol(const gfx::ImageRef& img, int frame, float x, float y, float sx = symbolscale,
            float sy = symbolscale) {
    gfx::setscale(sx, sy);
    gfx::drawimage(img, x, y, frame);
}

// Two lines of text in the HUD's yellow where the armour's number stands.
void armorlines(const std::string& first, const std::string& second) {
    gfx::setfont(fontmid);
    gfx::setcolor(150, 150, 0);
    gfx::setscale(1, 1);
    gfx::drawtext(first, 137, 446);
    gfx::drawtext(second, 137, 460);
}

// The scope of a scoped weapon: black around a clear square at the mouse and
// the sight over it; the mouse pointer is hidden for the frame.
void drawscope(int zoom) {
    const int h = zoom == 1 ? 100 : 50;
    const int mx = mousex, my = mousey;
    gfx::setrotation(0);
    gfx::setscale(1, 1);
    gfx::setblend(gfx::Blend::Alpha);
    gfx::setalpha(1.0f);
    gfx::setcolor(0, 0, 0);
    auto rect = [](int x, int y, int w, int hh) {
        gfx::drawrect(static_cast<float>(x), static_cast<float>(y), static_cast<float>(w), static_cast<float>(hh));
    };
    if (mx - h > 0) rect(0, 0, mx - h, 480);
    if (my - h > 0) rect(mx - h, 0, 2 * h, my - h);
    if (my + h < 480) rect(mx - h, my + h, 2 * h, 480 - (my + h));
    if (mx + h < 640) rect(mx + h, 0, 640 - (mx + h), 480);
    gfx::setcolor(255, 255, 255);
    if (zoom == 2) gfx::setscale(0.5f, 0.5f);
    gfx::drawimage(scopeimg, static_cast<float>(mx), static_cast<float>(my));
    gfx::drawimage(scopeimg2, static_cast<float>(mx), static_cast<float>(my));
    gfx::setscale(1, 1);
    cursorkind = -1;
}

void drawhealth(const Tpl& p) {
    const bool low = p.health <= 30;
    const int r = low ? 255 : 150, g = low ? 0 : 150;
    drawhudtext(29, 448, itos(p.health), 3, r, g, 0, 0, 1.0f);
    symbol(hudsymbols, 0, 3, 448);
}

void drawarmor(const Tpl& p) {
    gfx::setblend(gfx::Blend::Light);
    gfx::setalpha(1.0f);
    const size_t mode = cfg::sv_gamemode[1];
    if (p.armor < armour_light) {
        if (mode == gm_zombies && p.team == 1)
            armorlines(langline(755), langline(744)); // 755 "Natural", 744 "armor"
        else
            drawhudtext(137, 448, itos(p.armor), 3, 150, 150, 0, 0, 1.0f);
    } else if (specialarmour(p.armor)) {
        // The special armours: their name and how much they protect.
        const int k = p.armor - armour_light;
        static const char* const shares[] = {"25%", "50%", "75%", "50% + ", "95%", "0% + "};
        std::string share = shares[k];
        if (p.armor == armour_medic) share.append(langline(753));   // 753 "healing"
        if (p.armor == armour_stealth) share.append(langline(754)); // 754 "stealth"
        armorlines(itemname[size_t(armouritem(p.armor))], share);
    }
    gfx::setcolor(150, 150, 0);
    symbol(hudsymbols, 1, 110, 448);
}

void drawclock() {
    const bool planted = bombplanted();
    const bool hurry = (int64_t(clockmin) * 60 + clocksec < 30) || planted;
    const int g = hurry && caretblink != 0 ? 20 : 150;
    drawhudtext(275, 448, itos(clockmin), 2, 150, g, 0, 0, 1.0f);
    drawhudtext(324, 448, itos(clocksec), 2, 150, g, 0, 1, 1.0f);
    symbol(hudsymbols, planted ? 6 : 2, 248, 448);
    symbol(hudnumsimg, 10, 320, 448, 0.625f, symbolscale);
}

void drawammo(const Titem& held) {
    const size_t t = itemindex(held.typ);
    const bool infinite = cfg::mp_infammo[1] != 0;
    if (itemammo[t] > 0 && itemammoin[t] > 0) {
        drawhudtext(501, 448, itos(held.ammoin), 3, 150, 150, 0, 0, 1.0f);
        if (!infinite) drawhudtext(572, 448, itos(held.ammo), 3, 150, 150, 0, 0, 1.0f);
        symbol(hudnumsimg, 11, 566, 448, 0.625f, symbolscale);
        if (infinite) symbol(hudsymbols, 11, 591, 448);
    } else if (itemammoin[t] > 0) {
        drawhudtext(572, 448, itos(held.ammoin), 3, 150, 150, 0, 0, 1.0f);
    } else if (itemammo[t] == -1) {
        gfx::setblend(gfx::Blend::Light);
        gfx::setalpha(1.0f);
        gfx::setcolor(150, 150, 0);
        symbol(hudsymbols, 11, 591, 448);
    }
}

void drawmoney(const Tpl& p) {
    const float f = moneyflash;
    int r = 150, g = 150;
    if (moneyflashdir == 1) {
        r = static_cast<int>(150 - 1.5f * f);
        g = static_cast<int>(150 + 1.05f * f);
    } else if (moneyflashdir == -1) {
        r = static_cast<int>(150 + 1.05f * f);
        g = static_cast<int>(150 - 1.5f * f);
    }
    drawhudtext(528, 413, itos(p.money), 5, r, g, 0, 0, 1.0f);
    if (moneyflashdir != 0) {
        // A change fades back in 200 frames.
        moneyflash -= 0.5f;
        if (!(moneyflash > 0)) {
            moneyflash = 0;
            moneyflashdir = 0;
        }
    }
    symbol(hudsymbols, 7, 510, 413);
    Thud_msg::draw_money();
}

bool onbombspot(const Tpl& p) {
    return mapentity.get(p.tilex, p.tiley) == 1 && Te::inzone(p.tilex, p.tiley, ent_info_bombspot) == 1;
}

// The icons of what the player carries and the zones he stands in, stacked
// down the left edge, named beside them with `ah` on.
void drawstatus(const Tpl& p) {
    if (p.tilex < 0 || p.tilex > mapwidth || p.tiley < 0 || p.tiley > mapheight) return;
    gfx::setalpha(1.0f);
    gfx::setfont(fontbig);
    int y = 150;
    auto icon = [&y](int frame, int r, int g, const std::string& label) {
        gfx::setblend(gfx::Blend::Light);
        gfx::setcolor(r, g, 0);
        symbol(hudsymbols, frame, 3, static_cast<float>(y));
        if (cfg::ah == 1) {
            gfx::setscale(1, 1);
            gfx::setblend(gfx::Blend::Alpha);
            gfx::drawtext(label, 38, static_cast<float>(y + 6));
        }
        y += 29;
    };
    if (p.defuse == 1) icon(3, 0, 255, itemname[it_defusekit]);
    if (p.bomb == 1) {
        const bool spot = onbombspot(p);
        const bool red = spot && caretblink != 0;
        icon(6, red ? 255 : 0, red ? 0 : 255, spot ? "Bombspot" : "Bomb");
        if (spot && cfg::ah == 1) {
            std::string hint = "Use [";
            hint.append(Tbind::find("slot5")).append("] and [").append(Tbind::find("attack"));
            hint.append("] to plant the bomb!");
            Thud_msg::add_center(hint, 0, 255, 0, 1, -1);
        }
    }
    if (mapentity.get(p.tilex, p.tiley) == 1) {
        const bool buyzone = nobuying == 0 && ((p.team == 1 && Te::inzone(p.tilex, p.tiley, ent_info_t) == 1) ||
                                               (p.team == 2 && Te::inzone(p.tilex, p.tiley, ent_info_ct) == 1));
        if (buyzone) icon(4, 0, 255, langline(756)); // 756 "Buy zone"
        // 757 "Rescue zone"
        if (Te::inzone(p.tilex, p.tiley, ent_info_rescuepoint) == 1) icon(5, 0, 255, langline(757));
        // 758 "Escape zone"
        if (Te::inzone(p.tilex, p.tiley, ent_info_escapepoint) == 1) icon(5, 0, 255, langline(758));
    }
    gfx::setscale(1, 1);
}

// The share done of a reload, a plant or a defuse, 0..1, and its caption's
// language entry (0 none).
float progress(const Tpl& p, int& entry) {
    entry = 0;
    double share = 0;
    if (p.reload == 1 && p.weapon != nullptr) {
        const double total = double(itemreload[itemindex(p.weapon->typ)]) * 5.0;
        const double left = p.reloadtimer ? double(clocksub(p.reloadtimer->time, clockms)) : 0.0;
        share = total > 0 ? (total - left) / total : 1.0;
        entry = 759;
    } else {
        const double elapsed = p.proctimer ? double(clocksub(clockms, p.proctimer->time)) : 0.0;
        if (p.proc == 1) {
            share = elapsed / 3000.0;
            entry = 760;
        } else if (p.proc == 2 || p.proc == 3) {
            share = elapsed / (p.proc == 2 ? 10000.0 : 5000.0);
            entry = 761;
        }
    }
    if (!(share > 0)) return 0;
    return static_cast<float>(std::min(share, 1.0));
}

void drawprogress(Tpl& p) {
    if (p.reload == 1) {
        const size_t t = p.weapon != nullptr ? itemindex(p.weapon->typ) : 0;
        // Nothing to reload: a knife, an item without ammunition, no weapon.
        if (p.weapon == nullptr || itemammo[t] <= 0 || itemslot[t] == 3) p.reload = 0;
    }
    if (p.reload != 1 && p.proc <= 0) return;
    gfx::setalpha(0.75f);
    gfx::setscale(1, 1);
    gfx::setrotation(0);
    gfx::setblend(gfx::Blend::Light);
    gfx::setcolor(255, 255, 0);
    gfx::setfont(fontsmall);
    int entry = 0;
    const float share = progress(p, entry);
    if (entry != 0) {
        const std::string caption = langline(entry);
        gfx::drawtext(caption, static_cast<float>(320 - gfx::textwidth(caption) / 2),
                      static_cast<float>(305 - gfx::textheight(caption) / 2));
    }
    gfx::drawrect(270, 320, 101, 1);
    gfx::drawrect(270, 339, 101, 1);
    gfx::drawrect(269, 321, 1, 18);
    gfx::drawrect(371, 321, 1, 18);
    gfx::drawrect(271, 322, 99 * share, 16);
}

// The HUD of the living local player.
void drawlivinghud(Tpl& p) {
    if (cfg::markplayer == 1) {
        gfx::setalpha(1.0f);
        gfx::setblend(gfx::Blend::Light);
        gfx::setscale(1.5f, 1.5f);
        if (p.team == 1)
            gfx::setcolor(255, 0, 0);
        else
            gfx::setcolor(0, 0, 255);
        gfx::drawimage(markerimg, 320, 240);
        gfx::setscale(1, 1);
    }

    if (const Titem* held = p.weapon) {
        const size_t t = itemindex(held->typ);
        const bool scoped = itemslot[t] < 3 && ((held->mode == wm_first && itemdmg_z1[t] > 0) ||
                                                (held->mode == wm_second && itemdmg_z2[t] > 0));
        if (scoped) {
            drawscope(held->mode);
        } else if (held->mode < 1 && buildpreview == 1) {
            if (held->typ == it_wrench)
                drawbuildpreview();
            else
                buildpreview = 0;
        }
    }

    if (cfg::drawradar != 0) drawradarblips();

    const int bits = cfg::mp_hud[1];
    gfx::setalpha(1.0f);
    if ((bits & hudbit_health) != 0) drawhealth(p);
    if ((bits & hudbit_armor) != 0) drawarmor(p);
    if ((bits & hudbit_clock) != 0 && cfg::sv_gamemode[1] < gamemodecount && gmrounds[cfg::sv_gamemode[1]] == 1) drawclock();
    if ((bits & hudbit_ammo) != 0 && p.weapon != nullptr) drawammo(*p.weapon);
    if ((bits & hudbit_money) != 0) drawmoney(p);
    if ((bits & hudbit_status) != 0) drawstatus(p);

    drawprogress(p);

    gfx::setscale(1, 1);
    if (slotsel > 0) drawslotpanel();
    if (cfg::dmgindicator != 0) drawdmgindicator();
}

// Up and down in the console's input line browse its history.
void consolehistory() {
    if (!coninput || guifocus != coninput) return;
    std::string text;
    if (browsehistory(keyup, keydown, text)) {
        coninput->txt = text;
        caretpos = static_cast<int>(text.size());
    }
}

} // namespace

void drawhud() {
    if (dohudimages == 1) Tdo::draw_hud();
    gfx::setalpha(1.0f);
    gfx::setrotation(0);
    gfx::setscale(1, 1);

    if (localalive == 1 && localplayer != nullptr)
        drawlivinghud(*localplayer);
    else
        drawdeadhud();

    drawchatinput();
    if (flashalpha <= 0.5f) drawmouseover();

    Thud_msg::draw_csm();
    Thud_msg::draw_chat();
    Thud_msg::draw_action();
    Thud_msg::draw_kill();

    // Centre texts lie over everything else but the map's briefing: a game
    // starts with its briefing open and the round's first centre text
    // ("Game commencing!") would lie over the text the player reads, so
    // the window covers them while it is open. Whether it is open is read
    // before its OK may close it, so the texts are drawn and aged once a
    // frame either way.
    const bool briefingopen = briefingwin.visible == 1;
    if (briefingopen) Thud_msg::draw_center();

    // The windows' rows act while they are drawn and may free the local
    // player or the map's records: nothing below holds on to them.
    drawgui();
    if (heldshowscores == 1) drawscores();
    Tbind::cleardowns();
    hudwindowevents();
    consolehistory();
    refreshoptions(1);

    if (!briefingopen) Thud_msg::draw_center();
    if (cfg::debugai > 0) drawbotdebug();
}

void resethudstate() {
    resetslots();
    resetdeadhud();
    resetdmgind();
    resetradar();
}

} // namespace fw
