// The bytes of the master server's messages: the program's requests as their
// senders write them, and the answers as the test peer of the master writes
// them, for fixed records. The master reads and writes exactly these bytes:
// a change here is a change of its protocol, never a refactoring.
#include "support/masterpeer.h"
#include "support/memlink.h"
#include "support/netfixture.h"
#include "support/tempfolder.h"

#include "app/reset.h"
#include "base/framestate.h"
#include "base/state.h"
#include "core/cmdline.h"
#include "core/command.h"
#include "core/settings.h"
#include "core/svsettings.h"
#include "net/joinstate.h"
#include "net/netstate.h"
#include "net/network.h"
#include "net/sendto.h"
#include "net/udpcon.h"
#include "net/usercheck.h"
#include "online/friendslist.h"
#include "online/joinmenu.h"
#include "online/masterreply.h"
#include "online/masterwire.h"
#include "online/serverlist.h"
#include "online/vorx.h"
#include "platform/sock.h"
#include "platform/sys.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace fw::testing {
namespace {

constexpr uint16_t mastertestport = 36990;
constexpr uint16_t clienttestport = 50123;

// `write` is a function because the table is built before the fixture resets anything; each sender
// must run later, after `fresh()` has set up the state it reads.
struct mastercase {
    const char* name;
    std::function<std::string()> write; // the sent bytes
    std::string bytes;                  // upper-case hexadecimal, blank-separated
};

class GoldenMaster : public ::testing::Test {
  protected:
    TempDir temp;
    memnet net{3};

    // The reset comes first, as it would otherwise undo the settings below it. The clock of 100000
    // is visible in the expected bytes: it is 0x000186A0, written low byte first as A0 86 01 00 in
    // the keep-alive.
    void fresh() {
        resetprocess();
        sysfolder = temp.path();
        sys::test_setclock(100000);
        clockms = 100000;
        // The program's stream is a link of the in-memory network, so `net.onsend` can watch what
        // leaves and `net.inject` can place a datagram for it to receive.
        udpstream = net.link(sock::loopback, clienttestport);
        vorxip = sock::loopback;
        vorxport = mastertestport;
    }
    void TearDown() override { resetprocess(); }

