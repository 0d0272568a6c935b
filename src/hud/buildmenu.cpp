// The build menu (page 60), the supply menus (61 and 62), the vote menu
// (100) and the menu a server script defined (120) of the in-game menu.
//
// A row's action goes to the game rules, which may remove players or load
// another map in the same call (the host's build and menu hooks, a vote that
// kicks): each page takes what the action needs before calling it, and
// returns at once afterwards without reading any player, item or map record.
#include "hud/hudpages.h"

#include "base/state.h"
#include "base/text.h"
#include "core/lang.h"
#include "core/svsettings.h"
#include "game/dynobj.h"
#include "game/itemtable.h"
#include "game/player.h"
#include "gui/gui.h"
#include "gui/popups.h"
#include "gui/textinput.h"
#include "hud/dmgind.h"
#include "platform/gfx.h"
#include "rules/actions.h"
#include "rules/build.h"
#include "rules/servermenu.h"
#include "rules/vote.h"
#include "world/mapcycle.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace fw {

namespace {

constexpr int rowx = 16, roww = 240;
// The tile that asks the rules to remove the player's buildings of a type.
constexpr int removeall = 65535;

// A row of the build menu: its key (-1 mouse only), place, building type and
// the x of its "X" button (0 for none).
struct buildrow {
    int key, x, y, type, xbutton;
};
constexpr std::array<buildrow, 11> buildrows{{
    {1, 16, 30, 1, 0},
    {2, 16, 60, 2, 0},
    {3, 16, 110, 3, 0},
    {4, 16, 140, 4, 0},
    {5, 16, 170, 5, 0},
    {6, 16, 220, 6, 261},
    {7, 16, 250, 8, 261},
    {8, 16, 280, 7, 261},
    {-1, 314, 280, 13, 559},
    {9, 16, 310, 9, 261},
    {-1, 314, 310, 14, 559},
}};

std::string price(int type) {
    std::string s = itos(dotprice[size_t(type)]);
    s.append(" $");
    return s;
}

int buildpage(Tgui_hudmen& m, int h) {
    hudmenuwin.title = langline(372); // 372 "Build"
    if (localplayer != nullptr) {
        for (const buildrow& r : buildrows) {
            const size_t t = size_t(r.type);
            int tilex = -1, tiley = -1;
            if (m.button(r.x, r.y, dotname[t], r.key, price(r.type), 1, roww) != 0) {
                tilex = buildx;
                tiley = buildy;
            } else if (r.xbutton != 0 && m.fbutton(r.xbutton, r.y, "X", 25, 1) != 0) {
                tilex = removeall;
                tiley = removeall;
            } else {
                continue;
            }
            const int id = localplayer->id, team = localplayer->team;
            // Barbed wire is laid along the player's view.
            const float rot = r.type == do_barbedwire && tilex != removeall ? buildrot : 0.0f;
            build(id, team, r.type, tilex, tiley, 0, rot, 0, 0, 1);
            m.close();
            return 1;
        }
    }
    if (m.button(rowx, h - 46, langline(lang_cancel), 0, "", 1, roww) != 0) {
        m.close();
        return 1;
    }
    m.moneyinfo();
    return 1;
}

int supplypage(Tgui_hudmen& m, int h) {
    hudmenuwin.title = langline(373); // 373 "Supply"
    if (localplayer != nullptr) {
        // Each character of the setting is an item type id (a byte, so the
        // ids above 127 stay positive); it comes from the server, so an id
        // outside the item table or without a name is skipped, keeping the
        // later entries' keys.
        const std::string list = left(cfg::mp_supply_items[1], 9);
        int y = 30;
        for (int key = 1; key <= static_cast<int>(list.size()); ++key) {
            const int id = static_cast<uint8_t>(mid(list, key, 1)[0]);
            if (id <= 0 || id >= static_cast<int>(itemname.size()) || itemname[size_t(id)].empty()) continue;
            if (m.menu == 61 && key >= 7) continue;
            if (m.button(rowx, y, itemname[size_t(id)], key, "", 1, roww) != 0) {
                use(localplayer->id, use_supply, key, usetilex, usetiley, hosting == 1 ? 0 : 1);
                m.close();
                return 1;
            }
            y += key == 6 ? 50 : 30;
        }
    }
    if (m.button(rowx, h - 46, langline(lang_cancel), 0, "", 1, roww) != 0) m.close();
    return 1;
}

int votepage(Tgui_hudmen& m, int h) {
    if (hudmenucombo) hudmenucombo->visible = 1;
    if (hudmenuinput) hudmenuinput->visible = 1;
    hudmenuwin.title = langline(235); // 235 "Vote"
    const float tx = static_cast<float>(static_cast<int>(hudmenuwin.x) + 16);
    gfx::setalpha(1.0f);
    guicolor(255, hudmenuwin.blendin);
    gfx::drawtext(langline(236), tx, 163); // 236 "Vote to kick"
    gfx::drawtext(langline(237), tx, 178); // 237 "a teammate:"
    const int own = localid();
    const int canvote = localplayer != nullptr && localplayer->team > 0 ? 1 : 0;
    if (m.button(346, 150, langline(238), 1, "", canvote, roww) != 0) { // 238 "Start vote"
        const std::string target = hudmenucombo ? hudmenucombo->title : "";
        vote(own, 1, target, 1);
        m.close();
        return 1;
    }
    gfx::setalpha(1.0f);
    guicolor(255, hudmenuwin.blendin);
    gfx::drawtext(langline(239), tx, 213); // 239 "Vote for"
    gfx::drawtext(langline(240), tx, 228); // 240 "another map:"
    if (m.button(346, 200, langline(241), 2, "", 1, roww) != 0) { // 241 "Start vote"
        const std::string map = noextension(hudmenuinput ? hudmenuinput->txt : "");
        vote(own, 2, map, 1);
        m.close();
        return 1;
    }
    if (m.button(rowx, h - 46, langline(lang_close), 0, "", 1, roww) != 0) m.close();
    return 1;
}

// Reports the choice (0: closed without one) to the script. The window
// closes first, as the close of the widget leaves this page open; the title
// is copied, since the script may answer with a new menu at once.
void menuchoice(int choice) {
    const std::string title = servermenutitle;
    hudmenuwin.close(1);
    servermenu(localid(), title, choice, 1);
}

int servermenupage(Tgui_hudmen& m, int h) {
    // The layout comes from a server's text: one without a page draws
    // nothing.
    const int layout = servermenulayout;
    if (layout < 0 || layout > 2) return 1;
    if (layout == 0) hudmenuwin.w = 272;
    if (layout == 2) hudmenuwin.x = 10000;
    hudmenuwin.title = servermenutitle;
    const int w = layout == 1 ? 568 : roww;
    for (int i = 1; i <= 9; ++i) {
        if (servermenuitems[size_t(i)].empty()) continue;
        int enabled = 1;
        const std::string t = menuentrytext(servermenuitems[size_t(i)], enabled);
        if (m.button(rowx, 30 + 30 * (i - 1), t, i, servermenuright[size_t(i)], enabled, w) != 0) {
            menuchoice(i);
            return 1;
        }
    }
    if (m.button(rowx, h - 46, langline(lang_cancel), 0, "", 1, roww) != 0) menuchoice(0);
    return 1;
}

} // namespace

