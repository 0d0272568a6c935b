/*
 * Builds the text of the ban rows and keeps the players window in step with the ban records. A
 * refresh settles which tab applies, switches the widgets of both tabs, then rebuilds the rows and
 * the tab captions from scratch, so it can be repeated after any change.
 */
#include "hud/banpanel.h"

#include "base/state.h"
#include "base/text.h"
#include "core/lang.h"
#include "core/rcon.h"
#include "hud/gamewindows.h"
#include "net/ban.h"

#include <vector>

namespace fw {

std::string banline(int typ, const std::string& data, int temp) {
    std::string line;
    switch (typ) {
    case ban_address: line = langtexts[197] + " " + data; break; // 197 "Address"
    case ban_name: line = langtexts[199] + " '" + data + "'"; break; // 199 "Name"
    case ban_userid: line = "VORX ID #" + itos(toint(data)); break;
    default: return "";
    }
    if (temp == 1) line.append(" (").append(langtexts[800]).append(")"); // 800 "temporary"
    return line;
}

int refreshbanlist(int tab) {
    // Without these three widgets there is nothing to fill, so an early call does nothing.
    if (!playerstabs || !playerlistbox || !banlistbox) return 0;
    if (tab < 0) tab = playerstabs->sel;
    // A client's remote control reaches the players, not the server's bans.
    const bool remote = hosting == 0 && rconpwok == 1;
    // Writing `sel` back keeps the tab bar from pointing at a tab that is dropped below.
    if (remote && tab == 1) {
        tab = 0;
        playerstabs->sel = 0;
    }

    const std::vector<Tgui*> players = {playerlistbox.get(), playerlistbox->vscr.get(), kickbtn.get(),
                                        banipbtn.get(), bannamebtn.get(), banvorxbtn.get()};
    const std::vector<Tgui*> bans = {banlistbox.get(), banlistbox->vscr.get(), unbanbtn.get(), unbanallbtn.get()};
    for (Tgui* w : players)
        if (w) w->visible = tab == 0 ? 1 : 0;
    for (Tgui* w : bans)
        if (w) w->visible = tab == 1 ? 1 : 0;

    banlistbox->list.clear();
    // Kinds without a line are left out, so a row's index can differ from its ban's position in
    // `banlist`.
    banlist.each([&](Tban& b) {
        std::string line = banline(b.typ, b.data, b.temp);
        if (!line.empty()) banlistbox->list.push_back(std::move(line));
    });
    // The scroll range follows the rows added, not the number of bans.
    if (banlistbox->vscr) banlistbox->vscr->maxscr = static_cast<int>(banlistbox->list.size());

    if (remote)
        playerstabs->tab = {langtexts[lang_players]};
    else
        playerstabs->tab = {langtexts[lang_players], langtexts[729]}; // 729 "Bans"
    return 0;
}

void refreshshownbanlist() {
    if (playerswin.visible == 1) refreshbanlist();
}

} // namespace fw
