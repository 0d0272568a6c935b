// The server statistics records, their files and their page.
//
// userstats.dat: the line "userstats alpha" (CR LF), then per user the name
// as a line (CR LF) and five signed 32-bit little-endian integers: user id,
// score, kills, deaths, seconds. stats.dat: the line "stats alpha" (CR LF),
// then per hour 22 bytes: day, month (1 byte each), year (2), hour (1), bytes
// up and down (8 each, signed) and players (1), all little-endian.
//
// Both files are rewritten whole, through a temporary file, so a failed write
// keeps the old one. Their readers take any bytes: a record cut short at the
// end, a user id below 1 or twice, a negative count, an hour of a date that
// does not exist are left out, so everything in memory is something the
// writer writes back as it is. A file too large to read is left alone and
// not overwritten, since writing the lists in its place would lose it.
//
// Hostile values still read must not break the sums: byte sums saturate,
// ranking values are computed in 64 bits, and bar heights stay in 0..100.
// Player and server names reach the page only HTML-escaped.
#include "net/stats.h"

#include "base/color.h"
#include "base/reset.h"
#include "base/text.h"
#include "core/conlog.h"
#include "core/settings.h"
#include "core/svsettings.h"
#include "game/player.h"
#include "platform/files.h"
#include "platform/sys.h"

#include <algorithm>
#include <array>
#include <climits>
#include <unordered_set>

