#include "online/browseranswer.h"

#include "base/color.h"
#include "base/state.h"
#include "base/text.h"
#include "base/timer.h"
#include "gui/maplist.h"
#include "net/lan.h"
#include "net/recvcheck.h"
#include "net/udpcon.h"
#include "online/serverlist.h"

#include <algorithm>
#include <cstdint>
#include <string>

namespace fw {

namespace {

// What a reader tells the packet loop.
constexpr int goon = 0;
constexpr int dropanswer = 1;

Tudp_p& in() {
    return *udppacket;
}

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

// 250: int the stamp of our request.
int browserping(const Tudp_con& from) {
    if (!needs(4)) return dropanswer;
    const int32_t stamp = in().rint();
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

// The fields of a server's information answer (kinds 1 and 2) after the
// kind byte; false when they are cut short.
bool readinfo(Tsv& sv, int tabstate) {
    if (!needs(5)) return false;
    const int flags = in().rbyte();
    std::string text;
    if (!readtext(1, text)) return false;
    sv.pw = (flags & 1) != 0 ? 1 : 0;
    sv.user = (flags & 2) != 0 ? 1 : 0;
    sv.fog = (flags & 4) != 0 ? 1 : 0;
    sv.ff = (flags & 8) != 0 ? 1 : 0;
    sv.version = (flags & 16) != 0 ? 1 : 0;
    const bool modefollows = (flags & 32) != 0;
    sv.lua = (flags & 64) != 0 ? 1 : 0;
    sv.name = servertext(text);
    // Without the game mode's byte the server plays the standard mode.
    sv.gmode = 0;
    if (needs(1)) {
        if (!readtext(1, text)) return false;
        sv.map = servertext(text);
        if (needs(2)) {
            sv.pl = in().rbyte();
            sv.plmax = in().rbyte();
            if (modefollows && needs(1)) sv.gmode = in().rbyte();
            if (needs(1)) sv.bots = std::min(static_cast<int>(in().rbyte()), sv.plmax);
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
    if (kind == 1) {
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
    const int tabstate = serverlist.state[kind == 1 ? sl_online : sl_lan];
    if (!readinfo(read, tabstate)) return dropanswer;
    if (sv) {
        *sv = read;
        spreadentry(*sv);
    }
    return goon;
}

// 251 kinds 4 and 5: the player list of the server in the information window.
int infoplayers(int kind, const Tudp_con& from) {
    if (!needs(1)) return dropanswer;
    const int count = in().rbyte();
    const bool shown = from.ip == infoip && static_cast<int>(from.port) == infoport;
    if (shown) {
        infolist.clear();
        if (count == 0) infolist.emplace_back("Server is empty!");
    }
    for (int i = 0; i < count; ++i) {
        std::string playername;
        if (kind == 4) {
            if (!readtext(1, playername)) return dropanswer;
            if (shown) infolist.push_back(playername);
            continue;
        }
        if (!needs(11)) return dropanswer;
        const int id = in().rbyte();
        if (!readtext(1, playername) || !needs(9)) return dropanswer;
        const int team = in().rbyte();
        const int32_t score = in().rint();
        const int32_t deaths = in().rint();
        if (!shown) continue;
        std::string line;
        if (team == 1)
            line = colorprefix(255, 25, 0);
        else if (team == 2 || team == 3)
            line = colorprefix(50, 150, 255);
        line.append("#");
        line.append(itos(id));
        line.append(" ");
        line.append(playername);
        line.append(" (S: ");
        line.append(itos(score));
        line.append(" | D: ");
        line.append(itos(deaths));
        line.append(")");
        infolist.push_back(line);
    }
    return goon;
}

int browserinfo(const Tudp_con& from) {
    if (!needs(1)) return dropanswer;
    const int kind = in().rbyte();
    switch (kind) {
    case 1:
    case 2:
        return serverinfo(kind, from);
    case 3:
        return goon;
    case 4:
    case 5:
        return infoplayers(kind, from);
    default:
        return dropanswer;
    }
}

} // namespace

int browseranswer(int id, const Tudp_con& from) {
    if (id == 250) return browserping(from);
    if (id == 251) return browserinfo(from);
    return dropanswer;
}

} // namespace fw
