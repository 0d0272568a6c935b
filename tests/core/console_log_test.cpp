// Console output: the line store, the daily log file, the "log" hook, the
// remote-control echo and the log addresses.
#include "console_fixture.h"

#include "base/color.h"
#include "base/text.h"
#include "net/udpcon.h"
#include "platform/files.h"
#include "platform/sock.h"
#include "support/permissions.h"

#include <algorithm>
#include <filesystem>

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

// The log file's text after its header.
std::string logbody(const std::string& path) {
    std::string data;
    EXPECT_TRUE(files::readfile(path, data)) << path;
    return mid(data, instr(data, "\r\n\r\n") + 4);
}

// A line per number whose letters differ too, so that no two are alike:
// "line bcd 123".
std::string lettered(int n) {
    std::string letters;
    for (int v = n; v > 0 || letters.empty(); v /= 26) letters += static_cast<char>('a' + v % 26);
    return "line " + letters + " " + itos(n);
}

// Every line of the game is logged, however alike: numbered names, counters.
// A script's output takes from its bucket: an honest burst whole, a flood
// held to the bucket's rate, with the count of the lines left out before the
// next line written. Exact repeats cost nothing.
TEST_F(ConsoleLog, GameLinesAreAllLoggedAndAScriptsOutputIsHeldToItsBucket) {
    cfg::debuglog = 1;
    cfg::logstamp = 0;
    sys::test_setdatetime("05 May 2027", "09:00:00");
    struct Line {
        int32_t ms;       // frame clock
        bool script;      // printed by a script
        std::string text;
    };
    struct Row {
        const char* what;
        std::vector<Line> sent;
        std::string written; // after the header
    };
    std::vector<Row> rows;
    {
        // A deathmatch of numbered names: every kill line, ten a second.
        Row r{"kills", {}, {}};
        for (int n = 0; n < 657; ++n) {
            const std::string line = "Player " + itos(n % 31 + 1) + " killed Player " + itos((n * 7) % 31 + 1) +
                                     " with AK-47";
            r.sent.push_back({n * 100, false, line});
            r.written += line + "\r\n";
        }
        rows.push_back(r);
    }
    {
        // A counter, a thousand lines in one frame: all of them.
        Row r{"counter", {}, {}};
        for (int n = 1; n <= 1000; ++n) {
            r.sent.push_back({0, false, "counter " + itos(n)});
            r.written += "counter " + itos(n) + "\r\n";
        }
        rows.push_back(r);
    }
    {
        // A script's scoreboard of 40 lines, ten rounds in one minute: whole.
        Row r{"scoreboard", {}, {}};
        for (int round = 0; round < 10; ++round) {
            for (int n = 1; n <= 40; ++n) {
                const std::string line = itos(n) + ". Player " + itos(n) + " " + itos(40 - n) + " kills";
                r.sent.push_back({round * 6000, true, line});
                r.written += line + "\r\n";
            }
        }
        rows.push_back(r);
    }
    {
        // A runaway loop: the burst, then the lines left out counted before
        // the next line written (a kill, which is never held), then the
        // bucket's 40 a second.
        Row r{"flood", {}, {}};
        for (int n = 1; n <= 1000; ++n) r.sent.push_back({0, true, "flood " + itos(n)});
        for (int n = 1; n <= scriptlogburst; ++n) r.written += "flood " + itos(n) + "\r\n";
        r.sent.push_back({500, false, "Player 3 killed Player 12 with AK-47"});
        r.written += "(600 script lines were left out of the log)\r\nPlayer 3 killed Player 12 with AK-47\r\n";
        for (int n = 1; n <= 50; ++n) r.sent.push_back({1000, true, "later " + itos(n)});
        for (int n = 1; n <= scriptlograte; ++n) r.written += "later " + itos(n) + "\r\n";
        r.written += "(10 script lines were left out of the log)\r\n";
        rows.push_back(r);
    }
    {
        // Long lines cost more: 2 KB lines three lines' worth each.
        Row r{"long", {}, {}};
        for (int n = 1; n <= 200; ++n) r.sent.push_back({0, true, itos(n) + std::string(2048, 'w')});
        for (int n = 1; n <= scriptlogburst / 3; ++n) r.written += itos(n) + std::string(2048, 'w') + "\r\n";
        r.written += "(67 script lines were left out of the log)\r\n";
        rows.push_back(r);
    }
    {
        // The same line again and again costs the bucket nothing; a line
        // left out is counted after the repeats before it.
        Row r{"repeats", {}, {}};
        for (int n = 0; n < 5000; ++n) r.sent.push_back({0, true, "same"});
        for (int n = 1; n <= scriptlogburst; ++n) r.sent.push_back({0, true, "s " + itos(n)});
        r.sent.push_back({0, true, "s 400"});
        r.sent.push_back({0, false, "end"});
        r.sent.push_back({0, false, "end"});
        r.written = "same\r\n(last line repeated 4999 more times)\r\n";
        for (int n = 1; n < scriptlogburst; ++n) r.written += "s " + itos(n) + "\r\n";
        r.written += "(2 script lines were left out of the log)\r\nend\r\n(last line repeated once more)\r\n";
        rows.push_back(r);
    }
    const std::string path = sysfolder + "/logs/05-May-2027_09-00-00.txt";
    for (const Row& r : rows) {
        closelog();
        resetconlog();
        cfg::debuglog = 1;
        files::deletefile(path);
        size_t shown = 0;
        for (const Line& line : r.sent) {
            clockms = line.ms;
            if (line.script) {
                const Scriptlines output;
                conmsg(line.text);
            } else {
                conmsg(line.text);
            }
            shown += conlines.back() == line.text ? 1 : 0;
        }
        closelog();
        EXPECT_EQ(logbody(path), r.written) << r.what;
        // The console shows every line.
        EXPECT_EQ(shown, r.sent.size()) << r.what;
    }
}

