// IRC servers on 127.0.0.1 for the chat's tests.
//
// `Ircdaemon` is a real ngircd, started in the foreground on a free port
// with a configuration of the test's own: a message of the day (or none),
// the shortest ping time-out it takes, room for long nicks and no penalty
// for fast talkers, so that a burst arrives as one. `Ircpeer` is
// tests/support/tools/ircpeer.py, a user that sits in the channel first
// (so it is the operator), prints what it hears and says what the test
// writes. `Ircscript` is a scripted server in the test's own process for
// the lines no daemon sends: the test writes raw bytes and reads what the
// client sent. Each ends with its object.
//
//   Ircdaemon ircd;
//   ASSERT_TRUE(ircd.start());
//   Ircpeer peer;
//   ASSERT_TRUE(peer.start(ircd.port(), "peer"));
//   peer.say("PRIVMSG #fwnd :hello");
#pragma once

#include "support/program.h"
#include "support/tempfolder.h"

#include "base/timer.h"
#include "platform/sock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace fw::testing {

class Ircdaemon {
  public:
    // Starts ngircd and waits until it accepts connections; with an empty
    // `motd` it has no message of the day. False (with the reason as a
    // test failure) otherwise.
    bool start(const std::string& motd = "Welcome to the test daemon");
    int port() const { return portnumber; }
    // Ends the daemon at once, as a crash or a cut network would.
    void kill();
    std::string output() { return server.output(); }

  private:
    TempDir dir;
    Process server;
    int portnumber = 0;
};

class Ircpeer {
  public:
    // Connects as `nick`, joins `channel` and waits until it is in it.
    bool start(int ircport, const std::string& nick, const std::string& channel = "#fwnd");
    // Sends one raw line (no line end) to the daemon as this user.
    void say(const std::string& line);
    // The lines the daemon sent this user, in order.
    std::vector<std::string> heard();
    // True once the peer heard a line holding `text`, or once it has gone
    // ("closed").
    bool hears(const std::string& text);
    std::string output() { return peer.output(); }

  private:
    Process peer;
    TempDir dir;
    sock::Tcp control;
};

class Ircscript {
  public:
    // Listens on a free port of 127.0.0.1.
    bool start();
    int port() const { return listener.localport(); }
    // Takes the client's connection once it has come; false when none has.
    bool accept();
    bool accepted() const { return client.remoteport() != 0; }
    // Writes all of `bytes` to the client, running `between` (the client's
    // frames) while its socket is full, within a bounded time; false when
    // the connection is broken or stays full.
    bool write(const std::string& bytes, const std::function<void()>& between = {});
    // Reads what the client sent since the last call and returns its whole
    // lines, without their line ends.
    std::vector<std::string> lines();
    // Reads until the client has sent the line `last` (a bounded wait) and
    // returns the lines before it: with a marker the client sends after an
    // action, everything the action sent and nothing else.
    std::vector<std::string> linesbefore(const std::string& last);
    // Every whole line the client has sent so far.
    const std::vector<std::string>& sent() const { return all; }
    // Cuts the connection.
    void close() { client.close(); }

  private:
    sock::TcpListener listener;
    sock::Tcp client;
    std::string pending;
    std::vector<std::string> all;
};

// The chat window alone, open, with the process reset around each test, the
// player named "Tester" and the date and time fixed at "17 Dec 2026"
// "12:34:56". Frames run the chat as the menus' refresh does, with the
// frame clock following the real one (servers answer in their own time)
// plus what the test moved it on by.
class Ircchat : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    // One frame of the chat.
    void frame();
    // Frames until `done` holds; false (a test failure) after `timeoutms`.
    bool until(const std::function<bool()>& done, int timeoutms = 15000);
    // Moves the frame clock on by `ms` at once.
    void advance(int32_t ms) { skew = clockadd(skew, ms); }
    // Holds the frame clock where it is, or lets it follow again.
    void freeze(bool on);
    // The lines the chat window shows, and whether it shows `line`.
    std::vector<std::string> shown() const;
    bool showed(const std::string& line) const;
    // How many shown lines hold `text`.
    int showncount(const std::string& text) const;
    // The name list.
    std::vector<std::string> names() const;
    // Frames until the chat has joined its channel.
    bool joined() { return until([this] { return showed(yellow("Channel #fwnd joined!")); }); }

    static std::string red(const std::string& t);
    static std::string yellow(const std::string& t);
    static std::string grey(const std::string& t);
    static std::string white(const std::string& t);

  private:
    std::chrono::steady_clock::time_point start;
    int32_t skew = 0;
    bool frozen = false;
};

} // namespace fw::testing
