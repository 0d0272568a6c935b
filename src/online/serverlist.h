// The server browser: its entries, the widget that shows them, and the
// three lists that outlive the program (favourites, recently joined servers
// and the cached online list).
//
// The browser keeps four lists: 0 the online list from the master server, 1
// the servers the LAN search found, 2 the favourites and 3 the recently
// joined servers. The tab bar (`serverlisttabs`) chooses the list shown; the
// shown list is a filtered (online tab only) and sorted copy of it. While it
// is drawn the browser asks every entry of the current tab for its ping and
// its details (messages 250 and 251); the menu's receive loop hands the
// answers to online/browseranswer.cpp, which fills the entries.
//
// One server can stand in several lists (a favourite is often also in the
// online or LAN list), and then the lists may share the one entry, so
// entries are held by shared pointers.
//
// What a peer or a file can make the browser keep is bounded: the online
// list holds at most `svlmaxservers` entries and never one that no request
// may go to (address 0, broadcast, multicast, port 0); the favourites file
// gives at most `svlmaxfavourites`, the recently joined list 20; a server's
// name and map are cut to `svlmaxtext` characters.
#pragma once

#include "gui/gui.h"
#include "gui/lists.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

namespace fw {

// Bounds of what others can make the browser keep.
constexpr size_t svlmaxservers = 4096;   // entries of the online list (and of its cache)
constexpr size_t svlmaxfavourites = 1024; // entries read from the favourites file
constexpr size_t svlmaxrecent = 20;      // the recently joined servers
constexpr size_t svlmaxtext = 64;        // characters kept of a server's name and map
// How long after a request its answer is taken, in ms of the frame clock.
constexpr int svlanswerwindow = 10000;

// One server as the browser knows it; every number starts at 0 and every
// text empty, so an entry that was never answered reads as unknown.
struct Tsv {
    uint32_t ip = 0; // the address as one integer (TNetwork::StringIP gives its text)
    int port = 0;
    int active = 0;             // 1 once an information answer arrived while the tab refreshed
    int inforeqstate = 0;       // 1 once an information answer arrived
    int inforeqs = 0;           // information requests sent (at most 5)
    int pw = 0;                 // 1: the server asks a join password
    int user = 0;               // 1: only users logged in at the online network may join
    int fog = 0;                // 1: fog of war
    std::string name;           // as the server sent it (cut); "" until it answered
    std::string map;            // as the server sent it (cut)
    int pl = 0;                 // players
    int plmax = 0;              // player slots, at most 32
    int existingmap = 0;        // 1 when a map of that name exists here
    int ff = 0;                 // 1: friendly fire
    int version = 0;            // 1 when the server runs a version this program can join
    int gmode = 0;              // game mode 0 to 4 as the server sent it
    int lua = 0;                // 1: the server runs scripts
    int bots = 0;               // bots among the players
    int ping = 0;               // milliseconds: the mean of the non-zero `pings`
    std::array<int, 2> pings{}; // the last two ping times, newest first
    int32_t pingt = 0;          // the clock when the last requests were due
    int pingc = 0;              // pings sent (at most 3; a copy's 100 sends none)
    int gotping = 0;            // 1 once a ping answer arrived
    int pingblend = 0;          // brightens the ping bar after an answer, fading from 255
    int lan = 0;                // 1 for an entry the LAN search found

    // What was asked and is not answered yet: an answer is taken only from
    // the entry's own address and port, and only while one is awaited.
    int pingwait = 0;       // pings sent and not answered
    int32_t pingasked = 0;  // the clock when the last ping went out
    int32_t infoasked = 0;  // the clock when the last information request went out