// What remote peers cause unasked is held at its source to a line a second
// of each kind, whatever other lines come between, with the count of the
// lines left out before the next one printed.
TEST_F(ConsoleLog, RemotePeersLinesAreHeldToOneASecondOfEachKind) {
    cfg::debuglog = 1;
    cfg::logstamp = 0;
    sys::test_setdatetime("05 May 2027", "10:00:00");
    const std::string master = colorprefix(0, 125, 0) + "V.O.R.X.: Received unexpected masterserver message (";
    const std::string sender = color_orange + "NET: Received packet from unexpected sender (1.2.3.4:";
    std::vector<std::string> expected;
    // Ten seconds of a master sending garbage 25 times a second and a
    // stranger 5 times a second, with kill and chat lines between.
    for (int ms = 0; ms < 10000; ms += 40) {
        sys::test_setclock(100000 + ms);
        const std::string garbage = master + itos(ms % 256) + ")";
        peermsg(Peerline::master, garbage);
        if (ms % 1000 == 0) {
            if (ms > 0) expected.push_back(colorprefix(0, 125, 0) + "(24 more lines like the next one were left out)");
            expected.push_back(garbage);
        }
        if (ms % 200 == 0) {
            const std::string stranger = sender + itos(ms) + ")";
            peermsg(Peerline::startsender, stranger);
            if (ms % 1000 == 0) {
                if (ms > 0) expected.push_back(color_orange + "(4 more lines like the next one were left out)");
                expected.push_back(stranger);
            }
            const std::string kill = "Player " + itos(ms / 200 % 31 + 1) + " killed Player 2 with AK-47";
            conmsg(kill);
            expected.push_back(kill);
        }
    }
    // A single line after a quiet spell, and one of a kind of its own, at once.
    sys::test_setclock(100000 + 30000);
    peermsg(Peerline::master, master + "7)");
    peermsg(Peerline::unknown, color_orange + "NET: Received unknown or damaged msg (99, 1.2.3.4:5)");
    expected.push_back(colorprefix(0, 125, 0) + "(24 more lines like the next one were left out)");
    expected.push_back(master + "7)");
    expected.push_back(color_orange + "NET: Received unknown or damaged msg (99, 1.2.3.4:5)");
    EXPECT_EQ(lines(), expected);
    closelog();
    std::string written;
    for (const std::string& line : expected) written += nocolor(line) + "\r\n";
    EXPECT_EQ(logbody(sysfolder + "/logs/" + logname + ".txt"), written);
    EXPECT_LE(std::count(written.begin(), written.end(), '\n'), 10 * 2 * 2 + 50 + 3);
}

