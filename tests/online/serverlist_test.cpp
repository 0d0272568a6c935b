// The server browser's entries and its shown list: finding or adding an
// entry, copying what a server told, the sort modes against the selection
// passes they stand for, the filters, the counts and captions, the online
// list from the master, and the lists kept in files.
#include "support/masterpeer.h"
#include "support/memlink.h"
#include "support/tempfolder.h"

#include "app/reset.h"
#include "base/color.h"
#include "base/framestate.h"
#include "base/state.h"
#include "base/text.h"
#include "core/command.h"
#include "core/conlog.h"
#include "core/lang.h"
#include "core/settings.h"
#include "gui/menuwindows.h"
#include "gui/widgets.h"
#include "gui/window.h"
#include "net/netloop.h"
#include "net/netstate.h"
#include "net/udpcon.h"
#include "online/masterwire.h"
#include "online/serverlist.h"
#include "online/vorx.h"
#include "platform/files.h"
#include "platform/sock.h"
#include "platform/sys.h"
#include "wire/messages.h"
#include "wire/packet.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace fw::testing {
namespace {

// An entry is known by address and port together. Adding a pair the list already holds gives back
// the entry that is there, whichever end was asked for.
TEST(ServerList, AddFindsOrPutsAnEntry) {
    resetserverlist();
    auto& list = serverlist.lists[sl_online];
    // The last argument picks the end of the list: 1 appends, 0 puts in front. After these three
    // calls the order is c, a, b, which the index checks below rely on.
    const Tsvref a = Tsv::add(1, 10, list, 1);
    const Tsvref b = Tsv::add(2, 10, list, 1);
    const Tsvref c = Tsv::add(3, 10, list, 0);
    EXPECT_EQ(Tsv::add(1, 10, list, 0), a);
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0], c);
    EXPECT_EQ(list[2], b);
    EXPECT_EQ(serverlist.getserver(2, 10), b);
    // Same address, other port: a different server, so nothing is found.
    EXPECT_EQ(serverlist.getserver(2, 11), nullptr);
}

TEST(ServerList, CopyKeepsTheAddressAndTheLanMark) {
    Tsv from;
    from.ip = 1;
    from.port = 2;
    from.name = "x";
    from.pl = 5;
    from.ping = 40;
    Tsv to;
    to.ip = 1;
    to.port = 2;
    // The mark is set on the target alone, so it survives only if the copy leaves that field as it
    // was.
    to.lan = 1;
    Tsv::copy(from, to);
    EXPECT_EQ(to.name, "x");
    EXPECT_EQ(to.pl, 5);
    EXPECT_EQ(to.ping, 40);
    EXPECT_EQ(to.lan, 1);
}

// Some fields travel with a copy and others stay with the entry that asked. The script mark, the
// bot count and the request counter are left alone, so `to` keeps its own 1 bot rather than taking
// 4.
TEST(ServerList, CopyTakesTheAnsweredFieldsAndSilencesTheCopy) {
    Tsv from;
    from.lua = 1;
    from.bots = 4;
    from.inforeqs = 3;
    from.gmode = 3;
    from.gotping = 1;
    from.pingc = 1;
    Tsv to;
    to.bots = 1;
    Tsv::copy(from, to);
    EXPECT_EQ(to.gmode, 3);
    EXPECT_EQ(to.gotping, 1);
    // Requests stop once an entry has counted three pings, so 100 puts a copy well past that
    // point, whatever count the source had.
    EXPECT_EQ(to.pingc, 100) << "a copy sends no pings of its own";
    EXPECT_EQ(to.lua, 0);
    EXPECT_EQ(to.bots, 1);
    EXPECT_EQ(to.inforeqs, 0);
}

// An entry asks when its `pingt` lies more than 3000 ms back. Setting that time a little later for
// each new entry spreads the requests out instead of sending them in one burst.
TEST(ServerList, NewEntriesAskOneRequestDelayApartAndRefreshAsksAgain) {
    resetprocess();
    clockms = 50000;
    cfg::menu_svreqdelay = 100;
    std::vector<Tsvref> list;
    const Tsvref a = Tsv::add(1, 10, list, 1);
    const Tsvref b = Tsv::add(2, 10, list, 1);
    // 47100 for the first entry and 47200 for the second, so they fall due around 50100 and 50200
    // on this clock.
    EXPECT_EQ(a->pingt, 50000 + 100 - 3000);
    EXPECT_EQ(b->pingt, 50000 + 200 - 3000);
    b->inforeqstate = 1;
    b->inforeqs = 5;
    b->pingc = 3;
    b->active = 1;
    b->refresh();
    EXPECT_EQ(b->inforeqstate, 0);
    EXPECT_EQ(b->inforeqs, 0);
    // Two rather than zero: a refreshed entry has one ping left before the count of three that
    // ends its requests.
    EXPECT_EQ(b->pingc, 2);
    EXPECT_EQ(b->active, 0);
    // No spread here: 47000 is the full 3000 ms back, so the entry asks again almost at once.
    EXPECT_EQ(b->pingt, 50000 - 3000);
    resetprocess();
}

