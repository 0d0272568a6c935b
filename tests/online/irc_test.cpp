// The chat client's own rules: how a received line splits, what is
// answered at once, the channels' users and the name list, the input line's
// guards and filter, the nick and the connection attempts. Lines that need
// a server go to a scripted one in this process (support/ircd.h).
#include "support/ircd.h"
#include "support/scopedenv.h"

#include "base/state.h"
#include "base/text.h"
#include "base/timer.h"
#include "core/settings.h"
#include "gui/lists.h"
#include "gui/menuwindows.h"
#include "gui/textbox.h"
#include "online/irc.h"
#include "platform/sock.h"
#include "platform/sys.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

namespace fw::testing {
namespace {

using lines = std::vector<std::string>;

const std::string c1(1, '\x01');

class Irc : public Ircchat {
  protected:
    // A connection to the scripted server, registered as "me", with what
    // registering sent read.
    void connectscripted() {
        ASSERT_TRUE(script.start());
        server = Tirc_server::connect("127.0.0.1", static_cast<uint16_t>(script.port()), "me");
        ASSERT_TRUE(server);
        ASSERT_TRUE(until([this] { return script.accept() && server->dial() == 0; }));
        server->send("MARK");
        EXPECT_EQ(script.linesbefore("MARK"), (lines{"USER fwndb0120 127.0.0.1 127.0.0.1 me", "NICK me", "PONG"}));
    }
    // What the client sent for `line`.
    lines answers(const std::string& line) {
        server->analyze(line);
        server->send("MARK");
        return script.linesbefore("MARK");
    }

