// The ban list: what add takes and refuses, who is banned, temporary bans
// running out, and bans.lst written, read and read again.
#include "app/reset.h"
#include "base/color.h"
#include "base/state.h"
#include "core/conlog.h"
#include "core/lang.h"
#include "core/settings.h"
#include "game/player.h"
#include "hud/gamewindows.h"
#include "net/ban.h"
#include "platform/files.h"
#include "platform/sys.h"
#include "support/calllog.h"
#include "support/tempfolder.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace fw::testing {
namespace {

// Checks the ban list through the static methods of Tban, comparing the list, the console lines
// and the bytes of bans.lst after each action. The fixture gives each test a fresh process state,
// a temporary system folder and a fixed clock, then turns bans into plain strings so that order
// and content compare at once. Bans pass from add to the list, from there to the file by a save,
// and back by a load or reload. The tests share global state such as banlist, lastban, conlines
// and bansfiletime, so the order of calls inside a test matters.
class Bans : public TempFolder {
  protected:
    void SetUp() override {
        resetprocess();
        cfg::debuglog = 0; // no log files from the tests
        sysfolder = dir;
        // The header of a saved list carries this date and time, so the clock must stand still for
        // the file to be compared byte for byte.
        sys::test_setdatetime("05 Mar 2026", "14:03:59");
        conlines.clear();
        calllog::lines.clear();
    }
    void TearDown() override { resetprocess(); }

