// Console output: the line store, the daily log file, the "log" hook, the
// remote-control echo and the log addresses.
#include "console_fixture.h"

#include "base/color.h"
#include "base/text.h"
#include "net/udpcon.h"
#include "platform/files.h"
#include "platform/sock.h"

#include <algorithm>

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

// A line sent again and again is written once, with the count of its
// repeats before the next different line or when the file closes.
TEST_F(ConsoleLog, RepeatedLinesAreWrittenOnceWithTheirCount) {
    cfg::debuglog = 1;
    cfg::logstamp = 1;
    sys::test_setdatetime("02 Feb 2027", "08:00:00");
    const struct {
        std::vector<std::string> sent;
        std::string written; // after the header
    } cases[] = {
        {{"a", "b", "a"}, "[08:00:00] a\r\n[08:00:00] b\r\n[08:00:00] a\r\n"},
        {{"a", "a"}, "[08:00:00] a\r\n(last line repeated once more)\r\n"},
        {{"x", "x", "x", "x", "y", "y", "y"},
         "[08:00:00] x\r\n(last line repeated 3 more times)\r\n[08:00:00] y\r\n"
         "(last line repeated 2 more times)\r\n"},
        // The colour prefix does not make a line another one.
        {{colorprefix(255, 0, 0) + "z", "z", colorprefix(0, 255, 0) + "z"},
         "[08:00:00] z\r\n(last line repeated 2 more times)\r\n"},
    };
    for (const auto& c : cases) {
        closelog();
        logname.clear();
        const std::string path = sysfolder + "/logs/02-Feb-2027_08-00-00.txt";
        files::deletefile(path);
        for (const std::string& line : c.sent) conmsg(line);
        closelog();
        std::string data;
        ASSERT_TRUE(files::readfile(path, data));
        EXPECT_EQ(mid(data, instr(data, "\r\n\r\n") + 4), c.written) << c.sent.size();
    }
    // Every repeat still reaches the console.
    EXPECT_EQ(std::count(conlines.begin(), conlines.end(), "y"), 3);
}

// A file holds at most logmaxbytes: the line that would pass them is
// replaced by one note, said once, and then nothing more is written to it;
// the next day's file takes lines again.
TEST_F(ConsoleLog, AFullLogFileSaysSoOnceAndTakesNoMore) {
    cfg::debuglog = 1;
    cfg::logstamp = 0;
    cfg::logsplit = 1;
    sys::test_setdatetime("03 Mar 2027", "12:00:00");
    const std::string pad(1000, '.');
    const int64_t needed = logmaxbytes / 1002 + 2;
    for (int64_t i = 0; i < needed + 50; ++i) conmsg(itos(i) + pad);
    const std::string path = sysfolder + "/logs/03-Mar-2027_12-00-00.txt";
    const int64_t size = files::filesize(path);
    const std::string note = "Log file is full (16 MB): no more lines are written to it";
    EXPECT_LE(size, logmaxbytes + int64_t(note.size()) + 2);
    EXPECT_GT(size, logmaxbytes - 1100);
    std::string data;
    ASSERT_TRUE(files::readfile(path, data));
    EXPECT_EQ(right(data, note.size() + 2), note + "\r\n");
    EXPECT_EQ(instr(data, note), int(data.size() - note.size() - 1)) << "said once";
    EXPECT_EQ(std::count(conlines.begin(), conlines.end(), color_red + note), 1);
    // Lines after it, repeated or not, change nothing.
    conmsg("late");
    conmsg("late");
    closelog();
    EXPECT_EQ(files::filesize(path), size);
    // A new day's file starts empty again.
    sys::test_setdatetime("04 Mar 2027", "00:00:01");
    conmsg("next day");
    ASSERT_TRUE(files::readfile(sysfolder + "/logs/04-Mar-2027_00-00-01.txt", data));
    EXPECT_EQ(right(data, 10), "next day\r\n");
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
