// The buy menu (page 20) and its item pages 21 to 26, the item panel and a
// server's own buy lists.
//
// An item row buys through the rules' `buy`, which checks the purchase,
// reports a refusal and, on a client, sends the request. A purchase can run
// the host's script hook, which may kick the buyer or change the map: so a
// page keeps no player record across a row, and once a row has fired it
// draws nothing more in that frame.
#include "hud/buymenu.h"

#include "base/text.h"
#include "core/command.h"
#include "core/lang.h"
#include "core/draw.h"
#include "core/svsettings.h"
#include "game/itemmedia.h"
#include "game/itemtable.h"
#include "game/player.h"
#include "hud/hudpages.h"
#include "platform/gfx.h"
#include "rules/buy.h"
#include "world/map.h"

#include <climits>

namespace fw {

namespace {

// The local player's team, 0 without one; read afresh wherever needed.
int localteam() {
    // Team 0 also stands for "no player yet", so the lists below must cope with it as with a real
    // team.
    return localplayer != nullptr ? localplayer->team : 0;
}

std::string pricetext(int id) {
    std::string t = itos(itemprice[itemindex(id)]);
    t.append(" $");
    return t;
}

// Pages 21 to 25 take texts 309 to 313, in step with the page number. Page 26 breaks the run: the
// sum would give 314, which labels an ammunition row of page 20, so 316 is picked by hand.
std::string title(int page) {
    std::string t = langtexts[308]; // 308 "Buy"
    if (page == 20) return t;
    t.append(" - ");
    t.append(langtexts[size_t(page == 26 ? 316 : 308 + page - 20)]);
    return t;
}

// The back row to page 20 and the close row; 1 when either fired.
int backandclose(Tgui_hudmen& m, int h) {
    if (m.button(16, h - 76, langtexts[32], -1, "", 1, 240) != 0) { // 32 "Back"
        // Only the number changes here; drawbuypages draws page 20 on its next call, so the caller
        // must stop after a 1.
        m.menu = 20;
        return 1;
    }
    if (m.button(16, h - 46, langtexts[lang_close], 0, "", 1, 240) != 0) {
        m.close();
        return 1;
    }
    return 0;
}

void buyitem(int id) {
    buy(localid(), id, 0, 1, 0);
}

// Page 20: the categories, ammunition, equipment and the automatic
// purchases.
void drawbuymain(Tgui_hudmen& m, int h) {
    struct Row {
        // The row's number key, its y in the window, its text in langtexts and the page it opens.
        // Page 0 marks the two rows that buy ammunition at once.
        int key, y, entry, page;
    };
    static constexpr Row categories[] = {{1, 30, 309, 21},  {2, 60, 310, 22},  {3, 90, 311, 23},
                                         {4, 120, 312, 24}, {5, 150, 313, 25}, {6, 210, 314, 0},
                                         {7, 240, 315, 0},  {8, 270, 316, 26}};
    for (const Row& r : categories) {
        // Stays 0 for a category row, which then shows no price and turns the page instead of
        // buying.
        const int ammo = r.key == 6 ? it_primaryammo : r.key == 7 ? it_secondaryammo : 0;
        if (m.button(16, r.y, langtexts[size_t(r.entry)], r.key, ammo != 0 ? pricetext(ammo) : "", 1, 240) == 0)
            continue;
        if (ammo != 0)
            buyitem(ammo);
        else
            m.menu = r.page;
        // One row acts per frame, and the rows and buttons below it are left out of that frame.
        return;
    }
    if (m.button(16, h - 46, langtexts[lang_close], 0, "", 1, 240) != 0) {
        m.close();
        return;
    }
    // The right column: 240 for the button and 16 for the margin, mirroring the left column's x of
    // 16.
    const int right = hudmenuwin.w - 256;
    if (m.button(right, h - 76, langtexts[318], -1, "", 1, 240) != 0) { // 318 "Autobuy"
        parsecmd("autobuy");
        m.close();
        return;
    }
    if (m.button(right, h - 46, langtexts[317], -1, "", 1, 240) != 0) { // 317 "Rebuy"
        parsecmd("rebuy");
        m.close();
        return;
    }
    m.moneyinfo();
}

// Pages 21 to 26 from the built-in lists.
void drawbuyitems(Tgui_hudmen& m, int h) {
    // The list is built afresh each frame, so a changed team or a new map shows at the next draw.
    const std::vector<Tbuyrow> rows = buypagerows(m.menu);
    for (const Tbuyrow& r : rows) {
        if (m.button(16, r.y, itemname[size_t(r.id)], r.key, pricetext(r.id), r.enabled, 240) == 0) continue;
        // A dimmed row's number is used up without a purchase.
        if (r.enabled == 0) continue;
        buyitem(r.id);
        return;
    }
    // Reached only when no row has bought anything in this frame.
    if (backandclose(m, h) != 0) return;
    // Item keys start at 1 while the back and close rows use -1 and 0, so the test for more than 0
    // keeps those two from matching. The keys differ, so at most one panel is drawn.
    for (const Tbuyrow& r : rows)
        if (m.overn > 0 && r.key == m.overn) m.weaponinfo(r.id);
    m.moneyinfo();
}

// Leading characters of a number of the text-to-integer rule: white space,
// a sign, then "$" hexadecimal, "%" binary or decimal digits.
int significantdigits(const std::string& text, bool& negative) {
    // Leading zeros do not count and the count ends at the first foreign character: "-$00ff" gives
    // 2 with negative set, "12abc" gives 2. A result of -1 means too long to be sure of. Bytes are
    // compared unsigned, since a character above 127 could otherwise be negative and pass for
    // white space.
    size_t i = 0;
    while (i < text.size() && static_cast<unsigned char>(text[i]) <= 32) ++i;
    negative = false;
    // The index moves past either sign, but only a minus sets the flag.
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    auto ishex = [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); };
    int base = 10;
    if (i < text.size() && (text[i] == '$' || text[i] == '%')) base = text[i++] == '$' ? 16 : 2;
    // Reads the base chosen just above, so it has to come after the prefix is taken.
    auto isdigit = [&](char c) { return base == 16 ? ishex(c) : base == 2 ? c == '0' || c == '1' : c >= '0' && c <= '9'; };
    while (i < text.size() && text[i] == '0') ++i;
    int digits = 0;
    for (; i < text.size() && isdigit(text[i]); ++i) ++digits;
    // Digits that certainly fit below 2^31 in each base.
    const int fits = base == 16 ? 7 : base == 2 ? 30 : 9;
    // Seven hexadecimal digits reach 268435455, thirty binary ones 1073741823 and nine decimal
    // ones 999999999, all below 2147483647. The test goes by length alone, so any ten-digit
    // decimal number counts as too long.
    return digits > fits ? -1 : digits;
}

} // namespace