    Ircscript script;
    std::unique_ptr<Tirc_server> server;
};

struct splitcase {
    const char* line;
    const char* head;
    const char* body;
    const char* nick;
    const char* host;
    const char* cmd;
    const char* p1;
    const char* p2;
    const char* p3;
    const char* chan;
};

TEST_F(Irc, AnalyzeSplitsALine) {
    const splitcase cases[] = {
        {":peer!~p@127.0.0.1 PRIVMSG #fwnd :hello: a body with : in it", "peer!~p@127.0.0.1 PRIVMSG #fwnd",
         "hello: a body with : in it", "peer", "~p@127.0.0.1", "PRIVMSG", "#fwnd", "", "", "#fwnd"},
        {":irc.test.invalid 001 me :Welcome", "irc.test.invalid 001 me", "Welcome", "", "", "001", "me", "", "", ""},
        {"PING :irc.test.invalid", "PING", "irc.test.invalid", "", "", "PING", "", "", "", ""},
        {"NOTICE AUTH :*** Looking up", "NOTICE AUTH", "*** Looking up", "", "", "NOTICE", "AUTH", "", "", ""},
        {":irc.test.invalid 353 me = #fwnd :@peer +v me", "irc.test.invalid 353 me = #fwnd", "@peer +v me", "", "",
         "353", "me", "=", "#fwnd", "#fwnd"},
        {":p!u@h JOIN :#fwnd", "p!u@h JOIN", "#fwnd", "p", "u@h", "JOIN", "", "", "", ""},
        {":p!u@h KICK #fwnd victim :go", "p!u@h KICK #fwnd victim", "go", "p", "u@h", "KICK", "#fwnd", "victim", "",
         "#fwnd"},
        {":p!u@h MODE #fwnd +o x", "p!u@h MODE #fwnd +o x", "", "p", "u@h", "MODE", "#fwnd", "+o", "x", "#fwnd"},
        {":p!u@h PRIVMSG me :hi", "p!u@h PRIVMSG me", "hi", "p", "u@h", "PRIVMSG", "me", "", "", "me"},
        {":p!u@2001:db8::1 PRIVMSG #fwnd :x", "p!u@2001:db8::1 PRIVMSG #fwnd", "x", "p", "u@2001:db8::1", "PRIVMSG",
         "#fwnd", "", "", "#fwnd"},
        {":", "", "", "", "", "", "", "", "", ""},
        {":prefixonly", "prefixonly", "", "", "", "", "", "", "", ""},
        {":p!u@h", "p!u@h", "", "p", "u@h", "", "", "", "", ""},
        {"::only a body", "", "only a body", "", "", "", "", "", "", ""},
        {"QUIT", "QUIT", "", "", "", "QUIT", "", "", "", ""},
        {":p!u@h   PART   #fwnd  ", "p!u@h   PART   #fwnd  ", "", "p", "u@h", "PART", "#fwnd", "", "", "#fwnd"},
    };
    Tirc_server s;
    s.nick = "me";
    for (const splitcase& c : cases) {
        SCOPED_TRACE(c.line);
        clockms = 4242;
        s.analyze(c.line);
        EXPECT_EQ(s.msg.msg, c.line);
        EXPECT_EQ(s.msg.arrival, 4242);
        EXPECT_EQ(s.msg.head, c.head);
        EXPECT_EQ(s.msg.body, c.body);
        EXPECT_EQ(s.msg.nick, c.nick);
        EXPECT_EQ(s.msg.host, c.host);
        EXPECT_EQ(s.msg.cmd, c.cmd);
        EXPECT_EQ(s.msg.p1, c.p1);
        EXPECT_EQ(s.msg.p2, c.p2);
        EXPECT_EQ(s.msg.p3, c.p3);
        EXPECT_EQ(s.msg.chan, c.chan);
    }
}

// PING and the three client queries sent to our nick are answered at
// once, queries one a second; queries to the channel are not answered.
TEST_F(Irc, PingAndQueriesAreAnswered) {
    ASSERT_NO_FATAL_FAILURE(connectscripted());
    EXPECT_EQ(answers("PING :irc.test.invalid"), lines{"PONG irc.test.invalid"});
    EXPECT_EQ(answers("PING plain"), lines{"PONG plain"});
    EXPECT_EQ(answers(":p!u@h PRIVMSG me :" + c1 + "PING 12345" + c1), lines{"NOTICE p :" + c1 + "PING 12345" + c1});
    EXPECT_EQ(answers(":p!u@h PRIVMSG me :" + c1 + "VERSION" + c1), lines{});
    clockms += 999;
    EXPECT_EQ(answers(":p!u@h PRIVMSG me :" + c1 + "VERSION" + c1), lines{});
    clockms += 1;
    EXPECT_EQ(answers(":p!u@h PRIVMSG me :" + c1 + "VERSION" + c1),
              lines{"NOTICE p :" + c1 + "VERSION fwndb0120" + c1});
    clockms += 1000;
    EXPECT_EQ(answers(":p!u@h PRIVMSG me :" + c1 + "TIME" + c1),
              lines{"NOTICE p :" + c1 + "TIME 17 Dec 2026 12:34:56" + c1});
    clockms += 1000;
    for (const char* q : {"PING 1", "TIME", "VERSION"})
        EXPECT_EQ(answers(":p!u@h PRIVMSG #fwnd :" + c1 + q + c1), lines{}) << q;
    EXPECT_EQ(answers(":p!u@h PRIVMSG me :" + c1 + "TIMEX" + c1), lines{});
    EXPECT_EQ(answers(":irc.test.invalid PRIVMSG me :" + c1 + "VERSION" + c1), lines{});
}

// Lines typed or pasted with line ends and NUL bytes go out as one line.
TEST_F(Irc, OneInputIsOneLine) {
    ASSERT_NO_FATAL_FAILURE(connectscripted());
    server->say("hi\r\nQUIT :injected\0x");
    server->send(std::string("nick a\rb\nc\0d", 12));
    server->send("MARK");
    EXPECT_EQ(script.linesbefore("MARK"), (lines{"PRIVMSG #fwnd :hiQUIT :injected", "nick abcd"}));
    EXPECT_EQ(shown(), lines{grey("[12:34:56] <me> hiQUIT :injected")});
}

// A frame handles at most `irclinesperframe` lines; the rest wait, and a
// partial line waits for its end.
TEST_F(Irc, LinesPerFrameAreBounded) {
    Tirc_server s;
    std::string many;
    for (int i = 0; i < 300; ++i) many += "PING :" + itos(i) + "\r\n";
    many += "PING :par";
    s.test_receive(many);
    EXPECT_EQ(s.msg.body, itos(irclinesperframe - 1));
    s.test_receive("");
    EXPECT_EQ(s.msg.body, "299");
    s.test_receive("tial\r");
    EXPECT_EQ(s.msg.body, "299");
    s.test_receive("\n");
    EXPECT_EQ(s.msg.body, "partial");
}

TEST_F(Irc, TheNamesReplyFillsTheChannelAndItsMarks) {
    Tirc_server s;
    s.nick = "me";
    irctext->addline("before");
    s.analyze(":irc.test.invalid 353 me = #fwnd :@peer +voiced @+both plain Zed");
    // The name list is built once the frame's lines are read.
    EXPECT_EQ(names(), lines{});
    s.shownames();
    ASSERT_EQ(s.channels.size(), 1u);
    const Tirc_channel& ch = *s.channels[0];
    EXPECT_EQ(ch.name, "#fwnd");
    ASSERT_EQ(ch.users.size(), 5u);
    EXPECT_EQ(ch.users[0].name, "peer");
    EXPECT_EQ(ch.users[0].o, 1);
    EXPECT_EQ(ch.users[1].name, "voiced");
    EXPECT_EQ(ch.users[1].v, 1);
    EXPECT_EQ(ch.users[2].name, "both");
    EXPECT_EQ(ch.users[2].o + ch.users[2].v, 2);
    EXPECT_EQ(ch.users[2].dname, "@both");
    EXPECT_EQ(names(), (lines{"+voiced", "@both", "@peer", "Zed", "plain"}));
    EXPECT_EQ(shown(), lines{yellow("Channel #fwnd joined!")});

    // A second line of the same reply adds; after its end a new one starts
    // the list again.
    s.analyze(":irc.test.invalid 353 me = #fwnd :more");
    s.shownames();
    EXPECT_EQ(names().size(), 6u);
    s.analyze(":irc.test.invalid 366 me #fwnd :End of NAMES list");
    s.analyze(":irc.test.invalid 353 me = #fwnd :@peer me");
    s.shownames();
    EXPECT_EQ(names(), (lines{"@peer", "me"}));

    EXPECT_EQ(s.getchannel("#fwnd"), s.channels[0].get());
    EXPECT_EQ(s.getchannel(""), s.channels[0].get());
    EXPECT_EQ(s.getchannel("#other"), nullptr);
    Tirc_server none;
    EXPECT_EQ(none.getchannel(""), nullptr);
}

TEST_F(Irc, MarksFollowTheUserThroughItsChanges) {
    Tirc_channel ch;
    ch.adduser("@op");
    ch.adduser("+voice");
    ch.adduser("plain");
    ch.adduser("+");
    ch.adduser("@");
    ch.adduser("");
    EXPECT_EQ(ch.sortednames(), (lines{"+voice", "@op", "plain"}));
    ch.changenick("op", "boss");
    ch.changenick("voice", "speaker");
    ch.changenick("nobody", "x");
    EXPECT_EQ(ch.sortednames(), (lines{"+speaker", "@boss", "plain"}));
    ch.adduser("@+plain"); // marks given again replace the old ones
    ch.adduser("speaker");
    EXPECT_EQ(ch.sortednames(), (lines{"@boss", "@plain", "speaker"}));
    ch.freeuser("boss");
    ch.freeuser("nobody");
    EXPECT_EQ(ch.sortednames(), (lines{"@plain", "speaker"}));
    ch.createuserlist();
    EXPECT_EQ(names(), (lines{"@plain", "speaker"}));
    EXPECT_EQ(ircnicks->vscr->maxscr, 2);
}

// The name list's order is plain byte order with equal names in the order
// they came, the order of picking the smallest remaining name again and
// again.
TEST_F(Irc, TheNameListIsInByteOrder) {
    Tirc_channel ch;
    for (const char* n : {"b", "B", "_x", "@z", "+y", "a", "[q", "|p", "~r", "1"}) ch.adduser(n);
    lines picked;
    lines rest;
    for (const Tirc_user& u : ch.users) rest.push_back(u.dname);
    while (!rest.empty()) {
        size_t smallest = 0;
        for (size_t i = 1; i < rest.size(); ++i)
            if (rest[i] < rest[smallest]) smallest = i;
        picked.push_back(rest[smallest]);
        rest.erase(rest.begin() + static_cast<long>(smallest));
    }
    EXPECT_EQ(ch.sortednames(), picked);
    EXPECT_EQ(ch.sortednames(), (lines{"+y", "1", "@z", "B", "[q", "_x", "a", "b", "|p", "~r"}));
}

TEST_F(Irc, NicksComeFromTheName) {
    EXPECT_EQ(ircnickof("Tester"), "Tester");
    EXPECT_EQ(ircnickof("Player One!"), "PlayerOne");
    EXPECT_EQ(ircnickof("a|b^c-d_e[1]"), "a|b^c-d_e1");
    EXPECT_EQ(ircnickof("J\xF6rg \xC4"), "Jrg");
    const std::regex fallback("fwnd[1-9][0-9]");
    for (const char* n : {"", "   ", "\xC4\xD6\xDC", "!!!", "[]{}"}) {
        const std::string nick = ircnickof(n);
        EXPECT_TRUE(std::regex_match(nick, fallback)) << nick;
    }
}

TEST_F(Irc, TheWordFilter) {
    const struct {
        const char* text;
        int rejected;
    } cases[] = {
        {"a", 1},           {"ab", 0},         {"aaa", 0},          {"aaaa", 1},        {"well heeey", 0},
        {"heeeey", 1},      {"!!!!", 1},       {"an IDIOT said", 1}, {"Moron", 1},       {"sieg heil", 1},
        {"white power", 1}, {"bastards", 1},   {"hitler", 1},       {"nazis", 1},       {"asshole", 1},
        {"good game", 0},   {"see you soon", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(wordfilter(c.text), c.rejected) << c.text;
}

// ircinput on the test clock, with a connection to the scripted server.
class IrcInput : public Irc {
  protected:
    void SetUp() override {
        Irc::SetUp();
        ASSERT_NO_FATAL_FAILURE(connectscripted());
        ircconnection = std::move(server);
        irctext->clear();
        clockms = 200000;
    }
    // Types `text` `ms` after the last line and returns what went out.
    lines type(const std::string& text, int32_t ms = 3000) {
        clockms = clockadd(clockms, ms);
        ircinput(text);
        ircconnection->send("MARK");
        return script.linesbefore("MARK");
    }
    std::string last() const { return irctext->lines.empty() ? "" : irctext->lines.back(); }
};

TEST_F(IrcInput, RepeatsAreRefused) {
    EXPECT_EQ(type("one"), lines{"PRIVMSG #fwnd :one"});
    EXPECT_EQ(type("one"), lines{});
    EXPECT_EQ(last(), red("Please do not spam!"));
    EXPECT_EQ(type("two"), lines{"PRIVMSG #fwnd :two"});
    EXPECT_EQ(type("one"), lines{});
    EXPECT_EQ(type("three"), lines{"PRIVMSG #fwnd :three"});
    EXPECT_EQ(type("two"), lines{});
    EXPECT_EQ(type("one"), lines{"PRIVMSG #fwnd :one"});
    EXPECT_EQ(type("  padded  "), lines{"PRIVMSG #fwnd :padded"});
    EXPECT_EQ(type("padded"), lines{});
}

TEST_F(IrcInput, TheFloodGuard) {
    EXPECT_EQ(type("one"), lines{"PRIVMSG #fwnd :one"});
    const int32_t first = clockms;
    EXPECT_EQ(type("two", 1000), lines{});
    EXPECT_EQ(last(), red("Please do not flood the channel! Wait some seconds!"));
    EXPECT_EQ(ircchattime, clockadd(first, 2000));
    EXPECT_EQ(type("three", 500), lines{});
    EXPECT_EQ(ircchattime, clockadd(first, 4000));
    // The guard never runs more than 10 s ahead of the clock.
    for (int i = 0; i < 10; ++i) type("again", 0);
    EXPECT_EQ(ircchattime, clockadd(clockms, 10000));
    EXPECT_EQ(type("four", 10000), lines{});
    EXPECT_EQ(ircchattime, clockadd(clockms, 2000));
    EXPECT_EQ(type("four", 4000), lines{});
    EXPECT_EQ(type("four", 4001 + 2000), lines{"PRIVMSG #fwnd :four"});
    EXPECT_EQ(ircchattime, clockms);
}

TEST_F(IrcInput, TheFloodGuardAcrossTheClocksWrap) {
    clockms = 2147483000;
    EXPECT_EQ(type("one", 0), lines{"PRIVMSG #fwnd :one"});
    EXPECT_EQ(type("two", 1500), lines{});
    EXPECT_EQ(type("three", 4000), lines{"PRIVMSG #fwnd :three"});
    EXPECT_LT(clockms, 0);
    // A guard from long ago that the clock wrapped past holds nothing up.
    ircchattime = clockadd(clockms, -2147483000);
    EXPECT_EQ(type("four", 0), lines{"PRIVMSG #fwnd :four"});
}

TEST_F(IrcInput, EmptyFilteredAndRawLines) {
    EXPECT_EQ(type(""), lines{});
    EXPECT_EQ(type("   "), lines{});
    EXPECT_TRUE(irctext->lines.empty());
    EXPECT_EQ(type("x"), lines{});
    EXPECT_EQ(last(), red("Please do not spam!"));
    EXPECT_EQ(type("you moron"), lines{});
    EXPECT_EQ(type("/nick Other"), lines{"nick Other"});
    EXPECT_EQ(type("/nick Other"), lines{});
    EXPECT_EQ(type("/ping x\r\nQUIT"), lines{"ping xQUIT"});
    EXPECT_EQ(shown(), (lines{red("Please do not spam!"), red("Please do not spam!"), red("Please do not spam!")}));
}

TEST_F(IrcInput, WithoutAConnection) {
    ircconnection->disconnect();
    irctext->clear();
    clockms += 3000;
    ircinput("hello");
    EXPECT_EQ(shown(), lines{red("Can't say anything! You are disconnected!")});
    ircconnection.reset();
    irctext->clear();
    ircinput("again");
    EXPECT_EQ(shown(), (lines{red("You can't chat. Not connected or kicked!"),
                              red("Either wait or close this window and start the chat again.")}));
}

// The network's host is a name of "invalid", which is never looked up: each
// attempt fails at once and the next waits 10 s.
TEST_F(Irc, TheNetworksHostIsNeverLookedUp) {
    const ScopedEnv noport("FW_TEST_IRC_PORT", nullptr);
    EXPECT_EQ(Tirc_server::connect(ircserverhost, ircport, "me"), nullptr);
    EXPECT_EQ(Tirc_server::connect("IRC.Example.INVALID", ircport, "me"), nullptr);
    EXPECT_EQ(Tirc_server::connect("", ircport, "me"), nullptr);
    clockms = 500;
    ircupdate();
    EXPECT_EQ(ircconnection, nullptr);
    EXPECT_EQ(ircnick, "Tester");
}

// A refused connection is dropped, and the next attempt waits 10 s on the
// frame clock, across the clock's wrap too.
TEST_F(Irc, AFailedAttemptWaitsBeforeTheNext) {
    sock::TcpListener gone;
    ASSERT_TRUE(gone.open(sock::loopback, 0));
    const std::string port = itos(gone.localport());
    gone.close();
    const ScopedEnv env("FW_TEST_IRC_PORT", port.c_str());
    clockms = 2147480000;
    ircupdate();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (ircconnection && std::chrono::steady_clock::now() < deadline) ircupdate();
    ASSERT_EQ(ircconnection, nullptr);
    const int32_t failed = clockms;
    ASSERT_TRUE(script.start());
    const std::string scripted = itos(script.port());
    const ScopedEnv env2("FW_TEST_IRC_PORT", scripted.c_str());
    clockms = clockadd(failed, 9999);
    ircupdate();
    EXPECT_EQ(ircconnection, nullptr);
    clockms = clockadd(failed, 10000);
    ircupdate();
    ASSERT_NE(ircconnection, nullptr);
    EXPECT_LT(clockms, 0);
}

// A host name is looked up on a thread of its own while the frames go on
// ("localhost" comes from the system's hosts file, not from the network).
TEST_F(Irc, AHostNameIsLookedUpAside) {
    ASSERT_TRUE(script.start());
    auto s = Tirc_server::connect("localhost", static_cast<uint16_t>(script.port()), "me");
    ASSERT_TRUE(s);
    EXPECT_TRUE(s->dialing());
    ASSERT_TRUE(until([&] {
        const int dialed = s->dial();
        return script.accept() && dialed == 0;
    }));
    s->send("MARK");
    EXPECT_EQ(script.linesbefore("MARK"), (lines{"USER fwndb0120 127.0.0.1 localhost me", "NICK me", "PONG"}));
}

// A name server that never answers holds no frame: the attempt goes on
// frame by frame and is given up once the resolver's whole course is over
// (not after the connect's 3 s, which a resolver whose first name server
// is down outlasts with every answer).
TEST_F(Irc, ALookUpThatNeverAnswersIsGivenUp) {
    sock::test_lookupsilent(true);
    clockms = 1000;
    const int32_t course = sock::lookuptime();
    auto s = Tirc_server::connect("chat.never-answers.test", ircport, "me");
    ASSERT_TRUE(s);
    for (; clockms <= 1000 + course; clockms += 20) ASSERT_EQ(s->dial(), 1) << clockms;
    EXPECT_EQ(s->dial(), -1);
    EXPECT_FALSE(s->dialing());
    // Dotted text needs no name server.
    ASSERT_TRUE(script.start());
    frame();
    auto dotted = Tirc_server::connect("127.0.0.1", static_cast<uint16_t>(script.port()), "me");
    ASSERT_TRUE(dotted);
    ASSERT_TRUE(until([&] { return script.accept() && dotted->dial() == 0; }));
}

// An attempt that is not made within 3 s is given up.
TEST_F(Irc, AnAttemptTakesAtMostThreeSeconds) {
    ASSERT_TRUE(script.start());
    clockms = 1000;
    auto s = Tirc_server::connect("127.0.0.1", static_cast<uint16_t>(script.port()), "me");
    ASSERT_TRUE(s);
    clockms = 4001;
    EXPECT_EQ(s->dial(), -1);
    EXPECT_FALSE(s->dialing());
    EXPECT_FALSE(s->connected());
}

// Closing the window quits, drops the connection and empties the window.
TEST_F(Irc, ClosingTheWindowQuits) {
    ASSERT_NO_FATAL_FAILURE(connectscripted());
    ircconnection = std::move(server);
    ircnicks->list = {"@peer"};
    ircnicks->sel = "@peer";
    irctext->addline("a line");
    ircwin->visible = 0;
    ircframe();
    EXPECT_EQ(ircconnection, nullptr);
    EXPECT_TRUE(irctext->lines.empty());
    EXPECT_TRUE(ircnicks->list.empty());
    EXPECT_EQ(ircnicks->sel, "");
    const lines got = script.linesbefore("QUIT :www.ferrowind.invalid");
    EXPECT_TRUE(got.empty());
}

} // namespace
} // namespace fw::testing