    // Taking the array by reference lets the compiler count the cases. Each one starts from its
    // own `fresh()`, so settings and queued packets of one case don't reach the next, and the
    // order of the table doesn't matter.
    template <size_t N> void expectbytes(const mastercase (&cases)[N]) {
        for (const mastercase& c : cases) {
            SCOPED_TRACE(c.name);
            fresh();
            EXPECT_EQ(c.write(), c.bytes);
            resetprocess();
        }
    }
};

// The bytes queued for the master so far, packet after packet, then forgotten.
std::string tomaster() {
    // These bytes are taken from the connection's queue before they are sent, so they begin with
    // the message number. What `net.onsend` catches is the whole datagram, which has its two-byte
    // id in front.
    return hexbytes(takequeued(Tudp_con::Get(sock::loopback, mastertestport, 1)));
}

// Logged in as user 5, in the menu.
void masterloggedin() {
    // A case that needs another state calls this first and then overrides single values, as the
    // login case does with `vorxstate`. User id 5 appears in the requests as 05 00 00 00.
    cfg::vorx_user = "neo";
    cfg::vorx_pw = "zion";
    vorxstate = 1;
    vorxuserid = 5;
    gamestate = gs_menu;
}

// One second of the login's clock, with its countdown run out.
std::string masterloginsecond() {
    // The tick is raised for this one call and lowered again, so nothing a case runs later sees a
    // second that has just passed.
    secondtick = 1;
    vorxcountdown = 0;
    vorxpingcountdown = 5;
    vorxlogin();
    secondtick = 0;
    return tomaster();
}

// A hosted server's entry request: added (0), updated (1) or removed (2),
// with the port implicit or written out.
std::string masterentry(int what, bool implicit) {
    // `what` becomes a pair of flags: 0 is not listed and not leaving, 1 is listed and not
    // leaving, 2 is listed and leaving. `implicit` goes into `realport` and picks the message
    // without a port, so adding gives 33 (21) or 34 (22).
    hosting = 1;
    realport = implicit ? 1 : 0;
    cfg::sv_hostport[1] = 36963;
    cfg::sv_name[1] = "Yard";
    cfg::sv_lan[1] = 0;
    // The update cases still expect a request with this at 0: the countdown of 0 below is enough
    // to make one due.
    vorxneedupdate = 0;
    serverlisted = what == 0 ? 0 : 1;
    leavegame = what == 2 ? 1 : 0;
    serverlistcountdown = 0;
    vorxserver(1);
    return tomaster();
}

TEST_F(GoldenMaster, TheProgramsRequestsStayTheSame) {
    const mastercase cases[] = {
        {"10 the keep-alive in the menu, with the clock",
         [] {
             masterloggedin();
             return masterloginsecond();
         },
         "0A A0 86 01 00"},
        {"10 the console's ping",
         [] {
             parsecmd("vorx_ping");
             return tomaster();
         },
         "0A A0 86 01 00"},
        {"11 the login, its name and password masked",
         [] {
             masterloggedin();
             // Logged out again, so the same second sends the login where the case before it sent
             // the keep-alive. The lengths 03 and 04 of "neo" and "zion" stay readable; the
             // letters after them are masked.
             vorxstate = 0;
             return masterloginsecond();
         },
         "0B 03 32 0D 29 04 24 41 FB 60"},
        {"12 the logout, sent at once in a datagram of its own (id 1)",
         [this] {
             masterloggedin();
             std::string sent;
             // The logout doesn't wait in the queue, so it is caught as it leaves. The hook refers
             // to the local `sent` and has to be removed before the function returns.
             net.onsend([&sent](uint32_t, uint16_t, const std::string& d) { sent += hexbytes(d); });
             vorxlogout();
             net.onsend(nullptr);
             return sent;
         },
         "01 00 0C 05 00 00 00"},
        {"13 the check of a joining client's user id",
         [] {
             hosting = 1;
             auto client = Tudp_con::Get(TNetwork::IntIP("10.0.0.9"), 40000, 1);
             // Of this record the request carries the address and the user id 7; the port and the
             // name "Ann" are not in the bytes.
             Tvorx_ureq::add(TNetwork::IntIP("10.0.0.9"), 40000, 7, "Ann", "", 0);
             Tvorx_ureq::update();
             return tomaster();
         },
         "0D 09 00 00 0A 07 00 00 00"},
        {"14 who is at an address",
         [] {
             parsecmd("vorx_checkip 10.0.0.9");
             return tomaster();
         },
         "0E 09 00 00 0A"},
        {"15 a user's name",
         [] {
             parsecmd("vorx_getname 7");
             return tomaster();
         },
         "0F 07 00 00 00"},
        {"16 the state in a hosted game",
         [] {
             masterloggedin();
             gamestate = gs_game;
             hosting = 1;
             // A host does not know itself by an address here: the address field carries the
             // number 1 (01 00 00 00), followed by the host port. The joined game below sends the
             // real address and port of its server.
             cfg::sv_hostport[1] = 36963;
             return masterloginsecond();
         },
         "10 05 00 00 00 01 01 00 00 00 63 90"},
        {"16 the state in a joined game",
         [] {
             masterloggedin();
             gamestate = gs_game;
             serverip = TNetwork::IntIP("10.0.0.9");
             serverport = 36964;
             return masterloginsecond();
         },
         "10 05 00 00 00 01 09 00 00 0A 64 90"},
        {"17 the unread flag",
         [] {
             masterloggedin();
             vorxpingcountdown = 0;
             vorxping();
             return tomaster();
         },
         "11 64 05 00 00 00"},
        {"17 the full friends list, then its changes",
         [] {
             masterloggedin();
             // Both requests collect in one queue and are compared as one string: kind 01 for the
             // full list, then kind 02 for the changes.
             friendslist.mode = 0;
             friendslist.netupdate();
             friendslist.mode = 1;
             friendslist.fullpartial = 1;
             friendslist.netupdate();
             return tomaster();
         },
         "11 01 05 00 00 00 11 02 05 00 00 00"},
        {"18 a joining client's hole punch",
         [] {
             serverip = TNetwork::IntIP("10.0.0.9");
             serverport = 36964;
             joinstate.menu = 0;
             joinstate.holepunch = 0;
             // The join is made to look 1600 milliseconds old, with a start time of 98400 on a
             // clock of 100000, so one tick is enough to send the punch.
             joinstate.jointimer.time = clockms - 1600;
             joinpagetick();
             return tomaster();
         },
         "12 09 00 00 0A 64 90"},
        {"20 the server list",
         [] {
             secondtick = 1;
             vorxlistreceived = 0;
             vorxlistcountdown = 0;
             vorxrequestlist();
             return tomaster();
         },
         "14 01"},
        {"33 the entry added, the port implicit", [] { return masterentry(0, true); },
         "21 01 04 59 61 72 64"},
        {"34 the entry added, the port written", [] { return masterentry(0, false); },
         "22 01 63 90 04 59 61 72 64"},
        {"28 the entry updated, the port implicit", [] { return masterentry(1, true); }, "1C 01"},
        {"31 the entry updated, the port written", [] { return masterentry(1, false); }, "1F 01 63 90"},
        {"29 the entry removed, the port implicit", [] { return masterentry(2, true); }, "1D 01"},
        {"32 the entry removed, the port written", [] { return masterentry(2, false); }, "20 01 63 90"},
        {"7 on the game's port: a hosted server's hole punch toward the client the master names",
         [] {
             hosting = 1;
             cfg::mp_natholepunching = 1;
             const uint32_t client = TNetwork::IntIP("10.0.0.11");
             auto p = Tudp_p::Create();
             p->append(wire::write(online::master::holepunch{client, 36965}));
             // The message must be the current packet before the call. `rbyte` takes its number
             // off the front and passes it as the argument, which leaves the address and port to
             // be read. The result is looked for on the connection to that client, not on the
             // master's.
             udppacket = p;
             masterreply(p->rbyte(), 0);
             return hexbytes(takequeued(Tudp_con::Get(client, 36965, 1)));
         },
         "07 00"},
    };
    expectbytes(cases);
}

// The start-up's version request and, once the version answer came with a
// new stamp, its news request, as they leave on the in-memory network (each
// datagram behind its id, 1), until the start-up times out on the test clock.
TEST_F(GoldenMaster, TheStartUpsRequestsStayTheSame) {
    for (const bool versionanswered : {false, true}) {
        SCOPED_TRACE(versionanswered ? "news" : "version");
        fresh();
        // Address, port and the stamp of the last news. Written anew in each round, so both begin
        // with "old", which differs from the stamp "new" that the peer answers with.
        temp.put("vorx.dat", "127.0.0.1\n36990\nold\n");
        if (versionanswered) {
            masterlogic logic;
            logic.stamp = "new";
            std::string version;
            for (const std::string& a :
                 logic.answer(wire::write(online::master::ask<online::mastermsg::version>{})))
                version += a;
            // The answer has to be waiting before `vorxstart` runs, as the test gets no turn until
            // that call returns. The explicit length 2 keeps the zero byte of the datagram's id,
            // which would otherwise end the string.
            net.inject(sock::loopback, mastertestport, sock::loopback, clienttestport,
                       std::string("\x01\x00", 2) + version);
        }
        std::vector<std::string> sent;
        net.onsend([&sent](uint32_t, uint16_t, const std::string& d) { sent.push_back(hexbytes(d)); });
        vorxstart();
        net.onsend(nullptr);
        ASSERT_FALSE(sent.empty());
        // The first datagram alone is compared; any that follow before the time-out are left open.
        // It asks for the version (100, 64) when no answer waits and for the news (101, 65) when
        // one does.
        EXPECT_EQ(sent[0], versionanswered ? "01 00 65 01" : "01 00 64 01");
    }
}

// The master's answers, one message each, for fixed records.
TEST_F(GoldenMaster, TheMastersAnswersStayTheSame) {
    fresh();
    masterlogic m;
    m.accounts["neo"] = {"zion", 5};
    m.version = "b 0.2";
    m.stamp = "8";
    // An empty line is kept as a line. The news answer counts 02 lines after the stamp, then gives
    // each a two-byte length: 02 00 48 69 for "Hi" and 00 00 for the empty one.
    m.news = {"Hi", ""};
    // Adding and updating answer with this 2 and removing with the 1 below, so a mix-up of the two
    // would show in the bytes.
    m.entryresult = 2;
    m.removeresult = 1;
    m.list = {{TNetwork::IntIP("10.0.0.9"), 36963}, {TNetwork::IntIP("10.0.0.10"), 36964}};
    m.names[7] = "tank";
    m.usersat[TNetwork::IntIP("10.0.0.9")] = 7;
    // One friend for each length a record can have. Morpheus plays, so flags 01 01 are followed by
    // address and port; tank is online but not playing and ends at 01 00; dozer is offline and has
    // the single flag 00. The full list adds the name to each, the changes leave it out.
    m.friends = {{3, "morpheus", 1, 1, TNetwork::IntIP("10.0.0.9"), 36963},
                 {4, "tank", 1, 0, 0, 0},
                 {6, "dozer", 0, 0, 0, 0}};
    m.unread = 1;
    m.logoutanswer = 1;
    m.punchip = TNetwork::IntIP("10.0.0.11");
    m.punchport = 36965;
    // Several messages are joined with a bar, so an unexpected second answer fails the comparison
    // instead of blending into the first.
    const auto answer = [&m](const std::string& request) {
        std::string out;
        for (const std::string& a : m.answer(request)) out += (out.empty() ? "" : " | ") + hexbytes(a);
        return out;
    };
    // The requests, as the program writes them.
    namespace master = online::master;
    using online::mastermsg;
    // Name and password are masked with different keys, as the peer expects them; "neo" with
    // "zion" gives the id 5, a wrong password the id 0.
    const auto login = [](const std::string& user, const std::string& pw) {
        return wire::write(
            master::login{vorxscramble(user, vorxuserkey, 0), vorxscramble(pw, vorxpasskey, 0)});
    };
    // Port 0 or an empty name leaves that field out. The port must come before the name, the order
    // the program's own request 34 has: 22 01 63 90 04 59 61 72 64.
    const auto entry = [](auto ask, int port, const std::string& name) {
        std::string out = wire::write(ask);
        if (port != 0) wire::write(out, master::entryport{port});
        if (!name.empty()) wire::write(out, master::entryname{name});
        return out;
    };
    struct row {
        const char* name;
        std::string request;
        std::string bytes;
    };
    // The peer knows user 7 at the first address and nobody at the second, so each lookup is
    // tested with a hit and a miss.
    const uint32_t nine = TNetwork::IntIP("10.0.0.9"), eight = TNetwork::IntIP("10.0.0.8");
    const std::string playing = wire::write(master::state{5, 1, nine, 36900});
    const row rows[] = {
        {"10 the ping", wire::write(master::ping{100000}), "0A A0 86 01 00"},
        {"11 a login", login("neo", "zion"), "0B 05 00 00 00"},
        {"11 a failed login", login("neo", "nope"), "0B 00 00 00 00"},
        {"12 the logout", wire::write(master::logout{5}), "0C 01"},
        {"13 a user at an address", wire::write(master::usercheck{nine, 7}), "0D 09 00 00 0A 07 00 00 00"},
        {"13 nobody at an address", wire::write(master::usercheck{eight, 7}), "0D 08 00 00 0A 00 00 00 00"},
        {"14 the users at an address", wire::write(master::ipusers{nine}),
         "0E 09 00 00 0A 01 07 00 00 00 04 74 61 6E 6B"},
        {"14 nobody at an address", wire::write(master::ipusers{eight}), "0E 08 00 00 0A 00"},
        {"15 a name", wire::write(master::username{7}), "0F 07 00 00 00 04 74 61 6E 6B"},
        {"15 no such user", wire::write(master::username{8}), "0F 08 00 00 00 00"},
        {"16 playing", playing, "10 01 09 00 00 0A 24 90"},
        {"17 the full friends list", wire::write(master::friends{master::friends_full, 5}),
         "11 00 00 00 00 01 03 03 00 00 00 01 01 09 00 00 0A 63 90 08 6D 6F 72 70 68 65 75 73 04 00 00 00 01 "
         "00 "
         "04 74 61 6E 6B 06 00 00 00 00 05 64 6F 7A 65 72"},
        {"17 the friends' changes", wire::write(master::friends{master::friends_changes, 5}),
         "11 00 00 00 00 02 03 03 00 00 00 01 01 09 00 00 0A 63 90 04 00 00 00 01 00 06 00 00 00 00"},
        {"17 the unread flag", wire::write(master::friends{master::friends_unread, 5}),
         "11 00 00 00 00 64 01"},
        {"18 a hole punch", wire::write(master::holepunch{nine, 36900}), "12 0B 00 00 0A 65 90"},
        {"20 the server list", wire::write(master::ask<mastermsg::serverlist>{}),
         "14 02 00 09 00 00 0A 63 90 0A 00 00 0A 64 90"},
        {"33 an entry added", entry(master::ask<mastermsg::add>{}, 0, "Yard"), "21 02"},
        {"34 an entry added with its port", entry(master::ask<mastermsg::addport>{}, 36899, "Yard"), "22 02"},
        {"28 an entry updated", entry(master::ask<mastermsg::update>{}, 0, ""), "1C 02"},
        {"31 an entry updated with its port", entry(master::ask<mastermsg::updateport>{}, 36899, ""),
         "1F 02"},
        {"29 an entry removed", entry(master::ask<mastermsg::remove>{}, 0, ""), "1D 01"},
        {"32 an entry removed with its port", entry(master::ask<mastermsg::removeport>{}, 36899, ""),
         "20 01"},
        {"100 the version", wire::write(master::ask<mastermsg::version>{}), "64 05 62 20 30 2E 32 01 38"},
        {"101 the news", wire::write(master::ask<mastermsg::news>{}), "65 01 38 02 02 00 48 69 00 00"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(answer(r.request), r.bytes);
    }
    // Not playing: the state's answer is its flag alone.
    m.playingflag = 0;
    // The same request gave 10 01 09 00 00 0A 24 90 in the table. It still says the user plays,
    // but the peer's flag decides, and with 0 the address and port are dropped.
    EXPECT_EQ(answer(playing), "10 00");
}

} // namespace
} // namespace fw::testing