    // Asks the server again: the details anew and one more ping, due now.
    void refresh();
    // The entry of that address in `list`, or a new one put at its end
    // (append 1) or at its front (append 0); a new entry's first requests
    // are due one `menu_svreqdelay` after those of the entry before it.
    static std::shared_ptr<Tsv> add(uint32_t ip, int port, std::vector<std::shared_ptr<Tsv>>& list, int append);
    // Copies what the server told about itself (not its bots, scripts or
    // request counts) from one entry to another, which then sends no pings
    // of its own.
    static void copy(const Tsv& from, Tsv& to);
};

using Tsvref = std::shared_ptr<Tsv>;

// Puts many servers at the end of a list as Tsv::add with append 1 does, in
// time linear in their number: `known` holds the list's addresses
// (svlkey) and learns the new ones. Null for a server already listed.
uint64_t svlkey(uint32_t ip, int port);
Tsvref svlappend(uint32_t ip, int port, std::vector<Tsvref>& list, std::unordered_set<uint64_t>& known);

// A list's count as the tab captions show it: "(" + count + ")".
std::string svlcount(size_t count);

// Whether requests may go to an address of the online list: not 0, not a
// broadcast or multicast address, and a port above 0.
bool svlreachable(uint32_t ip, int port);

// The browser's tabs, as `lists` and `state` index them.
constexpr int sl_online = 0, sl_lan = 1, sl_favourites = 2, sl_recent = 3;

constexpr int gui_sl = 13;

// Sort modes: the three flags (password, online users only, fog), name, map,
// players, ping, game mode.
constexpr int sls_pw = 0, sls_user = 1, sls_fog = 2, sls_name = 3, sls_map = 4, sls_players = 5, sls_ping = 6,
              sls_mode = 7;

// What the browser shows in place of an empty shown list: two lines, the
// first blinking or not, and whether the waiting spinner turns.
struct Slstatus {
    std::string first, second;
    bool blink = false;
    bool spinner = false;
};

// The server browser widget: draws the shown list with its sortable
// columns, takes the mouse on rows and headers, and keeps asking each entry
// of the current tab for its ping and details. A program global that the
// menus' build puts into the browser's window (`place`).
struct Tgui_sl : Tgui {
    std::shared_ptr<Tgui_vscr> vscr; // the list's scroll bar
    int sort = sls_ping;
    int sortdir = 0; // 0 best first, 1 best last
    // Players, bots and servers of the current tab's whole list, and of the
    // shown list.
    int cpls = 0, cbots = 0, csvs = 0;
    int dpls = 0, dbots = 0, dsvs = 0;
    std::vector<Tsvref> list; // the shown list
    // Online, LAN, favourites, recently joined.
    std::array<std::vector<Tsvref>, 4> lists;
    // Per tab: the seconds a refresh still runs (counted down by `draw`).
    std::array<int, 4> refresh{};
    // Per tab: 0 idle, 1 refreshing, 2 stopped by the user.
    std::array<int, 4> state{};
    // The selected server's address, 0 when none is selected.
    uint32_t sel_ip = 0;
    int sel_port = 0;
    int loading_rot = 0;   // the waiting spinner's angle
    int32_t lastreset = 0; // the clock of the last `reset`
    int resetdone = 0;     // 1 once a reset ran (so that the first one always does)
    // 1 when an answer changed an entry since the shown list was built: the
    // next draw builds it again, so that a frame of answers costs one build.
    int updatepending = 0;

    // Puts the widget into the window at (x, y), w x h, with its scroll bar.
    void place(Tgui* win, float x, float y, int w, int h);
    void draw() override;
    // 1 when the window may take input and the mouse lies within the
    // rectangle (edges included).
    int overr(int x, int y, int w, int h) const;
    // Rebuilds the tab captions, the counts and the shown list.
    void update();
    // The shown list is built again at the next draw.
    void updatelater() { updatepending = 1; }
    // The tab shown (the tab bar's selection, 0 without one).
    int currenttab() const;

    // The first entry with this address and port in the online, LAN and
    // favourites lists, in that order (the recently joined list is not
    // searched); null when there is none.
    Tsvref getserver(uint32_t ip, int port) const;
    // Puts the server at the front of the recently joined list unless it is
    // there, dropping the oldest beyond 20; nothing for an address that
    // requests may not go to (svlreachable).
    void addrecent(uint32_t ip, int port);
    // 1 when a favourite has this address and port (ports compared as the
    // 16 bits they are on the wire), else 0.
    int isfavorite(uint32_t ip, int port) const;
    // The selected server becomes a favourite, or stops being one.
    void addfav();
    void removefav();
    // The selected server's address on the clipboard; with 1 its name first.
    void copyaddress(int withname);
    // The favourites and the recently joined servers read from and written
    // to their files.
    void savefavs();
    void loadfavs();
    void saverecent();
    void loadrecent();
    // Asks for the lists anew: the online and LAN lists emptied, the
    // favourites and recently joined servers asked again (at most every 10
    // seconds).
    void reset();
    // What an empty shown list of a tab says. The online tab waits for the
    // list ("Loading Serverlist", the spinner) until it arrives or the
    // wait for it is over; then it shows the cached list, or says that
    // there is no online list (as without a master, the shipped setting).
    Slstatus emptystatus(int tab) const;
    // Once a second while the online list has not arrived (its tab drawn):
    // in the sixth second the wait is over and the cached list is read,
    // unless the command line said -nocache.
    void waitforlist();
    // The online list kept in its cache file, and read back from it when the
    // master does not deliver one.
    void offlineserverlist_save();
    void offlineserverlist_load();
};

// One frame of requests for a list: pings and information requests of the
// entries that are due. The browser's draw sends them for the current tab.
void svlrequests(std::vector<Tsvref>& list);

// The shown list of the entries `from` under a sort mode and direction, as
// `update` builds it (filters apart).
std::vector<Tsvref> svlsorted(const std::vector<Tsvref>& from, int sort, int sortdir);
// Whether an entry passes the filter settings (online tab only).
bool svlpasses(const Tsv& sv);

// Once a second while the online list has not arrived: asks the master for
// it every 5 seconds.
void vorxrequestlist();

// The browser's information window: the server it shows and the lines of
// its player list.
extern uint32_t infoip;
extern int infoport;
extern std::vector<std::string> infolist;

// The main menu's server browser.
extern Tgui_sl serverlist;
// Seconds waited for the online list before the cached one is shown (6
// once the wait is over); -1 while a refresh asks anew.
extern int cachewait;

// Empty lists and no information window, as at program start.
void resetserverlist();

} // namespace fw
