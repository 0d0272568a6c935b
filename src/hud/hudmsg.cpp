/*
 * Keeps five queues of short HUD messages and draws them: centre texts, action lines, kill
 * notices, chat lines and money changes. An add call trims its queue, fills a new entry and starts
 * its clock; the draw calls show the entries, fade them once their time is up, then shrink their
 * height until they leave, so the lines behind them slide into place. Showing is timed in
 * milliseconds but fading and shrinking go by draw call, so each queue expects one draw a frame.
 * Chat and money age the whole queue before drawing, because their stacks are placed from the
 * bottom up; the others age each entry right after drawing it. The script-set HUD texts are drawn
 * here too, but they are fixed slots that do not age.
 */
#include "hud/hudmsg.h"

#include "base/color.h"
#include "base/gamemodes.h"
#include "base/reset.h"
#include "base/state.h"
#include "base/text.h"
#include "core/conlog.h"
#include "core/draw.h"
#include "core/lang.h"
#include "core/media.h"
#include "core/settings.h"
#include "core/svsettings.h"
#include "game/dynobj.h"
#include "game/hudtext.h"
#include "game/itemmedia.h"
#include "game/itemtable.h"
#include "game/player.h"
#include "hud/hud.h"
#include "rules/round.h"
#include "world/freemap.h"
#include "world/map.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace fw {

// The add calls and the draw calls share these lists. The code relies on a list being walked in
// the order of adding: the first entry visited counts as the oldest, the last as the newest.
reclist<Thud_msg> hudcenterlist;
reclist<Thud_msg> hudactionlist;
reclist<Thud_msg> hudkilllist;
reclist<Thud_msg> hudchatlist;
reclist<Thud_msg> hudmoneylist;
// Set with every money entry: 1 for a gain, -1 for anything else, an amount of 0 included.
int moneyflashdir;
// Put back to 100 by each money entry, so a second change during a flash starts it over.
float moneyflash;