TEST(ServerList, ReachableAddresses) {
    // The cases sit on both sides of each bound. 0xDFFFFFFF is the last address below the
    // multicast range and passes, while 0xE0000001 and everything tried above it fail. Port 65536
    // has to be refused as it stands, since cut to 16 bits it would become 0.
    const struct {
        uint32_t ip;
        int port;
        bool ok;
    } cases[] = {{0x0A000001, 36963, true},  {0, 36963, false},          {0x0A000001, 0, false},
                 {0xFFFFFFFF, 36963, false}, {0xE0000001, 36963, false}, {0xEFFFFFFF, 1, false},
                 {0xDFFFFFFF, 1, true},      {0x7F000001, 65535, true},  {0x7F000001, 65536, false}};
    // The hex setting stays on for the port as well, so a failure for 36963 prints 9063.
    for (const auto& c : cases) EXPECT_EQ(svlreachable(c.ip, c.port), c.ok) << std::hex << c.ip << " " << c.port;
}

// ---- The shown list's order -----------------------------------------------------

// The two passes of the shown list written out as selections: take the
// best entry of what is left (a later entry replaces the best only when it
// is better), put it at the end (direction 0) or the front (1), twice.
std::vector<Tsvref> selectionpasses(std::vector<Tsvref> work, int sort, int dir) {
    // The first pass orders by ping, or by players for mode 6, and puts servers that answered
    // ahead of those that did not. An unanswered entry has ping 0, so without the `gotping` checks
    // it would pass for the fastest.
    const auto better1 = [sort](const Tsv& e, const Tsv& b) {
        // A full server never wins by its player count, but a server with fewer players does not
        // beat it either: 8 of 8 and 4 of 8 leave each other in place, while 6 of 8 beats 4 of 8.
        // That is no consistent ordering, so std::sort could not be given this comparison; the
        // outcome depends on the order of the list.
        if (sort == 6) return (e.pl > b.pl && e.pl < e.plmax && e.gotping == 1) || (e.gotping == 1 && b.gotping != 1);
        return (e.ping < b.ping && e.gotping == 1) || (e.gotping == 1 && b.gotping != 1);
    };
    // The second pass sets the order the user asked for. The marks compare with "greater", so in
    // direction 0 the entries that have the mark come first.
    const auto better2 = [sort](const Tsv& e, const Tsv& b) {
        switch (sort) {
        case 0:
            return e.pw > b.pw;
        case 1:
            return e.user > b.user;
        case 2:
            return e.fog > b.fog;
        case 3:
            return textbefore(e.name, b.name) == 1;
        case 4:
            return textbefore(e.map, b.map) == 1;
        case 5:
            // Players and ping in one number, players weighing more for any ping below a million:
            // 5 players at 20 ms give 4999980, 5 at 40 ms give 4999960, and 2 at 80 ms give
            // 1999920.
            return e.pl * 1000000 - e.ping > b.pl * 1000000 - b.ping;
        case 7:
            return e.gmode > b.gmode;
        default:
            // Of the modes 0 to 7 only 6 arrives here. It is sorted by players first and by ping
            // second, so ping decides and the first pass settles what is left equal.
            return (e.ping < b.ping && e.gotping == 1) || (e.gotping == 1 && b.gotping != 1);
        }
    };
    // The order the first pass leaves is the tie-break of the second. In direction 1 each pass
    // turns equal entries round, and two turns cancel out: of two servers with the same mode, the
    // one with the lower ping comes first in either direction.
    for (int pass = 0; pass < 2; ++pass) {
        std::vector<Tsvref> shown;
        while (!work.empty()) {
            // The search starts from the first entry and a rival must be strictly better, so the
            // earliest of several equals is taken.
            size_t best = 0;
            for (size_t i = 1; i < work.size(); ++i)
                if (pass == 0 ? better1(*work[i], *work[best]) : better2(*work[i], *work[best])) best = i;
            if (dir == 0)
                shown.push_back(work[best]);
            else
                shown.insert(shown.begin(), work[best]);
            // Erasing keeps the rest in order. Swapping the last entry into the gap would be
            // quicker but would change which of several equals comes next.
            work.erase(work.begin() + long(best));
        }
        work = shown;
    }
    return work;
}

std::vector<Tsvref> randomentries(std::mt19937& rng, int n) {
    // Names that differ in case only, one that is a prefix of another, and an empty one, so that
    // ties and the edges of the text comparison turn up often.
    static const char* const names[] = {"alpha", "Beta", "al", "", "beta", "ALPHA", "gamma"};
    std::vector<Tsvref> list;
    for (int i = 0; i < n; ++i) {
        auto sv = std::make_shared<Tsv>();
        sv->ip = uint32_t(i + 1);
        sv->port = 36963;
        sv->pw = int(rng() % 2);
        sv->user = int(rng() % 2);
        sv->fog = int(rng() % 2);
        sv->name = names[rng() % 7];
        sv->map = names[rng() % 7];
        sv->plmax = int(rng() % 5);
        // Players never exceed the slots but may equal them, so full servers occur, as do servers
        // with no slots at all.
        sv->pl = sv->plmax == 0 ? 0 : int(rng() % uint32_t(sv->plmax + 1));
        sv->gotping = int(rng() % 3 != 0);
        // Just four ping values, 0 to 60, to make ties common. An entry without an answer keeps 0,
        // the value that would look best if `gotping` were ignored.
        sv->ping = sv->gotping == 1 ? int(rng() % 4) * 20 : 0;
        sv->gmode = int(rng() % 5);
        list.push_back(sv);
    }
    return list;
}

