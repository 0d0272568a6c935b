// The chat against a scripted server in this process: the lines a server
// sends and how the window shows them, and the lines no daemon would send
// (overlong, NUL bytes, without their parts, floods, a cut connection).
// The client runs as the menus run it, a frame at a time; every feed ends
// with a PING whose answer tells that the client has handled all before it.
#include "support/allocwatch.h"
#include "support/ircd.h"
#include "support/scopedenv.h"

#include "base/color.h"
#include "base/state.h"
#include "base/text.h"
#include "base/timer.h"
#include "gui/lists.h"
#include "gui/menuwindows.h"
#include "gui/textbox.h"
#include "online/irc.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <regex>
#include <string>
#include <vector>

namespace fw::testing {
namespace {

using lines = std::vector<std::string>;

const std::string ctcpmark(1, '\x01');

std::string green(const std::string& t) {
    return colorprefix(0, 255, 0) + t;
}
std::string dark(const std::string& t) {
    return colorprefix(100, 100, 100) + t;
}

class IrcScripted : public Ircchat {
  protected:
    void SetUp() override {
        Ircchat::SetUp();
        ASSERT_TRUE(script.start());
        port = itos(script.port());
        env = std::make_unique<ScopedEnv>("FW_TEST_IRC_PORT", port.c_str());
        ASSERT_TRUE(until([this] { return script.accept() && ircconnection && !ircconnection->dialing(); }));
        ASSERT_TRUE(until([this] {
            script.lines();
            return script.sent().size() >= 3;
        }));
        EXPECT_EQ(script.sent(), (lines{"USER fwndb0120 127.0.0.1 127.0.0.1 Tester", "NICK Tester", "PONG"}));
    }
    void TearDown() override {
        Ircchat::TearDown();
        env.reset();
    }
    // Writes `bytes` and runs frames until the client has handled them;
    // returns what it sent for them.
    lines feed(const std::string& bytes) {
        const std::string mark = "mark" + itos(++marks);
        EXPECT_TRUE(script.write(bytes + "\r\nPING :" + mark + "\r\n", [this] { frame(); }));
        return answered(mark);
    }
    // Runs frames until the client answers the PING `mark`; what it sent
    // before.
    lines answered(const std::string& mark) {
        lines got;
        bool done = false;
        until([&] {
            for (const std::string& l : script.lines()) {
                if (l == "PONG " + mark) done = true;
                if (!done) got.push_back(l);
            }
            return done;
        });
        return got;
    }
    // Joins the channel with the names given.
    void join(const std::string& names) {
        feed(":irc.test.invalid 376 Tester :End of MOTD command\r\n:Tester!~fwndb0120@127.0.0.1 JOIN :#fwnd\r\n"
             ":irc.test.invalid 353 Tester = #fwnd :" +
             names + "\r\n:irc.test.invalid 366 Tester #fwnd :End of NAMES list");
    }

