// Console output: the line store, the daily log file, the "log" hook, the
// remote-control echo and the log addresses.
#include "console_fixture.h"

#include "base/color.h"
#include "base/text.h"
#include "net/udpcon.h"
#include "platform/sock.h"

namespace fw::testing {
namespace {

const std::string netline("\x01\x00\xF3", 3); // packet id 1, message 243

using ConsoleLog = ConsoleTest;

// Waits (a bounded number of 1 ms sleeps) for a datagram on `udp`, letting
// the connection layer send what is due meanwhile.
std::string receive(sock::Udp& udp) {
    std::string data;
    uint32_t ip = 0;
    uint16_t port = 0;
    for (int i = 0; i < 3000; ++i) {
        udpupdate();
        if (udp.recv(data, ip, port) > 0) return data;
        sys::delay(1);
    }
    return {};
}

std::string longtext(const std::string& text) {
    std::string out;
    out += static_cast<char>(text.size() & 0xFF);
    out += static_cast<char>(text.size() >> 8);
    return out + text;
}

TEST_F(ConsoleLog, LineStoreKeepsTheNewest500Lines) {
    for (int i = 1; i <= 501; ++i) conmsg("line " + itos(i));
    ASSERT_EQ(conlines.size(), 500u);
    EXPECT_EQ(conlines.front(), "line 2");
    EXPECT_EQ(conlines.back(), "line 501");
    conmsg("two\nlines");
    EXPECT_EQ(conlines.size(), 500u);
    EXPECT_EQ(conlines.back(), "lines");
    EXPECT_EQ(conlines[498], "two");
    EXPECT_EQ(nocolor(colorprefix(0, 255, 0) + "green"), "green");
    EXPECT_EQ(nocolor(std::string(1, colorchar) + "12"), "");
    EXPECT_EQ(nocolor("plain"), "plain");
}

TEST_F(ConsoleLog, GoldenLogFile) {
    cfg::debuglog = 1;
    sys::test_setdatetime("07 Mar 2026", "18:05:09");
    conmsg(colorprefix(0, 255, 0) + "green line");
    conmsg("plain \xE9t\xE9");
    cfg::logstamp = 0;
    conmsg("unstamped");
    EXPECT_EQ(logname, "07-Mar-2026_18-05-09");
    EXPECT_EQ(conlines.front(), colorprefix(0, 255, 0) + "green line");
    std::string data;
    ASSERT_TRUE(files::readfile(sysfolder + "/logs/07-Mar-2026_18-05-09.txt", data));
    EXPECT_EQ(data, "Ferrowind b 0.1.2.0 Logfile - 07 Mar 2026, 18:05:09\r\n"
                    "\r\n"
                    "[18:05:09] green line\r\n"
                    "[18:05:09] plain \xE9t\xE9\r\n"
                    "unstamped\r\n");
    // A later run of the same second appends without a second header.
    closelog();
    conmsg("again");
    ASSERT_TRUE(files::readfile(sysfolder + "/logs/07-Mar-2026_18-05-09.txt", data));
    EXPECT_EQ(right(data, 18), "unstamped\r\nagain\r\n");
}

TEST_F(ConsoleLog, MidnightStartsANewFileWhileSplitting) {
    cfg::debuglog = 1;
    cfg::logstamp = 0;
    for (int split = 1; split >= 0; --split) {
        closelog();
        logname.clear();
        cfg::logsplit = split;
        const std::string day = split ? "07" : "17";
        const std::string next = split ? "08" : "18";
        sys::test_setdatetime(day + " Mar 2026", "23:59:59");
        conmsg("before");
        sys::test_setdatetime(next + " Mar 2026", "00:00:01");
        conmsg("after");
        std::string first, second;
        ASSERT_TRUE(files::readfile(sysfolder + "/logs/" + day + "-Mar-2026_23-59-59.txt", first));
        if (split) {
            ASSERT_TRUE(files::readfile(sysfolder + "/logs/" + next + "-Mar-2026_00-00-01.txt", second));
            EXPECT_EQ(right(first, 8), "before\r\n");
            EXPECT_EQ(second,
                      "Ferrowind b 0.1.2.0 Logfile - " + next + " Mar 2026, 00:00:01\r\n\r\nafter\r\n");
        } else {
            EXPECT_EQ(right(first, 15), "before\r\nafter\r\n");
            EXPECT_EQ(files::filetype(sysfolder + "/logs/" + next + "-Mar-2026_00-00-01.txt"), files::nofile);
        }
    }
}

TEST_F(ConsoleLog, LogHookKeepsLinesOutOfTheFileOnly) {
    cfg::debuglog = 1;
    cfg::logstamp = 0;
    sys::test_setdatetime("01 Jan 2027", "10:00:00");
    std::vector<std::string> hooked;
    links.texthook = [&](const std::string& hook, const std::string& text, int& d) {
        if (hook != "log") return false;
        hooked.push_back(text);
        if (text == "fail") {
            // A failing function prints its error, which reaches the log writer again.
            conmsg(color_red + "LUA ERROR: always fails");
            return true;
        }
        d = text == "secret" ? 1 : 0;
        return true;
    };
    conmsg(colorprefix(0, 255, 0) + "secret");
    conmsg("open");
    conmsg("fail");
    EXPECT_EQ(hooked, (std::vector<std::string>{"secret", "open", "fail"}));
    EXPECT_EQ(conlines.front(), colorprefix(0, 255, 0) + "secret");
    std::string data;
    ASSERT_TRUE(files::readfile(sysfolder + "/logs/" + logname + ".txt", data));
    EXPECT_EQ(mid(data, instr(data, "\r\n\r\n") + 4), "open\r\nLUA ERROR: always fails\r\nfail\r\n");
}

TEST_F(ConsoleLog, UnusableLogFolderSwitchesLoggingOff) {
    write("blocker", "a file where the folder should be");
    sysfolder = folder + "/blocker";
    cfg::debuglog = 1;
    conmsg("first");
    EXPECT_EQ(cfg::debuglog, 0);
    EXPECT_EQ(lines(),
              (std::vector<std::string>{"first", color_red + "ERROR: Failed to create/access log-folder (" +
                                                     folder + "/blocker\\logs)! Logging disabled!"}));
}

TEST_F(ConsoleLog, LogAddressesAndTheirLines) {
    sock::Udp listener;
    ASSERT_TRUE(listener.open(0, false, sock::loopback));
    const std::string port = itos(listener.localport());
    const std::string address = "127.0.0.1:" + port;

    parsecmd("logaddress_add " + address);
    parsecmd("logaddress_add " + address);
    EXPECT_EQ(lines(), (std::vector<std::string>{"logaddress_add: added " + address,
                                                 "logaddress_add: " + address + " already added!"}));
    // The two lines above went to the new address as well.
    EXPECT_EQ(receive(listener), netline + longtext("logaddress_add: added " + address));
    EXPECT_EQ(receive(listener), netline + longtext("logaddress_add: " + address + " already added!"));

    conmsg(color_red + "colour \xE9");
    EXPECT_EQ(receive(listener), netline + longtext("colour \xE9"));
    // A line that came from the network is not sent on again: the next
    // line to arrive, sent after it through the same socket, is the one
    // printed after it.
    conmsgnet("from afar");
    conmsg("from here");
    EXPECT_EQ(receive(listener), netline + longtext("from here"));
    EXPECT_EQ(lines(), (std::vector<std::string>{color_red + "colour \xE9", "from afar", "from here"}));

    parsecmd("logaddress_add");
    parsecmd("logaddress_add 127.0.0.1");
    EXPECT_EQ(conloglist.size(), 2u);
    EXPECT_EQ(conloglist[1].port, 36963);
    parsecmd("logaddress_remove 127.0.0.1");
    parsecmd("logaddress_remove " + address);
    parsecmd("logaddress_remove " + address);
    EXPECT_EQ(lines(),
              (std::vector<std::string>{"logaddress_add: failed to add 0.0.0.0:36963 (invalid address!)",
                                        "logaddress_add: added 127.0.0.1:36963",
                                        "logaddress_remove: 127.0.0.1:36963 removed!",
                                        "logaddress_remove: " + address + " removed!",
                                        "logaddress_remove: failed to remove " + address + " (not added!)"}));
    // Once removed, the address gets nothing: of the lines that arrive up to
    // the one that adds it again, none is the line printed in between.
    conmsg("gone");
    parsecmd("logaddress_add " + address);
    const std::string added = netline + longtext("logaddress_add: added " + address);
    for (std::string got; (got = receive(listener)) != added;) {
        ASSERT_FALSE(got.empty()) << "the address was not added again";
        EXPECT_NE(got, netline + longtext("gone"));
    }
    parsecmd("logaddress_removeall");
    EXPECT_TRUE(conloglist.empty());
    EXPECT_EQ(lines().back(), "logaddress_removeall: all addresses removed!");
}

TEST_F(ConsoleLog, RemoteSenderGetsMutedLinesWithTheirColour) {
    sock::Udp sender;
    ASSERT_TRUE(sender.open(0, false, sock::loopback));
    cfg::debuglog = 1;
    rconechomode = 1;
    rconechoip = sock::loopback;
    rconechoport = sender.localport();
    conmute = 1;
    conmsg(color_red + "muted");
    EXPECT_TRUE(conlines.empty());
    EXPECT_EQ(logname, ""); // nothing was logged
    // Reliably, as the first reliable packet of the connection.
    EXPECT_EQ(receive(sender), std::string("\x02\x00\xF0\x00\x03", 5) + longtext(color_red + "muted"));
    // "%packetip%" names the remote-control user's own address.
    conmute = 0;
    parsecmd("logaddress_add %packetip%:" + itos(sender.localport()));
    EXPECT_EQ(conloglist.size(), 1u);
    EXPECT_EQ(conloglist[0].ip, sock::loopback);
}

} // namespace
} // namespace fw::testing
