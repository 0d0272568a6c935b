// The chat against a real IRC daemon (ngircd on a free loopback port) with a
// python3 user who sat in the channel first and so is its operator: the
// registration, the channel's lines, users and client queries both ways,
// and the connection's ends. The tests wait for lines, never for time; the
// idle limit runs on the frame clock.
#include "support/ircd.h"
#include "support/scopedenv.h"

#include "base/color.h"
#include "base/text.h"
#include "gui/menuwindows.h"
#include "gui/textbox.h"
#include "gui/window.h"
#include "online/irc.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <regex>
#include <string>
#include <vector>

namespace fw::testing {
namespace {

using lines = std::vector<std::string>;

const std::string ctcpdelim(1, '\x01');
const std::string us = ":Tester!~fwndb0120@127.0.0.1 ";

class IrcDaemon : public Ircchat {
  protected:
    void TearDown() override {
        Ircchat::TearDown();
        env.reset();
    }
    // The daemon (with `motd`, or none for an empty one) and the peer, then
    // the chat's window open until the chat is in the channel.
    void begin(const std::string& motd = "Welcome to the test daemon") {
        ASSERT_TRUE(ircd.start(motd));
        ASSERT_TRUE(peer.start(ircd.port(), "peer"));
        port = itos(ircd.port());
        env = std::make_unique<ScopedEnv>("FW_TEST_IRC_PORT", port.c_str());
        ASSERT_TRUE(joined());
    }
    // Frames until the peer heard `text` (or has gone).
    bool peerhears(const std::string& text) {
        const bool ok = until([&] { return peer.hears(text); });
        EXPECT_TRUE(ok) << peer.output();
        return ok && peer.output().find(text) != std::string::npos;
    }
    // Frames until the window shows `line`.
    bool shows(const std::string& line) { return until([&] { return showed(line); }); }