    Ircscript script;
    std::string port;
    std::unique_ptr<ScopedEnv> env;
    int marks = 0;
};

TEST_F(IrcScripted, TheWelcomesEndJoinsTheChannel) {
    EXPECT_EQ(feed(":irc.test.invalid 001 Tester :Welcome"), lines{});
    EXPECT_EQ(feed(":irc.test.invalid 376 Tester :End of MOTD command"), lines{"join #fwnd"});
    // A server without a message of the day ends its welcome with 422.
    EXPECT_EQ(feed(":irc.test.invalid 422 Tester :MOTD file is missing"), lines{"join #fwnd"});
    EXPECT_EQ(shown(), lines{dark("Welcome")});
}

TEST_F(IrcScripted, ChannelEventsAreShownWithTheirColours) {
    join("@peer Tester +v");
    EXPECT_EQ(names(), (lines{"+v", "@peer", "Tester"}));
    irctext->clear();
    const struct {
        const char* line;
        std::vector<std::string> shown;
        std::vector<std::string> names;
    } cases[] = {
        {":peer!~p@h PRIVMSG #fwnd :hello there", {white("[12:34:56] <peer> hello there")}, {"+v", "@peer", "Tester"}},
        {":Tester!~t@h PRIVMSG #fwnd :my own", {grey("[12:34:56] <Tester> my own")}, {"+v", "@peer", "Tester"}},
        {":new!~n@h JOIN :#fwnd", {green("[12:34:56] new has joined #fwnd")}, {"+v", "@peer", "Tester", "new"}},
        {":new!~n@h JOIN #fwnd", {green("[12:34:56] new has joined #fwnd")}, {"+v", "@peer", "Tester", "new"}},
        {":peer!~p@h KICK #fwnd new :out", {red("[12:34:56] new has been kicked by peer")}, {"+v", "@peer", "Tester"}},
        {":v!~v@h PART #fwnd :bye", {red("[12:34:56] v has left #fwnd")}, {"@peer", "Tester"}},
        {":peer!~p@h NICK :boss", {yellow("[12:34:56] peer changes his name to boss")}, {"@boss", "Tester"}},
        {":boss!~p@h NICK chief", {yellow("[12:34:56] boss changes his name to chief")}, {"@chief", "Tester"}},
        {":chief!~p@h QUIT :gone", {red("[12:34:56] chief has left #fwnd")}, {"Tester"}},
        {":irc.test.invalid MODE #fwnd +o Tester", {}, {"Tester"}},
        {":irc.test.invalid NOTICE Tester :[#fwnd] the channel's notice", {}, {"Tester"}},
        {":irc.test.invalid NOTICE Tester :a notice", {dark("a notice")}, {"Tester"}},
        {":irc.test.invalid 372 Tester :- the day's message", {dark("- the day's message")}, {"Tester"}},
        {":irc.test.invalid PONG irc.test.invalid :x", {}, {"Tester"}},
        // Users nobody knows: shown, and the list stays as it is.
        {":ghost!~g@h NICK :spook", {yellow("[12:34:56] ghost changes his name to spook")}, {"Tester"}},
        {":peer!~p@h KICK #fwnd ghost :x", {red("[12:34:56] ghost has been kicked by peer")}, {"Tester"}},
        {":ghost!~g@h PART #other", {}, {"Tester"}},
        {":ghost!~g@h JOIN :#other", {green("[12:34:56] ghost has joined #fwnd")}, {"Tester", "ghost"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        irctext->clear();
        feed(c.line);
        EXPECT_EQ(shown(), c.shown);
        EXPECT_EQ(names(), c.names);
    }
    // Our own nick follows our change.
    feed(":Tester!~t@h NICK :Renamed");
    EXPECT_EQ(ircconnection->nick, "Renamed");
    EXPECT_EQ(names(), (lines{"Renamed", "ghost"}));
}

// A storm of joins, nick changes and parts: the name list follows all of
// them, built at most once a frame rather than once a line.
TEST_F(IrcScripted, AStormOfChannelChangesBuildsTheNameListOnceAFrame) {
    join("@peer Tester");
    const int builtbefore = ircconnection->namebuilds;
    std::string storm;
    lines expected = {"@peer", "Tester"};
    for (int i = 0; i < 600; ++i) {
        const std::string u = "u" + itos(1000 + i), v = "v" + itos(1000 + i);
        storm += ":" + u + "!~u@h JOIN :#fwnd\r\n:" + u + "!~u@h NICK :" + v + "\r\n";
        if (i % 2 == 1)
            storm += ":" + v + "!~u@h PART #fwnd :bye\r\n";
        else
            expected.push_back(v);
    }
    std::sort(expected.begin(), expected.end());
    int frames = 0;
    ASSERT_TRUE(script.write(storm + "PING :storm\r\n", [&] {
        frame();
        ++frames;
    }));
    bool done = false;
    ASSERT_TRUE(until([&] {
        ++frames;
        for (const std::string& l : script.lines())
            if (l == "PONG storm") done = true;
        return done;
    }));
    const int builds = ircconnection->namebuilds - builtbefore;
    // 1,500 lines at most 200 a frame: at least 8 frames, and as many
    // builds at most.
    EXPECT_GE(frames, 8);
    EXPECT_GE(builds, 1);
    EXPECT_LE(builds, frames);
    EXPECT_EQ(names(), expected);
    EXPECT_EQ(showncount(" has joined #fwnd"), 600);
}

TEST_F(IrcScripted, ANickInUseIsRetriedWithTwoDigits) {
    const lines sent = feed(":irc.test.invalid 433 * Tester :Nickname already in use");
    EXPECT_EQ(shown(), lines{red("nick 'Tester' is already in use. trying another nick...")});
    ASSERT_EQ(sent.size(), 3u);
    const std::string nick = ircconnection->nick;
    EXPECT_TRUE(std::regex_match(nick, std::regex("Tester[1-9][0-9]"))) << nick;
    EXPECT_EQ(sent, (lines{"USER fwndb0120 127.0.0.1 127.0.0.1 " + nick, "NICK " + nick, "PONG"}));

    // A server that refuses every nick gets a bounded number of tries.
    std::string flood;
    for (int i = 0; i < 100; ++i) flood += ":irc.test.invalid 433 * x :Nickname already in use\r\n";
    const lines more = feed(flood);
    EXPECT_EQ(more.size(), 3u * (ircmaxnickretries - 1));
    EXPECT_EQ(showncount("is already in use"), 101);
}

TEST_F(IrcScripted, QueryBurstsGetOneAnswerASecond) {
    join("@peer Tester");
    std::string burst;
    for (int i = 0; i < 100; ++i) burst += ":peer!~p@h PRIVMSG Tester :" + ctcpmark + "VERSION" + ctcpmark + "\r\n";
    // The frame clock stands still while the burst is read.
    const int32_t now = clockms;
    const lines sent = [&] {
        EXPECT_TRUE(script.write(burst + "PING :held\r\n"));
        lines got;
        bool done = false;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
        while (!done && std::chrono::steady_clock::now() < deadline) {
            clockms = now;
            ircupdate();
            for (const std::string& l : script.lines()) {
                if (l == "PONG held") done = true;
                if (!done) got.push_back(l);
            }
        }
        return got;
    }();
    EXPECT_EQ(sent, lines{"NOTICE peer :" + ctcpmark + "VERSION fwndb0120" + ctcpmark});
    EXPECT_EQ(showncount("<peer> " + ctcpmark + "VERSION" + ctcpmark), 100);
}

TEST_F(IrcScripted, HostileLinesStayBounded) {
    join("@peer Tester");
    irctext->clear();
    const std::string notice = ":irc.test.invalid NOTICE Tester :";
    {
        // 100 KB without a line end: the line's first 8 KB are shown, the
        // rest up to its end is dropped, and nothing near its size is held.
        std::string big = notice;
        big.append(100000, 'B');
        big += "\r\n" + notice + "after\r\nPING :big\r\n";
        allocwatch watch;
        EXPECT_TRUE(script.write(big, [this] { frame(); }));
        EXPECT_EQ(answered("big"), lines{});
        if (allocwatch::available()) {
            EXPECT_LT(watch.largest(), 65536u + 1024u);
        }
        ASSERT_EQ(shown().size(), 2u);
        EXPECT_EQ(shown()[0], dark(std::string(ircmaxline - notice.size(), 'B')));
        EXPECT_EQ(shown()[1], dark("after"));
    }
    irctext->clear();
    const struct {
        std::string bytes;
        lines shown;
    } cases[] = {
        {notice + std::string("a\0b\0", 4) + "c", {dark("abc")}},
        {":", {dark("")}},
        {":irc.test.invalid", {dark("")}},
        {"::body alone", {dark("body alone")}},
        {":irc.test.invalid 353", {}},
        {":irc.test.invalid 353 Tester", {}},
        {":irc.test.invalid 366", {}},
        {":irc.test.invalid KICK", {red("[12:34:56]  has been kicked by ")}},
        {":irc.test.invalid NICK", {}},
        {":x!y@z PRIVMSG", {white("[12:34:56] <x> ")}},
        {"\r\n\r\n\n", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes);
        irctext->clear();
        EXPECT_EQ(feed(c.bytes), lines{});
        EXPECT_EQ(shown(), c.shown);
    }
    EXPECT_EQ(names(), (lines{"@peer", "Tester"}));

    // A names reply of 10,000 names: the line is cut, a line's names and
    // the channel's users are capped.
    std::string names10k = ":irc.test.invalid 366 Tester #fwnd :End\r\n:irc.test.invalid 353 Tester = #fwnd :";
    for (int i = 0; i < 10000; ++i) {
        names10k += 'n';
        names10k += itos(i);
        names10k += ' ';
    }
    feed(names10k);
    ASSERT_EQ(ircconnection->channels.size(), 1u);
    EXPECT_LE(ircconnection->channels[0]->users.size(), ircmaxusers);
    EXPECT_GT(ircconnection->channels[0]->users.size(), 100u);
    // Many channels: capped.
    std::string channels;
    for (int i = 0; i < 100; ++i) channels += ":irc.test.invalid 353 Tester = #c" + itos(i) + " :a b\r\n";
    feed(channels);
    EXPECT_EQ(ircconnection->channels.size(), ircmaxchannels);
}

TEST_F(IrcScripted, AConnectionCutMidLineIsDisconnected) {
    join("@peer Tester");
    ASSERT_TRUE(script.write(":peer!~p@h PRIVMSG #fwnd :half a li"));
    script.close();
    ASSERT_TRUE(until([this] { return showed(red("Disconnected")); }));
    EXPECT_EQ(showncount("half a li"), 0);
    ASSERT_NE(ircconnection, nullptr);
    EXPECT_FALSE(ircconnection->connected());
    irctext->clear();
    advance(400000);
    frame();
    ircinput("still here?");
    EXPECT_EQ(shown(), lines{red("Can't say anything! You are disconnected!")});
}

// Five minutes without a line from the server drop the connection, on the
// frame clock; the chat then stays as it is until the window is reopened.
TEST_F(IrcScripted, SilenceDisconnects) {
    join("@peer Tester");
    advance(ircidletime - 1000);
    frame();
    ASSERT_TRUE(ircconnection->connected());
    advance(2000);
    frame();
    EXPECT_FALSE(ircconnection->connected());
    EXPECT_EQ(script.linesbefore("QUIT :www.ferrowind.invalid"), lines{});
    const lines before = shown();
    advance(ircretrytime * 2);
    frame();
    EXPECT_EQ(shown(), before);
    ASSERT_NE(ircconnection, nullptr);
}

TEST_F(IrcScripted, SilenceAcrossTheClocksWrap) {
    advance(2147483647 - clockms - 5000);
    join("@peer Tester");
    EXPECT_GT(ircconnection->lastin, 2147400000);
    advance(ircidletime - 1000);
    frame();
    EXPECT_LT(clockms, 0);
    ASSERT_TRUE(ircconnection->connected());
    advance(2000);
    frame();
    EXPECT_FALSE(ircconnection->connected());
}

} // namespace
} // namespace fw::testing