TEST(ServerListSort, EveryModeBothWaysGivesTheSelectionPassesOrder) {
    // A fixed seed, so a failing round comes out the same on the next run.
    std::mt19937 rng(20261217);
    for (int round = 0; round < 300; ++round) {
        // List lengths run from 1 to 40 and then start over. The comparison below is between
        // shared pointers, so two entries with equal fields in swapped places still count as a
        // wrong order.
        const std::vector<Tsvref> list = randomentries(rng, 1 + round % 40);
        for (int sort = 0; sort < 8; ++sort)
            for (int dir = 0; dir < 2; ++dir)
                ASSERT_EQ(svlsorted(list, sort, dir), selectionpasses(list, sort, dir))
                    << "round " << round << " sort " << sort << " dir " << dir;
    }
}

TEST(ServerListSort, ReadableCases) {
    const auto entry = [](const char* name, int pl, int plmax, int ping, int gotping, int gmode) {
        auto sv = std::make_shared<Tsv>();
        sv->name = name;
        sv->pl = pl;
        sv->plmax = plmax;
        sv->ping = ping;
        sv->gotping = gotping;
        sv->gmode = gmode;
        return sv;
    };
    // "al" has no slots and gave no answer, so it shows where such an entry lands in each mode.
    const std::vector<Tsvref> list = {entry("Beta", 2, 10, 80, 1, 1), entry("alpha", 5, 10, 40, 1, 0),
                                      entry("al", 0, 0, 0, 0, 4), entry("gamma", 5, 10, 20, 1, 2)};
    const auto names = [](const std::vector<Tsvref>& l) {
        std::string s;
        for (const auto& sv : l) s.append(sv->name).append(" ");
        return s;
    };
    // Tracing the last row: the modes are alpha 0, Beta 1, gamma 2 and al 4. The highest is picked
    // first, and direction 1 puts each later pick in front of it, so al ends up last.
    const struct {
        int sort, dir;
        const char* order;
    } cases[] = {
        {sls_name, 0, "al alpha Beta gamma "},       // case-insensitive, a prefix first
        {sls_name, 1, "gamma Beta alpha al "},       //
        {sls_ping, 0, "gamma alpha Beta al "},       // unanswered last
        {sls_ping, 1, "al Beta alpha gamma "},       //
        {sls_players, 0, "gamma alpha Beta al "},    // more players, then the lower ping
        {sls_mode, 1, "alpha Beta gamma al "},       // the mode header starts the other way round
    };
    for (const auto& c : cases) EXPECT_EQ(names(svlsorted(list, c.sort, c.dir)), c.order) << c.sort << "/" << c.dir;
}

// ---- Filters --------------------------------------------------------------------------

TEST(ServerListFilters, EachSettingKeepsWhatItSays) {
    resetprocess();
    Tsv base;
    base.active = 1;
    base.version = 1;
    base.name = "Abc server";
    base.map = "de_dust";
    base.pl = 4;
    base.plmax = 8;
    base.bots = 1;
    // Each case changes its own copy of the base, so no change carries over into the next one.
    const auto with = [&base](auto change) {
        Tsv sv = base;
        change(sv);
        return sv;
    };
    // The player setting is a step, not a number of players: 3 asks for 2, 4 for 5 and 9 for 30.
    // Bots count among the players, so 4 players of whom 4 are bots leave no human. For the game
    // mode the setting is one above the field: 3 keeps `gmode` 2.
    const struct {
        const char* what;
        std::string setting;
        Tsv sv;
        bool kept;
    } cases[] = {
        {"online 1 keeps active", "filter_online 1", base, true},
        {"online 1 drops a version we cannot join", "filter_online 1", with([](Tsv& s) { s.version = 0; }), false},
        {"online 1 drops 40 slots (not active)", "filter_online 1", with([](Tsv& s) { s.active = 0; }), false},
        {"online 2 keeps inactive only", "filter_online 2", base, false},
        {"nopw 1 keeps passworded", "filter_nopw 1", base, false},
        {"nopw 2 keeps open", "filter_nopw 2", with([](Tsv& s) { s.pw = 1; }), false},
        {"novorx 1", "filter_novorx 1", with([](Tsv& s) { s.user = 1; }), true},
        {"players 1 keeps empty", "filter_players 1", base, false},
        {"players 2 keeps some", "filter_players 2", base, true},
        {"players 4 needs 5", "filter_players 4", base, false},
        {"players 3 needs 2", "filter_players 3", base, true},
        {"players 9 needs 30", "filter_players 9", with([](Tsv& s) { s.pl = 29; }), false},
        {"bots 1 needs bots", "filter_bots 1", with([](Tsv& s) { s.bots = 0; }), false},
        {"bots 2 keeps botless", "filter_bots 2", base, false},
        {"bots 3 needs humans", "filter_bots 3", with([](Tsv& s) { s.bots = 4; }), false},
        {"notfull 2 hides full", "filter_notfull 2", with([](Tsv& s) { s.pl = 8; }), false},
        {"notfull 1 keeps full", "filter_notfull 1", base, false},
        {"fog 2", "filter_fog 2", with([](Tsv& s) { s.fog = 1; }), false},
        {"scripts 1", "filter_scripts 1", with([](Tsv& s) { s.lua = 1; }), true},
        {"mode 3 is team deathmatch", "filter_mode 3", with([](Tsv& s) { s.gmode = 2; }), true},
        {"mode 1 is standard", "filter_mode 1", with([](Tsv& s) { s.gmode = 2; }), false},
        {"name anywhere", "filter_name BC", base, true},
        {"[ anchors the start", "filter_name [ab", base, true},
        {"[ drops it later in the name", "filter_name [bc", base, false},
        {"] anchors the end", "filter_name ver]", base, true},
        {"map", "filter_map dust]", base, true},
        {"map not", "filter_map [dust", base, false},
    };
    for (const auto& c : cases) {
        resetprocess();
        // Must come before the command: it switches the online filter off so that it cannot decide
        // a case about another filter, and a case about the online filter then sets it again.
        cfg::filter_online = 0;
        // The setting goes through the command parser, so its name and the reading of its value
        // are exercised along with the filter.
        parsecmd(c.setting);
        EXPECT_EQ(svlpasses(c.sv), c.kept) << c.what;
    }
    // Settings are global, so they are put back for whatever test runs next in this process.
    resetprocess();
}

