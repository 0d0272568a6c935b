// Script menus on the host and on clients. The reader never looks past the
// end of an entry: every piece is cut with the text helpers, a menu text of
// any length is read only up to its tenth entry, and the text the host sends
// is the text it reads its remembered title from, cut as the wire cuts it.
#include "rules/servermenu.h"

#include "base/reset.h"
#include "base/state.h"
#include "base/text.h"
#include "core/hooks.h"
#include "game/player.h"
#include "net/hudlinks.h"
#include "net/sendto.h"
#include "net/udpcon.h"
#include "wire/messages.h"

#include <optional>
#include <string_view>
#include <vector>

namespace fw {

std::string servermenutitle;
int servermenulayout;
std::array<std::string, 10> servermenuitems;
std::array<std::string, 10> servermenuright;

namespace {

constexpr int menupage = 120;      // the in-game menu's script page
constexpr int openbutton = 255;    // the button value that opens a menu
constexpr int maxmenutext = 65535; // what message 235's string carries
constexpr size_t menuparts = 10;   // the title and nine buttons

// The title and the first nine entries; the rest of a long text is never
// split, since further entries are ignored anyway.
std::vector<std::string> menuentries(std::string_view text) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (parts.size() + 1 < menuparts) {
        const size_t comma = text.find(',', start);
        if (comma == std::string_view::npos) break;
        parts.emplace_back(text.substr(start, comma - start));
        start = comma + 1;
    }
    const size_t comma = text.find(',', start);
    parts.emplace_back(
        text.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start));
    return parts;
}

// The first "|" that is at the start of the entry or not escaped, 0 when
// every one is escaped (positions from 1).
int splitpoint(const std::string& entry) {
    for (size_t i = 0; i < entry.size(); ++i)
        if (entry[i] == '|' && (i == 0 || entry[i - 1] != '\\')) return static_cast<int>(i) + 1;
    return 0;
}

// One button's caption and value.
void readentry(const std::string& entry, std::string& caption, std::string& value) {
    caption = entry;
    value.clear();
    if (instr(entry, "|") > 0) {
        const int at = splitpoint(entry);
        if (at > 0) {
            caption = replace(left(entry, at - 1), "\\|", "|");
            value = replace(mid(entry, at + 1), "\\|", "|");
        } else {
            caption = replace(entry, "\\|", "|");
        }
    }
    caption = replace(caption, "\\)", ")");
    // "(caption|value)": the parentheses enclose the whole entry and mark
    // the button unavailable; the caption keeps its "(" to say so.
    if (left(caption, 1) == "(" && right(value, 1) == ")" && right(value, 2) != "\\)")
        value = left(value, static_cast<int>(value.size()) - 1);
    if (!value.empty()) value = replace(replace(value, "\\(", "("), "\\)", ")");
}

void showmenu(const std::string& text) {
    const scriptmenu m = readscriptmenu(text);
    servermenuitems = m.items;
    servermenuright = m.right;
    if (m.opens == 0) return;
    servermenutitle = m.title;
    servermenulayout = m.layout;
    if (hudlinks.placemenu) hudlinks.placemenu(m.layout);
    if (hudlinks.openmenu) hudlinks.openmenu(menupage);
    menuopen += 1;
}

bool joined(const Tpl& p) {
    return p.con != nullptr && p.net_mode == 1;
}

// The host: a menu to one player or to everybody, remembered per player as
// the title his menu page reports presses under.
void openmenu(int id, const std::string& given) {
    const std::string text = left(given, maxmenutext);
    const scriptmenu m = readscriptmenu(text);
    const std::string msg = wire::write(wire::luamenu{id, text, openbutton});
    const int local = localid();
    if (id == 0) {
        sendtojoined(msg, 1);
        if (m.opens == 1)
            playerlist.each([&](Tpl& p) {
                if (joined(p) || p.id == local) p.menutitle = m.title;
            });
        showmenu(text);
        return;
    }
    Tpl* p = Tpl::get(id);
    if (p == nullptr) return;
    const bool remote = joined(*p);
    if (remote) sendtoplayer(id, msg, 1);
    if (m.opens == 1 && (remote || id == local)) p->menutitle = m.title;
    if (id == local && local != 0) showmenu(text);
}

// The host: a button of a player's menu. Only the menu last sent to him
// counts; its hook may remove him, which ends nothing here.
void menupressed(int id, const std::string& title, int button) {
    if (id < 1 || button < 0 || button > 9) return;
    const Tpl* p = Tpl::get(id);
    if (p == nullptr || !p->menutitle || *p->menutitle != title) return;
    callhook("menu", {id, title, button});
}

} // namespace

scriptmenu readscriptmenu(const std::string& text) {
    scriptmenu m;
    const std::vector<std::string> parts = menuentries(text);
    if (parts.size() < 2) return m;
    m.opens = 1;
    m.title = parts[0];
    if (right(m.title, 2) == "@b") m.layout = 1;
    if (right(m.title, 2) == "@i") m.layout = 2;
    if (m.layout != 0) m.title = left(m.title, static_cast<int>(m.title.size()) - 2);
    for (size_t i = 1; i < parts.size(); ++i) readentry(parts[i], m.items[i], m.right[i]);
    return m;
}

int servermenu(int id, const std::string& text, int button, int flag) {
    if (hosting == 1) {
        if (button == openbutton && flag == 1)
            openmenu(id, text);
        else
            menupressed(id, text, button);
        return 0;
    }
    if (flag == 1 && button >= 0 && button < openbutton) {
        sendtoserver(wire::write(wire::luamenuask{localid(), text, button}), 1);
    } else if (flag == 0 && button == openbutton) {
        showmenu(text);
    }
    return 0;
}

void resetservermenu() {
    clearvalues(servermenutitle, servermenulayout, servermenuitems, servermenuright);
}
const resetat registeredservermenu(resetstage::records, resetservermenu);

} // namespace fw
