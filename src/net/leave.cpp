// A player leaving the game, whatever the cause: every removal of a player
// comes through `playerleave` with a reason code, and the code alone decides
// the notice every side shows and, on the removed client, the message box
// that says why.
//
// Message 253: from the host byte player id, byte reason and, for reasons of
// 16 and more, sstr text (the kick reason or the new address); from a client
// byte reason (and the text likewise).
//
// The hook and the drops run scripts that can free anything, this player
// included, so the record is looked up again after each of them.
#include "net/leave.h"

#include "base/color.h"
#include "base/state.h"
#include "core/conlog.h"
#include "core/hooks.h"
#include "core/lang.h"
#include "core/settings.h"
#include "game/dynobj.h"
#include "game/hudqueue.h"
#include "game/itemtable.h"
#include "game/player.h"
#include "game/projectiles.h"
#include "net/connect.h"
#include "net/hudlinks.h"
#include "net/menulinks.h"
#include "net/netstate.h"
#include "net/onlinelinks.h"
#include "net/rulelinks.h"
#include "net/sendto.h"
#include "net/transfer.h"
#include "net/udpcon.h"
#include "wire/messages.h"
#include "wire/packet.h"

#include <array>

namespace fw {

namespace {

// The connection of a leaving player idles at this count, so the packet
// loop drops it about four seconds later, after its last reliable messages.
constexpr int leavingidle = 27;

// What a reason shows: the action notice (0 none), an extra chat line, and
// the removed client's message box (title 0: none).
struct leaveview {
    int notice;
    int chattext;       // 0 none
    int chatfromplayer; // 1: the chat line is in the player's name, after a blank
    int chatr, chatg, chatb;
    int boxtitle, boxtext;
};

constexpr std::array<leaveview, 20> leaveviews = {{
    {649, 0, 0, 0, 0, 0, 0, 0},           // 0 left through menu or console
    {0, 0, 0, 0, 0, 0, 668, 669},         // 1 timed out
    {651, 0, 0, 0, 0, 0, 670, 671},       // 2 kicked
    {652, 653, 0, 255, 0, 0, 672, 673},   // 3 removed for bad data
    {647, 0, 0, 0, 0, 0, 0, 0},           // 4 the server closed
    {0, 0, 0, 0, 0, 0, 0, 0},             // 5 left because the server closed
    {654, 0, 0, 0, 0, 0, 674, 675},       // 6 banned
    {0, 0, 0, 0, 0, 0, 0, 0},             // 7 during the join
    {655, 0, 0, 0, 0, 0, 0, 0},           // 8 during the join, the map failed
    {0, 0, 0, 0, 0, 0, 0, 0},             // 9
    {656, 0, 0, 0, 0, 0, 676, 677},       // 10 ping too high
    {657, 0, 0, 0, 0, 0, 678, 679},       // 11 team kills
    {658, 0, 0, 0, 0, 0, 680, 681},       // 12 hostage kills
    {659, 660, 1, 0, 255, 150, 682, 683}, // 13 voted out
    {661, 0, 0, 0, 0, 0, 684, 685},       // 14 a reserved slot
    {662, 663, 0, 255, 0, 0, 686, 687},   // 15 speed check
    {664, 0, 0, 0, 0, 0, 670, 688},       // 16 kicked with a reason
    {665, 0, 0, 0, 0, 0, 228, 689},       // 17 sent to another server
    {666, 0, 0, 0, 0, 0, 690, 691},       // 18 idle
    {667, 0, 0, 0, 0, 0, 0, 0},           // 19 chat flood
}};

constexpr leaveview noview{};

const leaveview& viewof(int reason) {
    if (reason < 0 || reason >= int(leaveviews.size())) return noview;
    return leaveviews[size_t(reason)];
}

void shownotice(int id, const std::string& name, int reason, const std::string& text) {
    const leaveview& v = viewof(reason);
    if (v.notice != 0) {
        std::vector<std::string> params;
        if (reason != wire::leave_serverclosed) params.push_back(name);
        if (reason == wire::leave_kickreason || reason == wire::leave_reroute) params.push_back(text);
        hudaction(langline(v.notice, params), 255, 220, 0, -1);
    }
    if (v.chattext != 0) {
        if (v.chatfromplayer == 1) {
            // Appended rather than " " + text, which GCC 12 warns about
            // falsely once inlined.
            std::string line(" ");
            line.append(langline(v.chattext));
            hudchat(id, line, v.chatr, v.chatg, v.chatb, -1);
        } else {
            hudchat(0, langline(v.chattext), v.chatr, v.chatg, v.chatb, -1);
        }
    }
}

// The removed client's explanation; nothing for the reasons without a box.
void showbox(int reason, const std::string& name, const std::string& text) {
    const leaveview& v = viewof(reason);
    if (v.boxtitle == 0) return;
    std::vector<std::string> params;
    if (reason == wire::leave_ban)
        params = {name, colorprefix(255, 255, 0) + text};
    else if (reason == wire::leave_kickreason || reason == wire::leave_reroute)
        params = {text};
    const std::string button1 = langline(reason == wire::leave_reroute ? 692 : 30);
    const std::string button2 = reason == wire::leave_reroute ? langline(lang_cancel) : "";
    if (menulinks.msgbox) menulinks.msgbox(langline(v.boxtitle), langtext(v.boxtext, params), button1, button2);
}

std::string leavefromhost(int id, int reason, const std::string& text) {
    std::string m = wire::write(wire::leave{id, reason});
    if (wire::leavecarriestext(reason)) wire::write(m, wire::leavetext{text});
    return m;
}

std::string leavetohost(int reason, const std::string& text) {
    std::string m = wire::write(wire::leaveask{reason});
    if (wire::leavecarriestext(reason)) wire::write(m, wire::leavetext{text});
    return m;
}

// The host drops what the player carried for the others and takes his
// buildings and projectiles off the map; the host's own goods go quietly.
void dropbelongings(int id) {
    const bool own = localplayer != nullptr && localplayer->id == id;
    const uint8_t oldvolume = cfg::volume;
    if (own) cfg::volume = 0;
    if (rulelinks.dropcarried) rulelinks.dropcarried(id);
    if (own) cfg::volume = oldvolume;
    Tdo::killfromplayer(id, 1, 1);
    Tpro::killallofplayer(id);
}

// The local player was removed by the server: straight back to the menu,
// with the box that says why.
void removedlocally(int reason, const std::string& name, const std::string& text) {
    if (backtomenu() == 1) showbox(reason, name, text);
    conmsg(colorprefix(255, 255, 255) + "----- Disconnected -----");
    if (onlinelinks.relogin) onlinelinks.relogin();
}

} // namespace

void playerleave(int id, int reason, int fromnet, const std::string& text) {
    Tpl* p = Tpl::get(id);
    if (p == nullptr && reason != wire::leave_serverclosed) return;
    if (hosting == 1 && p != nullptr && p == localplayer && reason != wire::leave_serverclosed) return;
    const std::string name = p != nullptr ? p->name : "";
    const bool waslocal = p != nullptr && p == localplayer;
    const bool bot = p != nullptr && p->bot == 1;

    if (hosting == 1 || fromnet == 0) {
        if (reason == wire::leave_timeout && bot) return;
        shownotice(id, name, reason, text);
    }

    if (hosting == 1) {
        callhook("leave", {id, reason});
        sendtojoined(leavefromhost(id, reason, text), 1);
    }

    if (Tpl* q = Tpl::get(id); q != nullptr && q->con && q->con->timeout < leavingidle) {
        q->con->timeout = leavingidle;
        q->con->kill = leavingidle;
    }

    if (hosting == 1 && Tpl::get(id) != nullptr) dropbelongings(id);

    Tpl::free(id);
    Ttrans::free(id);

    if (hosting == 1 && reason != wire::leave_serverclosed && reason != wire::leave_afterserver && rulelinks.checkwin)
        rulelinks.checkwin();

    if (hosting == 0) {
        if (fromnet == 1) {
            sendtoserver(leavetohost(reason, text), 1);
        } else if (reason == wire::leave_serverclosed) {
            sendtoserver(leavetohost(wire::leave_afterserver, ""), 1);
            leavegame = 1;
            leavetimer.reset(0);
            if (hudlinks.menupage) hudlinks.menupage(3);
            if (localplayer != nullptr) localplayer->team = 0;
        }
        if (waslocal && fromnet == 0) removedlocally(reason, name, text);
    }
}

} // namespace fw