TEST(ServerListUpdate, CountsCaptionsAndOnlyTheOnlineTabFiltered) {
    resetprocess();
    // The caption texts are set here because the expected captions depend on them; $1 is where the
    // count goes.
    langtexts[100] = "Internet $1";
    langtexts[102] = "Favorites $1";
    buildmenus();
    ASSERT_TRUE(serverlisttabs);
    cfg::filter_online = 0;
    cfg::filter_notfull = 2;
    // Servers with 1, 2 and 3 players on 3 slots: 6 players in all, and the third one is full.
    for (uint32_t i = 1; i <= 3; ++i) {
        const Tsvref sv = Tsv::add(i, 36963, serverlist.lists[sl_online], 1);
        sv->pl = int(i);
        sv->plmax = 3;
        sv->bots = 1;
        // The favourites hold the same entry, not a copy of it.
        serverlist.lists[sl_favourites].push_back(sv);
    }
    serverlist.update();
    // The caption counts the whole list, including the server the filter hides.
    EXPECT_EQ(serverlisttabs->tab[0], "Internet (3)");
    EXPECT_EQ(serverlisttabs->tab[2], "Favorites (3)");
    EXPECT_EQ(serverlist.csvs, 3);
    EXPECT_EQ(serverlist.cpls, 6);
    EXPECT_EQ(serverlist.cbots, 3);
    // The d counters cover what is shown: with the 3 of 3 server gone, 2 servers, 1 + 2 players
    // and 2 bots remain.
    EXPECT_EQ(serverlist.dsvs, 2) << "the full server is hidden";
    EXPECT_EQ(serverlist.dpls, 3);
    EXPECT_EQ(serverlist.dbots, 2);
    serverlisttabs->sel = sl_favourites;
    serverlist.update();
    EXPECT_EQ(serverlist.dsvs, 3) << "the favourites are not filtered";
    EXPECT_EQ(serverlist.list.size(), 3u);
    resetprocess();
}

// ---- The online list from the master, requests, and the cache --------------------------

constexpr uint16_t listmasterport = 36991;
constexpr uint16_t listclientport = 50124;

// Runs the browser against a master played by `masterpeer` over an in-memory network, inside a
// temporary working folder and with hand-set clocks, so neither real servers nor real time affect
// a result.
class Browser : public ::testing::Test {
  protected:
    TempDir temp;
    memnet net{13};
    std::unique_ptr<masterpeer> peer;
    char oldcwd[4096] = {};

    void SetUp() override {
        resetprocess();
        ASSERT_EQ(::getcwd(oldcwd, sizeof oldcwd), oldcwd);
        ASSERT_EQ(::chdir(temp.path().c_str()), 0);
        // The path is relative, so the folder must be made after the change of directory or it
        // would land in the caller's own.
        files::createfolder("sys");
        sysfolder = "sys";
        sys::test_setclock(100000);
        sys::test_setdatetime("17 Dec 2026", "09:30:00");
        // The game's clock and the platform's clock are kept equal; `second` moves both together.
        clockms = 100000;
        udpstream = net.link(sock::loopback, listclientport);
        vorxip = sock::loopback;
        vorxport = listmasterport;
        peer = std::make_unique<masterpeer>(net, sock::loopback, listmasterport);
        serverlist.resetdone = 1;
        // Twenty seconds back, so that the ten-second limit on `reset` does not hold up the first
        // call in a test.
        serverlist.lastreset = clockms - 20000;
    }
    void TearDown() override {
        // The peer works on `net`, so it goes first. The folder is a member and is removed after
        // this function, by which time the working directory has been moved out of it.
        peer.reset();
        resetprocess();
        EXPECT_EQ(::chdir(oldcwd), 0);
    }

