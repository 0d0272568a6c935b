/*
 * Turns clicks, context-menu choices and the frame's state into changes of the shared server lists
 * and of the join address. Widget clicks arrive in browserclick and menu texts in browserchoice,
 * and both hand over to the small helpers before them. A join writes serverip and serverport first
 * and calls connect afterwards, since connect is given no address. refreshbrowser then follows the
 * list state and countdown that refreshbutton set, and canceljoin clears the join address and goes
 * back to the browser window.
 */
#include "online/browsermenu.h"

#include "base/color.h"
#include "base/framestate.h"
#include "base/gamemodes.h"
#include "base/state.h"
#include "base/text.h"
#include "base/timer.h"
#include "core/conlog.h"
#include "core/lang.h"
#include "core/media.h"
#include "core/settings.h"
#include "core/settingsfiles.h"
#include "gui/maplist.h"
#include "gui/menu.h"
#include "gui/menuhelpers.h"
#include "gui/menuwindows.h"
#include "gui/msgbox.h"
#include "gui/window.h"
#include "net/connect.h"
#include "net/joinstate.h"
#include "net/lan.h"
#include "net/netloop.h"
#include "net/netstate.h"
#include "net/network.h"
#include "net/udpcon.h"
#include "online/irc.h"
#include "online/serverlist.h"
#include "online/vorx.h"
#include "platform/gfx.h"
#include "wire/messages.h"
#include "wire/packet.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace fw {

namespace {

// A widget that was not created is null and so may the focus be; without the first test the two
// would count as equal and the first absent button would take the click.
bool is(const std::shared_ptr<Tgui>& focus, const std::shared_ptr<Tgui>& widget) {
    return widget && focus == widget;
}

void closewin(const std::shared_ptr<Tgui_win>& win) {
    if (win) win->close(1);
}

void setactive(const std::shared_ptr<Tgui>& w, bool on) {
    if (w) w->active = on ? 1 : 0;
}

// A filter window that is already open is only raised, so choices made in it but not yet confirmed
// stay. When it opens, its controls are filled from the settings, which drops whatever a cancelled
// visit left in them.
void filterbutton() {
    if (!filterwin) return;
    if (filterwin->visible == 1) {
        filterwin->tofront();
        return;
    }
    if (serverlistwin) {
        filterwin->x = serverlistwin->x - 5;
        filterwin->y = serverlistwin->y + 70;
    }
    // The position in this array pairs a setting with its box: values[i] goes to filtercombos[i].
    // A new filter needs the same place here and in the names of filtervalue, or one filter's
    // choice would be saved under another's name.
    const int values[filtercombocount] = {cfg::filter_online, cfg::filter_nopw,    cfg::filter_novorx,
                                          cfg::filter_players, cfg::filter_bots,   cfg::filter_notfull,
                                          cfg::filter_fog,     cfg::filter_scripts, cfg::filter_mode};
    for (int i = 0; i < filtercombocount; ++i)
        if (filtercombos[size_t(i)]) filtercombos[size_t(i)]->setid(values[i]);
    if (filtername) filtername->txt = cfg::filter_name;
    if (filtermap) filtermap->txt = cfg::filter_map;
    filterwin->open(0, 0);
}

void connectbutton() {
    if (!connectwin) return;
    if (connectwin->visible == 1) {
        connectwin->tofront();
        return;
    }
    if (serverlistwin) {
        connectwin->x = serverlistwin->x + 300;
        connectwin->y = serverlistwin->y + 300;
    }
    // A new address each time: what was typed before would only be
    // appended to.
    if (connectaddress) connectaddress->txt.clear();
    connectwin->open(0, 0);
    // The event's kind and its widget are set as a pair; with no kind the address box is named
    // without passing for a clicked one.
    guievent = guiev_none;
    if (connectaddress) setguievent(connectaddress);
}

// Refreshes the shown tab, or stops its refresh. The online and LAN lists
// are emptied so that they are asked for anew; the favourites and recently
// joined servers are asked again, their first requests spread out by
// menu_svreqdelay.
void refreshbutton() {
    // A tab number outside 0 to 3 is moved to the nearest end, because it indexes the state,
    // countdown and list arrays below.
    const int t = serverlisttabs ? std::clamp(serverlisttabs->sel, 0, 3) : 0;
    const size_t i = size_t(t);
    // State 1 is a running refresh, so this press means stop. The countdown is left running on
    // purpose: refreshbrowser keeps the button inactive until it has run out, which limits how
    // soon the next refresh can start.
    if (serverlist.state[i] == 1) {
        serverlist.state[i] = 2;
        return;
    }
    serverlist.refresh[i] = 15;
    serverlist.state[i] = 1;
    std::vector<Tsvref>& list = serverlist.lists[i];
    if (t >= sl_favourites) {
        // The stamps start 3000 ms in the past and rise by the delay. With a delay of 50, the
        // first three servers get now-3000, now-2950 and now-2900, so they do not all fall due in
        // one frame. A null entry uses up no step.
        int32_t due = clockadd(clockms, -3000);
        for (const Tsvref& sv : list) {
            if (!sv) continue;
            sv->refresh();
            // Set after refresh(), so that this staggered stamp is the one that stands.
            sv->pingt = due;
            due = clockadd(due, cfg::menu_svreqdelay);
        }
    } else if (!list.empty()) {
        // The counters and countdowns below belong to the entries just dropped and go back to
        // their start with them. A list that is already empty skips all this.
        list.clear();
        if (t == sl_online) {
            vorxlistreceived = 0;
            vorxlistcountdown = 0;
            cachewait = -1;
        } else {
            lanfound = 0;
            lancountdown = 0;
        }
    }
    serverlist.update();
}

// An address of 0 means that no server is selected. The password is cleared so that one typed for
// an earlier server is not carried into this join.
void joinselected() {
    if (serverlist.sel_ip == 0) return;
    serverip = serverlist.sel_ip;
    serverport = serverlist.sel_port;
    joinpassword.clear();
    connect(0);
}

// A port text of the address box: decimal 1 to 65535, else 0.
int portof(const std::string& text) {
    // Five digits at most keep the value at or below 99999, far from overflowing an int. "65535"
    // passes, "65536" gets through the loop and is turned into 0 at the end, and "0" itself also
    // counts as no port.
    if (text.empty() || text.size() > 5) return 0;
    int value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return 0;
        value = value * 10 + (c - '0');
    }
    return value <= 65535 ? value : 0;
}