namespace {

const int yellowtext[3] = {255, 220, 0};

// Milliseconds since `since`, across the clock's wrap.
int32_t elapsed(int32_t since) {
    // The subtraction is unsigned because signed overflow is undefined. From 2147483600 to
    // -2147483600 it gives 96 ms, as it should. The result holds for spans below 2^31 ms, about 24
    // days.
    return static_cast<int32_t>(static_cast<uint32_t>(clockms) - static_cast<uint32_t>(since));
}

// Null for an empty list. The walk stops at its first entry because the callback returns false.
Thud_msg* oldest(reclist<Thud_msg>& list) {
    Thud_msg* first = nullptr;
    list.each([&](Thud_msg& m) {
        first = &m;
        return false;
    });
    return first;
}

// Drops the oldest entries until `keep` remain, then appends a new one.
Thud_msg& append(reclist<Thud_msg>& list, size_t keep) {
    while (list.size() > keep) list.free(oldest(list));
    // The list therefore holds at most `keep` + 1 entries: callers pass the wanted maximum less
    // one.
    return list.make();
}

// An entry has three parts, 0 to 2, drawn left to right, each with its own colour. The index is
// not checked.
void setpart(Thud_msg& m, int part, const std::string& text, const int rgb[3]) {
    m.txt[part] = text;
    m.r[part] = rgb[0];
    m.g[part] = rgb[1];
    m.b[part] = rgb[2];
}

// Starts an entry's life, or starts it over. `show` is the time at full strength in milliseconds,
// and `offset` the height in pixels the entry takes up in its stack.
void start(Thud_msg& m, int show, int offset) {
    m.timer = clockms;
    m.show = show;
    m.fade = 1.0f;
    m.offset = offset;
}

// A player's name colour: by side when the game mode has teams; in chat a
// spectator shows in yellow.
void teamcolour(const Tpl& p, bool chat, int rgb[3]) {
    static const int red[3] = {255, 25, 0}, blue[3] = {50, 150, 255}, green[3] = {0, 255, 0};
    const int* c = green;
    if (chat && p.team == 0)
        c = yellowtext;
    else if (gmteams[gamemodeindex()] == 1)
        c = p.team == 1 ? red : blue;
    std::copy(c, c + 3, rgb);
}

// An id without a player leaves the part as it is, which is empty in a new entry; add_kill tests
// for that to choose its console wording.
void playerpart(Thud_msg& m, int part, int id) {
    const Tpl* p = Tpl::get(id);
    if (p == nullptr) return;
    int rgb[3];
    teamcolour(*p, false, rgb);
    setpart(m, part, p->name, rgb);
}

// One frame of an entry's life after it was drawn; true when it left its list.
bool age(reclist<Thud_msg>& list, Thud_msg& m, float step, int end, bool atorbelow) {
    // With a step of 0.05 an entry fades out in about 20 frames, with 0.005 in about 200.
    if (elapsed(m.timer) > m.show) m.fade = std::max(0.0f, m.fade - step);
    if (m.fade > 0) return false;
    // Reached only at zero fade: the invisible entry gives up one pixel of height a frame, which
    // closes the gap smoothly instead of with a jump.
    --m.offset;
    // The two tests differ by one frame. A centre text starts at 20 with end 10 and goes when it
    // reaches 10; a line of 17 with end 1 goes when it reaches 0.
    if (atorbelow ? m.offset > end : m.offset >= end) return false;
    list.free(&m);
    return true;
}

// Item numbers are tried first, so the special death causes count only outside the item table's
// range. An unknown cause gives an empty text, which add_kill turns into a plain "died" unless it
// was handed a text of its own.
std::string causename(int weapon) {
    if (weapon >= 0 && weapon < itemtypecount) return itemname[static_cast<size_t>(weapon)];
    switch (weapon) {
    case death_barbedwire:
        return dotname[do_barbedwire];
    case death_gatefield:
        return dotname[do_gatefield];
    case death_turret:
        return dotname[do_turret];
    case death_explosioncommand:
        return langline(735); // 735 "Trap"
    case death_npc:
        return langline(736); // 736 "Creature"
    case death_soldier:
        return langline(737); // 737 "Soldier"
    default:
        return {};
    }
}

// A number of an info box: digits only, else 0.
int boxnumber(const std::string& text) {
    // Nine digits at most keep the value within an int; "-5" and a ten-digit number both read 0.
    if (text.empty() || text.size() > 9) return 0;
    for (char c : text)
        if (c < '0' || c > '9') return 0;
    return toint(text);
}

// Red at 0 through yellow to green at 100.
void gradient(int v, int rgb[3]) {
    // Both channels are held at 255, which makes the middle yellow: 25 gives red 382, cut to 255,
    // and green 127, an orange.
    rgb[0] = std::clamp(static_cast<int>((100 - v) * 5.1f), 0, 255);
    rgb[1] = std::clamp(static_cast<int>(v * 5.1f), 0, 255);
    rgb[2] = 0;
}

// Draws the text in a colour at x and returns x moved past it.
int shaded(int x, int y, const std::string& text, const int rgb[3]) {
    Thud_msg::shadetxt(x, y, text, rgb[0], rgb[1], rgb[2]);
    return x + gfx::textwidth(text);
}

// Part 0 is the killer's name, part 1 the killer's health and part 2 the armour, all still text.
// The caller has set the blend mode.
void drawkillerbox(const Thud_msg& m, int y) {
    gfx::setalpha(m.fade * 0.4f);
    gfx::setcolor(200, 0, 0);
    gfx::setscale(1, static_cast<float>(m.offset - 2));
    gfx::drawimage(hudshadeimg, 0, static_cast<float>(y + 1));
    gfx::setscale(1, 1);
    gfx::setalpha(m.fade);
    Thud_msg::shadetxt(3, y + 2, langline(740, {m.txt[0]}), 255, 0, 0); // 740 "Killed by $1"
    gfx::setalpha(m.fade * 0.4f);
    gfx::drawimage(hudshadeimg, 3, static_cast<float>(y + 18));
    gfx::setalpha(m.fade);
    gfx::setfont(fontsmall);
    // The test is on the text itself, so only exactly "0" counts as a dead killer.
    if (m.txt[1] == "0") {
        Thud_msg::shadetxt(3, y + 19, langline(741, {m.txt[0]}), 255, 220, 0); // 741 "$1 is dead as well."
    } else {
        int rgb[3];
        int x = shaded(3, y + 19, langline(742) + " ", yellowtext); // 742 "Your killer has"
        // Health above 100 is shown as it is, but coloured as 100.
        gradient(std::min(100, boxnumber(m.txt[1])), rgb);
        x = shaded(x, y + 19, std::string(m.txt[1]).append(" ").append(langline(743)), rgb); // 743 "HP"
        const int armour = boxnumber(m.txt[2]);
        // Armour is named only from 1 to below armour_light; for other values the line goes
        // straight from the health to "left."
        if (armour >= 1 && armour < armour_light) {
            x = shaded(x, y + 19, " & ", yellowtext);
            gradient(std::min(100, armour), rgb);
            // 744 "armor"
            x = shaded(x, y + 19, std::string(m.txt[2]).append(" ").append(langline(744)), rgb);
        }
        // Appended: GCC 12 warns falsely about " " + text once inlined.
        shaded(x, y + 19, std::string(" ").append(langline(745)), yellowtext); // 745 "left."
    }
    // draw_chat sets the font once before its loop, so without this the chat lines after the box
    // would come out small.
    gfx::setfont(fontmid);
}

// The colour of a rank text "rank<separator>count": a pulse between green
// and yellow for the ten best, green to red by place for the rest, yellow for
// any other text (a count of 0 among them).
void rankcolour(const std::string& text, int rgb[3]) {
    std::copy(yellowtext, yellowtext + 3, rgb);
    // Filling the pattern with empty texts leaves just the words between the two numbers, so the
    // split follows the chosen language.
    const std::string sep = langline(637, {"", ""}); // 637 "$1 of $2"
    if (sep.empty()) return;
    const std::vector<std::string> pieces = split(text, sep);
    if (pieces.size() != 2) return;
    const int rank = boxnumber(pieces[0]), count = boxnumber(pieces[1]);
    if (rank <= 0 || count <= 0) return;
    if (rank <= 10) {
        // The clock is read as half degrees per millisecond. The absolute sine repeats every 180
        // degrees, so one pulse lasts 360 ms.
        const double pulse = std::fabs(std::sin(clockms / 2.0 * 3.14159265358979323846 / 180.0));
        rgb[0] = static_cast<int>(pulse * 255);
        rgb[1] = 255;
        rgb[2] = 0;
        return;
    }
    // The division is done in double, since an int one would give 0 for most ranks. Rank 11 of 20
    // gives 140, so red 140 and green 115.
    const int c = std::clamp(static_cast<int>(static_cast<double>(rank) / count * 255), 0, 255);
    rgb[0] = c;
    rgb[1] = 255 - c;
    rgb[2] = 0;
}

// Part 0 is the player's name, part 1 the rank text and part 2 five figures parted by commas. The
// values start at x 113 to line up in a column.
void drawrankbox(const Thud_msg& m, int y) {
    gfx::setalpha(m.fade * 0.4f);
    gfx::setcolor(0, 0, 0);
    gfx::setscale(1, static_cast<float>(m.offset - 2));
    gfx::drawimage(hudshadeimg, 0, static_cast<float>(y + 1));
    gfx::setscale(1, 1);
    gfx::setalpha(m.fade);
    Thud_msg::shadetxt(3, y + 2, langline(746, {m.txt[0] + ":"}), 255, 220, 0); // 746 "Statistics of $1"
    gfx::setalpha(m.fade * 0.4f);
    gfx::drawimage(hudshadeimg, 3, static_cast<float>(y + 18));
    gfx::setalpha(m.fade);
    gfx::setfont(fontsmall);
    Thud_msg::shadetxt(3, y + 19, langline(747) + ":", 255, 220, 0); // 747 "Rank"
    int rgb[3];
    rankcolour(m.txt[1], rgb);
    shaded(113, y + 19, m.txt[1], rgb);
    const std::vector<std::string> stats = split(m.txt[2], ",");
    // Fewer than five figures show none of the rows; further ones are ignored. The rows start at y
    // + 32 and the last at y + 84, which fits the height of 100 that add_chat gives the box.
    if (stats.size() >= 5)
        for (int i = 0; i < 5; ++i) {
            // The labels are the five consecutive language lines from 748 on, in the order of the
            // figures.
            shaded(3, y + 32 + 13 * i, langline(748 + i) + ":", yellowtext);
            shaded(113, y + 32 + 13 * i, stats[static_cast<size_t>(i)], yellowtext);
        }
    gfx::setfont(fontmid);
}

void drawplainline(const Thud_msg& m, int y) {
    int x = 3;
    for (int part = 0; part < 3; ++part) {
        if (m.txt[part].empty()) continue;
        const int rgb[3] = {m.r[part], m.g[part], m.b[part]};
        x = shaded(x, y, m.txt[part], rgb);
    }
}

// The first pass of the chat and money queues: ages every entry and returns
// the top of the stack that ends at `bottom`.
int agestack(reclist<Thud_msg>& list, float step, int bottom) {
    // Ageing comes before the sum, so the heights added up are the ones the caller then steps by,
    // and entries that just left no longer count.
    list.each([&](Thud_msg& m) { age(list, m, step, 1, false); });
    int sum = 0;
    list.each([&](Thud_msg& m) { sum += m.offset; });
    // Three chat lines of 17 ending at 380 start at 329.
    return bottom - sum;
}

// An entry pushed above y 200 loses alpha in proportion, for good.
void capfade(Thud_msg& m, int y) {
    if (y >= 200) return;
    const float cap = static_cast<float>(y) / 200.0f;
    // At y 100 the limit is 0.5. At y 0 or above the screen it is 0 or less, so the entry is no
    // longer drawn and age() starts to shrink it even if its time is not up.
    if (m.fade > cap) m.fade = cap;
}

} // namespace

