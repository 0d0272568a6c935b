// The radio menus (pages 40 to 42) and the bot menus (50 to 52) of the
// in-game menu.
//
// A row's action can remove players (bots removed or killed, a chat hook
// that kicks): once a row fired, a page returns at once and reads no further
// player record in that frame; the next frame lays it out again.
#include "hud/hudpages.h"

#include "base/state.h"
#include "base/text.h"
#include "core/draw.h"
#include "core/lang.h"
#include "core/settings.h"
#include "core/svsettings.h"
#include "game/player.h"
#include "gui/gui.h"
#include "net/rcon.h"
#include "platform/gfx.h"
#include "platform/sys.h"
#include "rules/chat.h"
#include "script/bots.h"

#include <array>
#include <string>

namespace fw {

namespace {

// One radio row: its language entry and the radio message it sends.
struct radiorow {
    int entry;
    const char* message;
};

// Pages 40, 41 and 42; an empty message marks the end of a page. The first
// row of page 42 picks one of two messages each time.
constexpr std::array<std::array<radiorow, 9>, 3> radiorows{{
    {{{322, "6"}, {323, "32"}, {324, "23"}, {325, "24"}, {326, "13"}, {327, "11"}, {0, ""}, {0, ""}, {0, ""}}},
    {{{328, "15"}, {329, "10"}, {330, "30"}, {331, "14"}, {332, "31"}, {333, "25"}, {0, ""}, {0, ""}, {0, ""}}},
    {{{334, ""}, {335, "9"}, {336, "1"}, {337, "5"}, {338, "17"}, {339, "26"}, {340, "2"}, {341, "22"}, {342, "8"}}},
}};

constexpr int rowx = 16, roww = 240;

// The close row every page of this file ends with; 1 when it fired.
int closerow(Tgui_hudmen& m, int h, int entry) {
    if (m.button(rowx, h - 46, langline(entry), 0, "", 1, roww) == 0) return 0;
    m.close();
    return 1;
}

int radiopage(Tgui_hudmen& m, int h) {
    hudmenuwin.w = 272;
    const int page = m.menu - 40;
    hudmenuwin.title = langline(319 + page);
    for (int k = 1; k <= 9; ++k) {
        const radiorow& row = radiorows[size_t(page)][size_t(k - 1)];
        if (row.entry == 0) break;
        if (m.button(rowx, 100 + 30 * (k - 1), langline(row.entry), k, "", 1, roww) == 0) continue;
        std::string message = row.message;
        if (message.empty()) message = sys::rand(1, 2) == 1 ? "0" : "28";
        chatmsg(localid(), 3, message, 1, 0);
        m.close();
        return 1;
    }
    closerow(m, h, 27);
    return 1;
}

// "(n)", the count shown at a bot row's right end.
std::string count(int n) {
    std::string s = "(";
    s.append(itos(n));
    s.append(")");
    return s;
}

// "n" + " " + entry: a count with its word.
std::string counted(int n, int entry) {
    std::string s = itos(n);
    s.append(" ");
    s.append(langline(entry));
    return s;
}

std::string label(int entry) {
    std::string s = langline(entry);
    s.append(":");
    return s;
}

// The panels beside the bot menu's rows: players and bots per team, all
// bots and, on the host, the bots' skill. Labels at x0 + 280, values
// right-aligned on x0 + 575.
void botpanels(Tgui_hudmen& m, int x0, int y0, int tb, int ctb) {
    const int lx = x0 + 280, vx = x0 + 575;
    const int blend = hudmenuwin.blendin;
    auto line = [&](const std::string& lab, const std::string& value, int y) {
        if (!lab.empty()) gfx::drawtext(lab, static_cast<float>(lx), static_cast<float>(y));
        textright(value, vx, y);
    };
    auto bots = [](int n) { return n == 1 ? counted(1, 229) : counted(n, 163); };

    m.box(275, y0 + 55, 305, 100);
    gfx::setalpha(1.0f);
    guicolorofs(255, 25, 0, blend);
    line(label(352), counted(Tpl::count_t(), 354), y0 + 80);
    line("", bots(tb), y0 + 100);
    guicolorofs(50, 150, 255, blend);
    line(label(353), counted(Tpl::count_ct(), 354), y0 + 130);
    line("", bots(ctb), y0 + 150);

    m.box(275, 215, 305, 50);
    gfx::setalpha(1.0f);
    guicolor(150, blend);
    line(label(355), itos(tb + ctb), 240);
    if (hosting == 1) {
        // The setting is held to 0..4, yet a bad value shows no skill rather
        // than another entry's text.
        const std::string skill = cfg::bot_skill >= 0 && cfg::bot_skill <= 4 ? langline(357 + cfg::bot_skill) : "";
        line(label(356), skill, 260);
    }
}

int botpage(Tgui_hudmen& m, int x0, int y0, int h) {
    hudmenuwin.title = langline(163); // 163 "Bots"
    const int tb = countbots(1, 0), ctb = countbots(2, 0), live = countbots(0, 1);
    const int np = static_cast<int>(playerlist.size()), max = cfg::sv_maxplayers[1];
    const int room = np < max ? 1 : 0;

    if (m.button(rowx, 30, langline(343), 1, "", live > 0 ? 1 : 0, roww) != 0) { // 343 "Kill all bots"
        cmd_bot_kill();
        m.close();
        return 1;
    }
    // Adding and removing single bots keeps the menu open, so that the
    // counts update while the same number is pressed again.
    if (m.button(rowx, 80, langline(344), 2, count(tb), room, roww) != 0) { // 344 "Add bot (T)"
        cmd_bot_add(1, "");
        return 1;
    }
    if (m.button(rowx, 110, langline(345), 3, count(ctb), room, roww) != 0) { // 345 "Add bot (CT)"
        cmd_bot_add(2, "");
        return 1;
    }
    if (m.button(rowx, 160, langline(346), 4, count(tb), tb > 0 ? 1 : 0, roww) != 0) { // 346 "Remove bot (T)"
        cmd_bot_remove(1);
        return 1;
    }
    // 347 "Remove bot (CT)"
    if (m.button(rowx, 190, langline(347), 5, count(ctb), ctb > 0 ? 1 : 0, roww) != 0) {
        cmd_bot_remove(2);
        return 1;
    }
    // 348 "Remove all"
    if (m.button(rowx, 240, langline(348), 6, count(tb + ctb), tb + ctb > 0 ? 1 : 0, roww) != 0) {
        cmd_bot_remove(-1);
        m.close();
        return 1;
    }
    // Only the host fills its own server; a client's row stays empty.
    if (hosting == 1 && m.button(rowx, 270, langline(349), 7, "", room, roww) != 0) { // 349 "Fill the server"
        botqueue = max > np ? max - np : 0;
        botqueueteam = 0;
        botqueuedelay = 0;
        m.close();
        return 1;
    }
    if (m.button(rowx, 300, langline(350), 8, "", 1, roww) != 0) { // 350 "Bot skill"
        m.menu = 51;
        return 1;
    }
    if (m.button(rowx, 330, langline(351), 9, "", 1, roww) != 0) { // 351 "Bot weapons"
        m.menu = 52;
        return 1;
    }
    if (closerow(m, h, 31) != 0) return 1;
    botpanels(m, x0, y0, tb, ctb);
    return 1;
}

// Pages 51 and 52: one row per value of a bot setting. The host sets it
// (the row of the value in force dimmed); a client asks the server through
// remote control.
int botsettingpage(Tgui_hudmen& m, int h, int titleentry, int firsty, int values, int firstentry,
                   const char* name, int& setting) {
    hudmenuwin.title = langline(titleentry);
    for (int k = 1; k <= values; ++k) {
        const int value = k - 1;
        const int enabled = hosting == 1 && setting == value ? 0 : 1;
        if (m.button(rowx, firsty + 30 * (k - 1), langline(firstentry + k), k, "", enabled, roww) == 0) continue;
        if (hosting == 1) {
            setting = value;
        } else {
            std::string command = name;
            command.append(" ");
            command.append(itos(value));
            cmd_rcon(command);
        }
        m.close();
        return 1;
    }
    if (m.button(rowx, h - 76, langline(32), -1, "", 1, roww) != 0) { // 32 "Back"
        m.menu = 50;
        return 1;
    }
    closerow(m, h, 27);
    return 1;
}

} // namespace

int drawradiopages(Tgui_hudmen& m, int x0, int y0, int h) {
    switch (m.menu) {
    case 40:
    case 41:
    case 42:
        return radiopage(m, h);
    case 50:
        return botpage(m, x0, y0, h);
    case 51:
        return botsettingpage(m, h, 362, 150, 5, 356, "bot_skill", cfg::bot_skill);
    case 52:
        return botsettingpage(m, h, 363, 90, 8, 363, "bot_weapons", cfg::bot_weapons);
    default:
        return 0;
    }
}

} // namespace fw