std::vector<Tbuyrow> buypagerows(int page) {
    std::vector<Tbuyrow> rows;
    int y = 30;
    // The key is the row's place counted from 1, taken before the row goes in. The gap is the
    // distance to the next row, not from the last one.
    auto add = [&](int id, int gap = 30, int enabled = 1) {
        rows.push_back(Tbuyrow{int(rows.size()) + 1, id, y, enabled});
        y += gap;
    };
    const int team = localteam();
    switch (page) {
    case 21:
        for (int id : {it_usp, it_glock, it_deagle, it_p228, it_elite, it_fiveseven}) add(id);
        break;
    case 22:
        add(it_m3);
        add(it_xm1014);
        break;
    case 23:
        // Anybody outside team 1 gets the second choice, a missing player included.
        add(team == 1 ? it_mac10 : it_tmp);
        add(it_mp5);
        add(it_p90);
        add(it_ump45);
        break;
    case 24:
        // This page stays empty without a player, unlike page 23.
        if (localplayer == nullptr) break;
        add(team == 1 ? it_galil : it_famas);
        add(team == 1 ? it_ak47 : it_m4a1);
        // The wider gap sets the last four rows apart: rows 1 to 3 stand at 30, 60 and 90, row 4
        // at 150.
        add(team == 1 ? it_sg552 : it_aug, 60);
        for (int id : {it_scout, it_awp, it_g3sg1, it_sg550}) add(id);
        break;
    case 25:
        add(it_m249);
        break;
    case 26:
        for (int id : {it_kevlar, it_kevlarhelm, it_flashbang, it_he, it_smokegrenade, it_defusekit, it_nightvision,
                       it_shield, it_flare}) {
            int enabled = 1;
            // An item that cannot be bought is dimmed, not left out, so the keys after it do not
            // shift: the shield is 8 on every map and for either team.
            if (id == it_defusekit) enabled = mission_bombspots > 0 && team > 1 ? 1 : 0;
            if (id == it_shield) enabled = team > 1 ? 1 : 0;
            add(id, 30, enabled);
        }
        break;
    default:
        break;
    }
    return rows;
}

int listnumber(const std::string& text) {
    bool negative = false;
    // An overlong number never reaches toint. It becomes the end of the range its sign points to,
    // and buymenuids drops both ends.
    if (significantdigits(text, negative) < 0) return negative ? INT_MIN : INT_MAX;
    return toint(text);
}

