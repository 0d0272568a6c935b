#include "online/serverlist.h"

#include "base/reset.h"
#include "base/standins.h"
#include "base/text.h"

namespace fw {

Tgui_sl serverlist;
uint32_t infoip;
int infoport;
std::vector<std::string> infolist;

Tsvref Tsv::add(uint32_t ip, int port, std::vector<Tsvref>& list, int append) {
    for (const Tsvref& sv : list)
        if (sv && sv->ip == ip && sv->port == port) return sv;
    auto sv = std::make_shared<Tsv>();
    sv->ip = ip;
    sv->port = port;
    if (append == 1)
        list.push_back(sv);
    else
        list.insert(list.begin(), sv);
    return sv;
}

void Tsv::copy(const Tsv& from, Tsv& to) {
    const uint32_t ip = to.ip;
    const int port = to.port;
    const int lan = to.lan;
    to = from;
    to.ip = ip;
    to.port = port;
    to.lan = lan;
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

void Tgui_sl::addrecent(uint32_t ip, int port) {
    auto& recent = lists[3];
    for (const Tsvref& sv : recent)
        if (sv && sv->ip == ip && sv->port == port) return;
    auto sv = std::make_shared<Tsv>();
    sv->ip = ip;
    sv->port = port;
    recent.push_back(sv);
}

// Stand-in: sorts and filters the selected tab's entries into the shown
// list (src/online/serverlist.cpp).
void Tgui_sl::update() {
    notestandin("serverlist.update");
}

// Stand-in: sends a new information request to the server (src/online).
void Tsv::refresh() {
    notestandin("Tsv::refresh");
}
// Stand-in: the browser's list, files and clipboard (src/online); each of
// these notes its call.
void Tgui_sl::reset() {
    notestandin("serverlist.reset");
}
void Tgui_sl::loadfavs() {
    notestandin("serverlist.loadfavs");
}
void Tgui_sl::loadrecent() {
    notestandin("serverlist.loadrecent");
}
void Tgui_sl::savefavs() {
    notestandin("serverlist.savefavs");
}
void Tgui_sl::saverecent() {
    notestandin("serverlist.saverecent");
}
void Tgui_sl::offlineserverlist_save() {
    notestandin("serverlist.offlineserverlist_save");
}
void Tgui_sl::addfav() {
    notestandin("serverlist.addfav");
}
void Tgui_sl::removefav() {
    notestandin("serverlist.removefav");
}
void Tgui_sl::copyaddress(int withcommand) {
    notestandin("serverlist.copyaddress", itos(withcommand));
}

int cachewait;

void resetserverlist() {
    // The browser is a program global, which cannot be assigned anew: its
    // fields go back one by one, and it leaves the window it was in.
    clearvalues(serverlist.lists, serverlist.state, serverlist.refresh, serverlist.tab, serverlist.sel_ip,
                serverlist.sel_port);
    serverlist.typ = gui_sl;
    serverlist.parent = nullptr;
    serverlist.visible = serverlist.active = 0;
    clearvalues(serverlist.x, serverlist.y, serverlist.w, serverlist.h, serverlist.title, serverlist.overblend);
    clearvalues(infoip, infoport, infolist, cachewait);
}
const resetat registeredserverlist(resetstage::console, resetserverlist);

} // namespace fw