// Empties the queues only; the money flash is cleared by resethudmsg.
void Thud_msg::freeall() {
    hudcenterlist.freeall();
    hudactionlist.freeall();
    hudkilllist.freeall();
    hudchatlist.freeall();
    hudmoneylist.freeall();
}

// `mode` decides about repeats: 0 renews the newest entry if it has the same text, -1 renews any
// entry with that text, and other values add a new one each time. A `time` of -1 takes the
// setting, which is in seconds.
void Thud_msg::add_center(const std::string& text, int r, int g, int b, int time, int mode) {
    if (time == -1) time = cfg::hud_centertext_time * 1000;
    Thud_msg* same = nullptr;
    if (mode == 0) {
        // This callback returns nothing, so the walk runs to the end and leaves the newest entry
        // in `same`.
        hudcenterlist.each([&](Thud_msg& m) { same = &m; });
        if (same != nullptr && same->txt[0] != text) same = nullptr;
    } else if (mode == -1) {
        hudcenterlist.each([&](Thud_msg& m) {
            if (m.txt[0] != text) return true;
            same = &m;
            return false;
        });
    }
    if (same != nullptr) {
        // A renewed text keeps its place and its old colour; only time, fade and height start
        // over.
        start(*same, time, 20);
        return;
    }
    Thud_msg& m = append(hudcenterlist, hudqueuecap - 1);
    const int rgb[3] = {r, g, b};
    setpart(m, 0, text, rgb);
    start(m, time, 20);
}