// Reads the address box's text ("host" with the default port, or
// "host:port") into the server's address. A text that names no server
// that a join may go to is refused with its reason, before anything is
// tried or remembered.
bool connectaddressok(const std::string& typed, std::string& why) {
    const std::string text = trim(typed);
    // Positions count from 1, and 0 means no colon. In "host:80" the colon is at 5, so the host is
    // the first 4 characters and the port starts at 6. ":80" leaves an empty host and is refused;
    // "host:" has an empty port text, which portof turns into 0, and is refused too.
    const int colon = instr(text, ":");
    const std::string host = trim(colon > 0 ? left(text, colon - 1) : text);
    if (host.empty()) {
        why = "Please enter the server's address as host or host:port.";
        return false;
    }
    if (colon > 0 && portof(trim(mid(text, colon + 1))) == 0) {
        // Built by appending to a string of its own and moved in: GCC's
        // optimiser took a copy into `why` or in front of the port's text
        // for one of an unbounded size and warned (-Wstringop-overflow).
        std::string message(1, '\'');
        // The typed text has no length limit here, so only its first 32 characters are quoted.
        message += left(mid(text, colon + 1), 32);
        message += "' is no port: a port is a number from 1 to 65535.";
        why = std::move(message);
        return false;
    }
    setserveraddress(text);
    // The address can be judged only after setserveraddress has written it to the globals. A
    // refused one is zeroed again, because a serverip other than 0 is taken elsewhere, as in
    // canceljoin, for a join with a server to talk to.
    if (!svlreachable(serverip, serverport)) {
        serverip = 0;
        serverport = 0;
        why = "The server '" + left(host, 64) + "' was not found.";
        return false;
    }
    return true;
}

// The address is checked before anything else changes, so a refusal leaves the favourites, the
// password and the join mode as they were.
void connectjoin() {
    std::string why;
    if (!connectaddressok(connectaddress ? connectaddress->txt : std::string(), why)) {
        conmsg(color_red + "Enter address: " + why);
        msgbox(langline(107), {color_red + why}, "", langline(lang_ok)); // 107 "Enter address"
        return;
    }
    // The favourite is saved before the connection is tried, so it is kept even when the join
    // fails.
    if (connectfavorite && connectfavorite->state == 1 && serverip != 0) {
        Tsv::add(serverip, serverport, serverlist.lists[sl_favourites], 1);
        serverlist.savefavs();
        serverlist.update();
    }
    joinpassword.clear();
    joinmode = 0;
    connect(0);
}

// The order matters: savefilters writes what the window's controls hold, loadfilters brings that
// into the settings, and only then can the list be filtered by them. Loading first would keep the
// old values in use.
void filterok() {
    savefilters();
    closewin(filterwin);
    loadfilters();
    serverlist.update();
}

