#include "hud/hudevents.h"

#include "base/codec.h"
#include "base/color.h"
#include "base/framestate.h"
#include "base/state.h"
#include "base/text.h"
#include "core/command.h"
#include "core/conlog.h"
#include "core/console.h"
#include "core/lang.h"
#include "core/rcon.h"
#include "game/player.h"
#include "gui/menuhelpers.h"
#include "gui/menuwindows.h"
#include "gui/optionswindow.h"
#include "gui/popups.h"
#include "gui/serveroptionswindow.h"
#include "gui/textinput.h"
#include "hud/banpanel.h"
#include "hud/gamemenu.h"
#include "hud/gamewindows.h"
#include "net/admin.h"
#include "net/ban.h"
#include "net/leave.h"
#include "net/netstate.h"
#include "net/rcon.h"
#include "net/sendto.h"
#include "net/udpcon.h"
#include "online/irc.h"
#include "platform/sock.h"
#include "platform/sys.h"
#include "rules/chat.h"
#include "rules/damage.h"
#include "rules/servermenu.h"
#include "rules/team.h"
#include "wire/messages.h"

#include <memory>
#include <vector>

namespace fw {

namespace {

template <class T> bool is(const std::shared_ptr<Tgui>& focus, const std::shared_ptr<T>& widget) {
    return widget && focus.get() == static_cast<const Tgui*>(widget.get());
}
bool is(const std::shared_ptr<Tgui>& focus, const Tgui& widget) {
    return focus.get() == &widget;
}

int selectedid() {
    if (!playerlistbox) return 0;
    playerlistbox->dropgone();
    return playerlistbox->sel;
}

// The briefing's OK: the team choice follows a briefing shown at the start.
void briefingdone() {
    if (teammenupending == 1) {
        briefingwin.swap(hudmenuwin);
        hudmenu.menu = 10;
    } else {
        briefingwin.close(1);
    }
}

// A remote command naming a player by id: quoted, or after a comma for the
// bans that take the player's address or network id on the server. Built by
// appending (GCC 12 warns falsely about literal + string here).
std::string byid(const char* verb, int id, bool comma = false) {
    std::string line(verb);
    line.append(comma ? " ," : " \"").append(itos(id));
    if (!comma) line.push_back('"');
    return line;
}

// ---- Event 1 -------------------------------------------------------------------

// The options windows' buttons that act during a game; the web pages, the
// help and the downloads wait for the menu.
bool optionsingame(const std::shared_ptr<Tgui>& f) {
    return is(f, optionstabs) || is(f, optionsokbutton) || is(f, optionscancelbutton) || is(f, moreoptions) ||
           is(f, moresetbutton) || is(f, moredefaultbutton);
}
bool serveroptionsingame(const std::shared_ptr<Tgui>& f) {
    return is(f, serveroptionstabs) || is(f, maptypecombo) || is(f, serveroptionsstart) ||
           is(f, serveroptionscancel) || is(f, moresettings) || is(f, svmoreset) || is(f, svmoredefault);
}

void clickevent() {
    const std::shared_ptr<Tgui> f = guifocus;
    if (!f) return;
    if (is(f, briefingok)) {
        briefingdone();
    } else if (is(f, gameinfook)) {
        gameinfowin.close(1);
    } else if (is(f, playerstabs)) {
        refreshbanlist(playerstabs->sel);
    } else if (is(f, playersclose)) {
        playerswin.close(1);
    } else if (is(f, kickbtn)) {
        // A client's kick goes out by id alone: its player list may lag.
        const int id = playerlistbox ? playerlistbox->sel : 0;
        if (id > 0 && (hosting == 1 || rconpwok == 1)) playeraction(Playeraction::kick, id);
    } else if (is(f, banipbtn)) {
        playeraction(Playeraction::banip, selectedid());
    } else if (is(f, bannamebtn)) {
        playeraction(Playeraction::banname, selectedid());
    } else if (is(f, banvorxbtn)) {
        playeraction(Playeraction::banvorx, selectedid());
    } else if (is(f, unbanbtn)) {
        if (banlistbox) Tban::freeid(banlistbox->selid());
    } else if (is(f, unbanallbtn)) {
        Tban::freeall();
    } else if (optionsingame(f)) {
        optionsevent();
    } else if (serveroptionsingame(f)) {
        serveroptionsevent();
    }
}

// ---- Event 11: the context menus -------------------------------------------

void contextmenu() {
    const std::shared_ptr<Tgui> f = guifocus;
    if (is(f, playerlistbox)) {
        const Tpl* p = Tpl::get(selectedid());
        if (p == nullptr) return;
        const bool living = p->team > 0 && p->health > 0;
        std::vector<std::string> e;
        if (p == localplayer) {
            // 783 "Slap", 784 "Slap to death"
            if (living) e.insert(e.end(), {langtexts[783], langtexts[784], ""});
        } else {
            e.push_back(langtexts[730]); // 730 "Kick"
            e.push_back("");
            if (p->con || hosting == 0) e.push_back(langtexts[731]); // 731 "Ban IP"
            e.push_back(langtexts[732]); // 732 "Ban name"
            if (p->vorxid != 0 || hosting == 0) e.push_back(langtexts[733]); // 733 "Ban ID"
            // 783 "Slap", 784 "Slap to death"
            if (living) e.insert(e.end(), {"", langtexts[783], langtexts[784]});
            e.push_back("");
        }
        if (p->team != 1) e.push_back(langtexts[785]); // 785 "Make Terrorist"
        if (p->team < 2) e.push_back(langtexts[786]); // 786 "Make Counter-Terrorist"
        if (p->team > 0) e.push_back(langtexts[787]); // 787 "Make spectator"
        Tgui* win = playerlistbox->parent ? playerlistbox->parent : &playerswin;
        noteplayermenu(Tgui_cm::Create(win, float(mousex), float(mousey), e));
    } else if (is(f, banlistbox)) {
        Tgui* win = banlistbox->parent ? banlistbox->parent : &playerswin;
        // 788 "Remove ban", 789 "Remove all bans"
        Tgui_cm::Create(win, float(mousex), float(mousey), {langtexts[788], "", langtexts[789]});
    }
}

// ---- Event 10: a context menu's entry ----------------------------------------

void menuentry(const std::string& text) {
    struct Entry {
        int line;
        Playeraction action;
    };
    static const Entry entries[] = {
        {730, Playeraction::kick},      {731, Playeraction::banip},  {732, Playeraction::banname},
        {733, Playeraction::banvorx},   {783, Playeraction::slap},   {784, Playeraction::deathslap},
        {785, Playeraction::maket},     {786, Playeraction::makect}, {787, Playeraction::makespec},
    };
    for (const Entry& e : entries) {
        if (text != langtexts[size_t(e.line)]) continue;
        playeraction(e.action, selectedid());
        return;
    }
    if (text == langtexts[788]) { // 788 "Remove ban"
        if (banlistbox) Tban::freeid(banlistbox->selid());
    } else if (text == langtexts[789]) { // 789 "Remove all bans"
        Tban::freeall();
    } else {
        serverlistbuttons(text);
    }
}

// ---- Event 4: a window's close button ---------------------------------------

void closeevent() {
    const std::shared_ptr<Tgui> f = guifocus;
    if (!f) return;
    if (is(f, briefingwin)) {
        briefingdone();
    } else if (is(f, hudmenuwin)) {
        teammenupending = 0;
        // The server learns that its menu was left without a choice.
        if (hudmenu.menu == 120) servermenu(localid(), servermenutitle, 0, 1);
        hudmenuwin.close(1);
    } else if (f->typ == gui_win) {
        auto* win = static_cast<Tgui_win*>(f.get());
        if (win->visible == 1)
            win->close(1);
        else if (guimodal.get() == win)
            guimodal.reset();
    }
}

// ---- Event 2: Enter in a text input ----------------------------------------

void enterevent() {
    const std::shared_ptr<Tgui> f = guifocus;
    if (!f) return;
    if (is(f, coninput)) {
        // The command may rebuild the console window: the input that was
        // typed in is the one emptied.
        const std::shared_ptr<Tgui_in> input = coninput;
        input->visible = 1;
        const std::string text = input->txt;
        parsecmd(text);
        addhistory(text, 1);
        input->txt.clear();
        flushinput(1);
    } else if (is(f, ircline)) {
        const std::shared_ptr<Tgui_in> input = ircline;
        const std::string text = input->txt;
        ircinput(text);
        input->txt.clear();
        flushinput(1);
    }
}

} // namespace

void playeraction(Playeraction action, int id) {
    Tpl* p = Tpl::get(id);
    if (hosting != 1) {
        if (id <= 0 || (p == nullptr && action != Playeraction::kick)) return;
        switch (action) {
        case Playeraction::kick: cmd_rcon(byid("kick", id)); break;
        case Playeraction::banip: cmd_rcon(byid("banip", id, true)); break;
        case Playeraction::banname: cmd_rcon(byid("banname", id)); break;
        case Playeraction::banvorx: cmd_rcon(byid("banvorx", id, true)); break;
        case Playeraction::slap:
            if (p->team > 0 && p->health > 0) cmd_rcon(byid("slap", id));
            break;
        case Playeraction::deathslap:
            if (p->team > 0 && p->health > 0) cmd_rcon(byid("deathslap", id));
            break;
        case Playeraction::maket: cmd_rcon(byid("maket", id)); break;
        case Playeraction::makect: cmd_rcon(byid("makect", id)); break;
        case Playeraction::makespec: cmd_rcon(byid("makespec", id)); break;
        }
        return;
    }
    if (p == nullptr) return;
    // The host's own player is never removed or banned from its own window.
    const bool own = p == localplayer;
    switch (action) {
    case Playeraction::kick:
        if (!own) playerleave(id, wire::leave_kick, 1, "");
        break;
    case Playeraction::banip:
        if (!own && p->con) cmd_banip(0, sock::iptext(p->con->ip), 0, "");
        break;
    case Playeraction::banname:
        if (!own) cmd_banip(1, p->name, 0, "");
        break;
    case Playeraction::banvorx:
        // A claimed id that nobody confirmed may be another user's.
        if (!own && confirmedvorxid(*p) != 0) cmd_banip(2, itos(confirmedvorxid(*p)), 0, "");
        break;
    case Playeraction::slap:
        if (p->team > 0 && p->health > 0) {
            chatmsg(0, 1, langline(790, {p->name}), 1, 0); // 790 "$1 was slapped by the admin"
            hosthit(id, 0, 10, -1, 0);
        }
        break;
    case Playeraction::deathslap:
        if (p->team > 0 && p->health > 0) hostkill(id, 0, 0);
        break;
    case Playeraction::maket: changeteam(id, 1, 4, 1, 1, 0); break;
    case Playeraction::makect: changeteam(id, 2, 4, 1, 1, 0); break;
    case Playeraction::makespec: changeteam(id, 0, 5, 1, 1, 0); break;
    }
}

void openlink(const std::string& link) {
    if (left(link, 4) == "www.") {
        sys::openurl(std::string("http://").append(link));
    } else if (left(link, 5) == "http:" || left(link, 6) == "https:") {
        sys::openurl(link);
    } else if (left(link, 4) == "ftp:") {
        conmsg(color_red + "ERROR: Only web addresses can be opened, not ftp links");
    }
}

void hudwindowevents() {
    if (playerlistbox) playerlistbox->dropgone();
    switch (guievent) {
    case guiev_click: clickevent(); break;
    case guiev_rightclick: contextmenu(); break;
    case guiev_menu: menuentry(guieventtext); break;
    case guiev_link: openlink(guilinktext); break;
    case guiev_close: closeevent(); break;
    case guiev_enter: enterevent(); break;
    default: break;
    }
}

void rconlogin() {
    if (hosting == 1) return;
    if (rcon_password.empty()) {
        rconpwok = 0;
        return;
    }
    if (rcon_password == rconpwsent) return;
    // Only the server this program plays on hears the password; connecting
    // to another one empties it.
    if (!ingame() || serverip == 0) return;
    rconpwok = 0;
    rconpwsent = rcon_password;
    sendtoserver(wire::write(wire::rconcheckask{scramble(rcon_password, scramblekey_rconpassword, scramble_mask)}), 1);
}

} // namespace fw
