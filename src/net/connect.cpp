// Joining a server, the join notices of message 248 and the way back to the
// menu after a game.
//
// The join request starts a new session with the server: the connection is
// reset to a session number taken from the clock, and the request's packet
// carries the session reset in front of message 252 step 0, so that the
// server numbers its packets anew too.
//
// Message 248 (host to client): byte player id, sstr name, sstr spray logo
// name.
#include "net/connect.h"

#include "base/color.h"
#include "base/framestate.h"
#include "base/state.h"
#include "base/text.h"
#include "core/conlog.h"
#include "core/lang.h"
#include "core/rcon.h"
#include "core/settings.h"
#include "game/hudqueue.h"
#include "game/player.h"
#include "net/hudlinks.h"
#include "net/joinstate.h"
#include "net/menulinks.h"
#include "net/netloop.h"
#include "net/netstate.h"
#include "net/network.h"
#include "net/onlinelinks.h"
#include "net/sendto.h"
#include "net/stats.h"
#include "net/transfer.h"
#include "net/udpcon.h"
#include "platform/gfx.h"
#include "platform/sys.h"
#include "wire/ids.h"
#include "wire/messages.h"
#include "wire/packet.h"
#include "world/freemap.h"

#include <algorithm>

namespace fw {

namespace {

// How long the fade back to the menu takes.
constexpr int leavefadems = 5000;

void sendjoinrequest() {
    auto con = Tudp_con::Get(serverip, static_cast<uint16_t>(serverport), 1);
    if (!con) return;
    int session = (sys::millisecs() / 100) & 0xFFFF;
    // A join within 100 ms of the last one (or of the program's start, when
    // the connection's session is still 0) would read as the same session:
    // the queues would stay and the server would not start afresh.
    if (session == con->sessionid) session = (session + 1) & 0xFFFF;
    con->reset(session, 1);
    const udppacketptr p = con->Createpacket(1, 1);
    p->wsys(udp_sessionreset, session);
    p->append(wire::write(wire::join{wire::joinstep_hello}));
}

// Every player is gone or on his way out: nobody is left to tell.
bool everyonegone() {
    bool gone = true;
    playerlist.each([&](Tpl& p) {
        if (p.con && p.net_leave != 1) gone = false;
    });
    return gone;
}

} // namespace

void connect(int delay) {
    lastserverip = serverip;
    lastserverport = serverport;
    lastjoinpassword = joinpassword;
    if (onlinelinks.recent) onlinelinks.recent(serverip, serverport);
    if (menulinks.closewindows) menulinks.closewindows();
    if (menulinks.joinwindow) menulinks.joinwindow();
    joinstate.reset();

    initudp(cfg::localport, udpportfor::client);

    rcon_password.clear();
    rconpwsent.clear();
    rconpwok = 0;
    if (onlinelinks.stopdownloads) onlinelinks.stopdownloads();
    transferlist.clear();

    if (delay != 0) {
        joinstate.menu = 5;
        joinstate.retrytimer.reset(delay);
        return;
    }

    if (udpstream) {
        if (TUDPStream* s = udpsocket()) s->Flush();
        if (onlinelinks.loginnow) onlinelinks.loginnow();
        sendjoinrequest();
    }

    const std::string address = TNetwork::StringIP(serverip) + ":" + itos(serverport);
    const int userid = onlinelinks.userid ? onlinelinks.userid() : 0;
    if (userid != 0)
        conmsg("Connecting to " + address + " (using V.O.R.X. ID #" + itos(userid) + ") ...");
    else
        conmsg("Connecting to " + address + "...");
}

void serverjoined() {
    hosting = 0;
    if (hudlinks.gamestart) hudlinks.gamestart();
    gamestate = gs_game;
    // The keys pressed in the menus and the join dialog (the digits of a typed
    // address) are not the game's: its first frame would read them as binds.
    flushinput(1);
    conmsg(colorprefix(255, 255, 255) + "----- Server joined -----");
}

int playernotice(int id, const std::string& name, const std::string& logo) {
    if (hosting == 1) {
        const std::string m = wire::write(wire::playerjoins{id, name, logo});
        std::vector<int> others;
        playerlist.each([&](Tpl& p) {
            if (p.con && p.net_mode == 1 && p.id != id) others.push_back(p.id);
        });
        for (int other : others) sendtoplayer(other, m, 1);
        if (Tpl* p = Tpl::get(id); p != nullptr && vorxconfirmedid(*p))
            p->userstats = Tstats_user::getstats(p->vorxid, p->name);
        return 1;
    }
    const std::string shown = Tpl::getname(name);
    if (shown.empty()) return 0;
    Tpl* p = Tpl::add(Tpl::add_givenid, id);
    if (p == nullptr) return 0;
    p->name = shown;
    hudaction(langline(400, {shown}), 255, 220, 0, -1); // 400 "$1 has joined the game"
    p->setspray(logo, 0, sprayfrom::peer);
    return 1;
}

int backtomenu() {
    localplayer = nullptr;
    if (menulinks.closewindows) menulinks.closewindows();
    const int left = gamestate != gs_menu ? 1 : 0;
    if (left == 1) {
        if (menulinks.menufade) menulinks.menufade();
        gamestate = gs_menu;
    }
    freemap();
    flushinput(1);
    return left;
}

void disconnect() {
    const int t = clocksub(clockms, leavetimer.time);
    if (gfx::graphicsopen()) {
        gfx::setrotation(0);
        gfx::setscale(1, 1);
        gfx::setblend(gfx::Blend::Alpha);
        gfx::setcolor(0, 0, 0);
        gfx::setalpha(std::min(static_cast<float>(t) / leavefadems, 1.0f));
        gfx::drawrect(0, 0, 640, 480);
        gfx::setalpha(1);
    }
    const bool due = t > leavefadems || (hosting == 1 && (onlinelinks.listed ? onlinelinks.listed() : 0) == 0 && everyonegone());
    if (!due) return;
    // Freeing the map ends the hosting too.
    const bool client = hosting == 0;
    backtomenu();
    conmsg(colorprefix(255, 255, 255) + "----- Disconnected -----");
    // 647 "Disconnected", 648 "The connection to the server has ended."
    if (client && menulinks.msgbox) menulinks.msgbox(langline(647), langtext(648), langline(lang_ok), "");
    if (onlinelinks.relogin) onlinelinks.relogin();
}

} // namespace fw
