#include "online/browseranswer.h"

#include "base/color.h"
#include "base/state.h"
#include "base/text.h"
#include "base/timer.h"
#include "gui/maplist.h"
#include "net/lan.h"
#include "net/recvcheck.h"
#include "net/recvread.h"
#include "net/udpcon.h"
#include "online/serverlist.h"
#include "wire/ids.h"
#include "wire/messages.h"

#include <algorithm>
#include <cstdint>
#include <string>

namespace fw {

namespace {

// What a reader tells the packet loop.
constexpr int goon = 0;
constexpr int dropanswer = 1;

// Every other entry of the same address in the four lists takes the
// entry's values, and the shown list is built again at the next draw.
void spreadentry(const Tsv& sv) {
    for (auto& list : serverlist.lists)
        for (const Tsvref& other : list)
            if (other && other.get() != &sv && other->ip == sv.ip && other->port == sv.port) Tsv::copy(sv, *other);
    serverlist.updatelater();
}

bool recently(int32_t asked) {
    const int32_t since = clocksub(clockms, asked);
    return since >= 0 && since <= svlanswerwindow;
}

// The entry that asked the sender for this kind of answer: the first of the
// four lists in order whose address and port are the sender's and that
// awaits it. Null when none does, so that nobody else fills an entry, and
// no answer that was not asked for (or came too late) is taken.
Tsvref askingentry(const Tudp_con& from, bool ping) {
    for (const auto& list : serverlist.lists)
        for (const Tsvref& sv : list) {
            if (!sv || sv->ip != from.ip || sv->port != static_cast<int>(from.port)) continue;
            if (ping ? sv->pingwait > 0 && recently(sv->pingasked)
                     : sv->inforeqs > 0 && sv->inforeqstate == 0 && recently(sv->infoasked))
                return sv;
        }
    return nullptr;
}

int selectedtabstate() {
    return serverlist.state[static_cast<size_t>(serverlist.currenttab())];
}

// 250: the stamp of our request.
int browserping(const Tudp_con& from) {
    wire::serverlistping m;
    if (!readin(m)) return dropanswer;
    const int32_t stamp = m.clock;
    const Tsvref sv = askingentry(from, true);
    if (!sv || selectedtabstate() == 2) return goon;
    // The stamp is a clock we sent within the answer window.
    const int32_t took = clocksub(clockms, stamp);
    if (took < 0 || took > svlanswerwindow) return goon;
    --sv->pingwait;
    sv->pings[1] = sv->pings[0];
    sv->pings[0] = took;
    int64_t sum = 0;
    int samples = 0;
    for (int s : sv->pings)
        if (s != 0) {
            sum += s;
            ++samples;
        }
    sv->ping = samples == 0 ? 0 : static_cast<int>(sum / samples);
    sv->pingblend = 255;
    sv->gotping = 1;
    spreadentry(*sv);
    return goon;
}

// A name or map from a server, as the browser keeps it: at most svlmaxtext
// characters, control characters out.
std::string servertext(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (out.size() >= svlmaxtext) break;
        if (static_cast<unsigned char>(c) >= 32) out.push_back(c);
    }
    return out;
}

// 1 when the flags hold `which`, else 0.
int hasflag(int flags, int which) {
    return (flags & which) != 0 ? 1 : 0;
}

// The parts of a server's information answer (kinds 1 and 2) after the
// kind byte, each after the first only while the answer goes on; false
// when fewer than five bytes follow the kind or a part is cut short.
bool readinfo(Tsv& sv, int tabstate) {
    if (!needs(5)) return false;
    wire::infoserver head;
    if (!readin(head)) return false;
    sv.pw = hasflag(head.flags, wire::infoflag_password);
    sv.user = hasflag(head.flags, wire::infoflag_usersonly);
    sv.fog = hasflag(head.flags, wire::infoflag_fog);
    sv.ff = hasflag(head.flags, wire::infoflag_friendlyfire);
    sv.version = hasflag(head.flags, wire::infoflag_samebuild);
    const bool modefollows = hasflag(head.flags, wire::infoflag_gamemode) == 1;
    sv.lua = hasflag(head.flags, wire::infoflag_scripted);
    sv.name = servertext(head.name);
    // Without the game mode's byte the server plays the standard mode.
    sv.gmode = 0;
    if (needs(1)) {
        wire::infomap map;
        if (!readin(map)) return false;
        sv.map = servertext(map.map);
        wire::infoslots slots;
        if (readin(slots)) {
            sv.pl = slots.players;
            sv.plmax = slots.most;
            wire::infomode mode;
            if (modefollows && readin(mode)) sv.gmode = mode.mode;
            wire::infobots bots;
            if (readin(bots)) sv.bots = std::min(bots.bots, sv.plmax);
        }
    }
    sv.inforeqstate = 1;
    sv.active = tabstate == 2 ? 0 : 1;
    if (sv.plmax > 32) {
        sv.plmax = 32;
        sv.active = 0;
    }
    sv.pl = std::min(sv.pl, sv.plmax);
    sv.bots = std::min(sv.bots, sv.plmax);
    sv.existingmap = !sv.map.empty() && islocalmap(sv.map) == 1 ? 1 : 0;
    return true;
}

// 251 kinds 1 and 2: a browsed server, or a LAN server answering the search.
int serverinfo(int kind, const Tudp_con& from) {
    Tsvref sv;
    if (kind == wire::info_browser) {
        sv = askingentry(from, false);
    } else if (lanpending() == 1) {
        auto& lan = serverlist.lists[sl_lan];
        const bool known = std::any_of(lan.begin(), lan.end(), [&](const Tsvref& e) {
            return e && e->ip == from.ip && e->port == from.port;
        });
        if (known || static_cast<int>(lan.size()) < lanmaxservers) {
            lanfound = 1;
            sv = Tsv::add(from.ip, from.port, lan, 1);
            sv->lan = 1;
        }
    }
    // Read in any case, so that what follows the answer is read as it
    // should; an entry takes the answer only when it arrived whole.
    Tsv read;
    if (sv) read = *sv;
    const int tabstate = serverlist.state[kind == wire::info_browser ? sl_online : sl_lan];
    if (!readinfo(read, tabstate)) return dropanswer;
    if (sv) {
        *sv = read;
        spreadentry(*sv);
    }
    return goon;
}

// 251 kinds 4 and 5: the player list of the server in the information window.
int infoplayers(int kind, const Tudp_con& from) {
    wire::infocount m;
    if (!readin(m)) return dropanswer;
    const int count = m.count;
    const bool shown = from.ip == infoip && static_cast<int>(from.port) == infoport;
    if (shown) {
        infolist.clear();
        if (count == 0) infolist.emplace_back("Server is empty!");
    }
    for (int i = 0; i < count; ++i) {
        if (kind == wire::info_players) {
            wire::infoname e;
            if (!readin(e)) return dropanswer;
            if (shown) infolist.push_back(e.name);
            continue;
        }
        wire::infoplayer e;
        if (!readin(e)) return dropanswer;
        if (!shown) continue;
        std::string line;
        if (e.team == 1)
            line = colorprefix(255, 25, 0);
        else if (e.team == 2 || e.team == 3)
            line = colorprefix(50, 150, 255);
        line.append("#");
        line.append(itos(e.player));
        line.append(" ");
        line.append(e.name);
        line.append(" (S: ");
        line.append(itos(e.score));
        line.append(" | D: ");
        line.append(itos(e.deaths));
        line.append(")");
        infolist.push_back(line);
    }
    return goon;
}

int browserinfo(const Tudp_con& from) {
    wire::info m;
    if (!readin(m)) return dropanswer;
    switch (m.kind) {
    case wire::info_browser:
    case wire::info_lan:
        return serverinfo(m.kind, from);
    case wire::info_additional:
        return goon;
    case wire::info_players:
    case wire::info_playerdetails:
        return infoplayers(m.kind, from);
    default:
        return dropanswer;
    }
}

} // namespace

int browseranswer(int id, const Tudp_con& from) {
    if (id == wire::id(wire::msg::serverlistping)) return browserping(from);
    if (id == wire::id(wire::msg::info)) return browserinfo(from);
    return dropanswer;
}

} // namespace fw
