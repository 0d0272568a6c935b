// Server messages 234 to 253: script HUD texts, settings and map changes,
// forwarded console lines, pings and ping lists, join notices, the server
// browser's queries and leaving. (236, 241 and 242, remote control, are
// rcon.cpp's; 252, the join, is join.cpp's; 235, 238 and 240, script menus,
// names and chat, are the rules', rules/recvrules.cpp.)
//
// Every handler reads its fields from `udppacket` and tells its sender by
// `udppacketcon`: side, sender, length and flood guard first, in the order
// each message keeps, then the values. A value the message may not carry
// gives recv_content and applies nothing; a player id that is simply not
// listed (any more) skips the work. Event functions may free the sender or
// anyone else, so handlers hold ids across them, never records.
//
// The layouts are declared in wire/notices.h (237, 239, 243, 247, 248, 249,
// 250, 251, 253) and wire/scripts.h (234).
#include "net/recv.h"

#include "base/state.h"
#include "base/text.h"
#include "core/conlog.h"
#include "core/settings.h"
#include "core/settingstable.h"
#include "core/svsettings.h"
#include "game/hudtext.h"
#include "game/player.h"
#include "game/tween.h"
#include "net/connect.h"
#include "net/floodguard.h"
#include "net/leave.h"
#include "net/netstate.h"
#include "net/recvcheck.h"
#include "net/recvread.h"
#include "net/rulelinks.h"
#include "net/scriptlinks.h"
#include "net/server.h"
#include "net/udpcon.h"
#include "platform/sys.h"
#include "wire/ids.h"
#include "wire/messages.h"

#include <cstdint>
#include <string>

