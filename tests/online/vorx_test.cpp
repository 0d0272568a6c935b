// The online network's client against a test peer of its master over the
// in-memory network: start-up (hosts, version, news, time-outs on the test
// clock), login and keep-alive, the hosted server's entry, the console
// commands, the masking of the login, the validation of joining players'
// user ids and the friends list's requests.
#include "support/masterpeer.h"
#include "support/memlink.h"
#include "support/netfixture.h"
#include "support/tempfolder.h"

#include "app/reset.h"
#include "base/color.h"
#include "base/framestate.h"
#include "base/state.h"
#include "base/text.h"
#include "core/cmdline.h"
#include "core/command.h"
#include "core/conlog.h"
#include "core/lang.h"
#include "core/settings.h"
#include "core/svsettings.h"
#include "gui/msgbox.h"
#include "net/netloop.h"
#include "net/netstate.h"
#include "net/network.h"
#include "net/sendto.h"
#include "net/udpcon.h"
#include "net/usercheck.h"
#include "online/friendslist.h"
#include "online/masterreply.h"
#include "online/masterwire.h"
#include "online/serverlist.h"
#include "online/vorx.h"
#include "platform/files.h"
#include "platform/input.h"
#include "platform/sock.h"
#include "platform/sys.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace fw::testing {
namespace {

namespace master = online::master;
using online::mastermsg;

// The start-up's requests: the version, and the version and the news.
std::string askversion() {
    return wire::write(master::ask<mastermsg::version>{});
}
std::string askversionandnews() {
    // Both requests go into one string, so answersbefore can hand them to the peer's logic
    // together and send all the answers in one datagram.
    return askversion() + wire::write(master::ask<mastermsg::news>{});
}

// The peer is bound to this port, while vorxstart takes the port from the second line of vorx.dat.
// The files written below for a reachable master therefore have to say 36990 as well.
constexpr uint16_t vorxmasterport = 36990;
// SetUp links the client's stream here, and each injected datagram names it as its destination;
// the two must agree or the client receives nothing.
constexpr uint16_t vorxclientport = 50123;
// The darker green of the master's ordinary messages. The login and "up to date" lines use 0, 255,
// 0 instead, and since colours are part of the compared text the two can't be swapped.
const std::string green = colorprefix(0, 125, 0);

// The mark is conlines.size() taken before the step under test. It must not exceed the present
// size, because an iterator past the end is undefined behaviour.
std::vector<std::string> linesfrom(size_t mark) {
    return std::vector<std::string>(conlines.begin() + long(mark), conlines.end());
}

// Compares whole lines, colour prefix included; used where other lines may be written around the
// expected one.
bool hasline(const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// rfind with position 0 can match at the start of the line alone, so this is a prefix test. The
// prefix decides how wide the count is: "10 " with its space leaves out the version request "100",
// while "3" takes in 31 to 34 alike.
size_t countprefix(const std::vector<std::string>& log, const std::string& prefix) {
    return size_t(std::count_if(log.begin(), log.end(), [&](const std::string& l) { return l.rfind(prefix, 0) == 0; }));
}

// An unreliable datagram of the connection layer carrying one message.
// The hexadecimal of a join attempt's refusal with the code.
std::string vorxrefusal(int code) {
    // Given as hexadecimal so that it can be looked for as a part of everything queued for a
    // client, whatever other messages stand around it.
    return hexbytes(joinstep(msgs::joinstep_answer, msgs::joincode{code}));
}

// The length 2 is needed: built from the bare literal, the string would end before the zero byte
// and the header would be one byte short.
std::string datagram(const std::string& message) {
    return std::string("\x01\x00", 2) + message;
}

// Client and master run in one thread and take turns. A test changes the program's global state,
// lets time pass with second() or seconds(), and gets back the requests the master read, as text
// such as "11 neo zion". The answers have by then been through the client's receive loop, so the
// globals and the console can be checked straight away.
class Vorx : public ::testing::Test {
  protected:
    // Serves as the system folder, where vorxstart looks for vorx.dat.
    TempDir temp;
    // Declared before the peer that is linked to it, so it is destroyed after the peer.
    memnet net{11};
    std::unique_ptr<masterpeer> peer;

    void SetUp() override {
        // Has to come first, as a reset after the assignments below would undo them.
        resetprocess();
        sysfolder = temp.path();
        // Both clocks start at the same value, and tests rely on the number: a ping sent now reads
        // "10 100000", and one stamped 100000 - 40 is reported as 40 ms.
        sys::test_setclock(100000);
        clockms = 100000;
        udpstream = net.link(sock::loopback, vorxclientport);
        // Setting the master's address directly spares most tests vorxstart and a vorx.dat.
        vorxip = sock::loopback;
        vorxport = vorxmasterport;
        peer = std::make_unique<masterpeer>(net, sock::loopback, vorxmasterport);
        // Password and user id. An id of 0 or below is a refusal: -1 makes the client report a
        // banned account, and -7 is refused without a line, as LoginAnswers checks.
        peer->logic.accounts["neo"] = {"zion", 5};
        peer->logic.accounts["smith"] = {"mr", -1};
        peer->logic.accounts["cypher"] = {"steak", -7};
    }
    void TearDown() override {
        peer.reset();
        resetprocess();
    }

    // What the client sent reaches the peer; its answers reach the client's
    // receive loop (the menu's or the game's). The requests the peer read.
    std::vector<std::string> exchange() {
        // The order lets a request and its answer pass within one call: the client's queue is sent
        // first, then the peer reads it and answers, and the receive loop runs last. Loop first,
        // and an answer would wait for the next call.
        udpupdate();
        std::vector<std::string> asked = peer->pump();
        if (gamestate == gs_menu)
            netmenu(1);
        else
            netgame(1);
        return asked;
    }

    // One second of the client: its login and, on a host, the server's
    // entry and the validation; then the exchange.
    std::vector<std::string> second() {
        // Both clocks move together, and before the client runs, so that what it sends and what it
        // measures belong to the new second.
        clockms += 1000;
        sys::test_setclock(clockms);
        // Raised just for the calls that count seconds and lowered before the exchange. The
        // friends list has its own tick, which is not called here; its test raises the flag
        // itself.
        secondtick = 1;
        vorxlogin();
        if (hosting == 1) vorxserver(0);
        secondtick = 0;
        return exchange();
    }

    // The requests of n passes in the order they were read, without a mark of where one second
    // ends.
    std::vector<std::string> seconds(int n) {
        std::vector<std::string> all;
        for (int k = 0; k < n; ++k) {
            const auto asked = second();
            all.insert(all.end(), asked.begin(), asked.end());
        }
        return all;
    }

    // A countdown of 1 runs out in the next pass, which sends the login and reads its answer. A
    // failed ASSERT here leaves this helper and not the test that called it, so the test goes on
    // and reports its own failures too.
    void loggedin() {
        cfg::vorx_user = "neo";
        cfg::vorx_pw = "zion";
        vorxstate = 0;
        vorxcountdown = 1;
        second();
        ASSERT_EQ(vorxstate, 1);
    }
};

// ---- Masking ------------------------------------------------------------------

TEST(VorxMasking, KeysCycleWithoutTheirLastCharacterAndWrapBy255) {
    // With mode 0 the key is added to the text, with mode 1 it is subtracted.
    struct row {
        const char* what;
        std::string text, key;
        int mode;
        std::string expected;
    };
    // A longer key is used without its last character, so 01 02 03 adds 1, 2, 1, 2; a key of one
    // character is used itself. Key literals ending in \x00 arrive as one character, since the
    // string is built up to the zero. The wrap takes 255 and not 256: 0xF0 + 0x20 = 272 gives 17
    // (0x11), and back 17 - 32 = -15 gives 240 (0xF0).
    const std::vector<row> rows = {
        {"key of one character", "abc", "\x01", 0, "bcd"},
        {"key of three: positions 0, 1, 0, 1", std::string(4, '\x10'), "\x01\x02\x03", 0, "\x11\x12\x11\x12"},
        {"a sum above 255 loses 255", "\xF0", "\x20\x00", 0, "\x11"},
        {"255 plus 255 gives 255", "\xFF", "\xFF\x00", 0, "\xFF"},
        {"unmasking gains 255 below 0", "\x11", "\x20\x00", 1, "\xF0"},
        {"any other mode", "abc", "\x01", 2, ""},
        {"empty text", "", "\x01\x02", 0, ""},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        EXPECT_EQ(vorxscramble(r.text, r.key, r.mode), r.expected);
    }
    EXPECT_EQ(vorxuserkey.size(), 8u);
    EXPECT_EQ(vorxpasskey.size(), 10u);
    // The cast matters where char is signed: there a character above 127 is negative and the
    // comparison would fail.
    for (char c : vorxuserkey + vorxpasskey) EXPECT_GT(static_cast<unsigned char>(c), 127);
    // Mode 1 undoes mode 0 for every character but 255.
    std::string all;
    // 255 is left out because it can't come back: with a key character k, both 0 and 255 are
    // masked to k (255 + k - 255), and unmasking k gives 0.
    for (int c = 0; c < 255; ++c) all.push_back(static_cast<char>(c));
    EXPECT_EQ(vorxscramble(vorxscramble(all, vorxpasskey, 0), vorxpasskey, 1), all);
}

// ---- Start-up -----------------------------------------------------------------

TEST_F(Vorx, StartUpResolvesTheFirstHostThatAnswers) {
    // lookups are the names that must reach the resolver, in order; a host taken for a numeric
    // address does not appear there. errors counts the failed hosts, or the failed load of the
    // file.
    struct row {
        const char* what;
        std::string file;
        std::vector<std::string> lookups;
        uint32_t master;
        int errors;
    };
    const uint32_t good = TNetwork::IntIP("10.1.2.3");
    // Hosts are separated by '|' with spaces around them dropped, and tried from left to right.
    // Four pieces between dots are read as an address without a lookup: "a.b.c.d" fails at once
    // with one error, and the next host is tried. "1.2.3" has three pieces and goes to the
    // resolver. A file that can't be read gives one error and no lookup, even if its host line is
    // good.
    const std::vector<row> rows = {
        {"the first unresolvable", "bad.example | good.example\n36990\n\n", {"bad.example", "good.example"}, good, 1},
        {"four numbers are an address", "127.0.0.2\n36990\n\n", {}, TNetwork::IntIP("127.0.0.2"), 0},
        {"three numbers are a name", "1.2.3|good.example\n36990\n\n", {"1.2.3", "good.example"}, good, 1},
        {"four pieces that are no address", "a.b.c.d|good.example\n36990\n\n", {"good.example"}, good, 1},
        {"an empty host line names no master", "\n36990\n\n", {}, 0, 0},
        {"a damaged port reads as offline", "good.example\nhttp\n\n", {}, 0, 1},
        {"control bytes read as offline", std::string("good.example\n36990\n\x01\n", 20), {}, 0, 1},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        temp.put("vorx.dat", r.file);
        std::vector<std::string> asked;
        // The lambda refers to this row's own list, so each row installs a new one before
        // vorxstart runs. An answer of 0 stands for a name that can't be resolved.
        test_vorxresolver([&](const std::string& name) {
            asked.push_back(name);
            return name == "good.example" ? good : 0u;
        });
        // With the version check off, vorxstart ends once the host is settled; nothing here would
        // answer a version request.
        cfg::vorx_checkversion = 0;
        const size_t mark = conlines.size();
        vorxstart();
        EXPECT_EQ(asked, r.lookups);
        // SetUp left loopback in vorxip, so the rows expecting 0 also show that vorxstart clears
        // an earlier master.
        EXPECT_EQ(vorxip, r.master);
        const auto lines = linesfrom(mark);
        // The failed lookup is compared whole; the failed load is recognised by a part, as the
        // rest of that line isn't fixed here.
        const size_t errors = size_t(std::count_if(lines.begin(), lines.end(), [](const std::string& l) {
            return l == color_red + "ERROR: failed to retrieve V.O.R.X. ip (offline?)" ||
                   l.find("ERROR: failed to load") != std::string::npos;
        }));
        EXPECT_EQ(errors, size_t(r.errors));
    }
}

TEST_F(Vorx, TheShippedFileAndOfflineModeContactNothing) {
    // An empty first line means no host. This is no error, so nothing may be written to the
    // console either.
    temp.put("vorx.dat", "\n36963\n\n");
    int lookups = 0;
    // The comma counts the call and then returns 0u, the answer for an unknown name.
    test_vorxresolver([&](const std::string&) { return ++lookups, 0u; });
    const size_t mark = conlines.size();
    vorxstart();
    EXPECT_EQ(lookups, 0);
    EXPECT_EQ(vorxip, 0u);
    EXPECT_TRUE(linesfrom(mark).empty());
    // Silent senders without a master.
    cfg::vorx_user = "neo";
    cfg::vorx_pw = "zion";
    // The login is due at once, so the silence that follows comes from the missing master and not
    // from the countdown.
    vorxcountdown = 0;
    EXPECT_TRUE(seconds(3).empty());
    for (const char* command : {"vorx_ping", "vorx_getname 5", "vorx_checkip 1.2.3.4"}) parsecmd(command);
    EXPECT_TRUE(exchange().empty());
    // This time the file names a host that would be looked up; offline alone has to keep vorxstart
    // from asking.
    offline = 1;
    temp.put("vorx.dat", "good.example\n36990\n\n");
    vorxstart();
    EXPECT_EQ(lookups, 0);
    EXPECT_EQ(vorxip, 0u);
}

// The version and news answers as the peer writes them, waiting for the
// start-up's first pass.
void answersbefore(memnet& net, masterlogic& logic, const std::string& requests) {
    // vorxstart doesn't return while it waits, so the peer can't be pumped in between. The answers
    // are therefore made by calling the logic directly and lie in the network before the start-up
    // begins. The log is cleared because the client did not send these requests.
    std::string messages;
    for (const std::string& a : logic.answer(requests)) messages += a;
    logic.log.clear();
    net.inject(sock::loopback, vorxmasterport, sock::loopback, vorxclientport, datagram(messages));
}

TEST_F(Vorx, StartUpChecksVersionAndNews) {
    vorxhosts = "127.0.0.1";
    temp.put("vorx.dat", "127.0.0.1\n36990\n7\n");
    // The same version and stamp: done at once, no news asked for.
    peer->logic.stamp = "7";
    answersbefore(net, peer->logic, askversion());
    size_t mark = conlines.size();
    const int32_t start = sys::millisecs();
    vorxstart();
    EXPECT_TRUE(hasline(linesfrom(mark), colorprefix(0, 255, 0) + "V.O.R.X.: Your game version is up to date!"));
    EXPECT_LT(sys::millisecs() - start, 100);
    EXPECT_EQ(vorxneedupdate, 0);
    // The answer lay ready for the first pass, so not even a version request has left the client.
    EXPECT_TRUE(peer->pump().empty());

    // A new stamp with news: the file keeps it.
    peer->logic.stamp = "8";
    peer->logic.version = "b 0.2";
    peer->logic.news = {"Hello", "World"};
    answersbefore(net, peer->logic, askversionandnews());
    mark = conlines.size();
    vorxstart();
    EXPECT_TRUE(hasline(linesfrom(mark), color_red + "V.O.R.X.: Your game version seems to be out of date!"));
    EXPECT_EQ(vorxneedupdate, 1);
    EXPECT_EQ(vorxlatestversion, "b 0.2");
    EXPECT_EQ(vorxnewsstamp, "8");
    std::string file;
    ASSERT_TRUE(files::readfile(temp.at("vorx.dat"), file));
    // Hosts and port are written back as they were; the stamp on the third line is the one change.
    EXPECT_EQ(file, "127.0.0.1\n36990\n8\n");
}

// To time out in the news step the start-up must first get past the version step, so that row has
// its version answered beforehand.
TEST_F(Vorx, StartUpTimesOutOnTheTestClock) {
    struct row {
        const char* what;
        bool versionanswered;
        int32_t seconds;
        std::string line, request;
    };
    const std::vector<row> rows = {
        {"version", false, 10, color_red + "V.O.R.X.: Timeout. Failed to get version info", "100"},
        {"news", true, 15, color_red + "V.O.R.X.: Timeout. Failed to get latest news", "101"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        // The stamp "old" differs from the peer's "new", so an answered version leads on to the
        // news request. The file is written anew for each row.
        temp.put("vorx.dat", "127.0.0.1\n36990\nold\n");
        peer->logic.stamp = "new";
        if (r.versionanswered) answersbefore(net, peer->logic, askversion());
        const size_t mark = conlines.size();
        const int32_t start = sys::millisecs();
        vorxstart();
        const int32_t took = sys::millisecs() - start;
        EXPECT_TRUE(hasline(linesfrom(mark), r.line));
        // Measured from the start of vorxstart on the test clock; the upper bound leaves 1.5
        // seconds for the size of its waiting steps.
        EXPECT_GE(took, r.seconds * 1000);
        EXPECT_LT(took, r.seconds * 1000 + 1500);
        const auto asked = peer->pump();
        // A request every two seconds.
        EXPECT_GE(countprefix(asked, r.request), size_t(r.seconds / 2 - 1));
        EXPECT_LE(countprefix(asked, r.request), size_t(r.seconds / 2 + 1));
    }
}

TEST_F(Vorx, AnswersFromAnotherPortAreDroppedUnread) {
    temp.put("vorx.dat", "127.0.0.1\n36990\n7\n");
    std::string messages;
    for (const std::string& a : peer->logic.answer(askversion())) messages += a;
    // The address and the bytes are those of a good answer and only the port is one higher, so the
    // sender check must compare the port too.
    net.inject(sock::loopback, vorxmasterport + 1, sock::loopback, vorxclientport, datagram(messages));
    const size_t mark = conlines.size();
    vorxstart();
    const auto lines = linesfrom(mark);
    EXPECT_TRUE(hasline(lines, color_orange + "NET: Received packet from unexpected sender (127.0.0.1:" +
                                   itos(vorxmasterport + 1) + ")"));
    // The dropped answer doesn't count as one, and the start-up waits until its time is up.
    EXPECT_TRUE(hasline(lines, color_red + "V.O.R.X.: Timeout. Failed to get version info"));
    // In the frame loop too: a login answer from another port logs nobody in.
    cfg::vorx_user = "neo";
    cfg::vorx_pw = "zion";
    // The peer still reads the logins but answers from another port.
    peer->wrongport = true;
    seconds(3);
    EXPECT_EQ(vorxstate, 0);
    EXPECT_FALSE(masterseen == 1 && vorxuserid != 0);
}

// ---- Login and keep-alive -----------------------------------------------------------

TEST_F(Vorx, LoginAnswers) {
    struct row {
        const char* user;
        const char* pw;
        int state;
        std::string line;
        std::string boxline; // the message box's second line; "" none
    };
    // The last row is a refusal with an id the client has no text for: the state becomes 2 as for
    // the others, with neither a line nor a message box.
    const std::vector<row> rows = {
        {"neo", "zion", 1, colorprefix(0, 255, 0) + "V.O.R.X.: Logged in as 'neo' (ID 5)", ""},
        {"neo", "nope", 2,
         color_red + "V.O.R.X.: Failed to login as 'neo' (please check username and password!)",
         color_red + "Wrong username or wrong password!"},
        {"smith", "mr", 2, color_red + "V.O.R.X.: Failed to login as 'smith' (account is banned or inactive)",
         color_red + "Account has been permanently banned!"},
        {"cypher", "steak", 2, "", ""},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.user);
        // Each row starts logged out with a login due in the next pass; without this a row would
        // inherit the result of the one before.
        vorxstate = 0;
        vorxuserid = 0;
        vorxcountdown = 1;
        msgboxlines.clear();
        cfg::vorx_user = r.user;
        cfg::vorx_pw = r.pw;
        const size_t mark = conlines.size();
        const auto asked = second();
        EXPECT_EQ(asked, std::vector<std::string>{std::string("11 ") + r.user + " " + r.pw});
        EXPECT_EQ(vorxstate, r.state);
        // A refusal sets the same 60 seconds as a success, so a wrong password isn't sent again at
        // the quick pace of an unanswered login.
        EXPECT_EQ(vorxcountdown, 60);
        const auto lines = linesfrom(mark);
        if (r.line.empty()) {
            EXPECT_TRUE(lines.empty());
        } else {
            EXPECT_EQ(lines, std::vector<std::string>{r.line});
        }
        if (r.boxline.empty()) {
            EXPECT_TRUE(msgboxlines.empty());
        } else {
            // The size is tested first, since && stops there and the second line isn't read from a
            // shorter list.
            EXPECT_TRUE(msgboxlines.size() >= 2 && msgboxlines[1] == r.boxline);
        }
        // The same answer again says nothing more.
        msgboxlines.clear();
        const size_t again = conlines.size();
        // No request is open any more, so this answer must be dropped. Refused rows repeat with id
        // 0, whatever id their account had.
        net.inject(sock::loopback, vorxmasterport, sock::loopback, vorxclientport,
                   datagram(wire::write(master::loginresult{r.state == 1 ? 5 : 0})));
        exchange();
        EXPECT_TRUE(linesfrom(again).empty());
        EXPECT_TRUE(msgboxlines.empty());
    }
}

TEST_F(Vorx, KeepAliveEveryMinuteWhileAnsweredEveryFiveSecondsWhileNot) {
    loggedin();
    EXPECT_EQ(vorxloggedinname, "neo");
    EXPECT_EQ(vorxuserid, 5);
    // Answered: a ping a minute.
    EXPECT_EQ(countprefix(seconds(130), "10 "), 2u);
    // Silent: every five seconds.
    peer->silent = true;
    vorxcountdown = 1;
    // The countdown of 1 puts the first ping in second 1; unanswered, it repeats at 6, 11 and so
    // on up to 56, which makes 12.
    EXPECT_EQ(countprefix(seconds(60), "10 "), 12u);
    // In a game the state goes in its place.
    peer->silent = false;
    // The line expected below carries the user id 5, the state 1 and, after the colon, the host
    // port set here.
    gamestate = gs_game;
    hosting = 1;
    cfg::sv_hostport[1] = 36963;
    vorxcountdown = 1;
    const auto asked = seconds(1);
    EXPECT_EQ(countprefix(asked, "16 5 1 0.0.0.1:36963"), 1u);
}

TEST_F(Vorx, DuplicatedCutOrLateAnswers) {
    cfg::vorx_user = "neo";
    cfg::vorx_pw = "zion";
    // Twice: one line.
    peer->duplicate = true;
    vorxcountdown = 1;
    size_t mark = conlines.size();
    seconds(1);
    EXPECT_EQ(vorxstate, 1);
    // Comparing the whole list shows that the second copy wrote nothing: the first one had already
    // settled the request.
    EXPECT_EQ(linesfrom(mark), std::vector<std::string>{colorprefix(0, 255, 0) + "V.O.R.X.: Logged in as 'neo' (ID 5)"});
    // Cut short: nothing changes, and the login is asked again 3 seconds on.
    peer->duplicate = false;
    peer->cut = 3;
    vorxstate = 0;
    vorxuserid = 0;
    vorxcountdown = 1;
    mark = conlines.size();
    // Asked in second 1 and again in second 4. A cut answer counts as none, so the retry comes
    // after 3 seconds and not after the 60 of an answered login.
    const auto asked = seconds(4);
    EXPECT_EQ(countprefix(asked, "11 neo zion"), 2u);
    EXPECT_EQ(vorxstate, 0);
    EXPECT_TRUE(linesfrom(mark).empty());
    // Late by 2.5 seconds: the login repeats once before its answer comes.
    peer.reset();
    memfaults late;
    late.delay = 2500;
    peer = std::make_unique<masterpeer>(net, sock::loopback, vorxmasterport, late);
    // A new peer comes with a new logic, so the account has to be entered again.
    peer->logic.accounts["neo"] = {"zion", 5};
    vorxcountdown = 1;
    // Asked in second 1, the answer is due at 3.5 and so is read in second 4. In that pass
    // vorxlogin runs before the exchange and has already asked again, hence two requests and still
    // a single login.
    const auto slow = seconds(6);
    EXPECT_EQ(vorxstate, 1);
    EXPECT_EQ(countprefix(slow, "11 neo zion"), 2u);
}

TEST_F(Vorx, UnreadMessagesArePolledEveryTwentySecondsInTheMenu) {
    loggedin();
    peer->logic.unread = 1;
    const auto asked = seconds(45);
    // 45 seconds hold two polls 20 seconds apart, or three if the first comes early. In "17 100 5"
    // the 100 asks for the unread flag and the 5 is the user id.
    EXPECT_GE(countprefix(asked, "17 100 5"), 2u);
    EXPECT_LE(countprefix(asked, "17 100 5"), 3u);
    EXPECT_EQ(vorxunread, 1);
}

TEST_F(Vorx, LogoutGoesOutAtOnceWhenLoggedIn) {
    vorxlogout();
    EXPECT_TRUE(peer->pump().empty());
    loggedin();
    vorxlogout();
    // The peer is pumped without exchange(), so nobody has flushed the client's queue: vorxlogout
    // must have sent the message by itself.
    EXPECT_EQ(peer->pump(), std::vector<std::string>{"12 5"});
}

TEST_F(Vorx, APingFromTheFutureOrAWrappedClockIsClamped) {
    // The time is the clock, 100000, less the stamp sent. 99960 gives 40; 105000 gives -5000,
    // raised to 0; the last gives 2000000000, lowered to 9999.
    const struct {
        int32_t sent;
        const char* ms;
    } rows[] = {{100000 - 40, "40"}, {100000 + 5000, "0"}, {100000 - 2000000000, "9999"}};
    for (const auto& r : rows) {
        // The answer is put straight into the current packet, without the network, so that its
        // stamp can be chosen freely.
        auto p = Tudp_p::Create();
        p->append(wire::write(master::ping{r.sent}));
        udppacket = p;
        // Takes the message id off first, because masterreply gets the id as an argument and reads
        // on from behind it.
        p->rbyte();
        // Notes the ping as asked for; without an open request the answer would be dropped and no
        // line written.
        askmaster(online::id(mastermsg::ping));
        const size_t mark = conlines.size();
        EXPECT_EQ(masterreply(10, 1), 0);
        EXPECT_EQ(linesfrom(mark), std::vector<std::string>{green + "V.O.R.X.: Ping/State 'idle' (" + r.ms + " ms)"});
    }
}

// ---- The hosted server's entry --------------------------------------------------

TEST_F(Vorx, TheHostedServerIsAddedKeptAndRemoved) {
    struct row {
        int realport;
        std::string add, update, remove;
    };
    // With realport set the requests carry no port and use the ids 33, 28 and 29; without it the
    // port from sv_hostport is named and the ids are 34, 31 and 32.
    const std::vector<row> rows = {
        {1, "33 Zion", "28", "29"},
        {0, "34 port 36970 Zion", "31 port 36970", "32 port 36970"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.realport);
        realport = r.realport;
        hosting = 1;
        gamestate = gs_game;
        cfg::sv_name[1] = "Zion";
        cfg::sv_hostport[1] = 36970;
        serverlisted = 0;
        serverlistcountdown = 1;
        const size_t mark = conlines.size();
        // No user is set, so no login is mixed in and the list can be compared whole.
        EXPECT_EQ(seconds(1), std::vector<std::string>{r.add});
        EXPECT_EQ(serverlisted, 1);
        EXPECT_TRUE(hasline(linesfrom(mark), green + "V.O.R.X.: Server added to serverlist"));
        // Renewed every 45 seconds.
        const auto asked = seconds(91);
        // 91 seconds hold the renewals at 45 and 90.
        EXPECT_EQ(asked, (std::vector<std::string>{r.update, r.update}));
        // Leaving: the removal, until the master took it.
        leavegame = 1;
        EXPECT_EQ(seconds(1), std::vector<std::string>{r.remove});
        EXPECT_EQ(serverlisted, 0);
        // leavegame is still 1, but the answered removal set serverlisted to 0, so there is
        // nothing left to remove.
        EXPECT_TRUE(seconds(2).empty());
        leavegame = 0;
    }
}

TEST_F(Vorx, AddRequestsRepeatEveryTenSecondsUnanswered) {
    hosting = 1;
    gamestate = gs_game;
    cfg::sv_name[1] = "Zion";
    serverlistcountdown = 1;
    peer->silent = true;
    // The unanswered request goes out in seconds 1, 11, 21 and 31, which makes four.
    EXPECT_EQ(countprefix(seconds(31), "33 "), 4u);
}

TEST_F(Vorx, ALanServerSendsNoEntryButStillValidates) {
    hosting = 1;
    gamestate = gs_game;
    cfg::sv_lan[1] = 1;
    serverlistcountdown = 1;
    peer->silent = true;
    // Held for the whole test so that the client stays connected; for a client that has left, no
    // check is sent.
    auto waiting = strangercon(45002);
    Tvorx_ureq::add(sock::loopback, 45002, 77, "Trinity", "", 0);
    const auto asked = seconds(3);
    // The bare "3" covers the entry requests 31 to 34.
    EXPECT_EQ(countprefix(asked, "3"), 0u);
    // The silent master leaves the check open, so it is asked again in each of the three seconds.
    EXPECT_EQ(countprefix(asked, "13 127.0.0.1 77"), 3u);
}

TEST_F(Vorx, AddServerCommand) {
    cfg::debug = 0;
    size_t mark = conlines.size();
    parsecmd("vorx_addserver");
    EXPECT_EQ(linesfrom(mark), std::vector<std::string>{color_red + "ERROR: Can't add server. Start your server first!"});
    hosting = 1;
    gamestate = gs_game;
    cfg::sv_name[1] = "Zion";
    // The entry is not due for another 30 seconds, so the request below can come from the command
    // alone.
    serverlistcountdown = 30;
    mark = conlines.size();
    parsecmd("vorx_addserver");
    EXPECT_EQ(linesfrom(mark), std::vector<std::string>{"forced vorx_addserver..."});
    EXPECT_EQ(exchange(), std::vector<std::string>{"33 Zion"});
    cfg::sv_lan[1] = 1;
    mark = conlines.size();
    parsecmd("vorx_addserver");
    // The command announces itself before it finds LAN mode, so both lines appear and no request
    // follows.
    EXPECT_EQ(linesfrom(mark), (std::vector<std::string>{"forced vorx_addserver...",
                                                         color_red + "ERROR: Can't add server. LAN mode is activated!"}));
    EXPECT_TRUE(exchange().empty());
}

// ---- Console commands ------------------------------------------------------------

TEST_F(Vorx, LookUpCommands) {
    peer->logic.usersat[TNetwork::IntIP("1.2.3.4")] = 7;
    peer->logic.names[7] = "trinity";
    struct row {
        const char* command;
        std::vector<std::string> asked;
        std::vector<std::string> lines;
    };
    // An unknown id is answered too, with a line of its own. The ping shows 0 ms because no time
    // passes between the command and the exchange.
    const std::vector<row> rows = {
        {"vorx_checkip 1.2.3.4",
         {"14 1.2.3.4"},
         {green + "V.O.R.X.: Users currently using IP 1.2.3.4: 1", green + "V.O.R.X.: - #7 - trinity"}},
        {"vorx_getname 7", {"15 7"}, {green + "V.O.R.X.: User #7 has the name 'trinity'"}},
        {"vorx_getname 8", {"15 8"}, {green + "V.O.R.X.: User #8 does not exist!"}},
        {"vorx_ping", {"10 100000"}, {green + "V.O.R.X.: Sending ping-message...", green + "V.O.R.X.: Ping/State 'idle' (0 ms)"}},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.command);
        const size_t mark = conlines.size();
        parsecmd(r.command);
        EXPECT_EQ(exchange(), r.asked);
        EXPECT_EQ(linesfrom(mark), r.lines);
    }
    const size_t mark = conlines.size();
    parsecmd("vorx_info");
    const auto lines = linesfrom(mark);
    // vorx_info writes its lines from local state at once, without an exchange.
    ASSERT_EQ(lines.size(), 8u);
    EXPECT_EQ(lines[0], "----- V.O.R.X. Info -----");
    EXPECT_EQ(lines[2], "Masterserver Address: 127.0.0.1:" + itos(vorxmasterport));
    // Nobody has logged in, so the name is empty and the id 0.
    EXPECT_EQ(lines[7], "User Data: , #0");
}

// ---- Answers nobody asked for ------------------------------------------------------

// Each kind of the master's answers: sent unasked (many times, from the
// master's own address) it is read over without a change and without a
// line; asked through the program's own sender, the faithful peer's answer
// is taken as always, once.
TEST_F(Vorx, AnAnswerNobodyAskedForIsDroppedWithoutAWord) {
    const uint32_t other = TNetwork::IntIP("1.2.3.4");
    peer->logic.usersat[sock::loopback] = 7;
    peer->logic.usersat[other] = 7;
    peer->logic.names[7] = "trinity";
    peer->logic.unread = 1;
    peer->logic.friends = {{3, "morpheus", 0, 0, 0, 0}};
    peer->logic.list = {{0x0A000001, 36963}};
    peer->logic.logoutanswer = 1;
    // The answers about the server's entry share one result body under different ids, so the id is
    // written as a separate head in front of it.
    const auto entryanswer = [](mastermsg id, int result) {
        return wire::write(master::head{online::id(id)}) + wire::write(master::entryresult{result});
    };
    const auto loggedinas5 = [] {
        cfg::vorx_user = "neo";
        cfg::vorx_pw = "zion";
        vorxstate = 1;
        vorxuserid = 5;
    };
    struct row {
        const char* what;
        std::function<void()> setup;  // the state before, nothing sent
        std::string unasked;          // the answer, as the master writes it
        std::function<void()> ask;    // the program's own request
        std::function<int()> observe; // what the answer sets
        int before, after;
        std::string line; // a line the answer writes ("" none)
    };
    // The unasked and the asked answer should mean the same to the client, so just the open
    // request can make the difference between before and after. Where observe returns 0
    // throughout, the answer sets nothing looked at here and its line is the whole proof. The
    // lines are given in part, without colour or the changing milliseconds.
    const std::vector<row> rows = {
        {"10 ping", [&] { loggedinas5(); vorxcountdown = 7; },
         wire::write(master::ping{clockms - 40}), [] { parsecmd("vorx_ping"); }, [] { return vorxcountdown; }, 7,
         60, "V.O.R.X.: Ping/State 'idle' ("},
        {"11 login",
         [] {
             cfg::vorx_user = "neo";
             cfg::vorx_pw = "zion";
         },
         wire::write(master::loginresult{5}), [] { vorxloginnow(); }, [] { return vorxstate; }, 0, 1,
         "V.O.R.X.: Logged in as 'neo' (ID 5)"},
        {"12 logged out while not logged in", [] { vorxstate = 2; }, wire::write(master::loggedout{1}),
         [&] {
             // vorxlogout sends nothing unless logged in, so the request has to start from a
             // logged-in state even though the unasked answer was tried in state 2.
             loggedinas5();
             vorxlogout();
         },
         [] { return vorxstate; }, 2, 0, ""},
        {"13 user check", [] {}, wire::write(master::usercheck{sock::loopback, 7}),
         [] { vorxcheckuser(sock::loopback, 7); }, [] { return 0; }, 0, 0,
         "V.O.R.X.: 127.0.0.1 is using V.O.R.X. ID #7"},
        {"14 users at an address", [] {},
         wire::write(master::ipuserlist{other, 1}) + wire::write(master::ipuser{7, "trinity"}),
         [] { parsecmd("vorx_checkip 1.2.3.4"); }, [] { return 0; }, 0, 0,
         "V.O.R.X.: Users currently using IP 1.2.3.4: 1"},
        {"15 user name", [] {}, wire::write(master::usernamed{7, "trinity"}),
         [] { parsecmd("vorx_getname 7"); }, [] { return 0; }, 0, 0, "V.O.R.X.: User #7 has the name 'trinity'"},
        {"16 state in a game",
         [&] {
             // Logged in and in a game, vorxloginnow reports the state (16) where it would
             // otherwise send a login.
             loggedinas5();
             gamestate = gs_game;
             vorxcountdown = 7;
         },
         wire::write(master::playing{1}) + wire::write(master::where{other, 36963}), [] { vorxloginnow(); },
         [] { return vorxcountdown; }, 7, 60, "V.O.R.X.: Ping/State 'playing'"},
        {"17 unread flag", loggedinas5, wire::write(master::friendlist{0, master::friends_unread, 1}),
         [] {
             // A countdown of 0 makes the poll for unread messages due at once.
             vorxpingcountdown = 0;
             vorxping();
         },
         [] { return vorxunread; }, 0, 1, ""},
        {"17 friends list", loggedinas5,
         wire::write(master::friendlist{0, master::friends_full, 1}) + wire::write(master::friendentry{3, 0}) +
             wire::write(master::friendname{"morpheus"}),
         [] { friendslist.netupdate(); }, [] { return int(friendslist.list.size()); }, 0, 1, ""},
        {"20 server list", [] {},
         wire::write(master::serverlist{1}) + wire::write(master::where{0x0C000001, 36963}),
         [] {
             // The list request counts in seconds, so it needs the last second of its countdown
             // and a raised tick to go out now.
             vorxlistcountdown = 1;
             secondtick = 1;
             vorxrequestlist();
             secondtick = 0;
         },
         [] { return int(serverlist.lists[sl_online].size()); }, 0, 1, "V.O.R.X.: Received serverlist (servers: 1)"},
        {"33 entry added",
         [] {
             hosting = 1;
             gamestate = gs_game;
             cfg::sv_name[1] = "Zion";
         },
         entryanswer(mastermsg::add, 1),
         [] {
             // The argument 1 forces the request; the passes of second() use 0 and leave the time
             // to the countdown.
             serverlistcountdown = 0;
             vorxserver(1);
         },
         [] { return serverlisted; }, 0, 1, "V.O.R.X.: Server added to serverlist"},
        {"29 entry removed",
         [] {
             hosting = 1;
             gamestate = gs_game;
             serverlisted = 1;
         },
         entryanswer(mastermsg::remove, 1),
         [] {
             leavegame = 1;
             vorxserver(1);
         },
         [] { return serverlisted; }, 1, 0, "V.O.R.X.: Server removed from serverlist"},
    };
    // Twenty copies, so that an answer let through now and then would show as well. The empty
    // exchange also proves that an unasked answer makes the client send nothing in return.
    const auto flood = [&](const std::string& answer) {
        const size_t mark = conlines.size();
        for (int k = 0; k < 20; ++k)
            net.inject(sock::loopback, vorxmasterport, sock::loopback, vorxclientport, datagram(answer));
        EXPECT_TRUE(exchange().empty());
        EXPECT_EQ(linesfrom(mark), std::vector<std::string>{});
    };
    const auto count = [](size_t mark, const std::string& line) {
        const auto lines = linesfrom(mark);
        return std::count_if(lines.begin(), lines.end(),
                             [&](const std::string& l) { return l.find(line) != std::string::npos; });
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        // Whatever an earlier row left owed is past its time.
        clockms += masteranswerwait + 1000;
        sys::test_setclock(clockms);
        vorxstate = 0;
        vorxuserid = 0;
        vorxunread = 0;
        gamestate = gs_menu;
        hosting = 0;
        leavegame = 0;
        serverlisted = 0;
        friendslist.clear();
        r.setup();
        // If setup didn't bring about the before value, an unchanged value after the flood would
        // prove nothing, so the test ends here.
        ASSERT_EQ(r.observe(), r.before);
        flood(r.unasked);
        EXPECT_EQ(r.observe(), r.before);
        size_t mark = conlines.size();
        r.ask();
        EXPECT_FALSE(exchange().empty());
        EXPECT_EQ(r.observe(), r.after);
        if (!r.line.empty()) {
            // Exactly once: the asked answer must be taken, and must not be written twice.
            EXPECT_EQ(count(mark, r.line), 1);
        }
        // Answered, the request is paid: the same answer again is dropped.
        flood(r.unasked);
        EXPECT_EQ(r.observe(), r.after);
    }
}

// ---- Answers cut short ------------------------------------------------------------

TEST_F(Vorx, EveryAnswerCutShortChangesNothingAndStopsThePacket) {
    hosting = 1;
    peer->logic.usersat[sock::loopback] = 7;
    peer->logic.names[7] = "trinity";
    peer->logic.friends = {{3, "morpheus", 1, 1, sock::loopback, 36963}, {4, "tank", 0, 0, 0, 0}};
    peer->logic.list = {{sock::loopback, 36963}};
    // Not sent to anyone: each is handed to the peer's logic just to get complete, correctly
    // written answers that can then be cut.
    const std::vector<std::string> requests = {wire::write(master::login{"x", "y"}),
                                               wire::write(master::usercheck{sock::loopback, 7}),
                                               wire::write(master::ipusers{sock::loopback}),
                                               wire::write(master::username{7}),
                                               wire::write(master::friends{master::friends_full, 5}),
                                               wire::write(master::holepunch{sock::loopback, 36963}),
                                               askversion(),
                                               wire::write(master::ask<mastermsg::news>{})};
    for (const std::string& request : requests) {
        for (const std::string& full : peer->logic.answer(request)) {
            SCOPED_TRACE(int(static_cast<unsigned char>(full[0])));
            // From the id byte alone up to all but the last byte, so the end of the packet falls
            // within each field of the answer in turn.
            for (size_t cut = 1; cut < full.size(); ++cut) {
                for (int menu : {0, 1}) {
                    // Clears what the cut before may have left, so that an empty friends list
                    // below speaks for this cut alone.
                    resetusercheck();
                    friendslist.clear();
                    auto p = Tudp_p::Create();
                    p->append(full.substr(0, cut));
                    udppacket = p;
                    const int id = p->rbyte();
                    // Without an open request the answer would be passed over as unasked, and its
                    // reading would not be tested.
                    askmaster(id);
                    const int result = masterreply(id, menu);
                    if (id == 100 || id == 101) continue; // read only by the start-up
                    // A reader that went on past the end would leave the position beyond the size.
                    EXPECT_LE(p->readpos, p->size());
                    // Cut short it changes nothing; what is read whole (a
                    // last friend's name may be left out) ends at its end.
                    if (result < 0) {
                        EXPECT_TRUE(friendslist.list.empty()) << cut;
                    } else {
                        EXPECT_EQ(p->readpos, p->size()) << cut;
                    }
                }
            }
        }
    }
    // The current packet is a global; the last one made here is let go before the test ends.
    udppacket.reset();
}

// ---- Validation of joining players' user ids -----------------------------------------

TEST_F(Vorx, ValidationRefusesOrTimesOut) {
    hosting = 1;
    gamestate = gs_game;
    // LAN mode keeps the server's own entry requests away while the checks go on.
    cfg::sv_lan[1] = 1;
    struct row {
        const char* what;
        int vorxonly;
        bool answered;  // the master answers (with nobody logged in there)
        bool left;      // the client left meanwhile
        std::string sent;
        int seconds;
    };
    // In the row that times out, passes 1 to 14 each send a request and the 15th gives up, so the
    // master reads 14 and not 15. An answer with nobody logged in at the address refuses after a
    // single request. When the client has left, the check ends without a request or a refusal.
    const std::vector<row> rows = {
        {"denied under vorx-only: code 2", 1, true, false, vorxrefusal(2), 1},
        {"timed out under vorx-only: code 7 at the 15th pass", 1, false, false, vorxrefusal(7), 15},
        {"the client left: nothing", 1, true, true, "", 1},
        {"the client left, no answer: nothing", 1, false, true, "", 15},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        resetusercheck();
        cfg::sv_vorxonly[1] = uint8_t(r.vorxonly);
        peer->silent = !r.answered;
        auto waiting = strangercon(45002);
        Tvorx_ureq::add(sock::loopback, 45002, 77, "Trinity", "", 0);
        // Ends the client's connection while its check is still waiting in the list.
        if (r.left) Tudp_con::Free(waiting.get());
        const size_t mark = conlines.size();
        std::vector<std::string> asked = seconds(r.seconds - 1);
        const auto last = seconds(1);
        asked.insert(asked.end(), last.begin(), last.end());
        EXPECT_TRUE(vorxureqlist.empty());
        EXPECT_EQ(countprefix(asked, "13 127.0.0.1 77"), r.left ? 0u : r.answered ? 1u : 14u);
        std::string sent;
        // Read for a connection that still stands; after Free its queue is not looked at.
        if (!r.left)
            for (const auto& p : waiting->out) sent += hexbytes(p->d);
        EXPECT_EQ(sent.find(r.sent) != std::string::npos || r.sent.empty(), true) << sent;
        if (r.sent.empty()) {
            EXPECT_EQ(sent.find(hexbytes(joinstep(msgs::joinstep_answer))), std::string::npos) << sent;
        }
        if (!r.answered && !r.left) {
            EXPECT_TRUE(hasline(linesfrom(mark), color_red + "V.O.R.X.: Can't validate player 'Trinity' (timeout)"));
        }
    }
}

TEST_F(Vorx, ChecksOfOneClientAndOfOneAddress) {
    hosting = 1;
    // The same client twice: one check, with the second attempt's data.
    Tvorx_ureq::add(sock::loopback, 45002, 77, "Trinity", "", 0);
    // Set by hand so that the 0 expected after the second attempt shows a restarted count.
    vorxureqlist.front().attempts = 9;
    // Address and port together tell the clients apart: with both unchanged this replaces the
    // waiting check, with another port it would be a second one.
    Tvorx_ureq::add(sock::loopback, 45002, 78, "Trin", "logo", 1);
    ASSERT_EQ(vorxureqlist.size(), 1u);
    EXPECT_EQ(vorxureqlist.front().userid, 78);
    EXPECT_EQ(vorxureqlist.front().name, "Trin");
    EXPECT_EQ(vorxureqlist.front().attempts, 0);
    // Two clients behind one address: an answer settles the first.
    Tvorx_ureq::add(sock::loopback, 45003, 79, "Neo", "", 0);
    // An answer names the address but no port, so it can't say which client it means; the check
    // that has waited longest takes it. The id 0 means that nobody is logged in there.
    Tvorx_ureq::getanswer(sock::loopback, 0);
    ASSERT_EQ(vorxureqlist.size(), 1u);
    EXPECT_EQ(vorxureqlist.front().port, 45003);
    // The list is bounded: past it the oldest check ends.
    resetusercheck();
    // The addresses run from 1 to vorxureqmax + 3. The three surplus checks push out 1, 2 and 3,
    // which leaves 4 at the front.
    for (size_t k = 0; k < vorxureqmax + 3; ++k)
        Tvorx_ureq::add(uint32_t(k + 1), 1000, 5, "P", "", 0);
    EXPECT_EQ(vorxureqlist.size(), vorxureqmax);
    EXPECT_EQ(vorxureqlist.front().ip, 4u);
}

// ---- Friends -----------------------------------------------------------------------

TEST_F(Vorx, FriendsRequestsUntilTheFirstFullAnswerThenEveryFiveSeconds) {
    peer->logic.friends = {{3, "morpheus", 1, 1, TNetwork::IntIP("10.0.0.9"), 36963},
                           {4, "tank", 1, 2, 0, 0},
                           {6, "dozer", 0, 0, 0, 0}};
    // Not logged in: nothing.
    for (int k = 0; k < 3; ++k) {
        // The tick is driven by hand and the clock stands still, so the friends list counts passes
        // with secondtick set. vorxlogin isn't called in these loops either, and the requests can
        // be compared whole.
        secondtick = 1;
        friendslist.tick();
        secondtick = 0;
        EXPECT_TRUE(exchange().empty());
    }
    loggedin();
    // The master is silent at first: a full request every second.
    peer->silent = true;
    std::vector<std::string> asked;
    for (int k = 0; k < 3; ++k) {
        secondtick = 1;
        friendslist.tick();
        secondtick = 0;
        const auto a = exchange();
        asked.insert(asked.end(), a.begin(), a.end());
    }
    // In "17 1 5" the 1 asks for the full list and the 5 is the user id. As long as none has been
    // answered there is no pause between the requests.
    EXPECT_EQ(asked, (std::vector<std::string>{"17 1 5", "17 1 5", "17 1 5"}));
    EXPECT_EQ(friendslist.loaded, 0);
    peer->silent = false;
    asked.clear();
    // The first tick is answered; the refreshes follow at ticks 6, 11, 16 and 21, which makes five
    // requests with the first.
    for (int k = 0; k < 21; ++k) {
        secondtick = 1;
        friendslist.tick();
        secondtick = 0;
        const auto a = exchange();
        asked.insert(asked.end(), a.begin(), a.end());
    }
    // The answer, then refreshes every 5 seconds: full, changes, full, changes.
    EXPECT_EQ(asked, (std::vector<std::string>{"17 1 5", "17 1 5", "17 2 5", "17 1 5", "17 2 5"}));
    EXPECT_EQ(friendslist.loaded, 1);
    ASSERT_EQ(friendslist.list.size(), 3u);
    EXPECT_EQ(friendslist.list[0]->name, "morpheus");
    EXPECT_EQ(friendslist.list[0]->playing, 1);
    EXPECT_EQ(friendslist.list[0]->ip, TNetwork::IntIP("10.0.0.9"));
    EXPECT_EQ(friendslist.list[1]->playing, 2);
    EXPECT_EQ(friendslist.list[2]->online, 0);
}

// The id alone identifies a friend. For a known id addfriend returns the same entry and takes the
// new name if it has at least two characters: "m" and "" leave "morpheus", "mo" replaces it.
TEST_F(Vorx, FriendNamesAndTheBoundOfTheList) {
    auto f = friendslist.addfriend("morpheus", 3);
    EXPECT_EQ(friendslist.addfriend("m", 3), f);
    EXPECT_EQ(f->name, "morpheus");
    EXPECT_EQ(friendslist.addfriend("", 3)->name, "morpheus");
    EXPECT_EQ(friendslist.addfriend("mo", 3)->name, "mo");
    // The loop ends by the size of the list, so it also fills up when the entry made above is
    // already counted in friendsmax.
    for (int id = 100; friendslist.list.size() < friendsmax; ++id) friendslist.addfriend("x", id);
    // A full list refuses a new id with a null pointer, which callers must expect, and drops
    // nobody to make room.
    EXPECT_EQ(friendslist.addfriend("late", 99999), nullptr);
    EXPECT_EQ(friendslist.list.size(), friendsmax);
}

TEST_F(Vorx, JoinAndProfileEntries) {
    std::vector<std::string> opened;
    // Stands in for starting a program: the last argument is kept for the checks below, and true
    // reports success.
    sys::test_setlauncher([&](const std::vector<std::string>& args) {
        opened.push_back(args.back());
        return true;
    });
    // friendschoice gets the text of the chosen entry, so both entries need different texts that
    // are not empty; the empty choice is the separator and is refused.
    langtexts[218] = "Join friend";
    langtexts[219] = "Show profile";
    auto other = friendslist.addfriend("tank", 4);
    other->online = 1;
    // Address and port are filled in as well, so that a join can fail for no other reason than the
    // other game.
    other->playing = 2;
    other->ip = 5;
    other->port = 6;
    // friendschoice works on the selected friend and has no argument for one.
    friendslist.sel = other;
    serverip = 0;
    EXPECT_FALSE(friendschoice(""));
    // True although nobody is joined: the result says that the entry was recognised, not that a
    // game was entered.
    EXPECT_TRUE(friendschoice(langtexts[218]));
    EXPECT_EQ(serverip, 0u); // another game's server is never joined
    EXPECT_TRUE(friendschoice(langtexts[219]));
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_NE(opened[0].find(profileurl(4)), std::string::npos);
    EXPECT_NE(profileurl(4).find("example.org"), std::string::npos);
    EXPECT_NE(profileurl(4).find("userid=4"), std::string::npos);
}

} // namespace
} // namespace fw::testing