    // `confirmed`: whether the online network confirmed the user id.
    static Tpl& player(int id, const std::string& name, uint32_t ip, int vorxid, int confirmed = 1) {
        auto p = std::make_shared<Tpl>();
        p->id = id;
        p->name = name;
        p->ip = ip;
        p->vorxid = vorxid;
        p->vorxconfirmed = confirmed;
        // The local pointer ends here, so callers rely on the list to keep the player alive behind
        // the returned reference.
        return playerlist.add(p);
    }
    // "kind data temp bantime reason" of every ban in order.
    static std::vector<std::string> bans() {
        std::vector<std::string> out;
        banlist.each([&](Tban& b) {
            out.push_back(std::to_string(b.typ) + " " + b.data + " " + std::to_string(b.temp) + " " +
                          std::to_string(b.bantime) + " " + b.reason);
        });
        return out;
    }
    static bool printed(const std::string& line) {
        return std::find(conlines.begin(), conlines.end(), line) != conlines.end();
    }
    std::string file() const {
        std::string s;
        // The result is ignored on purpose of the callers' checks: when no file can be read the
        // string stays empty, which a test can compare with "".
        files::readfile(dir + "/bans.lst", s);
        return s;
    }
};

// Console lines are compared whole, so the colour prefix belongs to the expected text.
const std::string malformed = color_red + "ERROR: Can't ban malformed IP. Valid format: X.X.X.X";

// The players stay for all cases while the ban list is emptied before each one. A leading comma
// asks for a player by id, and for addresses a bare id or name finds the player too. A number too
// big for an id is read as the address's 32 bits: 3232235521 is 0xC0A80001, hence 192.168.0.1. The
// user id 4294967297 is 2^32 + 1, which would pass as 1 if it were cut to 32 bits; it is refused
// and printed in full.
TEST_F(Bans, AddResolvesPlayersAndIntegerAddressesAndRefusesBadData) {
    player(3, "Alice", 0x0A000005, 77); // 10.0.0.5
    player(4, "Nobody", 0, 0);
    player(6, "Dup", 0x0A000006, 0);
    player(7, "Dup", 0x0A000007, 0);
    player(8, "Claimer", 0x0A000008, 88, 0); // claims an id nobody confirmed
    struct Case {
        int typ;
        const char* data;
        // Null means that add must return 0 and leave the list empty. The text can differ from the
        // input, because spaces around it are dropped and players are resolved.
        const char* added; // the data of the new ban, or null
        std::string line;  // the console line, or empty
    } cases[] = {
        {0, "192.168.*.*", "192.168.*.*", ""},
        {0, ",3", "10.0.0.5", ""},
        {0, "3", "10.0.0.5", ""},
        {0, "Alice", "10.0.0.5", ""},
        {0, "Dup", "10.0.0.7", ""}, // the last player of that name
        {0, "3232235521", "192.168.0.1", ""},
        {0, "-1062731775", "192.168.0.1", ""}, // the same 32 bits, signed
        {0, " 10.1.2.3 ", "10.1.2.3", ""},
        {0, ",4", nullptr, ""}, // a player without an address: nothing, quietly
        {0, ",9", nullptr, malformed},
        {0, "1.2.3", nullptr, malformed},
        {0, "1.2.3.x", nullptr, malformed},
        {0, "1.2.3.256", nullptr, malformed},
        {0, "1.2.3.4 5", nullptr, malformed},
        {0, "99999999999", nullptr, malformed},
        {0, "", nullptr, color_red + "ERROR: Can't ban empty IP"},
        {0, "0", nullptr, color_red + "ERROR: Can't ban empty IP"},
        {0, "0.0.0.0", nullptr, color_red + "ERROR: Can't ban IP 0.0.0.0"},
        {1, "Mallory", "Mallory", ""},
        {1, "  Eve  ", "Eve", ""},
        {1, ",3", "Alice", ""},
        {1, "a,b", nullptr, color_red + "ERROR: Can't ban name with comma"},
        {1, "", nullptr, color_red + "ERROR: Can't ban empty name"},
        {1, "Ev\"il", nullptr,
         color_red + "ERROR: Can't ban name with quotes or control characters permanently"},
        {1, "line\nbreak", nullptr,
         color_red + "ERROR: Can't ban name with quotes or control characters permanently"},
        {2, "1234", "1234", ""},
        {2, ",3", "77", ""},
        {2, ",4", nullptr, ""},
        {2, ",8", nullptr, ""}, // a claimed id could be another user's
        {2, "0", nullptr, color_red + "ERROR: Can't ban V.O.R.X. ID 0"},
        {2, "-5", nullptr, color_red + "ERROR: Can't ban V.O.R.X. ID -5"},
        {2, "abc", nullptr, color_red + "ERROR: Can't ban V.O.R.X. ID 0"},
        {2, "4294967297", nullptr, color_red + "ERROR: Can't ban V.O.R.X. ID 4294967297"},
        {3, "1.2.3.4", nullptr, ""},
    };
    for (const Case& c : cases) {
        resetbans();
        conlines.clear();
        EXPECT_EQ(Tban::add(c.typ, c.data, 0, ""), c.added ? 1 : 0) << c.typ << " " << c.data;
        if (c.added) {
            EXPECT_EQ(bans(), std::vector<std::string>{std::to_string(c.typ) + " " + c.added + " 0 0 "}) << c.data;
        } else {
            EXPECT_TRUE(banlist.empty()) << c.data;
        }
        if (c.line.empty()) {
            // A quiet refusal is part of the contract, so even an unexpected extra line fails the
            // case.
            EXPECT_TRUE(conlines.empty()) << c.data;
        } else {
            EXPECT_EQ(conlines.size(), 1u) << c.data;
            EXPECT_TRUE(printed(c.line)) << c.data;
        }
    }
}

// Durations go in as minutes and are kept as seconds: 1 gives 60 and 1440 gives 86400. That day is
// the ceiling, so 5000 minutes do not become 300000 seconds. Zero means permanent, and -1 takes
// mp_tempbantime, here 30 minutes or 1800 seconds.
TEST_F(Bans, DurationsAndDuplicates) {
    cfg::mp_tempbantime = 30;
    struct Case {
        int duration;
        int temp, bantime;
    } cases[] = {{0, 0, 0}, {1, 1, 60}, {1440, 1, 86400}, {5000, 1, 86400}, {-1, 1, 1800}};
    for (const Case& c : cases) {
        resetbans();
        ASSERT_EQ(Tban::add(0, "1.2.3.4", c.duration, ""), 1) << c.duration;
        EXPECT_EQ(bans(), std::vector<std::string>{"0 1.2.3.4 " + std::to_string(c.temp) + " " +
                                                   std::to_string(c.bantime) + " "})
            << c.duration;
    }

    resetbans();
    EXPECT_EQ(Tban::add(0, "1.2.3.4", 0, ""), 1);
    EXPECT_EQ(Tban::add(0, "1.2.3.4", 0, "again"), 0); // a permanent ban never twice
    EXPECT_EQ(Tban::add(0, "1.2.3.4", 5, ""), 1);      // a permanent one does not block a temporary one
    EXPECT_EQ(Tban::tempban(0x0A000009, 55), 2);
    EXPECT_EQ(Tban::tempban(0x0A000009, 55), 0); // within its minute: one ban each
    // A zero address and a zero id both mean there is nothing to ban, so no entry appears for
    // either.
    EXPECT_EQ(Tban::tempban(0, 0), 0);
    EXPECT_EQ(bans(), (std::vector<std::string>{"0 1.2.3.4 0 0 ", "0 1.2.3.4 1 300 ", "0 10.0.0.9 1 60 ",
                                                "2 55 1 60 "}));
}

TEST_F(Bans, WhoIsBanned) {
    Tban::add(0, "192.168.*.*", 0, "lan");
    Tban::add(0, "10.0.0.5", 0, "one");
    Tban::add(1, "Mallory", 0, "name");
    Tban::add(2, "1234", 0, "id");
    struct Case {
        const char* ip;
        const char* name;
        int userid;
        const char* reason; // of lastban, or null when not banned
    } cases[] = {
        {"192.168.4.7", "x", 0, "lan"},
        {"192.169.4.7", "x", 0, nullptr},
        {"10.0.0.5", "x", 0, "one"},
        {"10.0.0.50", "x", 0, nullptr},
        {"3232236551", "x", 0, "lan"}, // 192.168.4.7 as an integer
        {"0.0.0.0", "x", 0, nullptr},
        {"1.2.3", "x", 0, nullptr},
        {"", "Mallory", 0, "name"},
        {"", " Mallory ", 0, "name"},
        {"", "mallory", 0, nullptr}, // case counts
        {"", "x", 1234, "id"},
        {"", "x", 123, nullptr},
        {"", "x", 0, nullptr},
        {"192.168.0.1", "Mallory", 1234, "lan"}, // the first ban that matches
    };
    for (const Case& c : cases) {
        // A reason left from the case before could otherwise pass for a match that never set
        // lastban.
        lastban = Tban{};
        EXPECT_EQ(Tban::banned(c.ip, c.name, c.userid), c.reason ? 1 : 0) << c.ip << " " << c.name;
        if (c.reason) {
            EXPECT_EQ(lastban.reason, c.reason) << c.ip << " " << c.name;
        }
    }
    // The matched ban is kept as it was when the ban itself is lifted.
    ASSERT_EQ(Tban::banned("10.0.0.5", "", 0), 1);
    Tban::unban("10.0.0.5");
    EXPECT_EQ(lastban.data, "10.0.0.5");
}

// Each count takes three seconds off a temporary ban. One minute is 60 seconds, so 19 counts leave
// 60 - 57 = 3 and the twentieth reaches zero. The permanent ban has a time of 0 from the start and
// must not be mistaken for one that ran out.
TEST_F(Bans, ATemporaryBanOfOneMinuteEndsAtTheTwentiethCount) {
    Tban::add(0, "10.0.0.9", 1, "");
    Tban::add(1, "Eve", 1, "");
    Tban::add(2, "55", 1, "");
    Tban::add(0, "10.0.0.8", 0, "");
    for (int i = 1; i <= 19; ++i) Tban::updatetemp();
    EXPECT_EQ(bans(), (std::vector<std::string>{"0 10.0.0.9 1 3 ", "1 Eve 1 3 ", "2 55 1 3 ", "0 10.0.0.8 0 0 "}));
    EXPECT_TRUE(conlines.empty());
    Tban::updatetemp();
    EXPECT_EQ(bans(), std::vector<std::string>{"0 10.0.0.8 0 0 "});
    EXPECT_EQ(conlines, (std::deque<std::string>{"a temporary ban has been removed (IP: 10.0.0.9)",
                                                 "a temporary ban has been removed (Name: Eve)",
                                                 "a temporary ban has been removed (V.O.R.X.: #55)"}));
    EXPECT_EQ(file(), ""); // the file is not touched
}

// Bans are grouped by kind and keep their list order within a group. The temporary ban on Eve is
// left out, and a ban without a reason is written without the duration and the quoted text.
TEST_F(Bans, SavingWritesThePermanentBansUnderTheirHeadings) {
    Tban::add(0, "10.0.0.5", 0, "cheating");
    Tban::add(1, "Eve", 5, "temporary");
    Tban::add(0, "192.168.*.*", 0, "");
    Tban::add(1, "Mallory", 0, "");
    Tban::add(2, "1234", 0, "spam");
    ASSERT_EQ(Tban::saveall(), 1);
    EXPECT_EQ(file(), "// Ferrowind Ban List\r\n"
                      "// automatically generated 05 Mar 2026 14:03:59\r\n"
                      "\r\n"
                      "// IP Bans\r\n"
                      "banip\t\t10.0.0.5 0 \"cheating\"\r\n"
                      "banip\t\t192.168.*.*\r\n"
                      "\r\n"
                      "// Name Bans\r\n"
                      "banname\t\t\"Mallory\"\r\n"
                      "\r\n"
                      "// V.O.R.X. ID Bans\r\n"
                      "banvorx\t\t1234 0 \"spam\"\r\n");
    // Saving records the file's own time stamp; otherwise the next reload would take the program's
    // own write for an outside change.
    EXPECT_EQ(bansfiletime, files::filetime(dir + "/bans.lst"));
}

TEST_F(Bans, HostileReasonsAndNamesReadBackAsThemselves) {
    // Written as it stands, this reason would close its quote, start a new line and ban an address
    // and a name of its own. Double quotes are kept as single ones, and line breaks and tabs as
    // spaces, so it stays one quoted text.
    const std::string hostile = "x\" 0 \"y\r\nbanip\t\t1.2.3.4;banname \"Bob";
    ASSERT_EQ(Tban::add(0, "10.0.0.5", 0, hostile), 1);
    ASSERT_EQ(Tban::add(1, "semi;colon // and\xA0Latin-1 \xE9", 0, "\"quoted\""), 1);
    ASSERT_EQ(Tban::add(1, "5", 0, ""), 1); // would name player 5 if the file were resolved
    ASSERT_EQ(Tban::add(1, "tab\there", 5, ""), 1); // temporary: never written
    EXPECT_EQ(Tban::add(1, "Bob\"", 0, ""), 0);
    // The player comes after the bans, so no player had id 5 when "5" was added, but one has when
    // the file is read.
    player(5, "Somebody", 0x0A000005, 0);
    ASSERT_EQ(Tban::saveall(), 1);
    const std::vector<std::string> kept = {
        "0 10.0.0.5 0 0 x' 0 'y  banip  1.2.3.4;banname 'Bob",
        "1 semi;colon // and\xA0Latin-1 \xE9 0 0 'quoted'",
        "1 5 0 0 ",
    };
    std::vector<std::string> all = bans();
    // The fourth entry is the temporary one, which the file must not contain, so only the first
    // three are compared here and again after loading.
    EXPECT_EQ(std::vector<std::string>(all.begin(), all.begin() + 3), kept);

    resetbans();
    sysfolder = dir;
    ASSERT_EQ(Tban::loadall(), 1);
    EXPECT_EQ(bans(), kept);
    EXPECT_EQ(Tban::banned("1.2.3.4", "Bob", 0), 0);
}

// Lines that make no ban are passed over and the load still returns 1. Keywords match in any case.
// The duration 99999999999 is held to one day, -5 takes the 30 minutes set below, and "abc" counts
// as 0 and so as permanent. Neither the 5000-letter name nor the name cut off inside its quote
// becomes a ban, yet the line after the long one is still read.
TEST_F(Bans, TheReaderTakesAnyBytes) {
    cfg::mp_tempbantime = 30;
    player(5, "Somebody", 0x0A000005, 0);
    const std::string longline = "banname\t\t\"" + std::string(5000, 'a') + "\"\r\n";
    put("bans.lst", "// comment banip 1.1.1.1\r\n"
                    "\r\n"
                    "BANIP\t\t10.0.0.1\r\n"
                    "BanName \"Case\"\n"
                    "banip 10.0.0.2 99999999999 \"long\"\r\n"
                    "banip 10.0.0.3 -5\r\n"
                    "banip 10.0.0.4 abc \"perm\"\r\n"
                    "banip ,5\r\n"
                    "banname 5\r\n"
                    "say hello\r\n"
                    "\x01\xFF\x80 banip\r\n" +
                        longline +
                        "banvorx 42 0 \"ok\"\r\n"
                        "banname\t\t\"Cut off"); // truncated inside its quote
    ASSERT_EQ(Tban::loadall(), 1);
    EXPECT_EQ(bans(), (std::vector<std::string>{"0 10.0.0.1 0 0 ", "1 Case 0 0 ", "0 10.0.0.2 1 86400 long",
                                                "0 10.0.0.3 1 1800 ", "0 10.0.0.4 0 0 perm", "1 5 0 0 ",
                                                "2 42 0 0 ok"}));
    EXPECT_TRUE(printed(malformed)); // ",5" is no address in a file

    // Reading again adds nothing permanent twice; a missing file changes nothing.
    ASSERT_EQ(Tban::loadall(), 1);
    EXPECT_EQ(banlist.size(), 9u); // the two temporary ones again, as one-minute rules allow
    std::filesystem::remove(dir + "/bans.lst");
    conlines.clear();
    EXPECT_EQ(Tban::loadall(), 0);
    EXPECT_EQ(banlist.size(), 9u);
    EXPECT_TRUE(conlines.empty());
}

TEST_F(Bans, AFailedSaveKeepsTheOldFileAndSaysSo) {
    Tban::add(0, "10.0.0.5", 0, "");
    ASSERT_EQ(Tban::saveall(), 1);
    const std::string before = file();
    Tban::add(0, "10.0.0.6", 0, "");
    // The fault hits the next write only, so it must be set after the first save, which provides
    // the old file, and right before the second.
    files::test_failnextwrite(files::Writefault::data);
    EXPECT_EQ(Tban::saveall(), 0);
    EXPECT_TRUE(printed(color_red + "ERROR: Failed to save bans in '" + dir + "\\bans.lst'"));
    EXPECT_EQ(file(), before);
    // The new ban stays in force in memory although it did not reach the file.
    EXPECT_EQ(banlist.size(), 2u);
}

TEST_F(Bans, RemovingBansSavesAndRefreshesThePanel) {
    langtexts[199] = "Name";
    initgamemenu();
    playerstabs->sel = 1;
    // The lambda returns a copy of the rows at the time of each call, so every check sees the
    // panel as it is then.
    const auto panel = [] { return banlistbox->list; };
    Tban::add(0, "10.0.0.5", 0, "");
    Tban::add(0, "10.0.0.5", 3, "");
    Tban::add(1, "Eve", 0, "");
    Tban::add(2, "77", 0, "");
    EXPECT_TRUE(panel().empty()); // adding alone saves and shows nothing yet
    // Lifting by data takes the permanent and the temporary ban together, with one console line
    // for each.
    EXPECT_EQ(Tban::unban("10.0.0.5"), 2);
    EXPECT_EQ(std::count(conlines.begin(), conlines.end(), "ban removed!"), 2);
    EXPECT_EQ(bans(), (std::vector<std::string>{"1 Eve 0 0 ", "2 77 0 0 "}));
    EXPECT_NE(file().find("banname\t\t\"Eve\""), std::string::npos);
    EXPECT_EQ(panel(), (std::vector<std::string>{"Name 'Eve'", "VORX ID #77"}));
    EXPECT_EQ(banlistbox->visible, 1);

    EXPECT_EQ(Tban::freeid(5), 0); // no such position: nothing, not even a save
    // Positions count from 0, so 1 is the second ban, the user id 77, and Eve stays.
    EXPECT_EQ(Tban::freeid(1), 1);
    EXPECT_EQ(bans(), std::vector<std::string>{"1 Eve 0 0 "});
    EXPECT_EQ(file().find("banvorx\t\t77"), std::string::npos);
    EXPECT_EQ(panel(), std::vector<std::string>{"Name 'Eve'"});
    EXPECT_EQ(Tban::freeall(), 1);
    EXPECT_TRUE(banlist.empty());
    EXPECT_EQ(file().find("banname"), std::string::npos);
    EXPECT_TRUE(panel().empty());
}

TEST_F(Bans, AFileChangedOutsideIsReadAgainAndAddedToWhatIsKept) {
    Tban::add(0, "10.0.0.5", 0, "");
    ASSERT_EQ(Tban::saveall(), 1);
    EXPECT_EQ(Tban::reload(), 0); // unchanged since it was written

    put("bans.lst", "banip 10.0.0.6\r\nbanip 10.0.0.5\r\n");
    // A later time stamp stands for the edit, without waiting for the clock.
    std::filesystem::last_write_time(dir + "/bans.lst", std::filesystem::last_write_time(dir + "/bans.lst") +
                                                            std::chrono::seconds(10));
    conlines.clear();
    EXPECT_EQ(Tban::reload(), 1);
    EXPECT_TRUE(printed("'" + dir + "\\bans.lst' has been modified outside FWND. Reloading bans."));
    EXPECT_EQ(bans(), (std::vector<std::string>{"0 10.0.0.5 0 0 ", "0 10.0.0.6 0 0 "}));
    // The reload has taken over the new time stamp, so the same edit is not read again.
    EXPECT_EQ(Tban::reload(), 0);

    std::filesystem::remove(dir + "/bans.lst");
    // A deleted file is no reason to lift bans: nothing is read and both entries remain.
    EXPECT_EQ(Tban::reload(), 0);
    EXPECT_EQ(banlist.size(), 2u);
}

} // namespace
} // namespace fw::testing