namespace fw {

namespace {

// Pings at or above this are no measurement (a clock from the future).
constexpr uint32_t pingceiling = 65500;
// High pings in a row that get a player kicked.
constexpr int highpingkick = 10;

// An answer to the sender of the packet being read, in an unreliable packet
// of its own that leaves at once.
void answernow(const std::string& message) {
    if (!udppacketcon) return;
    auto p = udppacketcon->Createpacket(0, 1);
    p->append(message);
    udppacketcon->sendnow(p);
}

// An answer appended to the sender's current packet, unreliable; frame end
// sends it.
void answerqueued(const std::string& message) {
    if (!udppacketcon) return;
    udppacketcon->Createpacket(0, 0)->append(message);
}

int playercount() {
    int n = 0;
    playerlist.each([&](Tpl&) { ++n; });
    return n;
}

// The host's bots among the players.
int botcount() {
    int n = 0;
    playerlist.each([&](Tpl& p) {
        if (p.bot == 1) ++n;
    });
    return n;
}

// The info answer of kinds 1 and 2: the flags, the name, the map, the
// players and, only for a game mode other than 0, the mode.
std::string infoanswer(int kind, int build) {
    const int mode = cfg::sv_gamemode[1];
    int flags = 0;
    if (!cfg::sv_password[1].empty()) flags |= wire::infoflag_password;
    if (cfg::sv_vorxonly[1] == 1) flags |= wire::infoflag_usersonly;
    if (cfg::sv_fow[1] == 1) flags |= wire::infoflag_fog;
    if (cfg::sv_friendlyfire[1] == 1) flags |= wire::infoflag_friendlyfire;
    if (build == wire::thisbuild) flags |= wire::infoflag_samebuild;
    if (mode != 0) flags |= wire::infoflag_gamemode;
    if (scriptlinks.scripted && scriptlinks.scripted() == 1) flags |= wire::infoflag_scripted;
    std::string m = wire::write(wire::info{kind});
    wire::write(m, wire::infoserver{flags, cfg::sv_name[1]});
    wire::write(m, wire::infomap{cfg::sv_map[1]});
    wire::write(m, wire::infoslots{playercount(), cfg::sv_maxplayers[1]});
    if (mode != 0) wire::write(m, wire::infomode{mode});
    wire::write(m, wire::infobots{botcount()});
    return m;
}

std::string playerlistanswer(bool detailed) {
    std::string m = wire::write(wire::info{detailed ? wire::info_playerdetails : wire::info_players});
    wire::write(m, wire::infocount{playercount()});
    playerlist.each([&](Tpl& p) {
        if (detailed)
            wire::write(m, wire::infoplayer{p.id, p.name, p.team, p.score, p.deaths});
        else
            wire::write(m, wire::infoname{p.name});
    });
    return m;
}

// The host's measurement of a joined player's ping from his echo; a ping
// above mp_pinglimit ten times over (bots excepted) gets him kicked.
void measureping(int id, int32_t sent) {
    Tpl* p = Tpl::get(id);
    if (p == nullptr) return;
    const uint32_t since = static_cast<uint32_t>(sys::millisecs()) - static_cast<uint32_t>(sent);
    // An echo from the future says nothing about the line.
    if (since >= pingceiling) return;
    p->ping = static_cast<int>(since);
    if (cfg::mp_pinglimit <= 0) return;
    if (p->ping <= cfg::mp_pinglimit) {
        if (p->net_highping > 0) p->net_highping -= 1;
        return;
    }
    p->net_highping += 1;
    if (p->net_highping < highpingkick || p->bot == 1) return;
    const std::string line = p->name + " has been kicked. Ping too high (" + itos(p->ping) + ").";
    if (rulelinks.serverchat) rulelinks.serverchat(line);
    if (Tpl::get(id) != nullptr) playerleave(id, wire::leave_highping, 1, "");
}

} // namespace

int recvhudtxt() {
    if (hosting == 1) return recv_side;
    if (!fromserver()) return recv_sender;
    wire::hudtxt m;
    if (!readin(m)) return recv_incomplete;
    if (m.slot < hudtextslots)
        hudtexts[static_cast<size_t>(m.slot)] = Thudtext{std::move(m.text), m.x, m.y, m.align, 1.0f};
    Ttween::freehudtext(m.slot);
    return recv_ok;
}

int recvchangesettings() {
    if (hosting == 1) return recv_side;
    if (!fromserver()) return recv_sender;
    // A channel byte alone is too short whatever its value.
    if (!needs(2)) return recv_incomplete;
    wire::changesettings m;
    if (!readin(m)) return recv_incomplete;
    if (!wire::valid(m)) return recv_content;
    if (textchannel(m.channel)) {
        wire::settingtext t;
        if (!readin(t)) return recv_incomplete;
        if (serversettingvalid(m.channel, 0, t.text) != 1) return recv_content;
        clientserversettings(m.channel, 0, t.text);
        return recv_ok;
    }
    wire::settingnumber n;
    if (!readin(n)) return recv_incomplete;
    // Out of the setting's range the value would index tables sized by it
    // (the game modes): the server may not send it.
    if (serversettingvalid(m.channel, n.value, "") != 1) return recv_content;
    clientserversettings(m.channel, n.value, "");
    return recv_ok;
}

int recvchangemap() {
    if (hosting == 1) {
        Tpl* sender = nullptr;
        wire::changemapask m;
        if (const int r = playerrequest(m, sender); r != recv_ok) return r;
        // Only the server starts a map change; a client only confirms one.
        if (!wire::valid(m)) return recv_content;
        if (!requestguard(sender, floodlimit(wire::msg::changemap))) return recv_ok;
        hostmapconfirmed(sender->id);
        return recv_ok;
    }
    wire::changemap m;
    if (const int r = serverword(m); r != recv_ok) return r;
    if (!wire::valid(m)) return recv_content;
    clientchangemap();
    return recv_ok;
}

int recvnetcon() {
    wire::netcon m;
    if (!readin(m)) return recv_incomplete;
    if (cfg::debug == 1) conshow(colorprefix(255, 0, 255) + "NETCON: " + m.text);
    return recv_ok;
}

int recvpinglist() {
    wire::pinglist m;
    if (const int r = serverword(m); r != recv_ok) return r;
    for (int i = 0; i < m.count; ++i) {
        // Entries read before a short one stay applied.
        wire::pingentry e;
        if (!readin(e)) return recv_incomplete;
        if (Tpl* p = wireplayer(e.player)) p->ping = e.ping;
    }
    return recv_ok;
}

int recvplayerjoins() {
    wire::playerjoins m;
    if (const int r = serverword(m); r != recv_ok) return r;
    // A new record takes an id that is free and that a player can have.
    if (!wire::valid(m) || Tpl::get(m.player) != nullptr) return recv_content;
    playernotice(m.player, m.name, m.logo);
    return recv_ok;
}

int recvping() {
    if (hosting == 1) {
        Tpl* sender = nullptr;
        wire::ping m;
        if (const int r = playerrequest(m, sender, floodlimit(wire::msg::ping));
            r != recv_ok || sender == nullptr)
            return r;
        measureping(sender->id, m.clock);
        return recv_ok;
    }
    wire::ping m;
    if (!readin(m)) return recv_incomplete;
    if (!fromserver()) return recv_sender;
    answernow(wire::write(m));
    return recv_ok;
}

int recvserverlistping() {
    if (hosting != 1) return recv_side;
    wire::serverlistping m;
    if (!readin(m)) return recv_incomplete;
    if (!addressguard(floodlimit(wire::msg::serverlistping))) return recv_ok;
    answernow(wire::write(m));
    return recv_ok;
}

int recvinfo() {
    if (hosting != 1) return recv_side;
    wire::infoask m;
    if (!readin(m)) return recv_incomplete;
    // A kind the server does not know ends the packet as an unknown
    // message would.
    if (!wire::valid(m)) return recv_unknown;
    const uint32_t ip = udppacketcon ? udppacketcon->ip : 0;
    switch (m.kind) {
    case wire::info_browser:
    case wire::info_lan: {
        // A question without the build is from no build of ours; a single
        // byte behind the kind is left for the next message.
        wire::infobuild b;
        if (!readin(b)) b.build = 0;
        if (!addressguard(floodlimit(wire::msg::info))) return recv_ok;
        if (Tnamedguard::guard(ip, burstlimit(wire::msg::info, floodpart::infoserver)) != 1) return recv_ok;
        answerqueued(infoanswer(m.kind, b.build));
        return recv_ok;
    }
    case wire::info_additional: {
        if (!addressguard(floodlimit(wire::msg::info))) return recv_ok;
        if (Tnamedguard::guard(ip, burstlimit(wire::msg::info, floodpart::infoadditional)) != 1)
            return recv_ok;
        answerqueued(wire::write(wire::info{wire::info_additional}));
        return recv_ok;
    }
    case wire::info_players:
    case wire::info_playerdetails: {
        const bool detailed = m.kind == wire::info_playerdetails;
        if (!addressguard(floodlimit(wire::msg::info, floodpart::infolist))) return recv_ok;
        constexpr Tfloodlimit players = burstlimit(wire::msg::info, floodpart::infoplayers);
        constexpr Tfloodlimit details = burstlimit(wire::msg::info, floodpart::infodetails);
        if (Tnamedguard::guard(ip, detailed ? details : players) != 1) return recv_ok;
        answerqueued(playerlistanswer(detailed));
        return recv_ok;
    }
    default:
        return recv_unknown;
    }
}

int recvleave() {
    // The fields are read before the sender is looked at: a leave that is
    // ignored must still be stepped over, or its reason byte would be read
    // as the next message.
    if (hosting == 1) {
        wire::leaveask m;
        if (!readin(m)) return recv_incomplete;
        int reason = m.reason;
        // The text is the sender's to leave out.
        wire::leavetext text;
        if (wire::leavecarriestext(reason) && needs(1) && !readin(text)) return recv_incomplete;
        Tpl* sender = joinedsender();
        if (sender == nullptr) return recv_ok;
        // Only the host's own player closes the server.
        if (reason == wire::leave_serverclosed) return recv_content;
        if (!playerguard(*sender, floodlimit(wire::msg::leave))) return recv_ok;
        // A client leaves of its own accord or because the server closed:
        // kicks, bans and reroutes are the host's to announce, never a
        // client's, so any other reason is a plain leave without a text.
        if (reason != wire::leave_quit && reason != wire::leave_afterserver) reason = wire::leave_quit;
        playerleave(sender->id, reason, 1, "");
        return recv_ok;
    }
    wire::leave m;
    if (!readin(m)) return recv_incomplete;
    wire::leavetext text;
    if (wire::leavecarriestext(m.reason) && needs(1) && !readin(text)) return recv_incomplete;
    if (!fromserver()) return recv_ok;
    if (!wire::valid(m)) return recv_content;
    playerleave(m.player, m.reason, 0, text.text);
    return recv_ok;
}

} // namespace fw
