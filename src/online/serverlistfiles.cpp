// The server browser's lists that outlive the program: the favourites
// ("sys/favorites.lst"), the recently joined servers
// ("sys/recentlyjoined.lst") and the last online list (the settings
// folder's "core/svl.cache").
//
// The two lists are text: two comment lines, then one "a.b.c.d:port" line
// per server. The cache is a comment line and then one 6-byte record per
// server (address and port, little-endian). Every file is written whole to a
// temporary file and renamed, so a failed write keeps the old one; the
// readers take any bytes, skip what they cannot read and keep at most the
// lists' bounds.
#include "online/serverlist.h"

#include "base/color.h"
#include "base/state.h"
#include "base/text.h"
#include "core/conlog.h"
#include "core/lang.h"
#include "core/settingsfiles.h"
#include "gui/menuwindows.h"
#include "gui/widgets.h"
#include "gui/window.h"
#include "net/network.h"
#include "online/vorx.h"
#include "platform/files.h"
#include "platform/sys.h"

#include <algorithm>
#include <unordered_set>

namespace fw {

namespace {

const char* const favouritesfile = "sys/favorites.lst";
const char* const recentfile = "sys/recentlyjoined.lst";
// A list file or cache larger than this is none of ours.
constexpr size_t svlmaxfilesize = size_t(1) << 20;

std::string cachefile() {
    return sysfolder + "/core/svl.cache";
}

// The servers of a list file, in file order: lines "address:port", the
// address dotted; empty lines, "//" lines, lines without ":" and lines
// whose address or port is none are skipped. False when the file cannot
// be read.
bool readlistfile(const std::string& path, std::vector<std::pair<uint32_t, int>>& out, size_t most) {
    std::string data;
    if (!files::readfile(path, data, svlmaxfilesize)) return false;
    size_t pos = 0;
    while (pos < data.size() && out.size() < most) {
        const std::string line = files::nextline(data, pos);
        if (line.empty() || left(line, 2) == "//") continue;
        const size_t colon = line.find(':');
        if (colon == std::string::npos) continue;
        const std::string address = trim(line.substr(0, colon));
        const std::string porttext = trim(line.substr(colon + 1));
        const uint32_t ip = TNetwork::IntIP(address);
        // IntIP gives all bits set for text that is no address.
        if (ip == 0xFFFFFFFFu && address != "255.255.255.255") continue;
        const int port = toint(porttext);
        if (port < 0 || port > 0xFFFF) continue;
        out.emplace_back(ip, port);
    }
    return true;
}

void writelistfile(const std::string& path, const char* title, const std::vector<Tsvref>& list) {
    files::LineWriter out;
    if (!out.open(path)) return;
    out.writeline(title);
    out.writeline(generatedline());
    for (const Tsvref& sv : list)
        if (sv) out.writeline(TNetwork::StringIP(sv->ip) + ":" + itos(sv->port));
    out.close();
}

void settabcaption(int tab, size_t count) {
    if (serverlisttabs && size_t(tab) < serverlisttabs->tab.size())
        serverlisttabs->tab[size_t(tab)] = langline(100 + tab, {svlcount(count)});
}

bool sameaddress(const Tsvref& sv, uint32_t ip, int port) {
    return sv && sv->ip == ip && sv->port == port;
}

} // namespace

// ---- Favourites ---------------------------------------------------------------------

void Tgui_sl::addfav() {
    const Tsvref sv = getserver(sel_ip, sel_port);
    if (!sv) return;
    auto& favs = lists[sl_favourites];
    for (const Tsvref& f : favs)
        if (sameaddress(f, sv->ip, sv->port)) return;
    favs.push_back(sv);
    savefavs();
    settabcaption(sl_favourites, favs.size());
}

void Tgui_sl::removefav() {
    auto& favs = lists[sl_favourites];
    const uint32_t ip = sel_ip;
    const int port = sel_port;
    favs.erase(std::remove_if(favs.begin(), favs.end(), [&](const Tsvref& f) { return sameaddress(f, ip, port); }),
               favs.end());
    update();
    savefavs();
}

void Tgui_sl::savefavs() {
    writelistfile(favouritesfile, "// Ferrowind Favorites List", lists[sl_favourites]);
}

void Tgui_sl::loadfavs() {
    std::vector<std::pair<uint32_t, int>> servers;
    if (!readlistfile(favouritesfile, servers, svlmaxfavourites)) return;
    auto& favs = lists[sl_favourites];
    for (const auto& server : servers) {
        const uint32_t ip = server.first;
        const int port = server.second;
        const bool known = std::any_of(favs.begin(), favs.end(), [&](const Tsvref& f) { return sameaddress(f, ip, port); });
        if (!known && favs.size() >= svlmaxfavourites) break;
        Tsv::add(ip, port, favs, 1);
    }
}

// ---- Recently joined ------------------------------------------------------------------

void Tgui_sl::addrecent(uint32_t ip, int port) {
    // An address no join can reach (port 0, no host) is not worth keeping:
    // it would stay in the list as a server that never answers.
    if (!svlreachable(ip, port)) return;
    loadrecent();
    auto& recent = lists[sl_recent];
    for (const Tsvref& sv : recent)
        if (sameaddress(sv, ip, port)) return;
    while (recent.size() > svlmaxrecent - 1) recent.pop_back();
    Tsv::add(ip, port, recent, 0);
    saverecent();
    settabcaption(sl_recent, recent.size());
}

void Tgui_sl::saverecent() {
    writelistfile(recentfile, "// Ferrowind 'Recently Joined' List", lists[sl_recent]);
}

void Tgui_sl::loadrecent() {
    auto& recent = lists[sl_recent];
    recent.clear();
    std::vector<std::pair<uint32_t, int>> servers;
    // Duplicates count towards the bound only once.
    if (!readlistfile(recentfile, servers, svlmaxfavourites)) return;
    for (const auto& server : servers) {
        const uint32_t ip = server.first;
        const int port = server.second;
        const bool known =
            std::any_of(recent.begin(), recent.end(), [&](const Tsvref& sv) { return sameaddress(sv, ip, port); });
        if (!known && recent.size() >= svlmaxrecent) break;
        Tsv::add(ip, port, recent, 1);
    }
}

// ---- The cached online list -------------------------------------------------------------

void Tgui_sl::offlineserverlist_save() {
    const auto& online = lists[sl_online];
    if (masterseen != 1 || online.empty()) return;
    const std::string folder = sysfolder + "/core";
    if (files::filetype(folder) != files::isfolder && !files::createfolder(folder, true)) return;
    std::string data = "// Serverlist cached on ";
    data.append(sys::currentdate()).append(", ").append(sys::currenttime()).append("\r\n");
    size_t kept = 0;
    for (const Tsvref& sv : online) {
        if (!sv || kept >= svlmaxservers) continue;
        const uint32_t ip = sv->ip;
        const uint32_t port = static_cast<uint32_t>(sv->port) & 0xFFFF;
        const char record[6] = {char(ip & 0xFF),         char((ip >> 8) & 0xFF), char((ip >> 16) & 0xFF),
                                char((ip >> 24) & 0xFF), char(port & 0xFF),      char((port >> 8) & 0xFF)};
        data.append(record, sizeof record);
        ++kept;
    }
    files::writefile(cachefile(), data);
}

void Tgui_sl::offlineserverlist_load() {
    conmsg(color_red + "WARNING: Failed to load online serverlist within 5 sec! Trying to load cached list...");
    std::string data;
    int count = 0;
    if (files::filetype(cachefile()) == files::isfile && files::readfile(cachefile(), data, svlmaxfilesize)) {
        auto& online = lists[sl_online];
        online.clear();
        std::unordered_set<uint64_t> known;
        size_t pos = 0;
        files::nextline(data, pos);
        const auto byte = [&data](size_t at) { return uint32_t(static_cast<unsigned char>(data[at])); };
        for (; pos + 6 <= data.size() && online.size() < svlmaxservers; pos += 6) {
            const uint32_t ip = byte(pos) | byte(pos + 1) << 8 | byte(pos + 2) << 16 | byte(pos + 3) << 24;
            const int port = static_cast<int>(byte(pos + 4) | byte(pos + 5) << 8);
            if (!svlreachable(ip, port)) continue;
            if (svlappend(ip, port, online, known)) ++count;
        }
    }
    if (count == 0) {
        conmsg(color_red + "ERROR: No cached list found.");
        return;
    }
    conmsg(color_red + "WARNING: Using cached list (servers: " + itos(count) + ") instead of online list");
    conmsg(color_red + "this means that FWND failed to retrieve the current list from the V.O.R.X. masterserver");
    update();
    if (serverlistwin) serverlistwin->title = langtexts[861]; // 861 "Servers (cached list)"
}

} // namespace fw