    // Plays one second of the game and returns what the master was asked in it. The order matters:
    // the request is queued, sent, answered by the peer, and only then read by `netmenu`, so an
    // answer arrives within the same call.
    std::vector<std::string> second() {
        clockms += 1000;
        sys::test_setclock(clockms);
        secondtick = 1;
        vorxrequestlist();
        // The tick is lowered again at once, so the rest of the round does not see a new second.
        secondtick = 0;
        udpupdate();
        std::vector<std::string> asked = peer->pump();
        netmenu(1);
        return asked;
    }

    static std::string file(const std::string& path) {
        std::string data;
        files::readfile(path, data);
        return data;
    }
};

TEST_F(Browser, TheOnlineListComesFromTheMasterWithoutAddressesNoRequestMayGoTo) {
    // The master tells 25 addresses. The repeated one, address 0, the broadcast, the multicast and
    // port 0 are dropped, which leaves the 20 good ones in the order told.
    for (uint32_t i = 1; i <= 20; ++i) peer->logic.list.emplace_back(0x0A000000 + i, 36963);
    peer->logic.list.emplace_back(0x0A000003, 36963); // twice
    peer->logic.list.emplace_back(0, 36963);
    peer->logic.list.emplace_back(0xFFFFFFFF, 36963);
    peer->logic.list.emplace_back(0xE0000001, 36963);
    peer->logic.list.emplace_back(0x0A000099, 0);
    const auto asked = second();
    EXPECT_EQ(std::count(asked.begin(), asked.end(), "20"), 1);
    EXPECT_EQ(vorxlistreceived, 1);
    ASSERT_EQ(serverlist.lists[sl_online].size(), 20u);
    EXPECT_EQ(serverlist.lists[sl_online][2]->ip, 0x0A000003u);
    // 0x14 is 20: the last good address is at the last place. The log line below still says 25, as
    // it counts what was received and not what was kept.
    EXPECT_EQ(serverlist.lists[sl_online][19]->ip, 0x0A000014u);
    EXPECT_NE(std::find(conlines.begin(), conlines.end(),
                        colorprefix(0, 125, 0) + "V.O.R.X.: Received serverlist (servers: 25)"),
              conlines.end());
    // Arrived: no more requests.
    EXPECT_TRUE(second().empty());
}

TEST_F(Browser, TheListIsAskedForEveryFiveSecondsUntilItArrives) {
    peer->silent = true;
    std::vector<std::string> asked;
    // Eleven rounds with three requests five seconds apart: they fall in the first, sixth and
    // eleventh.
    for (int s = 0; s < 11; ++s) {
        const auto now = second();
        asked.insert(asked.end(), now.begin(), now.end());
    }
    EXPECT_EQ(asked, (std::vector<std::string>{"20", "20", "20"}));
    EXPECT_EQ(vorxlistreceived, 0);
}

// A list from the master's address that no request asked for is dropped
// unread and unlogged, before the first request and after the list came.
TEST_F(Browser, AListNobodyAskedForIsDroppedWithoutAWord) {
    // These addresses occur nowhere else in the test, so a list taken by mistake would show in the
    // size and in the first address.
    std::string unasked = wire::write(online::master::serverlist{2});
    wire::write(unasked, online::master::where{0x0C000001, 36963});
    wire::write(unasked, online::master::where{0x0C000002, 36963});
    const auto flood = [&] {
        for (int i = 0; i < 100; ++i) peer->push(unasked);
        udpupdate();
        netmenu(1);
    };
    const auto listlines = [] {
        return std::count_if(conlines.begin(), conlines.end(),
                             [](const std::string& l) { return instr(l, "Received serverlist") > 0; });
    };
    // The master hears from us first (a ping), so that it knows where to send.
    vorxconnection()->Createpacket(0, 0)->append(wire::write(online::master::ping{clockms}));
    udpupdate();
    // The peer reports each message as text, its number and then its value; a list request reads
    // "20".
    EXPECT_EQ(peer->pump(), std::vector<std::string>{"10 " + itos(clockms)});
    flood();
    EXPECT_TRUE(serverlist.lists[sl_online].empty());
    EXPECT_EQ(vorxlistreceived, 0);
    EXPECT_EQ(listlines(), 0);
    // Asked: the master's answer is taken, once.
    peer->logic.list.emplace_back(0x0A000001, 36963);
    second();
    ASSERT_EQ(serverlist.lists[sl_online].size(), 1u);
    EXPECT_EQ(listlines(), 1);
    // And nothing after it.
    flood();
    ASSERT_EQ(serverlist.lists[sl_online].size(), 1u);
    EXPECT_EQ(serverlist.lists[sl_online][0]->ip, 0x0A000001u);
    EXPECT_EQ(listlines(), 1);
}

TEST_F(Browser, TheOnlineListIsBounded) {
    auto p = Tudp_p::Create();
    std::string list;
    wire::write(list, online::master::serverlist{6000});
    for (uint32_t i = 0; i < 6000; ++i) wire::write(list, online::master::where{0x0B000000 + i, 36963});
    p->append(list);
    // The packet is handed straight to the reader, past the network and past the check for a
    // request, since only the bound on the list is of interest here.
    udppacket = p;
    vorxrecvlist();
    // The current packet is global, so it is let go before the test ends.
    udppacket.reset();
    EXPECT_EQ(serverlist.lists[sl_online].size(), svlmaxservers);
}