// Answers the join dialog according to what it asked. Menu 1 wanted a password; menu 2 with error
// 11 offered a choice, where row 0 gives join mode 1, row 1 gives mode 2 and row 2 cancels. An
// accepted answer calls connect again with the address still in serverip and serverport; all other
// cases cancel.
void joinanswer() {
    if (joinstate.menu == 1) {
        joinpassword = joinpwinput ? joinpwinput->txt : std::string();
        connect(0);
    } else if (joinstate.menu == 2 && joinstate.error == 11 && joinchoice && joinchoice->sel != 2) {
        joinmode = joinchoice->sel == 0 ? 1 : 2;
        connect(0);
    } else {
        canceljoin();
    }
}

// ---- Server information ------------------------------------------------------

// The server information window for a browsed server: its address, and
// what the browser knows of it (its details once it answered a ping).
void showserverinfo(uint32_t ip, int port) {
    if (!serverinfowin || !serverinfotext) return;
    serverinfotext->clear();
    // Emptying the player list also restarts the requests for it, since refreshbrowser asks the
    // server at infoip and infoport only while this list has no lines.
    if (serverinfoplayers) serverinfoplayers->clear();
    infoip = ip;
    infoport = port;
    const auto line = [](int label, const std::string& value) {
        serverinfotext->addline(langtexts[label] + ": " + value);
    };
    const auto onoff = [](int flag) { return langtexts[flag == 1 ? 209 : 210]; };
    line(197, TNetwork::StringIP(ip));
    line(198, itos(port));
    // A server the browser does not know gets just the address and port lines. For a known one,
    // the name, map and player counts are shown at once, but the flags wait for a ping answer, as
    // they would otherwise read as statements the server never made.
    if (const Tsvref sv = serverlist.getserver(ip, port)) {
        line(199, sv->name);
        line(200, sv->map);
        // 163 "Bots"
        line(201, itos(sv->pl) + "/" + itos(sv->plmax) + " (" + itos(sv->bots) + " " + langtexts[163] + ")");
        if (sv->gotping == 1) {
            line(202, itos(sv->ping));
            line(203, langtexts[sv->pw == 1 ? 204 : 205]);
            line(206, langtexts[sv->user == 1 ? 28 : 207]);
            line(208, onoff(sv->fog));
            // Friendly fire under its own caption, and scripts with the
            // yes and no of the server tooltip.
            line(140, onoff(sv->ff));
            line(212, langtexts[sv->lua == 1 ? 230 : 213]);
            line(145, sv->gmode >= 1 && sv->gmode <= 4 ? gmshortname[sv->gmode] : std::string("???"));
        }
    }
    serverinfotext->update();
    if (serverinfowin->visible == 1)
        serverinfowin->tofront();
    else
        serverinfowin->open(0, 0);
}

// ---- The login box --------------------------------------------------------------

bool insidebox(int px, int py) {
    // Both edges are inside, which makes the box 151 pixels wide and 16 high.
    return px >= 16 && px <= 166 && py >= 163 && py <= 178;
}

} // namespace

// A closed browser window gets its filters and place before it opens, while an open one is just
// raised where it stands. The lists are reset before the favourites and recent servers are read,
// so that update works on what the two loads brought in. The version offer comes last, after the
// browser has been opened or raised.
void serverlistbutton() {
    Tgui_ml::Loadall();
    initudp(cfg::localport, udpportfor::client);
    if (serverlistwin) {
        if (serverlistwin->visible == 0) {
            loadfilters();
            serverlistwin->x = 10;
            serverlistwin->y = 10;
            serverlistwin->open(0, 0);
        } else {
            serverlistwin->tofront();
        }
    }
    serverlist.reset();
    serverlist.loadfavs();
    serverlist.loadrecent();
    serverlist.update();
    offerversion();
}

void offerversion() {
    if (vorxneedupdate == 1) showversion();
}

std::string irctooltip() {
    return langline(13, {ircchannel, ircserverhost}); // 13 "Talk with other players in $1 on $2"
}

