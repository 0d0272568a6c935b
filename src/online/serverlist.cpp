// The server browser's entries, its shown list (filters and sorting), its
// requests to the servers and the master, and its reset. The drawing is in
// online/serverlistdraw.cpp, the files in online/serverlistfiles.cpp.
#include "online/serverlist.h"

#include "base/color.h"
#include "base/framestate.h"
#include "base/reset.h"
#include "base/state.h"
#include "base/text.h"
#include "base/timer.h"
#include "core/conlog.h"
#include "core/lang.h"
#include "core/settings.h"
#include "gui/maplist.h"
#include "gui/menuwindows.h"
#include "gui/widgets.h"
#include "net/lan.h"
#include "net/network.h"
#include "net/udpcon.h"
#include "online/masterreply.h"
#include "online/masterwire.h"
#include "online/vorx.h"
#include "platform/sys.h"
#include "wire/ids.h"
#include "wire/messages.h"
#include "wire/packet.h"

#include <algorithm>
#include <utility>

namespace fw {

Tgui_sl serverlist;
uint32_t infoip;
int infoport;
std::vector<std::string> infolist;
int cachewait;

namespace {

constexpr int requestgap = 3000;  // ms between an entry's requests
constexpr int maxpings = 3;       // pings an entry sends
constexpr int maxinforeqs = 5;    // information requests an entry sends
constexpr int resetgap = 10000;   // ms between two resets

int entries(const std::vector<Tsvref>& list) {
    return static_cast<int>(list.size());
}

} // namespace

// ---- Entries ------------------------------------------------------------------------

bool svlreachable(uint32_t ip, int port) {
    // 224.0.0.0 and above: multicast, the reserved block and the broadcast
    // address; every client asking one of them would flood a network.
    return ip != 0 && ip < 0xE0000000u && port > 0 && port <= 0xFFFF;
}

namespace {

// A new entry of `list`, at its end (append 1) or front; its first
// requests come one menu_svreqdelay after those of the entry before it.
Tsvref newentry(uint32_t ip, int port, std::vector<Tsvref>& list, int append) {
    auto sv = std::make_shared<Tsv>();
    sv->ip = ip;
    sv->port = port;
    if (append == 1)
        list.push_back(sv);
    else
        list.insert(list.begin(), sv);
    const int64_t delay = int64_t(entries(list)) * cfg::menu_svreqdelay - requestgap;
    sv->pingt = clockadd(clockms, static_cast<int32_t>(std::clamp<int64_t>(delay, INT32_MIN / 2, INT32_MAX / 2)));
    return sv;
}

} // namespace

Tsvref Tsv::add(uint32_t ip, int port, std::vector<Tsvref>& list, int append) {
    for (const Tsvref& sv : list)
        if (sv && sv->ip == ip && sv->port == port) return sv;
    return newentry(ip, port, list, append);
}

std::string svlcount(size_t count) {
    std::string text(1, '(');
    return text.append(itos(int64_t(count))).append(")");
}

uint64_t svlkey(uint32_t ip, int port) {
    return uint64_t(ip) << 32 | uint32_t(port);
}

Tsvref svlappend(uint32_t ip, int port, std::vector<Tsvref>& list, std::unordered_set<uint64_t>& known) {
    if (known.empty())
        for (const Tsvref& sv : list)
            if (sv) known.insert(svlkey(sv->ip, sv->port));
    if (!known.insert(svlkey(ip, port)).second) return nullptr;
    return newentry(ip, port, list, 1);
}

void Tsv::refresh() {
    active = 0;
    inforeqstate = 0;
    inforeqs = 0;
    pingc = maxpings - 1;
    pingt = clockadd(clockms, -requestgap);
    existingmap = !map.empty() && islocalmap(map) == 1 ? 1 : 0;
}

void Tsv::copy(const Tsv& from, Tsv& to) {
    to.active = from.active;
    to.pw = from.pw;
    to.user = from.user;
    to.fog = from.fog;
    to.name = from.name;
    to.map = from.map;
    to.pl = from.pl;
    to.plmax = from.plmax;
    to.existingmap = from.existingmap;
    to.ff = from.ff;
    to.version = from.version;
    to.gmode = from.gmode;
    to.ping = from.ping;
    to.gotping = from.gotping;
    to.pingc = 100;
}

Tsvref Tgui_sl::getserver(uint32_t ip, int port) const {
    for (size_t l = 0; l < 3; ++l)
        for (const Tsvref& sv : lists[l])
            if (sv && sv->ip == ip && sv->port == port) return sv;
    return nullptr;
}

int Tgui_sl::isfavorite(uint32_t ip, int port) const {
    for (const Tsvref& sv : lists[sl_favourites])
        if (sv && sv->ip == ip && (sv->port & 0xFFFF) == (port & 0xFFFF)) return 1;
    return 0;
}

int Tgui_sl::currenttab() const {
    return serverlisttabs ? std::clamp(serverlisttabs->sel, 0, 3) : 0;
}

int Tgui_sl::overr(int ox, int oy, int ow, int oh) const {
    return guitop == 1 && mousex >= ox && mousex <= ox + ow && mousey >= oy && mousey <= oy + oh ? 1 : 0;
}

// ---- Filters and sorting ----------------------------------------------------------

namespace {

// "[" + the text + "]" in lower case holds the filter in lower case, so
// that brackets in the filter anchor it at the start or the end.
bool textfilter(const std::string& filter, const std::string& text) {
    if (filter.empty()) return true;
    return instr(lower("[" + text + "]"), lower(filter)) > 0;
}

// What the sort compares of an entry, copied out once so that the sorts
// walk one small array; a name or map in lower case, since comparing
// those byte by byte is the case-insensitive order of `textbefore`.
struct Slkey {
    int gotping, ping, pl, plmax;
    int64_t value; // the second pass's key, larger first (modes 0 to 2, 5 and 7)
    std::string text; // the lowered name or map (modes 3 and 4)
};

// Whether `a` is taken before `b` under a sort mode's comparison ("best").
// Every mode but the first pass of the player sort compares by a key, so
// these are strict weak orders and a stable sort takes them exactly as the
// repeated selection of the first best entry would.
bool pingbetter(const Slkey& a, const Slkey& b) {
    return a.gotping == 1 && (a.ping < b.ping || b.gotping != 1);
}

bool modebetter(int sort, const Slkey& a, const Slkey& b) {
    switch (sort) {
    case sls_name:
    case sls_map:
        return a.text < b.text;
    case sls_ping:
        return pingbetter(a, b);
    default:
        return a.value > b.value;
    }
}

Slkey sortkey(const Tsv& sv, int sort) {
    Slkey k{sv.gotping, sv.ping, sv.pl, sv.plmax, 0, {}};
    switch (sort) {
    case sls_pw:
        k.value = sv.pw;
        break;
    case sls_user:
        k.value = sv.user;
        break;
    case sls_fog:
        k.value = sv.fog;
        break;
    case sls_name:
        k.text = lower(sv.name);
        break;
    case sls_map:
        k.text = lower(sv.map);
        break;
    case sls_players:
        k.value = int64_t(sv.pl) * 1000000 - sv.ping;
        break;
    case sls_mode:
        k.value = sv.gmode;
        break;
    default:
        break;
    }
    return k;
}

// The first pass of the player sort: a later entry replaces the best when
// it answered a ping and either has more players than the best while it is
// not full, or the best has not answered. That is no order (a full server
// is neither better nor worse than two others that are ordered), so the
// selection is played out: the answered entries in turn, then the others in
// their order. Among the answered, the earliest left is taken unless a
// later one that is not full has more players; then the first of those with
// the most players.
std::vector<uint32_t> playerpass(const std::vector<Slkey>& keys) {
    std::vector<uint32_t> out, answered, open;
    out.reserve(keys.size());
    for (uint32_t i = 0; i < keys.size(); ++i)
        if (keys[i].gotping == 1) {
            answered.push_back(i);
            if (keys[i].pl < keys[i].plmax) open.push_back(i);
        }
    // Not full and answered, by most players, then earliest; taken ones are
    // passed over as the walk reaches them.
    std::stable_sort(open.begin(), open.end(), [&keys](uint32_t a, uint32_t b) { return keys[a].pl > keys[b].pl; });
    std::vector<char> taken(keys.size(), 0);
    size_t head = 0, top = 0;
    for (size_t n = 0; n < answered.size(); ++n) {
        while (taken[answered[head]] != 0) ++head;
        while (top < open.size() && taken[open[top]] != 0) ++top;
        const uint32_t first = answered[head];
        const uint32_t pick = top < open.size() && keys[open[top]].pl > keys[first].pl ? open[top] : first;
        taken[pick] = 1;
        out.push_back(pick);
    }
    for (uint32_t i = 0; i < keys.size(); ++i)
        if (keys[i].gotping != 1) out.push_back(i);
    return out;
}

} // namespace

bool svlpasses(const Tsv& sv) {
    const auto flag = [](int setting, int value) {
        if (setting == 1) return value != 0;
        if (setting == 2) return value != 1;
        return true;
    };
    if (cfg::filter_online == 1 && !(sv.active == 1 && sv.version != 0)) return false;
    if (cfg::filter_online == 2 && sv.active != 0) return false;
    if (!flag(cfg::filter_nopw, sv.pw) || !flag(cfg::filter_novorx, sv.user) || !flag(cfg::filter_fog, sv.fog) ||
        !flag(cfg::filter_scripts, sv.lua))
        return false;
    static const int atleast[] = {2, 5, 10, 15, 20, 25, 30};
    if (cfg::filter_players == 1 && sv.pl != 0) return false;
    if (cfg::filter_players == 2 && sv.pl < 1) return false;
    if (cfg::filter_players >= 3 && cfg::filter_players <= 9 && sv.pl < atleast[cfg::filter_players - 3]) return false;
    if (cfg::filter_bots == 1 && sv.bots < 1) return false;
    if (cfg::filter_bots == 2 && sv.bots != 0) return false;
    if (cfg::filter_bots == 3 && !(sv.pl > sv.bots)) return false;
    if (cfg::filter_notfull == 1 && sv.pl < sv.plmax) return false;
    if (cfg::filter_notfull == 2 && sv.pl == sv.plmax) return false;
    if (cfg::filter_mode > 0 && sv.gmode != cfg::filter_mode - 1) return false;
    return textfilter(cfg::filter_name, sv.name) && textfilter(cfg::filter_map, sv.map);
}

std::vector<Tsvref> svlsorted(const std::vector<Tsvref>& from, int sort, int sortdir) {
    std::vector<Slkey> keys;
    keys.reserve(from.size());
    for (const Tsvref& sv : from) keys.push_back(sortkey(*sv, sort));
    // First pass: players for the ping sort, else the ping; it decides the
    // order among entries the second pass holds equal.
    std::vector<uint32_t> work;
    if (sort == sls_ping) {
        work = playerpass(keys);
    } else {
        work.resize(from.size());
        for (uint32_t i = 0; i < work.size(); ++i) work[i] = i;
        std::stable_sort(work.begin(), work.end(),
                         [&keys](uint32_t a, uint32_t b) { return pingbetter(keys[a], keys[b]); });
    }
    // Each pass puts the best at the end (direction 0) or at the front (1).
    if (sortdir == 1) std::reverse(work.begin(), work.end());
    std::stable_sort(work.begin(), work.end(),
                     [sort, &keys](uint32_t a, uint32_t b) { return modebetter(sort, keys[a], keys[b]); });
    if (sortdir == 1) std::reverse(work.begin(), work.end());
    std::vector<Tsvref> shown;
    shown.reserve(work.size());
    for (uint32_t i : work) shown.push_back(from[i]);
    return shown;
}

void Tgui_sl::update() {
    updatepending = 0;
    if (serverlisttabs)
        for (size_t i = 0; i < 4 && i < serverlisttabs->tab.size(); ++i)
            serverlisttabs->tab[i] = langline(100 + int(i), {svlcount(lists[i].size())});
    list.clear();
    cpls = cbots = csvs = dpls = dbots = dsvs = 0;
    const int tab = currenttab();
    std::vector<Tsvref> work;
    for (const Tsvref& sv : lists[size_t(tab)]) {
        if (!sv) continue;
        cpls += sv->pl;
        cbots += sv->bots;
        csvs += 1;
        if (tab == sl_online && !svlpasses(*sv)) continue;
        work.push_back(sv);
        dpls += sv->pl;
        dbots += sv->bots;
        dsvs += 1;
    }
    list = svlsorted(work, std::clamp(sort, 0, 7), sortdir == 1 ? 1 : 0);
    if (vscr) vscr->maxscr = entries(list);
}

// ---- Requests ----------------------------------------------------------------------

void svlrequests(std::vector<Tsvref>& list) {
    if (!udpstream) return;
    for (const Tsvref& sv : list) {
        if (!sv) continue;
        if (clocksub(clockms, sv->pingt) > requestgap) {
            sv->pingt = clockms;
            const bool ping = sv->pingc < maxpings;
            const bool info = sv->inforeqstate == 0 && sv->inforeqs < maxinforeqs;
            if (ping || info) {
                const auto con = Tudp_con::Get(sv->ip, static_cast<uint16_t>(sv->port), 1);
                if (con && ping) {
                    ++sv->pingc;
                    const udppacketptr p = con->Createpacket(0, 1);
                    p->append(wire::write(wire::serverlistping{clockms}));
                    con->sendnow(p);
                    sv->pingwait = std::min(sv->pingwait + 1, maxpings);
                    sv->pingasked = clockms;
                }
                if (con && info) {
                    ++sv->inforeqs;
                    const int session = (sys::millisecs() / 100) & 0xFFFF;
                    con->reset(session, 1);
                    const udppacketptr p = con->Createpacket(0, 0);
                    p->wsys(udp_sessionreset, session);
                    p->append(wire::write(wire::infoask{wire::info_browser}));
                    p->append(wire::write(wire::infobuild{wire::thisbuild}));
                    sv->infoasked = clockms;
                }
            }
        }
        if (sv->pingblend > 0) sv->pingblend = std::max(0, sv->pingblend - static_cast<int>(5 * frametime));
    }
}

void vorxrequestlist() {
    if (secondtick == 0 || vorxlistreceived != 0) return;
    --vorxlistcountdown;
    if (vorxlistcountdown > 0) return;
    vorxlistcountdown = 5;
    if (!udpstream) return;
    const auto con = vorxconnection();
    if (!con) return;
    if (cfg::debug == 1) conmsg(colorprefix(0, 125, 0) + "V.O.R.X.: Requesting serverlist...");
    const udppacketptr p = con->Createpacket(0, 0);
    p->append(wire::write(online::master::ask<online::mastermsg::serverlist>{}));
    masterasked(online::id(online::mastermsg::serverlist));
}

// ---- Reset and the clipboard ------------------------------------------------------

void Tgui_sl::reset() {
    if (resetdone == 1 && clocksub(clockms, lastreset) < resetgap) return;
    resetdone = 1;
    lastreset = clockms;
    vorxlistreceived = 0;
    vorxlistcountdown = 0;
    lanfound = 0;
    lancountdown = 0;
    lists[sl_online].clear();
    lists[sl_lan].clear();
    for (size_t l : {size_t(sl_favourites), size_t(sl_recent)})
        for (const Tsvref& sv : lists[l])
            if (sv) sv->refresh();
    for (size_t t = 0; t < 3; ++t) {
        refresh[t] = 10;
        state[t] = 1;
    }
    update();
    cachewait = -1;
}

void Tgui_sl::copyaddress(int withname) {
    const Tsvref sv = getserver(sel_ip, sel_port);
    if (!sv) return;
    std::string text;
    if (withname == 1) {
        text = sv->name.empty() ? "FWND " + langtexts[281] : sv->name; // 281 "Server"
        text.append(" ");
    }
    text.append(TNetwork::StringIP(sv->ip)).append(":").append(itos(sv->port));
    sys::setclipboard(text);
}

void resetserverlist() {
    // The browser is a program global, which cannot be assigned anew: its
    // fields go back one by one, and it leaves the window it was in.
    clearvalues(serverlist.lists, serverlist.list, serverlist.state, serverlist.refresh, serverlist.sel_ip,
                serverlist.sel_port, serverlist.vscr, serverlist.cpls, serverlist.cbots, serverlist.csvs,
                serverlist.dpls, serverlist.dbots, serverlist.dsvs, serverlist.sortdir, serverlist.loading_rot,
                serverlist.lastreset, serverlist.resetdone, serverlist.updatepending);
    serverlist.sort = sls_ping;
    serverlist.typ = gui_sl;
    serverlist.parent = nullptr;
    serverlist.childs.clear();
    serverlist.visible = serverlist.active = 0;
    clearvalues(serverlist.x, serverlist.y, serverlist.w, serverlist.h, serverlist.title, serverlist.overblend);
    clearvalues(infoip, infoport, infolist, cachewait);
}
const resetat registeredserverlist(resetstage::console, resetserverlist);

} // namespace fw