TEST_F(Browser, TheCacheAfterFiveSecondsOfSilenceAndNeverWrittenWithoutTheMaster) {
    // A run without the master keeps no cache, even with a list.
    Tsv::add(0x0A000001, 36963, serverlist.lists[sl_online], 1);
    serverlist.offlineserverlist_save();
    EXPECT_EQ(files::filetype("sys/core/svl.cache"), files::nofile);
    // A run that heard the master keeps it, in list order.
    masterseen = 1;
    Tsv::add(0x0A000002, 1234, serverlist.lists[sl_online], 1);
    serverlist.offlineserverlist_save();
    // The length is given because the records contain zero bytes, at which a plain literal would
    // end: 47 characters of heading and two records of 6 bytes. Address and port are stored low
    // byte first, so 36963, which is 0x9063, becomes 63 90, and 1234 becomes D2 04.
    EXPECT_EQ(file("sys/core/svl.cache"), std::string("// Serverlist cached on 17 Dec 2026, 09:30:00\r\n"
                                                      "\x01\x00\x00\x0A\x63\x90"
                                                      "\x02\x00\x00\x0A\xD2\x04",
                                                      47 + 12));
    // The next run's master is silent: five seconds later the cache shows.
    resetserverlist();
    masterseen = 0;
    cachewait = -1;
    int seconds = 0;
    // The bound of 20 ends the loop even if the cache never shows.
    while (serverlist.lists[sl_online].empty() && seconds < 20) {
        // The tick is raised by hand, not through `second`, which would ask the peer and get an
        // answer.
        secondtick = 1;
        serverlist.waitforlist();
        secondtick = 0;
        ++seconds;
    }
    // Six ticks are five full seconds after the first one.
    EXPECT_EQ(seconds, 6);
    ASSERT_EQ(serverlist.lists[sl_online].size(), 2u);
    EXPECT_EQ(serverlist.lists[sl_online][1]->port, 1234);
    EXPECT_NE(std::find(conlines.begin(), conlines.end(),
                        color_red + "WARNING: Using cached list (servers: 2) instead of online list"),
              conlines.end());
    // Quitting from this run leaves the cache as it was.
    const std::string kept = file("sys/core/svl.cache");
    // With one entry fewer, a save that did write would change the file, so equal bytes prove that
    // none took place.
    serverlist.lists[sl_online].pop_back();
    serverlist.offlineserverlist_save();
    EXPECT_EQ(file("sys/core/svl.cache"), kept);
}

TEST_F(Browser, TheCacheReaderTakesAnyBytes) {
    // The first line is a heading and is skipped up to its line feed; without one there are no
    // records. After that come records of 6 bytes: in the cut case 3 bytes of line, one whole
    // record and 2 left-over bytes that are ignored.
    const struct {
        const char* what;
        std::string bytes;
        size_t kept;
    } cases[] = {
        {"no line end", "// Serverlist", 0},
        {"a cut record", std::string("x\r\n\x01\x00\x00\x0A\x63\x90\x02\x00", 11), 1},
        {"port 0 and a broadcast", std::string("x\n\x01\x00\x00\x0A\x00\x00\xFF\xFF\xFF\xFF\x63\x90", 14), 0},
        {"duplicates", std::string("x\n\x01\x00\x00\x0A\x63\x90\x01\x00\x00\x0A\x63\x90", 14), 1},
    };
    for (const auto& c : cases) {
        resetserverlist();
        files::createfolder("sys/core");
        files::writefile("sys/core/svl.cache", c.bytes);
        serverlist.offlineserverlist_load();
        EXPECT_EQ(serverlist.lists[sl_online].size(), c.kept) << c.what;
    }
    // More records than the list holds.
    std::string many = "x\n";
    for (uint32_t i = 0; i < 5000; ++i) {
        const uint32_t ip = 0x0B000000 + i;
        // One record, address low byte first, then a port of 0x0101, which is 257; any port but 0
        // would do.
        const char rec[6] = {char(ip), char(ip >> 8), char(ip >> 16), char(ip >> 24), 1, 1};
        many.append(rec, 6);
    }
    files::writefile("sys/core/svl.cache", many);
    serverlist.offlineserverlist_load();
    EXPECT_EQ(serverlist.lists[sl_online].size(), svlmaxservers);
}

// ---- Favourites and recently joined ------------------------------------------------------

TEST_F(Browser, RecentlyJoinedKeepsTwentyNewestFirstAndOneEntryPerServer) {
    for (uint32_t i = 1; i <= 21; ++i) serverlist.addrecent(0x0A000000 + i, 36963);
    serverlist.addrecent(0x0A000010, 36963); // joined again: keeps its place
    std::string expected = "// Ferrowind 'Recently Joined' List\r\n// automatically generated 17 Dec 2026 09:30:00\r\n";
    for (uint32_t i = 21; i >= 2; --i) expected.append("10.0.0.").append(itos(int64_t(i))).append(":36963\r\n");
    EXPECT_EQ(file("sys/recentlyjoined.lst"), expected);
    EXPECT_EQ(serverlist.lists[sl_recent].size(), 20u);
    EXPECT_EQ(serverlist.lists[sl_recent][0]->ip, 0x0A000015u);
}

