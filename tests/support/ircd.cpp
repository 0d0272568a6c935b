/*
 * Gives tests of the chat client something to talk to and a chat window to watch. The other end is
 * either an ngircd process on loopback, joined by a Python peer that is told what to say over a
 * control socket, or a plain listener through which the test writes raw bytes and reads the
 * client's lines. The chat itself runs inside the test process and moves on only when the fixture
 * calls ircframe(), so waits on its progress have to keep running frames. Start the daemon before
 * the peer, which needs its port and a channel to join. Waits have deadlines, so a stuck end makes
 * a test fail rather than hang.
 */
#include "support/ircd.h"

#include "support/webserver.h"

#include "app/reset.h"
#include "base/color.h"
#include "base/state.h"
#include "base/text.h"
#include "base/timer.h"
#include "core/settings.h"
#include "gui/lists.h"
#include "gui/menuwindows.h"
#include "gui/textbox.h"
#include "gui/window.h"
#include "online/irc.h"
#include "platform/sys.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>

namespace fw::testing {

bool Ircdaemon::start(const std::string& motd) {
    portnumber = freeport();
    if (portnumber == 0) return false;
    std::string conf = "[Global]\n";
    conf += "Name = irc.test.invalid\n";
    conf += "Info = The chat tests' daemon\n";
    conf += "AdminInfo1 = tests\nAdminInfo2 = loopback\nAdminEMail = tests@test.invalid\n";
    conf += "Listen = 127.0.0.1\n";
    conf += "Ports = " + itos(portnumber) + "\n";
    if (!motd.empty()) conf += "MotdFile = " + dir.put("motd", motd + "\n") + "\n";
    conf += "[Limits]\n";
    // Tests open several connections from one address and send commands in quick bursts, so the
    // limits that would refuse or slow them are off.
    conf += "MaxNickLength = 30\nMaxConnectionsIP = 0\nMaxJoins = 0\n";
    conf += "PingTimeout = 5\nPongTimeout = 5\n";
    conf += "MaxPenaltyTime = 0\n";
    conf += "[Options]\n";
    conf += "DNS = no\nIdent = no\nPAM = no\n";
    const std::string file = dir.put("ngircd.conf", conf);
    if (!server.start("/usr/sbin/ngircd", {"-n", "-f", file}, dir.path())) return false;
    // A started process need not be listening yet; a client that connected at once could be
    // refused.
    if (!waitlistening(portnumber)) {
        ADD_FAILURE() << "ngircd did not start: " << server.output();
        return false;
    }
    return true;
}

void Ircdaemon::kill() {
    server.stop(0);
}

bool Ircpeer::start(int ircport, const std::string& nick, const std::string& channel) {
    if (!peer.start("/usr/bin/python3",
                    {std::string(FW_SOURCE_DIR) + "/tests/support/tools/ircpeer.py", itos(ircport), nick, channel},
                    dir.path()))
        return false;
    // Waiting for this later line also ensures that the first line, which holds the control port,
    // is complete.
    if (!peer.waitfor("\nready\n", 15000)) {
        ADD_FAILURE() << "the IRC peer did not get into its channel: " << peer.output();
        return false;
    }
    const std::string out = peer.output();
    // The number starts at character 9 of the first line. With a five-digit port the newline is
    // character 14, so 14 - 9 = 5 characters are taken.
    const int controlport = toint(trim(mid(out, 9, instr(out, "\n") - 9)));
    if (controlport <= 0 || !waitlistening(controlport) || !control.connect(sock::loopback, uint16_t(controlport))) {
        ADD_FAILURE() << "the IRC peer has no control port: " << out;
        return false;
    }
    control.wait(5000, true);
    return control.state() == sock::Tcp::State::connected;
}

void Ircpeer::say(const std::string& line) {
    std::string rest = line + "\n";
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // A send may take only part of the line, so what went out is cut off the front and the rest is
    // tried again.
    while (!rest.empty() && std::chrono::steady_clock::now() < deadline) {
        const int n = control.send(rest);
        if (n < 0) break;
        if (n == 0) control.wait(100, true);
        rest.erase(0, static_cast<size_t>(std::max(n, 0)));
    }
    if (!rest.empty()) ADD_FAILURE() << "the IRC peer did not take a line";
}

// Goes through the peer's whole output on each call, so lines returned before come back again.
std::vector<std::string> Ircpeer::heard() {
    std::vector<std::string> lines;
    for (const std::string& l : split(peer.output(), "\n"))
        if (left(l, 2) == "< ") lines.push_back(mid(l, 3));
    return lines;
}

// Also true once the peer reports its connection closed, which ends a wait early; true alone does
// not prove that the text arrived.
bool Ircpeer::hears(const std::string& text) {
    const std::string out = peer.output();
    return out.find(text) != std::string::npos || out.find("\nclosed\n") != std::string::npos;
}

bool Ircscript::start() {
    return listener.open(sock::loopback, 0);
}

// Can be polled: once a client is in, further calls return true and take no second one.
bool Ircscript::accept() {
    if (accepted()) return true;
    return listener.accept(client);
}

bool Ircscript::write(const std::string& bytes, const std::function<void()>& between) {
    size_t done = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (done < bytes.size()) {
        const int n = client.send(bytes.data() + done, bytes.size() - done);
        if (n < 0) return false;
        if (n == 0) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            // The reader may be the chat in this same thread. When the socket takes no more,
            // `between` can run its frames to drain it; otherwise neither side would move.
            if (between) between();
            client.wait(5, true);
        }
        done += static_cast<size_t>(std::max(n, 0));
    }
    return true;
}

