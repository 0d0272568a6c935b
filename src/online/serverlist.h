// The server browser's entries and the lookup of an entry by address.
//
// One server can stand in several of the browser's lists (a favourite is
// often also in the online or LAN list), and then the lists share the one
// entry, so entries are held by shared pointers.
#pragma once

#include "gui/gui.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace fw {

// One server as the browser knows it; every number starts at 0 and every
// text empty, so an entry that was never answered reads as unknown.
struct Tsv {
    uint32_t ip = 0; // the address as one integer (TNetwork::StringIP gives its text)
    int port = 0;
    int active = 0;             // 1 once an information answer arrived while the tab refreshed
    int inforeqstate = 0;       // 1 once an information answer arrived
    int inforeqs = 0;           // information requests sent
    int pw = 0;                 // 1: the server asks a join password
    int user = 0;               // 1: only users logged in at the online network may join
    int fog = 0;                // 1: fog of war
    std::string name;           // as the server sent it; "" until it answered
    std::string map;            // as the server sent it
    int pl = 0;                 // players
    int plmax = 0;              // player slots
    int existingmap = 0;        // 1 when a map of that name exists here
    int ff = 0;                 // 1: friendly fire
    int version = 0;            // 1 when the server runs a version this program can join
    int gmode = 0;              // game mode 0 to 4 as the server sent it
    int lua = 0;                // 1: the server runs scripts
    int bots = 0;               // bots among the players
    int ping = 0;               // milliseconds
    std::array<int, 2> pings{}; // the last two ping times, newest first
    int pingt = 0;
    int pingc = 0;
    int gotping = 0;   // 1 once a ping answer arrived, and with it the details
    int pingblend = 0; // brightens the ping bar after an answer
    int lan = 0;       // 1 for an entry the LAN search found

    // Stand-in: asks the server for its ping and details again (src/online).
    void refresh();

    // The entry of that address in `list`, or a new one put at its end
    // (append 1) or at its front (append 0).
    static std::shared_ptr<Tsv> add(uint32_t ip, int port, std::vector<std::shared_ptr<Tsv>>& list, int append);
    // Copies what the server told about itself (everything but the address
    // and the LAN mark) from one entry to another.
    static void copy(const Tsv& from, Tsv& to);
};

using Tsvref = std::shared_ptr<Tsv>;

// The browser's tabs, as `lists` and `state` index them.
constexpr int sl_online = 0, sl_lan = 1, sl_favourites = 2, sl_recent = 3;

constexpr int gui_sl = 13;

// Stand-in: the server browser widget, which draws the shown list with its
// sortable columns, asks every shown entry for its ping and details, and
// keeps the favourites and recently joined servers in their files
// (src/online). Until it is built, only its four lists and the lookup exist;
// nothing fills them but the tests, and it draws nothing. It is a program
// global that the menus' build puts into the browser's window.
struct Tgui_sl : Tgui {
    // Online, LAN, favourites, recently joined.
    std::array<std::vector<Tsvref>, 4> lists;
    // Per tab: 0 idle, 1 refreshing, 2 stopped by the user.
    std::array<int, 4> state{};
    // Per tab: the seconds a refresh still asks the entries for answers.
    std::array<int, 4> refresh{};
    // The tab shown.
    int tab = 0;

    // The first entry with this address and port in the online, LAN and
    // favourites lists, in that order (the recently joined list is not
    // searched); null when there is none.
    Tsvref getserver(uint32_t ip, int port) const;
    // Puts the server in the recently joined list unless it is there.
    void addrecent(uint32_t ip, int port);
    // 1 when a favourite has this address and port (ports compared as the
    // 16 bits they are on the wire), else 0.
    int isfavorite(uint32_t ip, int port) const;
    // The selected server's address, 0 when none is selected.
    uint32_t sel_ip = 0;
    int sel_port = 0;

    // Stand-in: rebuilds the shown list from the selected tab's entries.
    void update();
    // Stand-in: the browser's operations (src/online), which note their calls: the
    // shown list emptied and its selection dropped; the favourites and the
    // recently joined servers read from and written to their files; the
    // online list kept in its cache file; the selected server added to or
    // removed from the favourites; its address put on the clipboard
    // (1 with the join command).
    void reset();
    void loadfavs();
    void loadrecent();
    void savefavs();
    void saverecent();
    void offlineserverlist_save();
    void addfav();
    void removefav();
    void copyaddress(int withcommand);
};

// The browser's information window: the server it shows and the lines of
// its player list.
extern uint32_t infoip;
extern int infoport;
extern std::vector<std::string> infolist;

// The main menu's server browser.
extern Tgui_sl serverlist;
// Seconds waited for the online list before the cached one is shown; -1
// while a refresh asks anew.
extern int cachewait;

// Empty lists and no information window, as at program start.
void resetserverlist();

} // namespace fw