TEST_F(Browser, FavouritesFileSkipsBadLinesAndDuplicates) {
    std::string bytes = "// Ferrowind Favorites List\r\n"
                        "\r\n"
                        "10.0.0.1:36963\r\n"
                        "no colon here\r\n"
                        "//10.0.0.9:1\r\n"
                        "10.0.0.1:36963\r\n"
                        "not.an.address:5\r\n"
                        "10.0.0.2:99999\r\n"
                        "10.0.0.3:1234\n";
    // The explicit length keeps the zero byte and what follows it in the line.
    bytes.append(std::string("\xff\x00\x01:\r\n", 6));
    bytes.append("10.0.0.4:7");
    files::writefile("sys/favorites.lst", bytes);
    serverlist.loadfavs();
    auto& favs = serverlist.lists[sl_favourites];
    ASSERT_EQ(favs.size(), 3u);
    EXPECT_EQ(favs[1]->port, 1234);
    EXPECT_EQ(favs[2]->ip, 0x0A000004u);
    // Reading again adds nothing; the selected server becomes a favourite
    // once, the same entry as in the online list.
    serverlist.loadfavs();
    EXPECT_EQ(favs.size(), 3u);
    const Tsvref online = Tsv::add(0x0A000005, 5, serverlist.lists[sl_online], 1);
    // `addfav` works from the selected address and port, not from an entry passed to it.
    serverlist.sel_ip = online->ip;
    serverlist.sel_port = online->port;
    serverlist.addfav();
    serverlist.addfav();
    ASSERT_EQ(favs.size(), 4u);
    EXPECT_EQ(favs[3], online);
    // The file is written anew from the list, so the lines that were skipped in reading are gone
    // from it.
    EXPECT_EQ(file("sys/favorites.lst"), "// Ferrowind Favorites List\r\n"
                                         "// automatically generated 17 Dec 2026 09:30:00\r\n"
                                         "10.0.0.1:36963\r\n10.0.0.3:1234\r\n10.0.0.4:7\r\n10.0.0.5:5\r\n");
    serverlist.sel_ip = 0x0A000003;
    serverlist.sel_port = 1234;
    serverlist.removefav();
    EXPECT_EQ(favs.size(), 3u);
    // 65541 cut to 16 bits is 5, so the port is compared as it would go over the network.
    EXPECT_EQ(serverlist.isfavorite(0x0A000005, 5 + 65536), 1);
    EXPECT_EQ(serverlist.isfavorite(0x0A000003, 1234), 0);
}

TEST_F(Browser, AFailedWriteKeepsTheOldFile) {
    files::writefile("sys/favorites.lst", "old\r\n");
    Tsv::add(1, 2, serverlist.lists[sl_favourites], 1);
    // The fault strikes while the data is being written. The old file survives because it is
    // replaced only by a complete new one.
    files::test_failnextwrite(files::Writefault::data);
    serverlist.savefavs();
    EXPECT_EQ(file("sys/favorites.lst"), "old\r\n");
    const auto left = files::listfolder("sys");
    EXPECT_EQ(left, std::vector<std::string>{"favorites.lst"}) << "no temporary file stays";
}

TEST_F(Browser, ResetEmptiesTheAskedListsAtMostEveryTenSeconds) {
    Tsv::add(1, 2, serverlist.lists[sl_online], 1);
    Tsv::add(1, 2, serverlist.lists[sl_lan], 1);
    // Favourites are the user's own list: a reset keeps the entries and merely starts their
    // requests over.
    const Tsvref fav = Tsv::add(3, 4, serverlist.lists[sl_favourites], 1);
    fav->inforeqstate = 1;
    vorxlistreceived = 1;
    serverlist.reset();
    EXPECT_TRUE(serverlist.lists[sl_online].empty());
    EXPECT_TRUE(serverlist.lists[sl_lan].empty());
    EXPECT_EQ(fav->inforeqstate, 0);
    EXPECT_EQ(vorxlistreceived, 0);
    EXPECT_EQ(serverlist.state[0], 1);
    EXPECT_EQ(serverlist.refresh[2], 10);
    EXPECT_EQ(cachewait, -1);
    Tsv::add(1, 2, serverlist.lists[sl_online], 1);
    // One millisecond short of ten seconds the call does nothing and the entry stays; at exactly
    // 10000 ms it empties the list again.
    clockms += 9999;
    serverlist.reset();
    EXPECT_EQ(serverlist.lists[sl_online].size(), 1u);
    clockms += 1;
    serverlist.reset();
    EXPECT_TRUE(serverlist.lists[sl_online].empty());
}

// ---- Answers ------------------------------------------------------------------------------

// A server's information answer to a browser request.
std::string infoanswer(int flags, const std::string& name, const std::string& map, int pl, int plmax, int bots) {
    // The answer is one run of messages in a single packet: the heading with the kind of request
    // it replies to, then server, map, slots and bots.
    std::string m = wire::write(wire::info{wire::info_browser});
    wire::write(m, wire::infoserver{flags, name});
    wire::write(m, wire::infomap{map});
    wire::write(m, wire::infoslots{pl, plmax});
    wire::write(m, wire::infobots{bots});
    return m;
}

std::string pinganswer(int32_t stamp) {
    // The server sends back the time stamp it was given, and the browser takes the ping from it:
    // its clock now less the stamp.
    return wire::write(wire::serverlistping{stamp});
}