void Thud_msg::add_action(const std::string& text, int r, int g, int b, int time) {
    if (time == -1) time = cfg::hud_drawhistory_time * 1000;
    // Six action lines at most, this one included.
    Thud_msg& m = append(hudactionlist, 5);
    const int rgb[3] = {r, g, b};
    setpart(m, 0, text, rgb);
    start(m, time, 17);
    conmsg(text);
}

// Fills the parts as killer, cause, victim, and writes the same event to the console. A non-empty
// `text` replaces the name of the cause, but the icon still goes by `weapon`.
void Thud_msg::add_kill(int killer, int weapon, int victim, int time, const std::string& text) {
    if (time == -1) time = cfg::hud_deathnotice_time * 1000;
    Thud_msg& m = append(hudkilllist, 4);
    std::string cause = causename(weapon);
    if (!text.empty()) cause = text;
    // Tested first, so a player's own kill takes just two parts and is not listed with the same
    // name on both sides.
    if (killer == victim) {
        playerpart(m, 0, victim);
        m.wpnimg[1] = weapon;
        setpart(m, 1, cause, yellowtext);
        conmsg(m.txt[0] + " killed himself with " + cause);
    } else if (!cause.empty()) {
        playerpart(m, 0, killer);
        // The number belongs to part 1, the same part as the cause text, so draw_kill can put the
        // icon in the text's place.
        m.wpnimg[1] = weapon;
        setpart(m, 1, cause, yellowtext);
        playerpart(m, 2, victim);
        if (m.txt[0].empty())
            conmsg(m.txt[2] + " killed by " + cause);
        else
            conmsg(m.txt[0] + " killed " + m.txt[2] + " with " + cause);
    } else {
        playerpart(m, 0, victim);
        setpart(m, 1, langline(738), yellowtext); // 738 "died"
        conmsg(m.txt[0] + " died");
    }
    start(m, time, 17);
}