// A full file goes on in a fresh one, and of one log name's files the
// newest logmaxfiles stay: the last line is always written, the folder
// stays bounded, and only this run's own files are deleted.
TEST_F(ConsoleLog, AFullLogFileGoesOnInAFreshOneAndTheOldestOfTheRunGoes) {
    cfg::debuglog = 1;
    cfg::logstamp = 0;
    cfg::logsplit = 1;
    constexpr int64_t cap = 300;
    test_setlogcap(cap);
    const std::string logs = sysfolder + "/logs/";
    files::createfolder(logs);
    // Another run's log, and (in the second pass) a file of this run's first
    // name that an earlier run of the same second left: neither goes.
    const std::string other = "Ferrowind b 0.1.2.0 Logfile - 01 Jan 2027, 08:00:00\r\n\r\nother run\r\n";
    ASSERT_TRUE(files::writefile(logs + "01-Jan-2027_08-00-00.txt", other));
    // The second pass is the next day of the same run: a chain of its own.
    for (int pass = 0; pass < 2; ++pass) {
        const std::string day = pass == 0 ? "02" : "03";
        const std::string first = day + "-Mar-2027_12-00-00";
        const std::string earlier = "Ferrowind b 0.1.2.0 Logfile - " + day + " Mar 2027, 12:00:00\r\n\r\nearlier\r\n";
        if (pass == 1) {
            ASSERT_TRUE(files::writefile(logs + first + ".txt", earlier));
        }
        sys::test_setdatetime(day + " Mar 2027", "12:00:00");
        std::vector<std::string> sent;
        for (int n = 1; n <= 150; ++n) {
            // A few files on, a second passes: the next name is its own.
            if (n == 100) sys::test_setdatetime(day + " Mar 2027", "12:00:07");
            sent.push_back(lettered(n));
            conmsg(sent.back());
        }
        // The newest files of this name: the run's oldest ones went.
        std::vector<std::string> kept;
        for (const std::string& name : files::listfolder(logs))
            if (left(name, 2) == day) kept.push_back(name);
        // Eight files were started; the newest four stay, and in the second
        // pass the earlier run's file that the chain began in as well.
        const std::string later = day + "-Mar-2027_12-00-07";
        std::vector<std::string> own = {first + "_5.txt", later + ".txt", later + "_2.txt", later + "_3.txt"};
        std::vector<std::string> expected = own;
        if (pass == 1) expected.insert(expected.begin(), first + ".txt");
        EXPECT_EQ(kept, expected) << pass;
        EXPECT_EQ(logname + ".txt", kept.back());
        const auto note = [](const std::string& next) {
            return "Log file is full (300 bytes): the log goes on in " + next + "\r\n";
        };
        if (pass == 1) {
            const std::string body = logbody(logs + first + ".txt");
            EXPECT_EQ(left(body, 19), "earlier\r\nline b 1\r\n");
            EXPECT_EQ(right(body, note(first + "_2.txt").size()), note(first + "_2.txt"));
        }
        // Each full file ends by naming the next one, holds at most the cap
        // and the note, and the lines run on without a gap to the last one.
        std::string lines;
        int64_t total = 0;
        for (size_t i = 0; i < own.size(); ++i) {
            const int64_t size = files::filesize(logs + own[i]);
            std::string body = logbody(logs + own[i]);
            if (i + 1 < own.size()) {
                EXPECT_EQ(right(body, note(own[i + 1]).size()), note(own[i + 1])) << own[i];
                body = left(body, body.size() - note(own[i + 1]).size());
                EXPECT_LE(size, cap + int64_t(note(own[i + 1]).size())) << own[i];
                EXPECT_GT(size, cap - 40) << own[i];
            }
            total += size;
            lines += body;
        }
        std::string tail;
        for (size_t i = sent.size() - std::count(lines.begin(), lines.end(), '\n'); i < sent.size(); ++i)
            tail += sent[i] + "\r\n";
        EXPECT_EQ(lines, tail) << pass;
        EXPECT_LE(total, logmaxfiles * (cap + 100));
        EXPECT_EQ(right(lines, sent.back().size() + 2), sent.back() + "\r\n");
        // The console was told where the log went on.
        EXPECT_EQ(conlines.back(), sent.back());
        EXPECT_EQ(std::count(conlines.begin(), conlines.end(),
                             color_red + "Log file is full (300 bytes): the log goes on in " + kept.back()),
                  1);
    }
    // Neither the other run's file nor the first day's kept files went when
    // the next day's chain deleted its own.
    std::string data;
    ASSERT_TRUE(files::readfile(logs + "01-Jan-2027_08-00-00.txt", data));
    EXPECT_EQ(data, other);
    EXPECT_EQ(files::filetype(logs + "02-Mar-2027_12-00-07_3.txt"), files::isfile);
    EXPECT_EQ(files::filetype(logs + "02-Mar-2027_12-00-00.txt"), files::nofile);

    // A line longer than a whole file goes to a fresh one, cut to fit it.
    const std::string before = logname;
    conmsg(std::string(3000, 'w'));
    EXPECT_NE(logname, before);
    const int64_t size = files::filesize(logs + logname + ".txt");
    EXPECT_EQ(size, cap);
    conmsg("next");
    EXPECT_EQ(logbody(logs + logname + ".txt"), "next\r\n");
}