std::string menuentrytext(const std::string& entry, int& enabled) {
    std::string t = entry;
    enabled = 1;
    if (left(t, 1) == "(") {
        enabled = 0;
        const bool closed = right(t, 1) == ")" && right(t, 2) != "\\)";
        t = mid(t, 2);
        if (closed && !t.empty()) t = left(t, static_cast<int>(t.size()) - 1);
    }
    return replace(t, "\\(", "(");
}

void Tgui_hudmen::votesetup() {
    std::vector<std::string> names{""};
    const int team = localplayer != nullptr ? localplayer->team : 0;
    if (team > 0) {
        const int own = localplayer->id;
        playerlist.each([&](Tpl& p) {
            if (p.id == own) return;
            if ((team == 1 && p.team == 1) || (team > 1 && p.team > 1)) names.push_back(p.name);
        });
    }
    if (hudmenucombo) {
        hudmenucombo->combo = names;
        hudmenucombo->title = names.front();
    }
    if (hudmenuinput) hudmenuinput->txt.clear();
}

int drawbuildpages(Tgui_hudmen& m, int, int, int h) {
    switch (m.menu) {
    case 60:
        return buildpage(m, h);
    case 61:
    case 62:
        return supplypage(m, h);
    case 100:
        return votepage(m, h);
    case 120:
        return servermenupage(m, h);
    default:
        return 0;
    }
}

} // namespace fw