// Returns the new entry only for an ordinary line; boxes and split messages give null, so a caller
// that wants to alter the entry must check.
Thud_msg* Thud_msg::add_chat(int id, const std::string& text, int r, int g, int b, int time) {
    const int rgb[3] = {r, g, b};
    // Only messages without a sender are searched for the separator, so a player's own chat cannot
    // produce a box or extra lines.
    if (id == 0 && text.find('\xA6') != std::string::npos) {
        const std::vector<std::string> pieces = split(text, "\xA6");
        const std::string& kind = pieces[0];
        if (kind == "k" || kind == "r") {
            // A box needs its kind and three fields, as in k, name, health, armour. With fewer the
            // message is dropped.
            if (pieces.size() < 4) return nullptr;
            Thud_msg& m = append(hudchatlist, hudqueuecap - 1);
            for (int part = 0; part < 3; ++part)
                setpart(m, part, pieces[static_cast<size_t>(part) + 1], yellowtext);
            if (kind == "k") {
                m.extra = 1;
                start(m, cfg::hud_saytext_time * 1000, 36);
                return nullptr;
            }
            m.extra = 2;
            // The rank box stays twice as long as a chat line, and like the killer box it ignores
            // `time`.
            start(m, cfg::hud_saytext_time * 2000, 100);
            // With full rank information off, another player's rank shrinks to one chat line: the
            // box mark and the outer parts are cleared, and the clock starts again with a line's
            // height and time. The local player's own rank keeps the box.
            if (cfg::hud_fullrankinfo == 0 && localplayer != nullptr && localplayer->name != pieces[1]) {
                m.extra = 0;
                m.txt[0].clear();
                m.txt[2].clear();
                setpart(m, 1, langline(739, {pieces[1], pieces[2]}), rgb); // 739 "$1 is ranked $2"
                start(m, cfg::hud_saytext_time * 1000, 17);
            }
            return nullptr;
        }
        // Any other separated message becomes one line per piece. The pieces no longer contain the
        // separator, so this goes only one level deep.
        for (const std::string& piece : pieces) add_chat(0, piece, r, g, b, time);
        return nullptr;
    }
    if (time == -1) time = cfg::hud_saytext_time * 1000;
    Thud_msg& m = append(hudchatlist, hudqueuecap - 1);
    if (id > 0)
        if (const Tpl* p = Tpl::get(id)) {
            int name[3];
            teamcolour(*p, true, name);
            setpart(m, 0, p->name, name);
        }
    setpart(m, 1, text, rgb);
    start(m, time, 17);
    return &m;
}

Thud_msg* Thud_msg::add_money(int amount, int time) {
    Thud_msg& m = append(hudmoneylist, hudqueuecap - 1);
    static const int gain[3] = {0, 255, 0}, loss[3] = {255, 0, 0};
    // Widened before the absolute value is taken, because the lowest int has no positive
    // counterpart in an int. The sign is shown by colour alone.
    setpart(m, 0, itos(std::abs(static_cast<int64_t>(amount))), amount > 0 ? gain : loss);
    start(m, time, 30);
    moneyflashdir = amount > 0 ? 1 : -1;
    moneyflash = 100.0f;
    return &m;
}

// Shows a rename as old name, text, new name. The name add_chat looked up is overwritten, so the
// line reads the same whether or not the player's record already has the new name; both names
// share that player's colour.
void addrenamechat(int id, const std::string& old, const std::string& text, const std::string& now) {
    if (Thud_msg* m = Thud_msg::add_chat(id, text, 255, 220, 0, -1)) {
        m->txt[0] = old;
        m->txt[2] = now;
        m->r[2] = m->r[0];
        m->g[2] = m->g[0];
        m->b[2] = m->b[0];
    }
}