// The real cap: a file takes 16 MB, then says so and where the log goes on.
TEST_F(ConsoleLog, TheRealCapIs16MB) {
    cfg::debuglog = 1;
    cfg::logstamp = 0;
    sys::test_setdatetime("03 Mar 2027", "12:00:00");
    const std::string pad(1000, '.');
    const int64_t needed = logmaxbytes / 1010 + 2;
    for (int64_t n = 0; n < needed; ++n) conmsg(lettered(int(n)) + pad);
    const std::string first = sysfolder + "/logs/03-Mar-2027_12-00-00.txt";
    const std::string note = "Log file is full (16 MB): the log goes on in 03-Mar-2027_12-00-00_2.txt";
    const int64_t size = files::filesize(first);
    EXPECT_LE(size, logmaxbytes + int64_t(note.size()) + 2);
    EXPECT_GT(size, logmaxbytes - 1100);
    std::string data;
    ASSERT_TRUE(files::readfile(first, data));
    EXPECT_EQ(right(data, note.size() + 2), note + "\r\n");
    const std::string last = lettered(int(needed - 1)) + pad + "\r\n";
    EXPECT_EQ(right(logbody(sysfolder + "/logs/03-Mar-2027_12-00-00_2.txt"), last.size()), last);
}

// A line that does not reach the file is not lost silently: the console
// says so once, and the next line written is preceded by the count.
TEST_F(ConsoleLog, AFailedWriteIsSaidAndCounted) {
    cfg::debuglog = 1;
    cfg::logstamp = 0;
    sys::test_setdatetime("06 Jun 2027", "10:00:00");
    const std::string path = sysfolder + "/logs/06-Jun-2027_10-00-00.txt";
    conmsg("first");
    for (int failed = 1; failed <= 2; ++failed) {
        conlines.clear();
        for (int i = 1; i <= failed; ++i) {
            files::test_failnextwrite(files::Writefault::append);
            conmsg("lost " + std::string(size_t(i), 'x'));
        }
        std::vector<std::string> expected{"lost x", color_red + "Could not write the log file (" + sysfolder +
                                                        "\\logs\\06-Jun-2027_10-00-00.txt): lines are lost until "
                                                        "a log file takes them again, and then counted there"};
        if (failed == 2) expected.push_back("lost xx");
        EXPECT_EQ(lines(), expected);
        conmsg("after " + itos(failed));
    }
    EXPECT_EQ(logbody(path), "first\r\n(1 line could not be written to the log)\r\nafter 1\r\n"
                             "(2 lines could not be written to the log)\r\nafter 2\r\n");
}

