#include "online/masterreply.h"

#include "base/color.h"
#include "base/reset.h"
#include "base/state.h"
#include "base/text.h"
#include "base/timer.h"
#include "core/conlog.h"
#include "core/lang.h"
#include "core/settings.h"
#include "game/player.h"
#include "gui/msgbox.h"
#include "net/recv.h"
#include "net/recvcheck.h"
#include "net/recvread.h"
#include "net/stats.h"
#include "net/udpcon.h"
#include "online/masterwire.h"
#include "online/vorx.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>

namespace fw {

namespace master = online::master;
using online::mastermsg;

namespace {

// A master-server reply shorter than its fields: the rest of the packet is dropped without a word.
constexpr int replyshort = -1;
// A reply handed to a reader that does not know where its message ends: the rest of the packet is its.
constexpr int replytaken = -2;
// The longest time a ping may take: a clock from the future or from before a wrap shows as 0 or this.
constexpr int32_t pingmax = 9999;

// What the master owes of each kind, by the id its answers are kept under:
// how many answers, and the clock at the last request.
struct Towed {
    int count;
    int32_t asked;
};
std::array<Towed, online::id(mastermsg::remove) + 1> masterowed;

void resetowed() {
    clearvalues(masterowed);
}
const resetat registeredowed(resetstage::console, resetowed);

// The kind an answer or a request is kept under; -1 for none kept.
int owedkind(int id) {
    switch (static_cast<mastermsg>(id)) {
    case mastermsg::ping:
    case mastermsg::login:
    case mastermsg::usercheck:
    case mastermsg::ipusers:
    case mastermsg::username:
    case mastermsg::state:
    case mastermsg::friends:
    case mastermsg::serverlist:
        return id;
    case mastermsg::entry:
    case mastermsg::update:
    case mastermsg::entryport:
    case mastermsg::updateport:
    case mastermsg::add:
    case mastermsg::addport:
        return online::id(mastermsg::update);
    case mastermsg::remove:
    case mastermsg::removeport:
        return online::id(mastermsg::remove);
    default:
        return -1;
    }
}

// Whether an answer of this id was asked for; taking it pays the request.
bool takeowed(int id) {
    const int kind = owedkind(id);
    if (kind < 0) return false;
    Towed& o = masterowed[size_t(kind)];
    if (o.count <= 0) return false;
    const int32_t since = clocksub(clockms, o.asked);
    if (since < 0 || since > masteranswerwait) {
        o.count = 0;
        return false;
    }
    --o.count;
    return true;
}

// Reads over a message without taking it: 0, or replyshort when it is cut short.
template <class M> int readover() {
    M m;
    return readin(m) ? 0 : replyshort;
}

// The answers to adding or updating the server's list entry.
void listentryanswer(int result) {
    if (result >= 1 && result <= 99) {
        if (result == 1)
            conmsg(vorxgreen + "V.O.R.X.: Server added to serverlist");
        else if (result == 2)
            conmsg(vorxgreen + "V.O.R.X.: Serverlist entry updated");
        else
            conmsg(vorxgreen + "V.O.R.X.: Serverlist entry added/updated (Code " + itos(result) + ")");
        serverlisted = 1;
        serverlistcountdown = 45;
        return;
    }
    switch (result) {
    case 0:
        conmsg(color_red + "V.O.R.X.: Can't add server to serverlist (general error)");
        break;
    case 100:
        conmsg(color_red + "V.O.R.X.: Can't add server to serverlist. List is full!");
        break;
    case 101:
        conmsg(color_red + "V.O.R.X.: Can't add server to serverlist. Too many servers with your IP!");
        break;
    case 102:
        conmsg(color_red + "V.O.R.X.: Can't add server to serverlist. IP is banned!");
        break;
    default:
        conmsg(vorxgreen + "V.O.R.X.: Can't add server to serverlist (Code " + itos(result) + ")");
        break;
    }
}

// The server's list entry is gone.
void removedfromlist() {
    if (serverlisted == 1) conmsg(vorxgreen + "V.O.R.X.: Server removed from serverlist");
    serverlisted = 0;
    serverlistcountdown = 30;
}

// The list-entry answers as the menu reads them: 27 and 28 are passed over,
// 29 takes only a removal, and any other id ends the packet, since its
// length is not known.
int menuentryanswer(int id) {
    master::entryresult m;
    if (id == online::id(mastermsg::entry) || id == online::id(mastermsg::update)) {
        readin(m);
        return 0;
    }
    if (id == online::id(mastermsg::remove)) {
        if (!readin(m)) return replyshort;
        if (m.result == 1) removedfromlist();
        return 0;
    }
    if (cfg::debug == 1)
        peermsg(Peerline::master, vorxgreen + "V.O.R.X.: Received unexpected masterserver message (" + itos(id) + ")");
    return replyshort;
}

// The addresses the login-failure box points to.
const char* const accountpage = "www.example.com/account";
const char* const recoverpage = "www.example.com/account/recover";


// An address shown as a link in a message box.
std::string linkline(const char* address) {
    std::string line(1, '\xBB');
    line.append(address);
    line.push_back('\xAB');
    return line;
}

// The menu tells a failed login in a message box as well.
void loginfailedbox(int result) {
    const std::string title = "V.O.R.X. Login failed";
    if (result == 0) {
        msgbox(title,
               {color_red + "V.O.R.X. Login failed!", color_red + "Wrong username or wrong password!", "",
                "Please check your account data at", linkline(accountpage), "", "Lost your data? Recover it at",
                linkline(recoverpage)},
               "", langline(lang_ok));
    } else if (result == -1) {
        msgbox(title,
               {color_red + "V.O.R.X. Login failed!", color_red + "Account has been permanently banned!", "",
                "Check the account state at", linkline(accountpage)},
               "", langline(lang_ok));
    }
}

void loginanswer(int result, int menu) {
    if (result > 0) {
        if (vorxstate == 0)
            conmsg(colorprefix(0, 255, 0) + "V.O.R.X.: Logged in as '" + oneline(cfg::vorx_user) + "' (ID " +
                   itos(result) + ")");
        vorxstate = 1;
        vorxcountdown = 60;
        vorxloggedinname = vorxloginname;
        vorxuserid = result;
        // A server started before the login came through: its own player
        // plays under the account from now on, as one started after it does.
        if (hosting == 1 && localplayer != nullptr && localplayer->vorxid == 0) {
            localplayer->vorxid = result;
            localplayer->userstats = Tstats_user::getstats(result, localplayer->name);
        }
        return;
    }
    if (vorxstate != 2) {
        if (result == 0)
            conmsg(color_red + "V.O.R.X.: Failed to login as '" + cfg::vorx_user +
                   "' (please check username and password!)");
        else if (result == -1)
            conmsg(color_red + "V.O.R.X.: Failed to login as '" + cfg::vorx_user +
                   "' (account is banned or inactive)");
        if (menu == 1) loginfailedbox(result);
    }
    vorxstate = 2;
    vorxcountdown = 60;
}

// An answer nobody asked for: read over to its end where its length is
// known (the packet's next message is then read as usual), else the rest of
// the packet goes with it; nothing changes and nothing is said.
int unasked(int id, int menu) {
    switch (static_cast<mastermsg>(id)) {
    case mastermsg::ping:
        return readover<master::ping>();
    case mastermsg::login:
        return readover<master::loginresult>();
    case mastermsg::usercheck:
        return readover<master::usercheck>();
    case mastermsg::username:
        return readover<master::usernamed>();
    case mastermsg::state: {
        master::playing m;
        if (!readin(m)) return replyshort;
        master::where at;
        if (m.flag != 0) readin(at);
        return 0;
    }
    case mastermsg::ipusers:
    case mastermsg::friends:
    case mastermsg::serverlist:
        return replytaken;
    default:
        break;
    }
    // The list entry's answers: the menu reads them as it always does, the
    // removal's result without taking it.
    if (menu == 1 && id != online::id(mastermsg::remove)) return menuentryanswer(id);
    return readover<master::entryresult>();
}

} // namespace

void masterasked(int id) {
    const int kind = owedkind(id);
    if (kind < 0) return;
    Towed& o = masterowed[size_t(kind)];
    // Requests older than the wait are owed nothing any more.
    const int32_t since = clocksub(clockms, o.asked);
    if (since < 0 || since > masteranswerwait) o.count = 0;
    o.count = std::min(o.count + 1, masterowedmax);
    o.asked = clockms;
}

// The game and the menu read the same replies; they differ in the words of
// the ping and state lines, in the menu's message box for a failed login,
// and in the list-entry answers, which only a hosting program asks for: the
// menu passes over 27 and 28 and takes only the removal of 29.
int masterreply(int id, int menu) {
    masterseen = 1;
    if (owedkind(id) >= 0 && !takeowed(id)) return unasked(id, menu);
    switch (static_cast<mastermsg>(id)) {
    case mastermsg::ping: { // the answer to our ping, carrying the clock it was sent at
        master::ping m;
        if (!readin(m)) return replyshort;
        const int32_t sent = m.sent;
        vorxcountdown = 60;
        const int32_t took = std::clamp(clocksub(clockms, sent), int32_t{0}, pingmax);
        std::string line = vorxgreen;
        line.append(menu == 1 ? "V.O.R.X.: Ping/State 'idle' (" : "V.O.R.X.: Ping/State 'playing' (");
        line.append(itos(took));
        line.append(" ms)");
        conmsg(line);
        return 0;
    }
    case mastermsg::login: {
        master::loginresult m;
        if (!readin(m)) return replyshort;
        loginanswer(m.result, menu);
        return 0;
    }
    case mastermsg::logout: { // the master server asks for a login again
        master::loggedout m;
        if (!readin(m)) return replyshort;
        // In any state: a failed login sends nothing more, and this is the
        // master's way to have it sent again without the user typing the
        // account anew.
        if (m.flag == 1) {
            vorxstate = 0;
            vorxcountdown = 10;
            vorxloggedinname.clear();
            vorxuserid = 0;
        }
        return 0;
    }
    case mastermsg::usercheck:
        return vorxrecvuser() ? 0 : replyshort;
    case mastermsg::ipusers:
        return vorxrecvipusers() ? 0 : replyshort;
    case mastermsg::username: {
        master::usernamed m;
        if (!readin(m)) return replyshort;
        const int32_t user = m.user;
        const std::string& name = m.name;
        if (name.empty())
            conmsg(vorxgreen + "V.O.R.X.: User #" + itos(user) + " does not exist!");
        else
            conmsg(vorxgreen + "V.O.R.X.: User #" + itos(user) + " has the name '" + oneline(name) + "'");
        return 0;
    }
    case mastermsg::state: {
        master::playing m;
        if (!readin(m)) return replyshort;
        const int playing = m.flag;
        // Where the user plays is passed over.
        master::where at;
        if (playing != 0) readin(at);
        vorxcountdown = 60;
        std::string line = vorxgreen;
        if (playing != 0)
            line.append("V.O.R.X.: Ping/State 'playing'");
        else
            line.append(menu == 1 ? "V.O.R.X.: Ping/State 'idle'" : "V.O.R.X.: Ping/State 'not playing'");
        conmsg(line);
        return 0;
    }
    case mastermsg::friends:
        return vorxrecvstate() ? 0 : replyshort;
    case mastermsg::holepunch:
        return vorxholepunch() ? 0 : replyshort;
    case mastermsg::serverlist:
        vorxrecvlist();
        return replytaken;
    default:
        break;
    }
    if (menu == 1) return menuentryanswer(id);
    master::entryresult m;
    switch (static_cast<mastermsg>(id)) {
    case mastermsg::entry:
    case mastermsg::update:
    case mastermsg::entryport:
    case mastermsg::updateport:
    case mastermsg::add:
    case mastermsg::addport:
        if (!readin(m)) return replyshort;
        listentryanswer(m.result);
        return 0;
    case mastermsg::remove:
    case mastermsg::removeport: {
        if (!readin(m)) return replyshort;
        const int result = m.result;
        if (result == 1)
            removedfromlist();
        else if (serverlisted == 1)
            conmsg(vorxgreen + "V.O.R.X.: Can't remove server from serverlist (Code " + itos(result) + ")");
        return 0;
    }
    default:
        return recv_unknown;
    }
}

} // namespace fw