// True means that the widget belongs here, not that something happened: a click on Join with no
// server selected is still answered with true, so the caller need not look for another owner.
bool browserclick(const std::shared_ptr<Tgui>& f) {
    if (is(f, serverlisttabs)) {
        // These two lists are read again at each click on their tab; the online and LAN lists keep
        // the entries they have.
        if (serverlisttabs->sel == sl_favourites) serverlist.loadfavs();
        if (serverlisttabs->sel == sl_recent) serverlist.loadrecent();
        serverlist.update();
    } else if (is(f, serverlistfilterbutton)) {
        filterbutton();
    } else if (is(f, serverlistconnectbutton)) {
        connectbutton();
    } else if (is(f, serverlistrefreshbutton)) {
        refreshbutton();
    } else if (is(f, serverlistjoinbutton)) {
        joinselected();
    } else if (is(f, connectcancelbutton)) {
        closewin(connectwin);
    } else if (is(f, connectjoinbutton)) {
        connectjoin();
    } else if (is(f, filtercancelbutton)) {
        closewin(filterwin);
    } else if (is(f, filterokbutton)) {
        filterok();
    } else if (is(f, serverinfookbutton)) {
        closewin(serverinfowin);
    } else if (is(f, joinok)) {
        joinanswer();
    } else if (is(f, joincancel)) {
        canceljoin();
    } else {
        return false;
    }
    return true;
}

bool browserchoice(const std::string& choice) {
    if (choice.empty()) return false;
    // Entries are recognised by their text in the current language, so if two had the same
    // translation, the one tested first would win. Inside this function the name hides the widget
    // test of the same name.
    const auto is = [&](int entry) { return !langtexts[entry].empty() && choice == langtexts[entry]; };
    const uint32_t ip = serverlist.sel_ip;
    const int port = serverlist.sel_port;
    if (is(106)) {
        if (ip == 0) return true;
        serverip = ip;
        serverport = port;
        joinpassword.clear();
        joinmode = 0;
        connect(0);
    } else if (is(195)) {
        if (!rconwin) return true;
        // The other fields are emptied along with the new address, so no password, command or
        // output of one server is left standing under another's address.
        if (rconaddress) rconaddress->txt = TNetwork::StringIP(ip) + ":" + itos(port);
        if (rconpassword) rconpassword->txt.clear();
        if (rconcommand) rconcommand->txt.clear();
        if (rconoutput) rconoutput->clear();
        if (rconwin->visible == 1)
            rconwin->tofront();
        else
            rconwin->open(0, 0);
    } else if (is(196)) {
        showserverinfo(ip, port);
    } else if (is(108)) {
        serverlist.addfav();
    } else if (is(214)) {
        serverlist.removefav();
    } else if (is(215)) {
        serverlist.copyaddress(0);
    } else if (is(216)) {
        serverlist.copyaddress(1);
    } else if (is(217)) {
        // 179 "Recent Servers", 180 "Do you want to clear the list of recently joi...", 28 "Yes"
        msgbox(langtexts[179], langtext(180), langtexts[28], langtexts[lang_no]);
    } else {
        return false;
    }
    return true;
}

// The empty list is saved as well, because a click on the recent tab reads the saved one again and
// would bring the old entries back.
void clearrecent() {
    serverlist.lists[sl_recent].clear();
    serverlist.saverecent();
    serverlist.update();
}

void loginstatusbox() {
    const float alpha = menufade - 1;
    // A window lying over the box keeps it from reacting to the mouse.
    const bool hovered = insidebox(mousex, mousey) && Tgui_win::covers(mousex, mousey) == 0;
    if (hovered) {
        std::string id;
        if (vorxuserid > 0) id.append("| ID #").append(itos(vorxuserid));
        requesttooltip(langline(185, {id})); // 185 "V.O.R.X. login status$1"
        if (mousedown[1]) {
            openhelpwindow(200, 10);
            showhelp("vorxloginstatus");
        }
    }
    const int h = hovered ? 1 : 0;
    // Under the mouse the dark colour channels rise from 0 to 200, which pales the colour: yellow
    // (255, 255, 0) while not logged in becomes (255, 255, 200), and green and red for states 1
    // and 2 change likewise.
    int r = 255, g = 255, b = 200 * h;
    std::string text;
    // Kept apart from alpha so that blinking can halve it for this text and image alone; the full
    // value is set again at the end for what is drawn next.
    float shown = alpha;
    switch (vorxstate) {
    case 0:
        if (!cfg::vorx_user.empty() && !cfg::vorx_pw.empty()) {
            if (vorxip == 0) {
                text = langtexts[186]; // 186 "Searching V.O.R.X..."
            } else {
                text = langtexts[187]; // 187 "Logging in..."
                if (caretblink == 1) shown = alpha / 2;
            }
        } else {
            text = "-";
        }
        break;
    case 1:
        r = 200 * h;
        b = 200 * h;
        text = vorxloggedinname;
        break;
    case 2:
        g = 200 * h;
        b = 200 * h;
        text = langtexts[188]; // 188 "Login failed!"
        if (caretblink == 1) shown = alpha / 2;
        break;
    default:
        break;
    }
    gfx::setblend(gfx::Blend::Alpha);
    gfx::setalpha(shown);
    gfx::setcolor(r, g, b);
    gfx::setfont(fontsmall);
    gfx::drawtext(text, 27, 160);
    if (guiserverimg) gfx::drawimage(guiserverimg, 16, 161, 0);
    gfx::setalpha(alpha);
}