// A write that a full disk cut short is ended before the next line, and
// the count of the lines lost is a line of its own.
TEST_F(ConsoleLog, ATornLineIsEndedBeforeTheNextOne) {
    cfg::debuglog = 1;
    cfg::logstamp = 0;
    sys::test_setdatetime("06 Jun 2027", "11:00:00");
    conmsg("first");
    files::test_failnextwrite(files::Writefault::appendtorn);
    conmsg("torn line 1234567");
    conmsg("after");
    EXPECT_EQ(logbody(sysfolder + "/logs/06-Jun-2027_11-00-00.txt"),
              "first\r\ntorn line\r\n(1 line could not be written to the log)\r\nafter\r\n");
}

// A fresh log file is made only where nothing has its name, and no log file
// is written through a link: a name that something else holds moves the log
// on to the next free name of its second, and only files the run made
// itself are ever deleted.
TEST_F(ConsoleLog, ALogFileIsNeverWrittenThroughALinkNorMadeWhereANameIsTaken) {
    namespace fs = std::filesystem;
    cfg::debuglog = 1;
    cfg::logstamp = 0;
    const std::string logs = sysfolder + "/logs/";
    const std::string outside = folder + "/outside.txt";
    enum Holder { danglinglink, linktofile, otherfile, subfolder };
    const struct {
        const char* what;
        Holder holder;
        bool first;       // the run's first name is held, else the next one at a switch
        std::string goes; // where the log goes on
    } cases[] = {
        {"dangling link at the first name", danglinglink, true, "07-Jul-2027_10-00-00_2"},
        {"link to a file at the first name", linktofile, true, "07-Jul-2027_10-00-00_2"},
        {"folder at the first name", subfolder, true, "07-Jul-2027_10-00-00_2"},
        {"dangling link at the next name", danglinglink, false, "07-Jul-2027_10-00-00_3"},
        {"link to a file at the next name", linktofile, false, "07-Jul-2027_10-00-00_3"},
        {"another program's file at the next name", otherfile, false, "07-Jul-2027_10-00-00_3"},
    };
    for (const auto& c : cases) {
        resetconlog();
        cfg::debuglog = 1;
        fs::remove_all(logs);
        fs::remove(outside);
        files::createfolder(logs);
        test_setlogcap(c.first ? 0 : 300);
        sys::test_setdatetime("07 Jul 2027", "10:00:00");
        const std::string held = logs + (c.first ? "07-Jul-2027_10-00-00" : "07-Jul-2027_10-00-00_2") + ".txt";
        const std::string other = "another program's line\r\n";
        switch (c.holder) {
        case danglinglink:
            fs::create_symlink(outside, held);
            break;
        case linktofile:
            ASSERT_TRUE(files::writefile(outside, other));
            fs::create_symlink(outside, held);
            break;
        case otherfile:
            ASSERT_TRUE(files::writefile(held, other));
            break;
        case subfolder:
            fs::create_directory(held);
            break;
        }
        std::vector<std::string> sent;
        for (int n = 1; n <= (c.first ? 3 : 30); ++n) {
            sent.push_back(lettered(n));
            conmsg(sent.back());
        }
        EXPECT_EQ(logname, c.goes) << c.what;
        // Nothing went through the link, and what held the name is as it was.
        if (c.holder == danglinglink) {
            EXPECT_FALSE(fs::exists(outside)) << c.what;
        }
        if (c.holder == linktofile || c.holder == otherfile) {
            std::string data;
            ASSERT_TRUE(files::readfile(held, data)) << c.what;
            EXPECT_EQ(data, other) << c.what;
        }
        if (c.holder == subfolder) {
            EXPECT_TRUE(fs::is_directory(held)) << c.what;
        }
        EXPECT_EQ(right(logbody(logs + c.goes + ".txt"), sent.back().size() + 2), sent.back() + "\r\n") << c.what;
        if (!c.first) {
            // The full file names the file the log goes on in.
            EXPECT_EQ(right(logbody(logs + "07-Jul-2027_10-00-00.txt"), c.goes.size() + 7),
                      " " + c.goes + ".txt\r\n")
                << c.what;
        }
    }

    // Only the run's own files go when its chain grows past its bound: the
    // names another program took in between stay.
    resetconlog();
    cfg::debuglog = 1;
    fs::remove_all(logs);
    files::createfolder(logs);
    test_setlogcap(300);
    sys::test_setdatetime("07 Jul 2027", "11:00:00");
    const std::string other = "another program's line\r\n";
    for (int n : {2, 4})
        ASSERT_TRUE(files::writefile(logs + "07-Jul-2027_11-00-00_" + itos(n) + ".txt", other));
    for (int n = 1; n <= 200; ++n) conmsg(lettered(n));
    std::vector<std::string> own;
    for (const std::string& name : files::listfolder(logs)) {
        if (name == "07-Jul-2027_11-00-00_2.txt" || name == "07-Jul-2027_11-00-00_4.txt") continue;
        own.push_back(name);
    }
    EXPECT_EQ(own.size(), size_t(logmaxfiles));
    EXPECT_NE(std::find(own.begin(), own.end(), logname + ".txt"), own.end());
    EXPECT_GT(toint(mid(logname, 22)), 8) << logname;
    for (int n : {2, 4}) {
        std::string data;
        ASSERT_TRUE(files::readfile(logs + "07-Jul-2027_11-00-00_" + itos(n) + ".txt", data));
        EXPECT_EQ(data, other);
    }
    EXPECT_EQ(files::filetype(logs + "07-Jul-2027_11-00-00.txt"), files::nofile);
    EXPECT_EQ(files::filetype(logs + "07-Jul-2027_11-00-00_3.txt"), files::nofile);
}