std::vector<std::string> Ircscript::lines() {
    client.recv(pending, 1 << 20);
    std::vector<std::string> out;
    size_t nl;
    // Only finished lines are taken. After "NICK a\r\nUSE" the result is "NICK a", and "USE" stays
    // in `pending` for a later call.
    while ((nl = pending.find('\n')) != std::string::npos) {
        std::string line = pending.substr(0, nl);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        pending.erase(0, nl + 1);
        out.push_back(line);
        all.push_back(line);
    }
    return out;
}

std::vector<std::string> Ircscript::linesbefore(const std::string& last) {
    std::vector<std::string> got;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline) {
        for (const std::string& l : lines()) {
            // `last` itself is not returned. Lines that came in the same batch after it have
            // already left `pending` and are found only in `all`.
            if (l == last) return got;
            got.push_back(l);
        }
        client.wait(50, false);
    }
    ADD_FAILURE() << "the client did not send " << last;
    return got;
}

void Ircchat::SetUp() {
    resetprocess();
    clockms = 100000;
    start = std::chrono::steady_clock::now();
    sys::test_setdatetime("17 Dec 2026", "12:34:56");
    ircwin = Tgui_win::Create("chat", 5, 5, 630, 470);
    irctext = Tgui_tb::Create(ircwin.get(), 16, 35, 443, 394);
    ircnicks = Tgui_list::Create(ircwin.get(), 464, 35, 150, 394);
    ircwin->visible = 1;
    cfg::name = "Tester";
}

void Ircchat::TearDown() {
    resetprocess();
}

void Ircchat::freeze(bool on) {
    if (!on && frozen) {
        // Following again from where the clock stood.
        const auto real =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
        // Say the clock stood at 103000 and 8000 ms have really passed: skew is 103000 - 108000 =
        // -5000, so at 8010 ms the next frame reads 103010, with no jump.
        skew = clocksub(clockms, clockadd(100000, static_cast<int32_t>(real)));
    }
    frozen = on;
}

void Ircchat::frame() {
    // While frozen, clockms keeps whatever value it has, including one the test sets.
    if (frozen) {
        ircframe();
        return;
    }
    const auto real =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
    clockms = clockadd(100000 + static_cast<int32_t>(real), skew);
    ircframe();
}

bool Ircchat::until(const std::function<bool()>& done, int timeoutms) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutms);
    while (std::chrono::steady_clock::now() < deadline) {
        // The frame comes first, so `done` sees the state after the chat has handled its input.
        frame();
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ADD_FAILURE() << "the chat did not get there; it shows:\n" << [this] {
        std::string all;
        for (const std::string& l : shown()) all += l + "\n";
        return all;
    }();
    return false;
}

std::vector<std::string> Ircchat::shown() const {
    return {irctext->lines.begin(), irctext->lines.end()};
}

// Matches a whole line, colour prefix included; build the expected text with red(), yellow(),
// grey() or white().
bool Ircchat::showed(const std::string& line) const {
    return std::find(irctext->lines.begin(), irctext->lines.end(), line) != irctext->lines.end();
}

// Counts lines that contain the text; a line holding it twice counts once.
int Ircchat::showncount(const std::string& text) const {
    return static_cast<int>(std::count_if(irctext->lines.begin(), irctext->lines.end(),
                                          [&](const std::string& l) { return l.find(text) != std::string::npos; }));
}

std::vector<std::string> Ircchat::names() const {
    return ircnicks->list;
}

std::string Ircchat::red(const std::string& t) {
    return colorprefix(255, 0, 0) + t;
}
std::string Ircchat::yellow(const std::string& t) {
    return colorprefix(255, 255, 0) + t;
}
std::string Ircchat::grey(const std::string& t) {
    return colorprefix(150, 150, 150) + t;
}
std::string Ircchat::white(const std::string& t) {
    return colorprefix(255, 255, 255) + t;
}

} // namespace fw::testing