// Draws a black copy one pixel right and down, then the text over it. Font, blend and alpha are
// the caller's, and the colour stays set to r, g, b afterwards.
void Thud_msg::shadetxt(int x, int y, const std::string& text, int r, int g, int b) {
    gfx::setcolor(0, 0, 0);
    // In floats: a HUD text's position comes from the server and may sit at
    // the ends of the int range.
    gfx::drawtext(text, static_cast<float>(x) + 1.0f, static_cast<float>(y) + 1.0f);
    gfx::setcolor(r, g, b);
    gfx::drawtext(text, static_cast<float>(x), static_cast<float>(y));
}

void Thud_msg::draw_center() {
    gfx::setfont(fontbig);
    gfx::setrotation(0);
    gfx::setscale(1, 1);
    gfx::setblend(gfx::Blend::Alpha);
    // Centres the stack on y 190 at 20 pixels a line: three texts start at 160.
    int y = 190 - static_cast<int>(hudcenterlist.size()) * 20 / 2;
    hudcenterlist.each([&](Thud_msg& m) {
        if (m.fade > 0) {
            gfx::setalpha(m.fade);
            gfx::setcolor(0, 0, 0);
            textcenter(m.txt[0], 321, y + 1);
            gfx::setcolor(m.r[0], m.g[0], m.b[0]);
            textcenter(m.txt[0], 320, y);
        }
        age(hudcenterlist, m, 0.05f, 10, true);
        y += m.offset;
    });
    gfx::setalpha(1);
}

// The dead see the lines at the left below y 40, the living at the top beside x 108. While a
// weapon slot is selected nothing is drawn or faded, but the clock runs on, so lines whose time
// ran out meanwhile start to fade once the selection ends.
void Thud_msg::draw_action() {
    int x = 3, y = 40;
    if (localalive == 1) {
        // The weapon selection panel lies where the lines would be.
        if (slotsel > 0) return;
        x = 108;
        y = 0;
    }
    gfx::setfont(fontmid);
    gfx::setblend(gfx::Blend::Alpha);
    hudactionlist.each([&](Thud_msg& m) {
        if (m.fade > 0) {
            gfx::setalpha(m.fade);
            shadetxt(x, y, m.txt[0], m.r[0], m.g[0], m.b[0]);
        }
        age(hudactionlist, m, 0.05f, 1, false);
        y += m.offset;
    });
    gfx::setalpha(1);
}

void Thud_msg::draw_kill() {
    gfx::setfont(fontmid);
    int y = 0;
    if (localalive != 1) {
        y = 40;
        if (specminimap == 1) {
            const int m = std::max(mapwidth, mapheight);
            const int s = m <= 20 ? 5 : m <= 30 ? 4 : m <= 60 ? 3 : m <= 120 ? 2 : 1;
            // Starts the notices below the spectator's minimap, whose pixels per tile depend on
            // the longer side. With mapwidth 100 and mapheight 50 the scale is 2 and y becomes 40
            // + 2 * 51 = 142.
            y += s * (mapheight + 1);
        }
    }
    // Tested inside the loop so that hidden notices still age; otherwise old ones would pile up
    // and appear when the display is switched on.
    const bool shown = (cfg::mp_hud[1] & 64) != 0;
    const int space = gfx::textwidth(" ");
    hudkilllist.each([&](Thud_msg& m) {
        if (m.fade > 0 && shown) {
            const gfx::ImageRef* icon[3] = {nullptr, nullptr, nullptr};
            // An icon is used only if the setting allows it, the number is from 1 to 99 and its
            // image is loaded; any other part falls back to its text.
            if (cfg::deathnoticeimg != 0)
                for (int part = 0; part < 3; ++part)
                    if (m.wpnimg[part] >= 1 && m.wpnimg[part] <= 99 && itemimage_k[m.wpnimg[part]])
                        icon[part] = &itemimage_k[m.wpnimg[part]];
            int width[3];
            int w = 0;
            for (int part = 0; part < 3; ++part) {
                width[part] = icon[part] ? (*icon[part])->width() : gfx::textwidth(m.txt[part]);
                if (part < 2) width[part] += space;
                w += width[part];
            }
            // All widths are needed before drawing, since the line ends at x 637. Parts of 40, 30
            // and 50 with a space of 4 make 128 and start at 509.
            int x = 637 - w;
            for (int part = 0; part < 3; ++part) {
                gfx::setalpha(m.fade);
                if (icon[part]) {
                    gfx::setblend(gfx::Blend::Light);
                    gfx::setcolor(230, 180, 0);
                    gfx::drawimage(*icon[part], static_cast<float>(x), static_cast<float>(y + 4), 0);
                } else {
                    // Set for each part because an icon before it leaves light blending on.
                    gfx::setblend(gfx::Blend::Alpha);
                    shadetxt(x, y, m.txt[part], m.r[part], m.g[part], m.b[part]);
                }
                x += width[part];
            }
        }
        age(hudkilllist, m, 0.05f, 1, false);
        y += m.offset;
    });
    gfx::setblend(gfx::Blend::Alpha);
    gfx::setalpha(1);
}