// With "1,2,3|10", c = 2 gives just item 10 and c = 3 gives nothing. An id named twice yields two
// rows.
std::vector<int> buymenuids(const std::string& setting, int c) {
    std::vector<int> ids;
    if (c < 1 || c > 6) return ids;
    const std::vector<std::string> groups = split(setting, "|");
    if (static_cast<int>(groups.size()) < c) return ids;
    for (const std::string& entry : split(groups[size_t(c - 1)], ",")) {
        const int id = listnumber(entry);
        // Must come before the price test, which uses the id as an index.
        if (id <= 0 || id >= itemtypecount) continue;
        if (itemprice[size_t(id)] <= 0) continue;
        ids.push_back(id);
        // Only accepted ids count, so skipped entries do not use up any of the nine places.
        if (static_cast<int>(ids.size()) == maxbuyrows) break;
    }
    return ids;
}

// The later test overrides the earlier one, and the limits themselves still belong to the larger
// scale: 100 x 35 gives 3, 120 x 30 gives 2, 160 x 30 gives 1.5.
float buypicturescale(int w, int h) {
    float s = 3.0f;
    if (w > 100 || h > 35) s = 2.0f;
    if (w > 150 || h > 55) s = 1.5f;
    return s;
}

// Name and price come for each valid item. Items of slot 1 or 2 then get their weapon values and
// return early; the others go through the switch, and one without a case there keeps just the two
// lines.
std::vector<Tbuyinfoline> weaponinfolines(int item) {
    std::vector<Tbuyinfoline> lines;
    if (item < 0 || item >= itemtypecount) return lines;
    const size_t t = size_t(item);
    auto label = [](int entry) {
        std::string l = langtexts[size_t(entry)];
        l.append(":");
        return l;
    };
    auto add = [&](int dy, std::string lab, std::string value, bool red = false) {
        lines.push_back(Tbuyinfoline{dy, std::move(lab), std::move(value), red});
    };
    add(0, label(199), itemname[t]);
    // Without a local player there is no money to compare, so the price is not marked red.
    add(20, label(242), pricetext(item), localplayer != nullptr && localplayer->money < itemprice[t]);
    // The shield is kept out whatever its slot, because its lines come from the switch below.
    if ((itemslot[t] == 1 || itemslot[t] == 2) && item != it_shield) {
        add(40, label(243), itos(itemdmg[t]));
        std::string ammo = itos(itemammoin[t]);
        ammo.append("|");
        ammo.append(itos(itemammo[t]));
        add(60, label(244), ammo);
        // Shots a minute; a rate the table never holds (0 or less) shows 0.
        const int64_t interval = int64_t(itemrate[t]) * 40;
        // A rate of 5 makes an interval of 200 and so 300 shots; a rate of 7 makes 280 and 214,
        // the remainder being dropped. The test also keeps the division from meeting 0.
        std::string rate = itos(interval > 0 ? 60000 / interval : 0);
        rate.append(" ");
        rate.append(langtexts[246]); // 246 "shots/min"
        add(80, label(245), rate);
        const int range = itemrange[t];
        // Each limit belongs to the nearer class: 20 still takes text 248, 21 takes 249, 301 takes
        // 251.
        std::string reach = langtexts[size_t(range <= 20 ? 248 : range <= 100 ? 249 : range <= 300 ? 250 : 251)];
        reach.append(" (");
        reach.append(itos(range));
        reach.append(")");
        add(100, label(247), reach);
        const float speed = itemspeed[t];
        add(120, label(252), langtexts[size_t(speed == 0 ? 253 : speed > 0 ? 254 : 255)]);
        const int d = itemdispersion[t];
        add(140, label(255), langline(d == 0 ? 256 : d == 1 ? 257 : d <= 3 ? 258 : d <= 5 ? 259 : 260, {itos(d)}));
        // The tests below name different items, so one note at most is set; it stays empty for
        // other weapons and then no line is added.
        std::string note;
        if (item == it_usp || item == it_m4a1) note = langtexts[261]; // 261 "Secondary fire: silencer"
        // 262 "Pellets: up to $1 damage"
        if (item == it_m3 || item == it_xm1014) note = langline(262, {itos(int64_t(itemdmg[t]) * 5)});
        if (item == it_glock || item == it_famas) note = langtexts[263]; // 263 "Secondary fire: burst"
        // 264 "Zoomed damage: $1"
        if (item == it_sg552 || item == it_aug) note = langline(264, {itos(itemdmg_z1[t])});
        // 265 "Zoomed damage: $1 / $2"
        if (item == it_scout || item == it_awp || item == it_g3sg1 || item == it_sg550) note = langline(265, {itos(itemdmg_z1[t]), itos(itemdmg_z2[t])});
        if (!note.empty()) add(160, note, "");
        return lines;
    }
    switch (item) {
    case it_kevlar:
    case it_kevlarhelm: {
        const std::string armour = item == it_kevlar ? "65" : "100";
        add(40, label(266), armour);
        add(160, langline(267, {armour}), ""); // 267 "Fills your armor up to $1."
        break;
    }
    case it_flashbang:
    case it_he:
    case it_smokegrenade:
        add(160, langtexts[size_t(item == it_flashbang ? 268 : item == it_he ? 269 : 270)], "");
        break;
    case it_defusekit:
    case it_nightvision:
    case it_shield:
    case it_flare: {
        // Each item owns two texts in a row, such as 273 and 274 for the night vision, so only the
        // first number is chosen.
        const int first = item == it_defusekit ? 271 : item == it_nightvision ? 273 : item == it_shield ? 275 : 277;
        add(140, langtexts[size_t(first)], "");
        add(160, langtexts[size_t(first + 1)], "");
        break;
    }
    default:
        break;
    }
    return lines;
}

