// The server statistics: ranks and ratios, the two files written, read and
// read again, hostile and truncated files, and the page against a golden
// copy and in its edge cases.
#include "app/reset.h"
#include "base/color.h"
#include "core/conlog.h"
#include "core/settings.h"
#include "core/svsettings.h"
#include "game/player.h"
#include "net/stats.h"
#include "platform/files.h"
#include "platform/sys.h"
#include "support/tempfolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

namespace fw::testing {
namespace {

// Writes the low bytes of v, lowest first, so that the expected file bytes do not depend on the
// machine's byte order. le(2026, 2) gives EA 07, as 2026 is 0x07EA. Anything above the asked
// number of bytes is dropped.
std::string le(uint64_t v, int bytes) {
    std::string s;
    for (int i = 0; i < bytes; ++i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    return s;
}

// One user record as the file holds it.
std::string userbytes(const std::string& name, int vorx, int score, int frags, int deaths, int secs) {
    // The name has no length field and ends at its CR LF. With the five numbers of 4 bytes behind
    // it, a record takes the name's length plus 22 bytes.
    std::string s = name + "\r\n";
    // The cast keeps the two's complement bits, so a score of -7 is stored as F9 FF FF FF. The
    // list fixes the order of the fields in the file.
    for (int v : {vorx, score, frags, deaths, secs}) s += le(static_cast<uint32_t>(v), 4);
    return s;
}

// One hour record as the file holds it.
std::string hourbytes(int day, int month, int year, int hour, int64_t up, int64_t down, int players) {
    // The widths add up to 1 + 1 + 2 + 1 + 8 + 8 + 1 = 22 bytes a record, the number the
    // truncation test divides by. A change of this layout has to change that number too.
    return le(uint64_t(day), 1) + le(uint64_t(month), 1) + le(uint64_t(year), 2) + le(uint64_t(hour), 1) +
           le(static_cast<uint64_t>(up), 8) + le(static_cast<uint64_t>(down), 8) + le(uint64_t(players), 1);
}

const std::string userhead = "userstats alpha\r\n";
const std::string hourhead = "stats alpha\r\n";
// Typed as 64 bits so that the products made with it are worked out in 64 bits.
constexpr int64_t mib = 1024 * 1024;

// Fixture that works on the process-wide user and hour lists and settings, with the output paths
// below a folder of its own and a fixed date and clock. State is reset before and after a test, so
// one test's records do not show up in the next.
class Stats : public TempFolder {
  protected:
    void SetUp() override {
        // Runs before the assignments below, so that they are made on top of the reset state.
        resetprocess();
        cfg::debuglog = 0; // no log files from the tests
        cfg::stats_folder = dir + "/stats/raw";
        cfg::stats_output = dir + "/serverstats.html";
        // This makes 15 Dec 2026 the page's today, 14 Dec its yesterday and 14 the current hour.
        // The tests below place their hour records by these dates.
        sys::test_setdatetime("15 Dec 2026", "14:03:59");
        // With the clock standing still the time taken comes out as 0, which lets a test expect
        // the exact line "stats generated in 0 ms!".
        sys::test_setclock(5000);
        // printed() searches the whole console, so lines left from the setup must not be there to
        // match.
        conlines.clear();
    }
    void TearDown() override { resetprocess(); }

    // Adds a joined player whose network id counts as confirmed. An id of 0 makes a guest. A test
    // that needs an unconfirmed claim clears the flag afterwards through the returned reference.
    static Tpl& player(int id, const std::string& name, int vorxid) {
        auto p = std::make_shared<Tpl>();
        p->id = id;
        p->name = name;
        p->vorxid = vorxid;
        p->vorxconfirmed = 1; // the online network confirmed it
        return playerlist.add(p);
    }
    // Goes through getstats, so a second call with the same id overwrites the counts of the
    // existing record and keeps its first name. The id must be above 0: getstats returns null for
    // others, and the pointer is used unchecked.
    static Tstats_user& user(int vorx, int score, int frags, int deaths, int secs = 0,
                             const std::string& name = "") {
        auto u = Tstats_user::getstats(vorx, name.empty() ? "user" + std::to_string(vorx) : name);
        u->score = score;
        u->frags = frags;
        u->deaths = deaths;
        u->secs = secs;
        return *u;
    }
    // Appends without looking for a record of the same hour, unlike getstats. Tests use this to
    // build lists with duplicate hours or with values that the file reader would refuse.
    static Tstats_general& hour(int day, int month, int year, int h, int64_t up, int64_t down, int players) {
        Tstats_general r;
        r.day = uint8_t(day);
        r.month = uint8_t(month);
        r.year = uint16_t(year);
        r.hour = uint8_t(h);
        r.up = up;
        r.down = down;
        r.players = uint8_t(players);
        statsgenerallist.push_back(r);
        return statsgenerallist.back();
    }
    std::string read(const std::string& path) const {
        std::string s;
        files::readfile(path, s);
        return s;
    }
    // Takes the page from the written file and not from memory, so the tests that use it also
    // cover the writing.
    std::string page() {
        writestatshtml();
        return read(cfg::stats_output);
    }
    // Compares whole lines, so an error's colour prefix has to be part of the expected text.
    static bool printed(const std::string& line) {
        return std::find(conlines.begin(), conlines.end(), line) != conlines.end();
    }
    // The ids in list order, which lets a test check the sorting or what a reader kept with one
    // comparison.
    static std::vector<int> userids() {
        std::vector<int> ids;
        for (auto& u : statsuserlist) ids.push_back(u->vorx);
        return ids;
    }
};

// The ranking value is score + frags - deaths, for example 20 + 10 - 5 = 25 for rank 1. The cases
// are added out of ranking order, so the ranks cannot simply follow the order of adding.
TEST_F(Stats, RanksFollowScorePlusKillsMinusDeaths) {
    struct Case {
        int score, frags, deaths;
        int rank;
    } cases[] = {
        {10, 0, 0, 3},   // sortv 10
        {20, 10, 5, 1},  // 25
        {0, 30, 18, 2},  // 12
        {-5, 0, 100, 5}, // -105
        {0, 0, 0, 4},    // 0
    };
    int id = 0;
    for (const Case& c : cases) {
        ++id;
        // Record ids start at 101 while player ids start at 1, so a lookup that mixes up the two
        // kinds of id fails here.
        user(100 + id, c.score, c.frags, c.deaths);
        player(id, "p" + std::to_string(id), 100 + id);
    }
    id = 0;
    for (const Case& c : cases) {
        ++id;
        EXPECT_EQ(getrank(id), c.rank) << "player " << id;
    }
    // The list stays in ranking order.
    EXPECT_EQ(userids(), (std::vector<int>{102, 103, 101, 105, 104}));

    player(20, "guest", 0);
    player(21, "unrecorded", 999);
    // A guest gives -1, while 0 stands for both a confirmed player without a record and a player
    // id that nobody has.
    EXPECT_EQ(getrank(20), -1);
    EXPECT_EQ(getrank(21), 0);
    EXPECT_EQ(getrank(22), 0);
}

// In 32 bits INT_MAX + INT_MAX would wrap to -2 and INT_MIN - INT_MAX to 1, which would rank user
// 2 above user 1. The values have to stop at the ends of the int range instead.
TEST_F(Stats, EqualRankingValuesKeepTheirOrderAndExtremeCountsDoNotOverflow) {
    user(1, INT_MAX, INT_MAX, 0);
    user(2, INT_MIN, 0, INT_MAX);
    // Users 3 and 4 both come to 4, as 4 + 0 and as 2 + 2. The one added first must get the better
    // rank, so the sort has to be stable.
    user(3, 4, 0, 0);
    user(4, 2, 2, 0);
    player(1, "a", 1);
    player(2, "b", 2);
    player(3, "c", 3);
    player(4, "d", 4);
    EXPECT_EQ(getrank(1), 1);
    EXPECT_EQ(statsuserlist[0]->sortv, INT_MAX);
    EXPECT_EQ(getrank(3), 2);
    EXPECT_EQ(getrank(4), 3);
    EXPECT_EQ(getrank(2), 4);
    EXPECT_EQ(statsuserlist[3]->sortv, INT_MIN);
}

// The fields are score, frags, deaths, ratio and time. Without deaths the ratio is the frag count
// itself, so 7 and 0 give 7.00 with no division by zero. The time shows at most its two largest
// units: 90000 s is 86400 + 3600, or 1 d 1 h.
TEST_F(Stats, RankInfoShowsCountsRatioAndTime) {
    struct Case {
        int score, frags, deaths, secs;
        const char* info;
    } cases[] = {
        {12, 7, 0, 59, "12,7,0,7.00,59 s"},
        {3, 7, 2, 90, "3,7,2,3.50,1 m 30 s"},
        {0, 0, 0, 3600, "0,0,0,0.00,1 h 0 m"},
        {-4, 1, 3, 90000, "-4,1,3,0.33,1 d 1 h"},
    };
    int id = 0;
    for (const Case& c : cases) {
        ++id;
        user(50 + id, c.score, c.frags, c.deaths, c.secs);
        player(id, "p", 50 + id);
        EXPECT_EQ(getrankinfo(id), c.info);
    }
    player(10, "guest", 0);
    player(11, "unrecorded", 77);
    // Unlike getrank, this tells three cases apart: "-1" for a guest, an empty text for a player
    // without a record, and "0" for no such player.
    EXPECT_EQ(getrankinfo(10), "-1");
    EXPECT_EQ(getrankinfo(11), "");
    EXPECT_EQ(getrankinfo(12), "0");
}

TEST_F(Stats, AUserKeepsOneRecordUnderTheNameItWasMadeWith) {
    auto first = Tstats_user::getstats(42, "Alpha");
    auto again = Tstats_user::getstats(42, "Beta");
    EXPECT_EQ(first, again);
    EXPECT_EQ(again->name, "Alpha");
    EXPECT_EQ(statsuserlist.size(), 1u);
    // Ids of 0 and below give null and must add nothing, which the unchanged list size below
    // confirms.
    EXPECT_EQ(Tstats_user::getstats(0, "nobody"), nullptr);
    EXPECT_EQ(Tstats_user::getstats(-3, "nobody"), nullptr);
    EXPECT_EQ(statsuserlist.size(), 1u);

    Tpl& p = player(5, "Gamma", 42);
    EXPECT_EQ(Tstats_user::getuser(42), &p);
    EXPECT_EQ(Tstats_user::getuser(43), nullptr);
    EXPECT_EQ(Tstats_user::getuser(0), nullptr);

    // An id that a joined player claims counts only once confirmed.
    Tpl& claimed = player(6, "Delta", 44);
    claimed.vorxconfirmed = 0;
    user(44, 1, 1, 1);
    EXPECT_EQ(Tstats_user::getuser(44), nullptr);
    // The answer is that of a guest, -1, although record 44 exists. An unconfirmed claim must not
    // show somebody else's statistics.
    EXPECT_EQ(getrank(6), -1);
    EXPECT_EQ(getrankinfo(6), "-1");
    claimed.vorxconfirmed = 1;
    EXPECT_EQ(Tstats_user::getuser(44), &claimed);
}

TEST_F(Stats, EachHourOfEachDayGetsOneRecord) {
    Tstats_general& a = Tstats_general::getstats();
    // A mark on the first record: it is found again at the front of the list once two more hours
    // have been added.
    a.up = 7;
    // Compares addresses, as an equal copy would lose the traffic added to it.
    EXPECT_EQ(&Tstats_general::getstats(), &a);
    EXPECT_EQ(a.day, 15);
    EXPECT_EQ(a.month, 12);
    EXPECT_EQ(a.year, 2026);
    EXPECT_EQ(a.hour, 14);
    sys::test_setdatetime("15 Dec 2026", "15:00:00");
    EXPECT_EQ(Tstats_general::getstats().hour, 15);
    // The hour is the same as before and only the day differs, so a lookup by hour alone would
    // fail to make the third record.
    sys::test_setdatetime("16 Dec 2026", "15:00:00");
    Tstats_general::getstats();
    ASSERT_EQ(statsgenerallist.size(), 3u);
    EXPECT_EQ(statsgenerallist.front().up, 7);
    EXPECT_EQ(statsgenerallist.back().day, 16);
}

TEST_F(Stats, FilesAreWrittenOnlyOnceLoadedAndReadBackWithPlayersLinked) {
    user(9, 3, 4, 5, 6, "Alpha");
    hour(15, 12, 2026, 14, 1234567890123, 42, 3);
    // Before the first load the lists do not yet hold what is on disk, so a save at this point
    // could replace good files with nearly empty ones.
    saveallstats();
    EXPECT_FALSE(std::filesystem::exists(cfg::stats_folder)) << "nothing is written before the first load";

    // Loading replaces the lists, so the user and the hour added above are gone and have to be
    // added again.
    loadallstats(); // missing files: empty lists
    EXPECT_EQ(statsloaded, 1);
    EXPECT_TRUE(statsuserlist.empty());
    EXPECT_TRUE(statsgenerallist.empty());
    Tpl& p = player(1, "Renamed", 9);
    p.userstats = Tstats_user::getstats(9, "Alpha");
    // Fills the record that p already links to. The default name passed here is ignored, as the
    // record keeps "Alpha".
    user(9, 3, 4, 5, 6);
    hour(15, 12, 2026, 14, 1234567890123, 42, 3);
    // An older hour is added after a newer one on purpose: the file must keep the order of the
    // list, not that of the dates.
    hour(14, 12, 2026, 23, 0, 1, 0);
    saveallstats();

    EXPECT_EQ(read(cfg::stats_folder + "/userstats.dat"), userhead + userbytes("Alpha", 9, 3, 4, 5, 6));
    EXPECT_EQ(read(cfg::stats_folder + "/stats.dat"), hourhead +
                                                     hourbytes(15, 12, 2026, 14, 1234567890123, 42, 3) +
                                                     hourbytes(14, 12, 2026, 23, 0, 1, 0));

    // Drops the link and both lists, so that the load has to restore them from the files. The
    // player is called "Renamed" and the record "Alpha", so the link can only be found by the id.
    p.userstats.reset();
    statsuserlist.clear();
    statsgenerallist.clear();
    Tpl& q = player(2, "Other", 10);
    q.userstats = Tstats_user::getstats(10, "Other");
    loadallstats();
    ASSERT_EQ(statsuserlist.size(), 1u);
    // Both must point to the same object and not to equal copies, or counts added through the
    // player would miss the list that is saved.
    EXPECT_EQ(p.userstats, statsuserlist[0]);
    EXPECT_EQ(q.userstats, nullptr) << "a link to a record the file lacks is cleared";
    EXPECT_EQ(p.userstats->name, "Alpha");
    EXPECT_EQ(p.userstats->secs, 6);
    ASSERT_EQ(statsgenerallist.size(), 2u);
    // A value beyond 32 bits shows that the traffic keeps its full width through the file.
    EXPECT_EQ(statsgenerallist[0].up, 1234567890123);
    EXPECT_EQ(statsgenerallist[1].hour, 23);
}

TEST_F(Stats, AFailedWriteKeepsTheOldFiles) {
    // Without this load the save below would write nothing, and there would be no old file to
    // keep.
    loadallstats();
    user(9, 3, 4, 5, 6, "Alpha");
    saveallstats();
    const std::string before = read(cfg::stats_folder + "/userstats.dat");
    user(10, 1, 1, 1, 1, "Beta");
    files::test_failnextwrite(files::Writefault::data);
    saveallstats();
    EXPECT_EQ(read(cfg::stats_folder + "/userstats.dat"), before);
    // The two entries are userstats.dat and stats.dat. A third one would be a leftover of the
    // failed write.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(cfg::stats_folder), {}), 2)
        << "no temporary file is left";
}

TEST_F(Stats, AFileTooLargeToReadIsNotOverwritten) {
    const std::string path = put("stats/raw/userstats.dat", userhead);
    // Grows the file to 67108865 bytes, one more than 64 MB, so the limit is tested right at its
    // edge.
    std::filesystem::resize_file(path, (64u << 20) + 1);
    loadallstats();
    EXPECT_TRUE(printed(color_red + "ERROR: '" + cfg::stats_folder +
                        "\\userstats.dat' is larger than 64 MB and was not read"));
    user(3, 1, 1, 1);
    // The refusal holds for the one file: the user file stays as it is, while the hour file is
    // still written.
    saveallstats();
    EXPECT_EQ(std::filesystem::file_size(path), (64u << 20) + 1);
    EXPECT_TRUE(std::filesystem::exists(cfg::stats_folder + "/stats.dat"));
}

TEST_F(Stats, UserFileReaderLeavesOutWhatIsNoSoundRecord) {
    // The score of -7 is deliberate: scores may be negative, while negative frags, deaths or
    // seconds make a record unsound.
    const std::string good = userbytes("Good", 5, -7, 1, 2, 3);
    struct Case {
        const char* what;
        std::string bytes;
        std::vector<int> ids;
    } cases[] = {
        {"empty", "", {}},
        {"header only, no line end", "userstats alpha", {}},
        {"one record", userhead + good, {5}},
        {"cut inside the numbers", userhead + good + userbytes("Cut", 6, 1, 1, 1, 1).substr(0, 20), {5}},
        {"cut inside the name", userhead + good + "Cu", {5}},
        {"user id 0 and negative",
         userhead + userbytes("z", 0, 1, 1, 1, 1) + userbytes("n", -4, 1, 1, 1, 1) + good,
         {5}},
        {"negative counts",
         userhead + userbytes("k", 7, 1, -1, 0, 0) + userbytes("d", 8, 1, 0, -1, 0) +
             userbytes("s", 9, 1, 0, 0, -1) + good,
         {5}},
        {"the same id twice", userhead + good + userbytes("Again", 5, 99, 99, 99, 99), {5}},
        {"no header line end: the whole file is the header", "userstats alpha" + good, {}},
    };
    // The list is not cleared between the cases, so each call must also discard what the one
    // before it left. The last case expects an empty list right after one that held user 5.
    for (const Case& c : cases) {
        readuserstats(c.bytes);
        EXPECT_EQ(userids(), c.ids) << c.what;
    }
    readuserstats(userhead + good + userbytes("Again", 5, 99, 99, 99, 99));
    EXPECT_EQ(statsuserlist[0]->score, -7) << "the first record of an id is kept";
}

TEST_F(Stats, UserNamesReadBackAsTheyWereKept) {
    // Behind the long name follow id 3 and four zero counts. The name is cut to 255 characters,
    // but the reader must still go on to the real line end, or it would take the numbers from
    // among the x's.
    readuserstats(userhead + std::string(100000, 'x') + "\r\n" + le(3, 4) + std::string(16, '\0'));
    ASSERT_EQ(statsuserlist.size(), 1u);
    EXPECT_EQ(statsuserlist[0]->name, std::string(255, 'x')) << "a long name line is cut";

    // A name holding line ends would read back as another record.
    statsuserlist.clear();
    // The length is given because the text holds a zero byte, at which a plain literal would end.
    // The 12 characters are 3 + CR LF + 5 + the zero + 1.
    Tstats_user::getstats(4, std::string("two\r\nlines\0z", 12));
    const std::string bytes = userstatsbytes();
    readuserstats(bytes);
    ASSERT_EQ(statsuserlist.size(), 1u);
    // CR, LF and the zero byte become one space each, hence two spaces after "two".
    EXPECT_EQ(statsuserlist[0]->name, "two  lines z");
    EXPECT_EQ(userstatsbytes(), bytes);
}

TEST_F(Stats, HourFileReaderSkipsImpossibleDatesAndCounts) {
    struct Case {
        const char* what;
        std::string record;
        bool kept;
    } cases[] = {
        {"a plain hour", hourbytes(15, 12, 2026, 14, 100, 200, 3), true},
        {"29 Feb of a leap year", hourbytes(29, 2, 2028, 0, 0, 0, 0), true},
        {"29 Feb of another year", hourbytes(29, 2, 2027, 0, 0, 0, 0), false},
        {"31 Apr", hourbytes(31, 4, 2026, 0, 0, 0, 0), false},
        {"day 0", hourbytes(0, 4, 2026, 0, 0, 0, 0), false},
        {"month 13", hourbytes(1, 13, 2026, 0, 0, 0, 0), false},
        {"month 0", hourbytes(1, 0, 2026, 0, 0, 0, 0), false},
        {"hour 24", hourbytes(1, 1, 2026, 24, 0, 0, 0), false},
        {"year 0", hourbytes(1, 1, 0, 1, 0, 0, 0), false},
        {"year 10000", hourbytes(1, 1, 10000, 1, 0, 0, 0), false},
        {"negative upload", hourbytes(1, 1, 2026, 1, -1, 0, 0), false},
        {"negative download", hourbytes(1, 1, 2026, 1, 0, INT64_MIN, 0), false},
        {"more than a link moves in an hour", hourbytes(1, 1, 2026, 1, INT64_MAX, 0, 0), false},
        {"a petabyte", hourbytes(1, 1, 2026, 1, int64_t(1) << 50, 0, 255), true},
    };
    for (const Case& c : cases) {
        // A sound record follows the tested one, so a refused record must be skipped by exactly
        // its 22 bytes for the next to be read from the right place.
        readgeneralstats(hourhead + c.record + hourbytes(2, 2, 2026, 2, 1, 1, 1));
        EXPECT_EQ(statsgenerallist.size(), c.kept ? 2u : 1u) << c.what;
        // Writing the list back must give the same bytes without the refused record, which checks
        // the fields themselves and not just the count.
        EXPECT_EQ(generalstatsbytes(),
                  hourhead + (c.kept ? c.record : "") + hourbytes(2, 2, 2026, 2, 1, 1, 1))
            << c.what;
    }
    const std::string two = hourhead + hourbytes(1, 1, 2026, 1, 5, 6, 7) + hourbytes(2, 1, 2026, 1, 5, 6, 7);
    // Cuts the 57 bytes, 13 of header and twice 22, at every length. A cut at 34 leaves 21 bytes
    // after the header and no record, 35 gives one and 57 gives both.
    for (size_t cut = 0; cut <= two.size(); ++cut) {
        readgeneralstats(two.substr(0, cut));
        // The comparison comes first because the subtraction is unsigned and would wrap to a huge
        // number for a cut inside the header.
        const size_t whole = cut < hourhead.size() ? 0 : (cut - hourhead.size()) / 22;
        EXPECT_EQ(statsgenerallist.size(), whole) << "cut at " << cut;
    }
}

// ---- The page ----------------------------------------------------------

class StatsPage : public Stats {
  protected:
    // The ranking rows of a page.
    static int rows(const std::string& page) {
        std::regex row("\t\t\t\t\t<td>\\d+</td><td>");
        return int(
            std::distance(std::sregex_iterator(page.begin(), page.end(), row), std::sregex_iterator()));
    }
    static std::vector<int> heights(const std::string& page) {
        std::vector<int> out;
        // The pattern accepts a minus sign so that a negative height is collected and fails the
        // range check, where it would otherwise go unnoticed.
        std::regex h("height:(-?\\d+)px");
        for (auto it = std::sregex_iterator(page.begin(), page.end(), h); it != std::sregex_iterator(); ++it)
            out.push_back(std::stoi((*it)[1]));
        return out;
    }
};

TEST_F(StatsPage, MatchesTheGoldenPage) {
    cfg::sv_name[1] = "The \"Best\" <Server> & Co";
    user(301, 10, 0, 0, 59, "Alpha");
    user(302, 20, 10, 5, 3700, "<script>alert(1)</script>");
    user(303, 0, 0, 0, 10, "Idle");
    user(304, 1, 7, 2, 90000, "Tom & \"Jerry\"");
    hour(14, 12, 2026, 22, 2 * mib, 512 * 1024, 4);
    hour(15, 12, 2026, 0, 3 * mib, 1 * mib, 2);
    hour(15, 12, 2026, 9, 1 * mib, 3 * mib, 5);
    hour(15, 12, 2026, 13, 3 * mib / 2, 3 * mib / 2, 1);
    // This hour belongs to neither today nor yesterday, so it must stay out of both day charts.
    hour(1, 1, 2026, 5, 1000, 1000, 1);
    const std::string got = page();
    const std::string golden = std::string(FW_SOURCE_DIR) + "/tests/data/statspage_golden.html";
    // With the variable set, the new page replaces the golden copy before the comparison, which
    // then compares the page with itself. Set it just to accept an intended change, and look
    // through the difference afterwards.
    if (std::getenv("FW_UPDATE_GOLDEN")) files::writefile(golden, got);
    EXPECT_EQ(got, read(golden));
    EXPECT_TRUE(printed("generating stats..."));
    EXPECT_TRUE(printed("stats generated in 0 ms!"));
}

TEST_F(StatsPage, WithoutUsersTheRankingIsLeftOut) {
    const std::string p = page();
    EXPECT_EQ(p.find("Player Ranking"), std::string::npos);
    EXPECT_NE(p.find("<span class=\"descr\">Ranked V.O.R.X. Users: </span> 0<br>\r\n"), std::string::npos);
    EXPECT_EQ(p.find("Traffic Today"), std::string::npos) << "a day without traffic or players is left out";
    EXPECT_EQ(p.find("Traffic Yesterday"), std::string::npos);
}

TEST_F(StatsPage, ListsThirtyRowsOfUsersWithCountsAndCountsTheRest) {
    // User i has score i, so user40 comes first and row 30 is user11. The space after the names in
    // the searches stops a longer name from matching.
    for (int i = 1; i <= 40; ++i) user(i, i, 0, 0);
    user(41, 0, 0, 0);
    const std::string p = page();
    EXPECT_EQ(rows(p), 30);
    EXPECT_NE(p.find("\t\t\t\t\t<td>1</td><td>user40 "), std::string::npos);
    EXPECT_NE(p.find("\t\t\t\t\t<td>30</td><td>user11 "), std::string::npos);
    EXPECT_EQ(p.find("user41"), std::string::npos);
    EXPECT_NE(p.find("Ranked V.O.R.X. Users: </span> 41<br>"), std::string::npos);

    statsuserlist.clear();
    user(1, 0, 0, 0);
    // One death makes the ranking value -1, below the 0 of user1. User2 still gets rank 1, as a
    // user with no counts is passed over without using up a number.
    user(2, 0, 0, 1);
    const std::string q = page();
    EXPECT_EQ(rows(q), 1);
    EXPECT_NE(q.find("\t\t\t\t\t<td>1</td><td>user2 "), std::string::npos)
        << "a user with all 0 takes no rank";
}

// Heights are percentages of the largest upload or download of any hour that day. For 3 up and 1
// down the peak is 3, so the parts are 100 and 33. The larger part is drawn first with the 67 it
// has beyond the smaller, then the smaller with 33. Equal parts share one bar.
TEST_F(StatsPage, BarsSplitTheLargerPartAndStayWithinAHundred) {
    struct Case {
        const char* what;
        int64_t up, down, peakup, peakdown; // one hour and a second hour holding the peaks
        const char* cell;
    } cases[] = {
        {"3 up 1 down", 3 * mib, 1 * mib, 0, 0,
         "<td><div class=\"ulb\" style=\"height:67px\"></div><div class=\"dlb\" "
         "style=\"height:33px\"></div></td>"},
        {"1 up 3 down", 1 * mib, 3 * mib, 0, 0,
         "<td><div class=\"dlb\" style=\"height:67px\"></div><div class=\"ulb\" "
         "style=\"height:33px\"></div></td>"},
        {"even", 2 * mib, 2 * mib, 4 * mib, 0, "<td><div class=\"ulb\" style=\"height:50px\"></div></td>"},
        {"beyond 32 bits", int64_t(1) << 40, int64_t(1) << 39, 0, 0,
         "<td><div class=\"ulb\" style=\"height:50px\"></div><div class=\"dlb\" "
         "style=\"height:50px\"></div></td>"},
        {"a petabyte", int64_t(1) << 50, 1, 0, 0,
         "<td><div class=\"ulb\" style=\"height:100px\"></div><div class=\"dlb\" "
         "style=\"height:0px\"></div></td>"},
    };
    for (const Case& c : cases) {
        statsgenerallist.clear();
        hour(15, 12, 2026, 3, c.up, c.down, 1);
        hour(15, 12, 2026, 4, c.peakup, c.peakdown, 1);
        const std::string p = page();
        // The tabs in front and the line end behind make this match a complete cell, so an extra
        // bar in it would fail.
        EXPECT_NE(p.find("\t\t\t\t\t" + std::string(c.cell) + "\r\n"), std::string::npos) << c.what << "\n"
                                                                                          << p;
        for (int h : heights(p)) {
            EXPECT_GE(h, 0) << c.what;
            EXPECT_LE(h, 100) << c.what;
        }
    }
    // Value cells show whole megabytes, rounded.
    statsgenerallist.clear();
    hour(15, 12, 2026, 3, 3 * mib, 1 * mib, 7);
    EXPECT_NE(
        page().find(
            "<span class=\"ulc\">3</span><br><span class=\"dlc\">1</span><br><span class=\"plc\">7</span>"),
        std::string::npos);
}

TEST_F(StatsPage, ADayWithPlayersOnlyHasFlatBars) {
    hour(14, 12, 2026, 8, 0, 0, 3);
    const std::string p = page();
    EXPECT_EQ(p.find("Traffic Today"), std::string::npos);
    EXPECT_NE(p.find("<div class=\"sec\">Traffic Yesterday <span class=\"descr\">14 Dec 2026</span></div>"),
              std::string::npos);
    // Three players in one hour spread over 24 hours give 0.125, shown as 0.1.
    EXPECT_NE(p.find("Players (not displayed in chart) | Peak 3 | Average &Oslash; 0.1</p>"),
              std::string::npos);
    // The peak is 0 here, so the scaling must not divide by it. One height an hour remains, 24 in
    // all.
    EXPECT_EQ(heights(p), std::vector<int>(24, 0));
}

TEST_F(StatsPage, SumsOfHostileRecordsSaturate) {
    // Hours 0 to 15 occur twice, so even the sum of a single hour would pass the 64-bit range. The
    // file reader refuses such values, therefore they go straight into the list. The uptime still
    // counts 40 records.
    for (int i = 0; i < 40; ++i) hour(15, 12, 2026, i % 24, INT64_MAX, INT64_MAX, 255);
    const std::string p = page();
    EXPECT_NE(p.find("Uptime: </span> ~40 h<br>"), std::string::npos);
    EXPECT_EQ(heights(p), std::vector<int>(24, 100)) << "equal parts make one full bar";
}

TEST_F(StatsPage, NamesAreEscapedAndTheServerNameKeepsItsQuotesOnlyWhereShown) {
    cfg::sv_name[1] = "a\"b<c>&";
    user(1, 1, 0, 0, 0, "<img src=x onerror=alert(1)>\"&");
    const std::string p = page();
    EXPECT_NE(p.find("<title>a&quot;b&lt;c&gt;&amp; - FWND Server Statistics</title>"), std::string::npos);
    EXPECT_NE(p.find("\t\t\t\ta&quot;b&lt;c&gt;&amp; - FWND Server Statistics<br>"), std::string::npos);
    // Inside the content attributes the quote is left out instead of being escaped, so a"b becomes
    // ab there, while the title and the heading show it as &quot;.
    EXPECT_NE(p.find("content=\"Ferrowind Server Statistics for ab&lt;c&gt;&amp;\">"), std::string::npos);
    EXPECT_NE(p.find("content=\"fwnd, stats, statistics, server,ab&lt;c&gt;&amp;\">"), std::string::npos);
    EXPECT_NE(p.find("<td>&lt;img src=x onerror=alert(1)&gt;&quot;&amp; <span"), std::string::npos);
    EXPECT_EQ(p.find("<img"), std::string::npos);
}

TEST_F(StatsPage, AnUnwritablePathIsReported) {
    cfg::stats_output = dir + "/no/such/folder/page.html";
    // Called directly, as there is no file to read back. The page writer does not make missing
    // folders, so it has to report the error and leave out the closing line about the time taken.
    writestatshtml();
    EXPECT_TRUE(printed(color_red + "ERROR: Unable to write stats output to '" + cfg::stats_output + "'"));
    EXPECT_FALSE(printed("stats generated in 0 ms!"));
}

} // namespace
} // namespace fw::testing