void Thud_msg::draw_chat() {
    gfx::setfont(fontmid);
    gfx::setscale(1, 1);
    // Boxes and lines share this stack, each stepping by its own height.
    int y = agestack(hudchatlist, 0.05f, 380);
    hudchatlist.each([&](Thud_msg& m) {
        capfade(m, y);
        if (m.fade > 0) {
            gfx::setblend(gfx::Blend::Alpha);
            if (m.extra == 1)
                drawkillerbox(m, y);
            else if (m.extra == 2)
                drawrankbox(m, y);
            else {
                gfx::setalpha(m.fade);
                drawplainline(m, y);
            }
        }
        y += m.offset;
    });
    gfx::setalpha(1);
}

void Thud_msg::draw_money() {
    int y = agestack(hudmoneylist, 0.005f, 413);
    hudmoneylist.each([&](Thud_msg& m) {
        capfade(m, y);
        if (m.fade > 0) drawhudtext(527, y, m.txt[0], 5, m.r[0], m.g[0], m.b[0], 0, m.fade);
        y += m.offset;
    });
    // drawhudtext leaves its drawing state set, so it is put back here for whatever is drawn next.
    gfx::setblend(gfx::Blend::Alpha);
    gfx::setscale(1, 1);
    gfx::setalpha(1);
}

void Thud_msg::draw_csm() {
    gfx::setfont(fontmid);
    gfx::setblend(gfx::Blend::Alpha);
    gfx::setscale(1, 1);
    gfx::setrotation(0);
    for (const Thudtext& s : hudtexts) {
        if (s.text.empty()) continue;
        int rgb[3] = {yellowtext[0], yellowtext[1], yellowtext[2]};
        std::string shown = s.text;
        // The colour prefix goes before the width is measured, so the alignment counts only the
        // characters shown.
        if (prefixcolor(s.text, rgb) == 1) shown = mid(s.text, 11);
        // A slot may hold a whole message's worth; the screen shows far less.
        shown = left(shown, 255);
        // 64-bit: the server sets x anywhere in the int range.
        int64_t x = s.x;
        // A text 80 wide at x 320 starts at 280 when centred and at 240 when right-aligned.
        if (s.align == 1) x -= gfx::textwidth(shown) / 2;
        if (s.align == 2) x -= gfx::textwidth(shown);
        // Alignment only moves x to the left, so only the lower end of the int range can be passed
        // before the cast below.
        x = std::max<int64_t>(x, std::numeric_limits<int>::min());
        // Scripts and peers set the alpha: NaN reads 0, the rest is held to 0..1.
        const float alpha = std::isnan(s.alpha) ? 0.0f : std::clamp(s.alpha, 0.0f, 1.0f);
        gfx::setalpha(alpha);
        shadetxt(int(x), s.y, shown, rgb[0], rgb[1], rgb[2]);
    }
    gfx::setalpha(1);
}

void resethudmsg() {
    Thud_msg::freeall();
    clearvalues(moneyflashdir, moneyflash);
}
// Constructing this object at program start is what registers the reset; nothing needs to refer to
// it by name.
const resetat registeredhudmsg(resetstage::console, resethudmsg);

// Only the initialisation matters: it hands over the step that empties the queues when a map is
// freed. The value itself is not read, hence the attribute.
[[maybe_unused]] const bool freesmessages = onfreemap(Freestep::hudmessages, [] { Thud_msg::freeall(); });

} // namespace fw