void Tgui_hudmen::weaponinfo(int item) {
    if (item < 0 || item >= itemtypecount) return;
    const int x0 = static_cast<int>(hudmenuwin.x);
    const int y0 = static_cast<int>(hudmenuwin.y);
    const int blend = parentblend();
    gfx::setrotation(0);
    gfx::setscale(1, 1);
    // The second picture stands in when the first is not loaded; with neither, the panel has text
    // only.
    const gfx::ImageRef& picture = itemimage_m[item] ? itemimage_m[item] : itemimage_d[item];
    if (picture) {
        gfx::setblend(gfx::Blend::Alpha);
        // The shadow is drawn first, two pixels right and down, so that the picture covers most of
        // it.
        gfx::setalpha(0.3f);
        gfx::setcolor(0, 0, 0);
        gfx::drawimage(picture, float(x0 + 432), float(y0 + 182));
        guicolor(255, blend);
        gfx::setalpha(1.0f);
        gfx::drawimage(picture, float(x0 + 430), float(y0 + 180));
        const float s = buypicturescale(picture->width(), picture->height());
        gfx::setscale(s, s);
        gfx::setalpha(0.3f);
        gfx::setcolor(0, 0, 0);
        // The shadow's offset grows with the picture: 6 pixels at scale 3, 3 pixels at 1.5.
        gfx::drawimage(picture, float(x0) + 430 + 2 * s, float(y0) + 110 + 2 * s);
        guicolor(255, blend);
        gfx::setalpha(1.0f);
        gfx::drawimage(picture, float(x0 + 430), float(y0 + 110));
        gfx::setscale(1, 1);
    }
    // These coordinates are relative to the window, while the gfx calls add x0 and y0 themselves.
    // The box spans 275 to 580, so labels from 280 and values ending at 575 keep 5 pixels inside
    // it.
    box(275, 215, 305, 190);
    gfx::setrotation(0);
    gfx::setscale(1, 1);
    gfx::setalpha(1.0f);
    for (const Tbuyinfoline& line : weaponinfolines(item)) {
        // Set again for each line, or the red of an unaffordable price would carry over to the
        // next one.
        guicolor(150, blend);
        const int y = y0 + 220 + line.dy;
        gfx::drawtext(line.label, float(x0 + 280), float(y));
        if (line.value.empty()) continue;
        if (line.red) gfx::setcolor(255, 0, 0);
        textright(line.value, x0 + 575, y);
    }
    guicolor(150, blend);
}

void Tgui_hudmen::custombuy(int c) {
    if (c < 1 || c > 6) return;
    const std::string setting = cfg::mp_buymenu[1];
    const bool group = static_cast<int>(split(setting, "|").size()) >= c;
    const std::vector<int> ids = buymenuids(setting, c);
    int y = 30;
    // Keys follow the list's order from 1, which is why overn - 1 below finds the item again. All
    // these rows are enabled.
    for (size_t k = 0; k < ids.size(); ++k) {
        const int id = ids[k];
        if (button(16, y, itemname[size_t(id)], int(k) + 1, pricetext(id), 1, 240) != 0) {
            buyitem(id);
            return;
        }
        y += 30;
    }
    if (backandclose(*this, hudmenuwin.h) != 0) return;
    if (group && overn > 0 && overn <= static_cast<int>(ids.size())) weaponinfo(ids[size_t(overn - 1)]);
    moneyinfo();
}

int drawbuypages(Tgui_hudmen& m, int, int, int h) {
    if (m.menu < 20 || m.menu > 26) return 0;
    // The title is set before a row can change the page, so title and content agree within a
    // frame.
    hudmenuwin.title = title(m.menu);
    // Page 20 is the same with or without a server list. A setting under 3 characters counts as
    // none; otherwise it replaces all six item pages, and a group it lacks gives a page without
    // items.
    if (m.menu == 20)
        drawbuymain(m, h);
    else if (cfg::mp_buymenu[1].size() >= 3)
        m.custombuy(m.menu - 20);
    else
        drawbuyitems(m, h);
    return 1;
}

} // namespace fw