void refreshbrowser() {
    if (serverlistwin && serverlistwin->visible == 1) {
        setactive(serverlistjoinbutton, serverlist.sel_ip != 0);
        setactive(serverlistfilterbutton, serverlisttabs && serverlisttabs->sel == 0);
        const int tab = serverlisttabs ? serverlisttabs->sel : 0;
        // The tab number indexes the arrays below, so one outside them leaves the button alone.
        if (serverlistrefreshbutton && tab >= 0 && tab < static_cast<int>(serverlist.state.size())) {
            const size_t t = static_cast<size_t>(tab);
            const int countdown = serverlist.refresh[t];
            if (serverlist.state[t] == 1) {
                serverlistrefreshbutton->title = langline(105); // 105 "Stop"
                serverlistrefreshbutton->active = 1;
                // The countdown reaching its end is what finishes a refresh. The title was already
                // set above, so the button still reads "Stop" in this frame and changes in the
                // next.
                if (countdown <= 0) serverlist.state[t] = 0;
            } else {
                serverlistrefreshbutton->title = langline(194); // 194 "Refresh"
                serverlistrefreshbutton->active = countdown <= 0 ? 1 : 0;
            }
            // The bar fills as the countdown falls: 15 gives 0, 3 gives 80, and at 0 it is empty
            // again. A countdown above 15 is treated as 15, which keeps the value from going
            // negative.
            serverlistrefreshbutton->progress =
                countdown <= 0 ? 0 : static_cast<int>(100.0 - std::min(15, countdown) / 15.0 * 100.0);
        }
    }
    if (joinwin && joinwin->visible == 1 && !joinstate.waitsonserver()) {
        // The join dialog waits for the user (a password, a choice, a look
        // at the error), not for the server. While the join waits on the
        // server, the server's silence is its end (net/netmenu.cpp).
        if (auto con = Tudp_con::Get(serverip, static_cast<uint16_t>(serverport), 0)) con->timeout = 0;
    }
    // The second tick holds this to one request a second rather than one a frame, and an infoip of
    // 0 means that no server has been looked at yet.
    if (serverinfowin && serverinfowin->visible == 1 && secondtick != 0 && serverinfoplayers &&
        serverinfoplayers->lines.empty() && infoip != 0) {
        if (auto con = Tudp_con::Get(infoip, static_cast<uint16_t>(infoport), 1)) {
            const udppacketptr p = con->Createpacket(0, 0);
            p->append(wire::write(wire::infoask{wire::info_playerdetails}));
        }
    }
}

void leaveonline() {
    vorxlogout();
    saveserverlist();
}

std::string filtervalue(const std::string& command) {
    // The names stand in the order of filtercombos, as the values in filterbutton do.
    static const char* const combos[filtercombocount] = {"filter_online", "filter_nopw",    "filter_novorx",
                                                         "filter_players", "filter_bots",   "filter_notfull",
                                                         "filter_fog",     "filter_scripts", "filter_mode"};
    for (int i = 0; i < filtercombocount; ++i) {
        if (command != combos[i]) continue;
        const auto& combo = filtercombos[size_t(i)];
        // A box that shows no choice leaves the setting as it is.
        const int id = combo ? combo->selid() : -1;
        // A box that is missing is treated like one without a choice: its id of -1 leads to
        // dialogvalue.
        return id < 0 ? dialogvalue(Dialogreader(), command) : itos(id);
    }
    if (command == "filter_name" && filtername) return filtername->txt;
    if (command == "filter_map" && filtermap) return filtermap->txt;
    return dialogvalue(Dialogreader(), command);
}

// The leave message has to go out before the address is cleared, because the connection is looked
// up by it. Once serverip is 0, a second call sends nothing. Without a join or browser window the
// swap is skipped, but the join data is cleared all the same.
void canceljoin() {
    if (serverip != 0) {
        if (const auto con = Tudp_con::Get(serverip, uint16_t(serverport), 0)) {
            const udppacketptr p = con->Createpacket(1, 0);
            p->append(wire::write(wire::leaveask{9}));
        }
    }
    serverip = 0;
    serverport = 0;
    servername.clear();
    joinpassword.clear();
    joinmode = 0;
    if (joinwin && serverlistwin) joinwin->swap(*serverlistwin);
    serverlist.reset();
}

} // namespace fw