// A file deleted or replaced while the log is open is not written to any
// more: the next line makes the file of the log's name again.
TEST_F(ConsoleLog, ALogFileDeletedWhileOpenIsMadeAgain) {
    cfg::debuglog = 1;
    cfg::logstamp = 0;
    sys::test_setdatetime("08 Aug 2027", "10:00:00");
    const std::string path = sysfolder + "/logs/08-Aug-2027_10-00-00.txt";
    conmsg("before");
    ASSERT_TRUE(files::deletefile(path));
    conmsg("after");
    EXPECT_EQ(logbody(path), "after\r\n");
}

// When a full file cannot be left for a fresh one (the folder takes no new
// names), the console says so once, the full file takes no further notes,
// and the lines lost are counted once, in the fresh file that takes lines
// again.
TEST_F(ConsoleLog, AFullFileWithoutAFreshOneIsSaidOnceAndCountedOnce) {
    cfg::debuglog = 1;
    cfg::logstamp = 0;
    test_setlogcap(300);
    sys::test_setdatetime("09 Sep 2027", "10:00:00");
    const std::string logs = sysfolder + "/logs";
    const std::string first = logs + "/09-Sep-2027_10-00-00.txt";
    conmsg("first");
    std::filesystem::permissions(logs, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    {
        const PermissionsBind bind;
        // Long and short lines in turn: the short ones and a note would still
        // fit the full file.
        for (int n = 1; n <= 40; ++n) conmsg(n % 2 ? lettered(n) + std::string(150, '.') : lettered(n));
    }
    std::filesystem::permissions(logs, std::filesystem::perms::owner_all);
    EXPECT_LE(files::filesize(first), 300);
    const std::string said = color_red + "Could not write the log file (" + sysfolder +
                             "\\logs\\09-Sep-2027_10-00-00.txt): lines are lost until a log file takes them "
                             "again, and then counted there";
    EXPECT_EQ(std::count(conlines.begin(), conlines.end(), said), 1);
    conmsg("writable again");
    EXPECT_EQ(logname, "09-Sep-2027_10-00-00_2");
    // The full file: its lines, then the note that names the fresh one.
    const std::string body = logbody(first);
    EXPECT_EQ(instr(body, "could not be written"), 0) << body;
    const std::string note = "Log file is full (300 bytes): the log goes on in 09-Sep-2027_10-00-00_2.txt\r\n";
    EXPECT_EQ(right(body, note.size()), note);
    const int kept = int(std::count(body.begin(), body.end(), '\n')) - 2;
    EXPECT_GT(kept, 0);
    EXPECT_EQ(logbody(logs + "/09-Sep-2027_10-00-00_2.txt"),
              "(" + itos(40 - kept) + " lines could not be written to the log)\r\nwritable again\r\n");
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