namespace fw {

// Holds the per-user and per-hour statistics in memory, converts both lists to and from their file
// bytes, and renders them as one HTML page. loadallstats has to run first: it fills the lists and
// sets statsloaded, without which saveallstats does nothing. Ranking values are derived and not
// stored, so rankall recomputes them and sorts the shared user list in place before a rank or a
// page is read from it. For the page, pagetext ranks the users, gathers two days by hour through
// dayvalues and appends the lines to a Page. Players point into the user list through their
// userstats, so a reload detaches and reattaches them.
std::vector<std::shared_ptr<Tstats_user>> statsuserlist;
// A deque, because Tstats_general::getstats hands out a reference to an element: appending a new
// hour at the end leaves such references valid, while a reload clears the list and ends them.
std::deque<Tstats_general> statsgenerallist;
int statsloaded;

namespace {

const char* const userheader = "userstats alpha";
const char* const generalheader = "stats alpha";
constexpr size_t userfixed = 20;   // the five integers after a user's name
constexpr size_t generalsize = 22; // one hour record
constexpr int maxstatsname = 255;  // longer name lines are cut to this
// The limit for each of the two files when read. A file above it sets that file's kept flag in
// loadfile, which turns off saving it.
constexpr size_t maxstatsfile = 64u << 20;
// More than any link moves in an hour, and far enough below the 64-bit limit
// that adding a minute's traffic cannot overflow.
constexpr int64_t maxhourbytes = int64_t(1) << 50;

const char* const siteaddress = "http://www.ferrowind.invalid";
const char* const sitetext = "www.ferrowind.invalid";
const char* const makeraddressurl = "http://www.tallowmere.invalid";
const char* const makertext = "www.tallowmere.invalid";

// Set when a load found a file it would not read: that file is then kept
// as it is rather than replaced by what the lists hold.
bool userfilekept;
bool generalfilekept;

std::string userfile() {
    return cfg::stats_folder + "\\userstats.dat";
}

std::string generalfile() {
    return cfg::stats_folder + "\\stats.dat";
}

// A name as the file keeps it: a line of its own, so no line end or zero
// byte in it (those read back as the end of the line).
std::string storedname(const std::string& name) {
    // Cutting and replacing give the same result when applied twice, so a name stored in memory by
    // getstats or readuserstats is written unchanged by userstatsbytes.
    std::string n = left(name, maxstatsname);
    for (char& c : n)
        if (c == '\r' || c == '\n' || c == '\0') c = ' ';
    return n;
}

// Lowest byte first: 300 in two bytes becomes 0x2C, 0x01. Signed values are cast to unsigned by
// the callers, so -1 in four bytes is four times 0xFF and getle followed by a cast restores it.
void putle(std::string& out, uint64_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

// The caller must have checked that `bytes` bytes exist at `pos`. The cast to unsigned char
// matters: a plain char of 0xFF may be negative and would set every higher bit of the result when
// widened.
uint64_t getle(const std::string& in, size_t pos, int bytes) {
    uint64_t v = 0;
    for (int i = 0; i < bytes; ++i) v |= uint64_t(static_cast<unsigned char>(in[pos + size_t(i)])) << (8 * i);
    return v;
}

// Two numbers can only overflow when they have the same sign, so the sign of `b` alone tells which
// limit was passed.
int64_t satadd(int64_t a, int64_t b) {
    int64_t r = 0;
    if (__builtin_add_overflow(a, b, &r)) return b > 0 ? INT64_MAX : INT64_MIN;
    return r;
}

int clampint(int64_t v) {
    return static_cast<int>(std::clamp<int64_t>(v, INT_MIN, INT_MAX));
}

bool leapyear(int year) {
    return year % 4 == 0;
}

bool realdate(int day, int month, int year) {
    static const int days[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // The month has to be checked before it indexes the table below; the order of the tests keeps
    // month 0 or 13 from reading outside it.
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1) return false;
    if (month == 2 && day == 29) return leapyear(year);
    return day <= days[month - 1];
}

struct Datehour {
    int day = 0, month = 0, year = 0;
};

// Day, month and year of a date text "DD Mon YYYY".
Datehour readdate(const std::string& date) {
    // Positions count from 1: "07 Mar 2024" is cut at 1, 4 and 8 and gives 7, 3 and 2024.
    return {toint(mid(date, 1, 2)), monthnum(mid(date, 4, 3)), toint(mid(date, 8, 4))};
}

// Without a death the ratio is the kill count itself, which avoids dividing by zero. With score
// 50, 10 kills and 4 deaths the ratio is 2.5 and the sort value 50 + 10 - 4 = 56. The sum is made
// in 64 bits and then clamped, since three extreme 32-bit values would overflow an int.
void rankvalues(Tstats_user& u) {
    u.kdratio = u.deaths < 1 ? float(u.frags) : float(u.frags) / float(u.deaths);
    u.sortv = clampint(int64_t(u.score) + u.frags - u.deaths);
}

// Computes every record's ranking values and sorts the list best first;
// records that tie keep their order.
void rankall() {
    // All values are refreshed before the sort because Compare looks only at sortv. The sort also
    // changes the order in which userstatsbytes writes the records.
    for (auto& u : statsuserlist) rankvalues(*u);
    std::stable_sort(statsuserlist.begin(), statsuserlist.end(),
                     [](const auto& a, const auto& b) { return a->Compare(*b) < 0; });
}

// A linear search by user id, independent of the list's current order. The result shares ownership
// with the list, so it stays usable after the list is cleared, though it is then no longer saved.
std::shared_ptr<Tstats_user> finduser(int userid) {
    for (auto& u : statsuserlist)
        if (u->vorx == userid) return u;
    return nullptr;
}

// The folder is made on the first save; a file that cannot be written is
// skipped without a word, the lists staying in memory.
void savefile(const std::string& path, const std::string& bytes) {
    files::createfolder(cfg::stats_folder, true);
    files::writefile(path, bytes);
}

// Reads a statistics file into `bytes`; false when it is missing or too
// large, which `kept` notes for the second case.
bool loadfile(const std::string& path, std::string& bytes, bool& kept) {
    // Cleared on every load, so once the oversized file has been replaced by a readable one, the
    // next load lets saving resume.
    kept = false;
    if (files::readfile(path, bytes, maxstatsfile)) return true;
    // The failed read does not say why it failed; the size tells an oversized file, which must be
    // kept, from a missing one, which the next save may create.
    if (files::filesize(path) > static_cast<int64_t>(maxstatsfile)) {
        kept = true;
        conmsg(color_red + "ERROR: '" + path + "' is larger than 64 MB and was not read");
    }
    return false;
}

// ---- The page --------------------------------------------------------

std::string escapehtml(const std::string& s) {
    std::string out;
    out.reserve(s.size());
    // Each input character is handled once, so the ampersand that starts an escape is not escaped
    // again. Single quotes pass unchanged, so in an attribute the result belongs between double
    // quotes.
    for (char c : s) {
        switch (c) {
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '&':
            out += "&amp;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            out.push_back(c);
            break;
        }
    }
    return out;
}

// A megabyte here is 1024 x 1024 bytes: 1572864 bytes are shown as 1.5, with the fraction kept to
// four decimals.
std::string mb(double bytes) {
    return floatdec(float(bytes / 1024.0 / 1024.0), 4);
}

// Adding 0.5 before the truncating cast rounds to the nearest megabyte for values that are not
// negative: 1572864 bytes give 1.5 + 0.5 = 2, and 500000 bytes give 0.
std::string roundmb(int64_t bytes) {
    return itos(static_cast<int64_t>(double(bytes) / 1024.0 / 1024.0 + 0.5));
}

// 100 x value / scale, truncated, in 0..100 for 0 <= value <= scale; 0 when
// there is no scale.
int barheight(int64_t value, int64_t scale) {
    // Besides the missing scale this catches negative values, so the division below sees positive
    // numbers only.
    if (scale <= 0 || value <= 0) return 0;
    // The product is formed in 128 bits because a 64-bit value times 100 may not fit in 64. A
    // value of 1 on a scale of 3 gives 33; a value above the scale is held at 100.
    return static_cast<int>(std::min<__int128>(__int128(value) * 100 / scale, 100));
}

// One day's values indexed by hour 0 to 23. Hours without a record stay zero and count as zero in
// the averages.
struct Dayvalues {
    std::array<int64_t, 24> up{}, down{};
    std::array<int, 24> players{};
    int64_t uppeak = 0, downpeak = 0, upsum = 0, downsum = 0;
    int playerpeak = 0, playersum = 0;
};

Dayvalues dayvalues(const Datehour& d) {
    Dayvalues v;
    // A later record of the same hour is the one the sampling adds to.
    for (const Tstats_general& r : statsgenerallist) {
        // The hour indexes arrays of 24, so a record with a larger one has to be skipped here even
        // though readgeneralstats already drops it from a file.
        if (r.day != d.day || r.month != d.month || r.year != d.year || r.hour > 23) continue;
        v.up[r.hour] = r.up;
        v.down[r.hour] = r.down;
        v.players[r.hour] = r.players;
    }
    // Peaks and sums are taken from the filled arrays and not from the records, so an hour that
    // has two records counts once, with its later values. The player sum needs no saturation: 24
    // hours of at most 255 players are 6120.
    for (int h = 0; h < 24; ++h) {
        v.uppeak = std::max(v.uppeak, v.up[h]);
        v.downpeak = std::max(v.downpeak, v.down[h]);
        v.playerpeak = std::max(v.playerpeak, v.players[h]);
        v.upsum = satadd(v.upsum, v.up[h]);
        v.downsum = satadd(v.downsum, v.down[h]);
        v.playersum += v.players[h];
    }
    return v;
}

// The page's fixed part between its title and the bar with the server's name.
const struct {
    int tabs;
    const char* text;
} pagestyle[] = {
    {0, "<style>"},
    {1, "html, body, div, p, h1, h2, h3, span, a, table, tr, td, form, img, li {"},
    {2, "font-family:Verdana, Arial, Helvetica, sans-serif;"},
    {2, "font-weight:normal;"},
    {2, "font-size:10px;"},
    {2, "margin:0; padding:0;"},
    {2, "border:0; border-collapse:collapse;"},
    {2, "color:#FFFFFF;"},
    {1, "}"},
    {0, ""},
    {1, "body { background-color:#363056; }"},
    {0, ""},
    {1, ".bar { border-bottom:1pt solid #FFFF00; font-size:14px; font-weight:bold; padding-bottom:5px; }"},
    {1, ".note { color:#999999; font-size:10px; }"},
    {1, ".sec { border-bottom:1pt solid #FFFF00; padding-top:10px; font-size:14px; font-weight:bold; "
        "padding-bottom:2px; }"},
    {0, ""},
    {1, ".ulb { background-color:#AA0000; margin:0px 2px; width:8px; border-left:1pt solid #FF2222; }"},
    {1, ".dlb { background-color:#44AA00; margin:0px 2px; width:8px; border-left:1pt solid #22FF22; }"},
    {1, ".ulc { color:#CC0000 }"},
    {1, ".dlc { color:#66CC00 }"},
    {1, ".plc { color:#3366DD }"},
    {1, ".descr { color:#999999 }"},
    {0, ""},
    {1, "A:link    { color:#CCCC99; text-decoration:none; }"},
    {1, "A:active  { color:#CCCC99; text-decoration:none; }"},
    {1, "A:visited { color:#CCCC99; text-decoration:none; }"},
    {1, "A:hover   { color:#FFFFBB; text-decoration:none; }"},
    {0, "</style>"},
    {0, "</head>"},
    {0, ""},
    {0, "<body>"},
    {1, "<div align=\"center\">"},
    {2, "<div align=\"left\" style=\"width:640px; margin:10px; background-color:#000000; padding:5px;\">"},
    {0, ""},
};

// Collects the page as one string with CR LF line ends. `tabs` must not be negative, since it is
// converted to an unsigned count.
class Page {
  public:
    void line(int tabs, const std::string& text) {
        text_.append(size_t(tabs), '\t');
        text_ += text;
        text_ += "\r\n";
    }
    // A reference that can be changed, so that pagetext can move the finished text out.
    std::string& text() { return text_; }

  private:
    std::string text_;
};

std::string twohour(int h) {
    return padzero(itos(h), 2);
}

void writeday(Page& p, const std::string& title, const std::string& date, const Dayvalues& v) {
    // A day without traffic and players gets no section at all, which also means that a scale of 0
    // reaches barheight only on days that had players but no bytes.
    if (v.uppeak <= 0 && v.downpeak <= 0 && v.playerpeak <= 0) return;
    p.line(3, "<div class=\"sec\">Traffic " + title + " <span class=\"descr\">" + date + "</span></div>");
    p.line(3, "<div class=\"note\">point at an hour number to see more detailed traffic values</div>");
    // The averages divide by 24 whatever the time of day, so today's average still counts the
    // hours to come as zero: 48 MB so far gives 2.
    p.line(3, "<p class=\"ulc\">Upload in mb/hour | Peak " + mb(double(v.uppeak)) + " | Average &Oslash; " +
                  mb(double(v.upsum) / 24.0) + "</p>");
    p.line(3, "<p class=\"dlc\">Download in mb/hour | Peak " + mb(double(v.downpeak)) +
                  " | Average &Oslash; " + mb(double(v.downsum) / 24.0) + "</p>");
    p.line(3, "<p class=\"plc\">Players (not displayed in chart) | Peak " + itos(v.playerpeak) +
                  " | Average &Oslash; " + floatdec(float(v.playersum) / 24.0f, 1) + "</p>");
    p.line(3, "<br>");
    p.line(3, "<table width=\"100%\">");
    p.line(4, "<tr align=\"center\" valign=\"bottom\">");
    // Both directions share one scale, so their bars can be compared; the day's highest hour of
    // either direction is 100 pixels tall.
    const int64_t scale = std::max(v.uppeak, v.downpeak);
    for (int h = 0; h < 24; ++h) {
        const int u = barheight(v.up[h], scale), w = barheight(v.down[h], scale);
        // The bars are stacked, with only the excess of the larger one on top. An upload height of
        // 80 and a download height of 30 give 50 pixels of upload over 30 of download, so the
        // column's full height is the larger value. When both are equal, a single upload bar
        // stands for the two.
        if (w < u) {
            p.line(5, "<td><div class=\"ulb\" style=\"height:" + itos(u - w) +
                          "px\"></div><div class=\"dlb\" style=\"height:" + itos(w) + "px\"></div></td>");
        } else if (u < w) {
            p.line(5, "<td><div class=\"dlb\" style=\"height:" + itos(w - u) +
                          "px\"></div><div class=\"ulb\" style=\"height:" + itos(u) + "px\"></div></td>");
        } else {
            p.line(5, "<td><div class=\"ulb\" style=\"height:" + itos(u) + "px\"></div></td>");
        }
    }
    p.line(4, "</tr>");
    p.line(4, "<tr align=\"center\" bgcolor=\"#333333\">");
    for (int h = 0; h < 24; ++h) {
        p.line(5, "<td><a href=\"#\" title=\"Hour " + twohour(h) + ": up " + mb(double(v.up[h])) +
                      " mb, down " + mb(double(v.down[h])) + " mb\"><b>" + twohour(h) +
                      "</b></a><br><span class=\"ulc\">" + roundmb(v.up[h]) +
                      "</span><br><span class=\"dlc\">" + roundmb(v.down[h]) +
                      "</span><br><span class=\"plc\">" + itos(v.players[h]) + "</span></td>");
    }
    p.line(4, "</tr>");
    p.line(3, "</table>");
    p.line(3, "<br><br>");
    p.line(0, "");
}

// Relies on the list being ranked and sorted already; pagetext calls rankall before it gets here.
void writeranking(Page& p) {
    if (statsuserlist.empty()) return;
    p.line(3, "<div class=\"sec\">Player Ranking <span class=\"descr\">Top 30</span></div>");
    p.line(3, "<div class=\"note\">registered V.O.R.X. users only, shows last used ingame nick</div>");
    p.line(3, "<br>");
    p.line(3, "<table width=\"100%\">");
    p.line(4, "<tr align=\"center\">");
    for (const char* head :
         {"Rank", "Player/ID", "Kills/Deaths-Ratio", "Score", "Kills", "Deaths", "Time on Server"})
        p.line(5, std::string("<td style=\"color:#999999; font-weight:bold\">") + head + "</td>");
    p.line(4, "</tr>");
    int rank = 0;
    for (const auto& u : statsuserlist) {
        if (rank >= 30) break;
        // Records with nothing scored take no rank number and no row. The test comes before the
        // count, so they do not use up any of the 30 places either.
        if (u->score == 0 && u->frags == 0 && u->deaths == 0) continue;
        ++rank;
        p.line(4, rank % 2 == 1 ? "<tr align=\"center\" bgcolor=\"#333333\">"
                                : "<tr align=\"center\" bgcolor=\"#000000\">");
        p.line(5, "<td>" + itos(rank) + "</td><td>" + escapehtml(u->name) + " <span class=\"note\">(#" +
                      itos(u->vorx) + ")</span></td><td>" + floatdec(u->kdratio, 2) + "</td><td>" +
                      itos(u->score) + "</td><td>" + itos(u->frags) + "</td><td>" + itos(u->deaths) +
                      "</td><td>" + timespan(u->secs) + "</td>");
        p.line(4, "</tr>");
    }
    p.line(3, "</table>");
    p.line(3, "<br><br>");
    p.line(0, "");
}

std::string pagetext(int32_t start) {
    const std::string d = sys::currentdate(), t = sys::currenttime(), y = datetext(d);
    std::string nameless;
    // Double quotes are removed entirely from the name used in the meta attributes, while the
    // title and the heading keep them in escaped form.
    for (char c : cfg::sv_name[1])
        if (c != '"') nameless.push_back(c);
    const std::string n = escapehtml(nameless), s = escapehtml(cfg::sv_name[1]);
    int64_t upall = 0, downall = 0;
    for (const Tstats_general& r : statsgenerallist) {
        upall = satadd(upall, r.up);
        downall = satadd(downall, r.down);
    }
    // Must come before writeranking, which takes the list's order as the ranking. Generating a
    // page therefore reorders the shared list.
    rankall();
    const Dayvalues today = dayvalues(readdate(d)), yesterday = dayvalues(readdate(y));

    Page p;
    p.line(0, "<!DOCTYPE HTML Public \"-//W3C//DTD HTML 4.01 Transitional//EN\" "
              "\"http://www.w3.org/TR/html4/loose.dtd\">");
    p.line(0, "<html>");
    p.line(0, "<head>");
    p.line(0, "<meta http-equiv=\"content-type\" content=\"text/html; charset=iso-8859-1\">");
    p.line(0, "<meta http-equiv=\"content-language\" content=\"en\">");
    p.line(0, "<meta name=\"description\" content=\"Ferrowind Server Statistics for " + n + "\">");
    p.line(0, "<meta name=\"author\" content=\"Tallowmere\">");
    p.line(0, "<meta name=\"keywords\" content=\"fwnd, stats, statistics, server," + n + "\">");
    p.line(0, "<meta name=\"generator\" content=\"Tallowmere's Ferrowind b 0.1.2.0\">");
    p.line(0, "<link rel=\"SHORTCUT ICON\" href=\"" + std::string(siteaddress) + "/favicon.ico\">");
    p.line(0, "<title>" + s + " - FWND Server Statistics</title>");
    for (const auto& l : pagestyle) p.line(l.tabs, l.text);
    p.line(3, "<div class=\"bar\">");
    p.line(4, s + " - FWND Server Statistics<br>");
    p.line(4, "<span class=\"note\">Updated " + d + " - " + t + "</span>");
    p.line(3, "</div>");
    p.line(0, "");
    p.line(3, "<div class=\"sec\">Overview</div>");
    // getstats keeps one record for each hour it is called in, so the number of records serves as
    // an approximate count of hours.
    p.line(3, "<span class=\"descr\">Uptime: </span> ~" + itos(int64_t(statsgenerallist.size())) + " h<br>");
    p.line(3, "<span class=\"descr\">Upload Traffic: </span> " + mb(double(upall)) + " mb<br>");
    p.line(3, "<span class=\"descr\">Download Traffic: </span> " + mb(double(downall)) + " mb<br>");
    // Added as doubles, since each sum may already stand at the 64-bit limit and adding them as
    // integers would overflow.
    p.line(3,
           "<span class=\"descr\">Total Traffic: </span> " + mb(double(upall) + double(downall)) + " mb<br>");
    p.line(3, "<span class=\"descr\">Ranked V.O.R.X. Users: </span> " + itos(int64_t(statsuserlist.size())) +
                  "<br>");
    p.line(3, "<br><br>");
    p.line(0, "");
    writeranking(p);
    writeday(p, "Today", d, today);
    writeday(p, "Yesterday", y, yesterday);
    p.line(3, "<div style=\"border-bottom:1pt solid #FFFF00; padding-top:20px; padding-bottom:5px;\"></div>");
    p.line(3, "<p class=\"note\">");
    p.line(4, std::string("Tallowmere's Ferrowind Server Statistics - <a href=\"") + siteaddress + "\">" +
                  sitetext + "</a> - <a href=\"" + makeraddressurl + "\">" + makertext + "</a><br>");
    // Subtracting as unsigned gives the right span even when the millisecond counter wraps to
    // negative between the readings: from 2147483640 to -2147483640 is 16 ms.
    const int32_t elapsed =
        static_cast<int32_t>(static_cast<uint32_t>(sys::millisecs()) - static_cast<uint32_t>(start));
    p.line(4, "Generated by Ferrowind b 0.1.2.0 within " + itos(elapsed) + " ms");
    p.line(3, "</p>");
    p.line(0, "");
    p.line(2, "</div>");
    p.line(1, "</div>");
    p.line(0, "</body>");
    p.line(0, "</html>");
    // text() returns a reference, so without the move the whole page would be copied.
    return std::move(p.text());
}

} // namespace

// ---- User records ----------------------------------------------------

int Tstats_user::Compare(const Tstats_user& other) const {
    // A negative result puts this record first, which makes the sort run from the highest value
    // down. Only meaningful after rankvalues has set sortv on both records.
    if (sortv > other.sortv) return -1;
    if (sortv < other.sortv) return 1;
    return 0;
}

// A player who carries the id but fails vorxconfirmedid does not match, so a record is attached
// only to a confirmed user. Returning false from the callback stops the walk at the first match;
// null means that no such player is present.
Tpl* Tstats_user::getuser(int userid) {
    Tpl* found = nullptr;
    if (userid < 1) return nullptr;
    playerlist.each([&](Tpl& p) {
        if (p.vorxid == userid && vorxconfirmedid(p)) found = &p;
        return found == nullptr;
    });
    return found;
}

// Finds the user's record or appends a new one; null for an id below 1, which readuserstats would
// refuse as well. The name is used only for a new record: an existing one keeps the name it has.
std::shared_ptr<Tstats_user> Tstats_user::getstats(int userid, const std::string& name) {
    if (userid < 1) return nullptr;
    if (auto u = finduser(userid)) return u;
    auto u = std::make_shared<Tstats_user>();
    u->name = storedname(name);
    u->vorx = userid;
    statsuserlist.push_back(u);
    return u;
}

std::string userstatsbytes() {
    std::string out = std::string(userheader) + "\r\n";
    for (const auto& u : statsuserlist) {
        out += storedname(u->name) + "\r\n";
        // This order is the file format and must match the indexes that readuserstats takes from
        // `v`.
        for (int v : {u->vorx, u->score, u->frags, u->deaths, u->secs})
            putle(out, static_cast<uint32_t>(v), 4);
    }
    return out;
}

void readuserstats(const std::string& bytes) {
    statsuserlist.clear();
    // Players must let go of their old records, because counts added to a record that has left the
    // list would never be saved.
    playerlist.each([](Tpl& p) { p.userstats.reset(); });
    std::unordered_set<int> seen;
    size_t pos = 0;
    files::nextline(bytes, pos); // the header
    while (pos < bytes.size()) {
        std::string name = left(files::nextline(bytes, pos), maxstatsname);
        // A name whose integers are cut off ends the reading; the complete records before it are
        // kept.
        if (bytes.size() - pos < userfixed) break;
        int32_t v[5];
        for (int i = 0; i < 5; ++i)
            v[i] = static_cast<int32_t>(static_cast<uint32_t>(getle(bytes, pos + size_t(4 * i), 4)));
        pos += userfixed;
        const int vorx = v[0];
        // The id is marked as seen only after the other tests pass, because the conditions stop at
        // the first that is true. A faulty record therefore does not block a later good one with
        // the same id, and among good duplicates the first wins. The score may be negative.
        if (vorx < 1 || v[2] < 0 || v[3] < 0 || v[4] < 0 || !seen.insert(vorx).second) continue;
        auto u = std::make_shared<Tstats_user>();
        u->name = storedname(name);
        u->vorx = vorx;
        u->score = v[1];
        u->frags = v[2];
        u->deaths = v[3];
        u->secs = v[4];
        statsuserlist.push_back(u);
        // Reattaches a confirmed player who is already in the game, so that counting goes on in
        // the loaded record.
        if (Tpl* p = Tstats_user::getuser(vorx)) p->userstats = u;
    }
}

void Tstats_user::saveuser() {
    if (!userfilekept) savefile(userfile(), userstatsbytes());
}

void Tstats_user::loaduser() {
    std::string bytes;
    // A failed load still passes through the reader with empty bytes, so the list is emptied and
    // the players are detached from their old records.
    if (!loadfile(userfile(), bytes, userfilekept)) bytes.clear();
    readuserstats(bytes);
}

// ---- Hour records ----------------------------------------------------

Tstats_general& Tstats_general::getstats() {
    const Datehour d = readdate(sys::currentdate());
    const int hour = toint(left(sys::currenttime(), 2));
    // Searched from the end, where the current hour's record normally is. If an hour has more than
    // one record, the last is returned, the same one that dayvalues shows.
    for (auto it = statsgenerallist.rbegin(); it != statsgenerallist.rend(); ++it)
        if (it->day == d.day && it->month == d.month && it->year == d.year && it->hour == hour) return *it;
    Tstats_general r;
    r.day = static_cast<uint8_t>(d.day);
    r.month = static_cast<uint8_t>(d.month);
    r.year = static_cast<uint16_t>(d.year);
    r.hour = static_cast<uint8_t>(hour);
    statsgenerallist.push_back(r);
    return statsgenerallist.back();
}

std::string generalstatsbytes() {
    std::string out = std::string(generalheader) + "\r\n";
    // The field widths add up to generalsize: 1 + 1 + 2 + 1 + 8 + 8 + 1 = 22. Changing one means
    // changing that constant and the offsets in readgeneralstats.
    for (const Tstats_general& r : statsgenerallist) {
        putle(out, r.day, 1);
        putle(out, r.month, 1);
        putle(out, r.year, 2);
        putle(out, r.hour, 1);
        putle(out, static_cast<uint64_t>(r.up), 8);
        putle(out, static_cast<uint64_t>(r.down), 8);
        putle(out, r.players, 1);
    }
    return out;
}

void readgeneralstats(const std::string& bytes) {
    statsgenerallist.clear();
    size_t pos = 0;
    files::nextline(bytes, pos); // the header
    // Stops when less than a whole record is left, so the fixed offsets below stay within the
    // bytes. Rejected records still advance, because `continue` runs the loop's step.
    for (; bytes.size() - pos >= generalsize; pos += generalsize) {
        Tstats_general r;
        r.day = static_cast<uint8_t>(getle(bytes, pos, 1));
        r.month = static_cast<uint8_t>(getle(bytes, pos + 1, 1));
        r.year = static_cast<uint16_t>(getle(bytes, pos + 2, 2));
        r.hour = static_cast<uint8_t>(getle(bytes, pos + 4, 1));
        r.up = static_cast<int64_t>(getle(bytes, pos + 5, 8));
        r.down = static_cast<int64_t>(getle(bytes, pos + 13, 8));
        r.players = static_cast<uint8_t>(getle(bytes, pos + 21, 1));
        if (!realdate(r.day, r.month, r.year) || r.hour > 23) continue;
        // A stored value with its top bit set turns negative in the cast and is dropped here. The
        // upper bound leaves room for the running hour to grow.
        if (r.up < 0 || r.down < 0 || r.up > maxhourbytes || r.down > maxhourbytes) continue;
        statsgenerallist.push_back(r);
    }
}

void Tstats_general::savestats() {
    if (!generalfilekept) savefile(generalfile(), generalstatsbytes());
}

void Tstats_general::loadstats() {
    std::string bytes;
    if (!loadfile(generalfile(), bytes, generalfilekept)) bytes.clear();
    readgeneralstats(bytes);
}

// ---- Both ------------------------------------------------------------

void loadallstats() {
    Tstats_user::loaduser();
    Tstats_general::loadstats();
    // Set even when a file was missing or too large: a missing one is then created by the next
    // save, while the kept flags hold back a save over a large one.
    statsloaded = 1;
}

void saveallstats() {
    // Before a load the lists say nothing about what the files contain, and saving them would
    // replace the stored statistics.
    if (statsloaded != 1) return;
    Tstats_user::saveuser();
    Tstats_general::savestats();
}

// Returns the place counted from 1, -1 for a player whose id is not confirmed, and 0 when there is
// no such player or no record. Each call recomputes and sorts the whole list; the place counts all
// records, including those without any score.
int getrank(int playerid) {
    const Tpl* p = Tpl::get(playerid);
    if (!p) return 0;
    if (!vorxconfirmedid(*p)) return -1;
    rankall();
    for (size_t i = 0; i < statsuserlist.size(); ++i)
        if (statsuserlist[i]->vorx == p->vorxid) return static_cast<int>(i) + 1;
    return 0;
}

// Returns "score,kills,deaths,ratio,time", or "0" for no such player, "-1" for an unconfirmed id
// and an empty text for no record. Callers have to tell these cases apart by the text.
std::string getrankinfo(int playerid) {
    const Tpl* p = Tpl::get(playerid);
    if (!p) return "0";
    if (!vorxconfirmedid(*p)) return "-1";
    auto u = finduser(p->vorxid);
    if (!u) return "";
    // Only this record's ratio is needed, so it is refreshed alone, without sorting the list.
    rankvalues(*u);
    return itos(u->score) + "," + itos(u->frags) + "," + itos(u->deaths) + "," + floatdec(u->kdratio, 2) +
           "," + timespan(u->secs);
}

// ---- The page --------------------------------------------------------

std::string statspagetext() {
    return pagetext(sys::millisecs());
}

void writestatshtml() {
    const int32_t start = sys::millisecs();
    conmsg("generating stats...");
    const std::string page = pagetext(start);
    if (!files::writefile(cfg::stats_output, page)) {
        conmsg(color_red + "ERROR: Unable to write stats output to '" + cfg::stats_output + "'");
        return;
    }
    // This time includes writing the file, so it can be longer than the one printed on the page,
    // which is taken before the page is complete.
    const int32_t elapsed =
        static_cast<int32_t>(static_cast<uint32_t>(sys::millisecs()) - static_cast<uint32_t>(start));
    conmsg("stats generated in " + itos(elapsed) + " ms!");
}

void resetstats() {
    // The flags are cleared together with the lists they describe: a loaded flag left at 1 beside
    // empty lists would let saveallstats write those over the files.
    clearvalues(statsuserlist, statsgenerallist, statsloaded, userfilekept, generalfilekept);
}
const resetat registeredstats(resetstage::console, resetstats);

} // namespace fw