    Ircdaemon ircd;
    Ircpeer peer;
    std::string port;
    std::unique_ptr<ScopedEnv> env;
};

TEST_F(IrcDaemon, RegistersAndJoinsAfterTheWelcome) {
    ASSERT_NO_FATAL_FAILURE(begin());
    EXPECT_EQ(ircconnection->nick, "Tester");
    EXPECT_EQ(shown().front(), yellow("Channel #fwnd joined!"));
    EXPECT_EQ(names(), (lines{"@peer", "Tester"}));
    EXPECT_TRUE(peerhears(us + "JOIN :#fwnd"));
}

TEST_F(IrcDaemon, ADaemonWithoutAMessageOfTheDay) {
    ASSERT_NO_FATAL_FAILURE(begin(""));
    EXPECT_EQ(names(), (lines{"@peer", "Tester"}));
}

TEST_F(IrcDaemon, MessagesBothWays) {
    ASSERT_NO_FATAL_FAILURE(begin());
    peer.say("PRIVMSG #fwnd :hello there: how is it?");
    EXPECT_TRUE(shows(white("[12:34:56] <peer> hello there: how is it?")));
    ircinput("hi peer");
    EXPECT_EQ(shown().back(), grey("[12:34:56] <Tester> hi peer"));
    EXPECT_TRUE(peerhears(us + "PRIVMSG #fwnd :hi peer\n"));
    // A raw line: our nick changes, and nothing is shown for it but the
    // server's word.
    advance(3000);
    frame();
    irctext->clear();
    ircinput("/nick Renamed");
    EXPECT_TRUE(shows(yellow("[12:34:56] Tester changes his name to Renamed")));
    EXPECT_EQ(ircconnection->nick, "Renamed");
    EXPECT_EQ(names(), (lines{"@peer", "Renamed"}));
    EXPECT_EQ(shown().size(), 1u);
}

TEST_F(IrcDaemon, TheNameListFollowsTheChannel) {
    ASSERT_NO_FATAL_FAILURE(begin());
    Ircpeer second;
    ASSERT_TRUE(second.start(ircd.port(), "second"));
    EXPECT_TRUE(shows(colorprefix(0, 255, 0) + "[12:34:56] second has joined #fwnd"));
    EXPECT_EQ(names(), (lines{"@peer", "Tester", "second"}));
    second.say("NICK third");
    EXPECT_TRUE(shows(yellow("[12:34:56] second changes his name to third")));
    EXPECT_EQ(names(), (lines{"@peer", "Tester", "third"}));
    peer.say("KICK #fwnd third :enough");
    EXPECT_TRUE(shows(red("[12:34:56] third has been kicked by peer")));
    EXPECT_EQ(names(), (lines{"@peer", "Tester"}));
    Ircpeer fourth;
    ASSERT_TRUE(fourth.start(ircd.port(), "Aaron"));
    EXPECT_TRUE(until([this] { return names() == lines{"@peer", "Aaron", "Tester"}; }));
    fourth.say("PART #fwnd :later");
    EXPECT_TRUE(shows(red("[12:34:56] Aaron has left #fwnd")));
    EXPECT_EQ(names(), (lines{"@peer", "Tester"}));
}

TEST_F(IrcDaemon, ClientQueriesAreAnswered) {
    ASSERT_NO_FATAL_FAILURE(begin());
    peer.say("PRIVMSG Tester :" + ctcpdelim + "VERSION" + ctcpdelim);
    EXPECT_TRUE(peerhears(us + "NOTICE peer :" + ctcpdelim + "VERSION fwndb0120" + ctcpdelim));
    advance(1000);
    peer.say("PRIVMSG Tester :" + ctcpdelim + "TIME" + ctcpdelim);
    EXPECT_TRUE(peerhears(us + "NOTICE peer :" + ctcpdelim + "TIME 17 Dec 2026 12:34:56" + ctcpdelim));
    advance(1000);
    peer.say("PRIVMSG Tester :" + ctcpdelim + "PING 1234567" + ctcpdelim);
    EXPECT_TRUE(peerhears(us + "NOTICE peer :" + ctcpdelim + "PING 1234567" + ctcpdelim));
}

TEST_F(IrcDaemon, ATakenNickGetsTwoDigits) {
    ASSERT_TRUE(ircd.start());
    ASSERT_TRUE(peer.start(ircd.port(), "peer"));
    Ircpeer taken;
    ASSERT_TRUE(taken.start(ircd.port(), "Tester"));
    port = itos(ircd.port());
    env = std::make_unique<ScopedEnv>("FW_TEST_IRC_PORT", port.c_str());
    bool refused = false;
    ASSERT_TRUE(until([&] {
        refused = refused || showed(red("nick 'Tester' is already in use. trying another nick..."));
        return showed(yellow("Channel #fwnd joined!"));
    }));
    EXPECT_TRUE(refused);
    const std::string nick = ircconnection->nick;
    EXPECT_TRUE(std::regex_match(nick, std::regex("Tester[1-9][0-9]"))) << nick;
    EXPECT_TRUE(peerhears(":" + nick + "!~fwndb0120@127.0.0.1 JOIN :#fwnd"));
    EXPECT_EQ(names(), (lines{"@peer", "Tester", nick}));
}

TEST_F(IrcDaemon, PingsAreAnswered) {
    ASSERT_NO_FATAL_FAILURE(begin());
    // The daemon pings a quiet client every 5 s and drops it when the
    // answer does not come; a second ping means the first was answered.
    int pings = 0;
    int32_t seen = 0;
    EXPECT_TRUE(until(
        [&] {
            if (ircconnection->msg.cmd == "PING" && ircconnection->msg.arrival != seen) {
                seen = ircconnection->msg.arrival;
                ++pings;
            }
            return pings >= 2;
        },
        30000));
    EXPECT_TRUE(ircconnection->connected());
}

// The daemon relays our QUIT's text in quotes.
TEST_F(IrcDaemon, ClosingTheWindowQuits) {
    ASSERT_NO_FATAL_FAILURE(begin());
    ircwin->visible = 0;
    frame();
    EXPECT_EQ(ircconnection, nullptr);
    EXPECT_TRUE(irctext->lines.empty());
    EXPECT_TRUE(names().empty());
    EXPECT_TRUE(peerhears(us + "QUIT :\"www.ferrowind.invalid\""));
}

TEST_F(IrcDaemon, SilenceDisconnectsOnTheFrameClock) {
    ASSERT_NO_FATAL_FAILURE(begin());
    advance(ircidletime + 1000);
    frame();
    EXPECT_TRUE(peerhears(us + "QUIT :\"www.ferrowind.invalid\""));
    ASSERT_NE(ircconnection, nullptr);
    EXPECT_FALSE(ircconnection->connected());
}

TEST_F(IrcDaemon, TheDaemonStoppedUnderUs) {
    ASSERT_NO_FATAL_FAILURE(begin());
    ircd.kill();
    EXPECT_TRUE(shows(red("Disconnected")));
    ASSERT_NE(ircconnection, nullptr);
    EXPECT_FALSE(ircconnection->connected());
}

// What a daemon relays but users abuse.
TEST_F(IrcDaemon, AbuseThroughTheDaemon) {
    ASSERT_NO_FATAL_FAILURE(begin());
    // 100 queries in a burst: one answer while the clock stands still.
    freeze(true);
    for (int i = 0; i < 100; ++i) peer.say("PRIVMSG Tester :" + ctcpdelim + "VERSION" + ctcpdelim);
    peer.say("PRIVMSG #fwnd :burst over");
    EXPECT_TRUE(shows(white("[12:34:56] <peer> burst over")));
    EXPECT_EQ(showncount("<peer> " + ctcpdelim + "VERSION" + ctcpdelim), 100);
    ircconnection->send("PRIVMSG peer :counted");
    EXPECT_TRUE(peerhears(us + "PRIVMSG peer :counted"));
    const lines heard = peer.heard();
    EXPECT_EQ(std::count(heard.begin(), heard.end(), us + "NOTICE peer :" + ctcpdelim + "VERSION fwndb0120" + ctcpdelim), 1);
    freeze(false);

    // Colour and control codes arrive as they were sent.
    const std::string codes = "\x03" "4red\x03 \x02" "bold\x02 \x1funder\x1f \x16rev\x16 \x0fplain \x07";
    peer.say("PRIVMSG #fwnd :" + codes);
    EXPECT_TRUE(shows(white("[12:34:56] <peer> " + codes)));
    // 400 characters.
    std::string longline;
    for (int i = 0; i < 40; ++i) longline += "0123456789";
    peer.say("PRIVMSG #fwnd :" + longline);
    EXPECT_TRUE(shows(white("[12:34:56] <peer> " + longline)));
    // A nick change every line.
    for (int i = 1; i <= 10; ++i) {
        const std::string nick = "p" + itos(i);
        peer.say("NICK " + nick);
        peer.say("PRIVMSG #fwnd :as " + nick);
    }
    EXPECT_TRUE(shows(white("[12:34:56] <p10> as p10")));
    EXPECT_EQ(names(), (lines{"@p10", "Tester"}));
    EXPECT_EQ(showncount("changes his name to"), 10);
}

} // namespace
} // namespace fw::testing