constexpr uint16_t listedport = 40123;

TEST_F(Browser, AnswersFillTheAskingEntryAndItsCopiesInEveryList) {
    auto& lists = serverlist.lists;
    const Tsvref online = Tsv::add(sock::loopback, listedport, lists[sl_online], 1);
    std::vector<Tsvref> copies;
    // The other three lists each get an entry of their own for the same address, unlike the shared
    // one in the update test above.
    for (size_t l = 1; l < 4; ++l) copies.push_back(Tsv::add(sock::loopback, listedport, lists[l], 1));
    // One millisecond over the 3000 an entry waits, so it asks right away.
    online->pingt = clockms - 3001;
    svlrequests(lists[sl_online]);
    EXPECT_EQ(online->pingc, 1);
    EXPECT_EQ(online->inforeqs, 1);
    const int32_t sent = clockms;
    // Nothing asked the copies: they send nothing.
    for (const Tsvref& c : copies) EXPECT_EQ(c->pingc, 0);
    // The stamp in the answer is from before this step, which makes the ping 40.
    clockms += 40;
    const std::string longname = std::string("\x01") + std::string(200, 'n');
    net.inject(
        sock::loopback, listedport, sock::loopback, listclientport,
        std::string("\x01\x00", 2) + pinganswer(sent) +
            infoanswer(wire::infoflag_samebuild | wire::infoflag_password, longname, "de_x", 3, 40, 9));
    netmenu(1);
    EXPECT_EQ(online->ping, 40);
    EXPECT_EQ(online->gotping, 1);
    EXPECT_EQ(online->name, std::string(svlmaxtext, 'n')) << "cut, the control character out";
    // The answer said 40 slots. The number kept is cut to 32, but the entry is still marked as one
    // that cannot be joined.
    EXPECT_EQ(online->plmax, 32);
    EXPECT_EQ(online->pl, 3);
    EXPECT_EQ(online->bots, 9);
    EXPECT_EQ(online->active, 0) << "more than 32 slots";
    for (const Tsvref& c : copies) {
        EXPECT_EQ(c->ping, 40);
        EXPECT_EQ(c->name, online->name);
        EXPECT_EQ(c->pw, 1);
        // The answer reached the copies without any request of theirs, and they will send none now
        // either.
        EXPECT_EQ(c->pingc, 100);
        EXPECT_EQ(c->bots, 0) << "bots are not copied";
    }
    EXPECT_EQ(serverlist.updatepending, 1);
    // Answered: another answer is not asked for, and changes nothing.
    net.inject(sock::loopback, listedport, sock::loopback, listclientport,
               std::string("\x01\x00", 2) + pinganswer(sent) +
                   infoanswer(wire::infoflag_samebuild, "other", "de_y", 1, 8, 0));
    netmenu(1);
    EXPECT_EQ(online->ping, 40);
    // The clock has not moved since the first answer, so its ping would come out as 40 again; the
    // map is what shows that the second one was not taken.
    EXPECT_EQ(online->map, "de_x");
}

TEST_F(Browser, AnEntryOnlyInTheRecentListTakesItsAnswers) {
    const Tsvref recent = Tsv::add(sock::loopback, listedport, serverlist.lists[sl_recent], 1);
    // With no entry for this address in the online list, the answer has to find its way to this
    // one by itself.
    recent->pingt = clockms - 3001;
    svlrequests(serverlist.lists[sl_recent]);
    net.inject(sock::loopback, listedport, sock::loopback, listclientport,
               std::string("\x01\x00", 2) +
                   infoanswer(wire::infoflag_samebuild, "joined before", "de_x", 1, 8, 0));
    netmenu(1);
    EXPECT_EQ(recent->name, "joined before");
}

TEST_F(Browser, RequestsGoOutSpreadAndStopAfterTheirCounts) {
    cfg::menu_svreqdelay = 100;
    std::vector<std::string> sent;
    net.onsend([&sent](uint32_t, uint16_t, const std::string& data) { sent.push_back(data); });
    auto& list = serverlist.lists[sl_favourites];
    // One address with three ports makes three separate entries.
    for (int i = 0; i < 3; ++i) Tsv::add(sock::loopback, uint16_t(listedport + i), list, 1);
    std::vector<int> pings, infos;
    // Twenty seconds in steps of 50 ms, long enough for the entries to use up their requests and
    // for any surplus one to show.
    for (int t = 0; t <= 20000; t += 50) {
        clockms = 100000 + t;
        svlrequests(list);
        udpupdate();
        // 250 ms lies between the second entry's turn at 200 and the third's at 300, so the result
        // does not hang on a single step.
        if (t == 250) pings.push_back(list[0]->pingc), pings.push_back(list[1]->pingc), pings.push_back(list[2]->pingc);
    }
    // 100 ms apart: at 250 ms the first two were asked.
    EXPECT_EQ(pings, (std::vector<int>{1, 1, 0}));
    for (const Tsvref& sv : list) {
        // Each entry stops by itself when no answer comes: three pings and five information
        // requests.
        EXPECT_EQ(sv->pingc, 3);
        EXPECT_EQ(sv->inforeqs, 5);
    }
    EXPECT_FALSE(sent.empty());
}

} // namespace
} // namespace fw::testing
