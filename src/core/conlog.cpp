// Console output, the daily log file and the log addresses.
//
// conmsg may be entered again from inside itself: the "log" hook runs inside
// the log writer, and a failing hook function prints its error through
// conmsg. Lines printed while the hook runs are therefore written without
// running the hook again, so a hook that always fails cannot recurse.
#include "core/conlog.h"
#include "core/links.h"

#include "base/reset.h"
#include "base/state.h"
#include "core/settings.h"
#include "base/text.h"
#include "base/timer.h"
#include "platform/files.h"
#include "platform/sock.h"
#include "platform/sys.h"

#include <algorithm>
#include <memory>

namespace fw {

std::deque<std::string> conlines;
int conscrolldown;
int conmute;
int rconechomode;
uint32_t rconechoip;
int rconechoport;
std::string logname;
std::vector<Tconlog> conloglist;

namespace {

constexpr int logaddressport = 36963;

std::unique_ptr<files::LineWriter> logfile; // null when no log file is open
bool inloghook;                             // the "log" hook is running
bool forwarding;                            // Tconlog::forward is sending

// What keeps a flood of lines from filling the disk or stopping the log:
// the last line written (without its stamp) and how often it came again
// since; of the current run of lines of one shape (lines that differ only in
// their numbers), its credit in ms (a line written costs 1000, the
// clock adds its milliseconds, up to logrunburst lines' worth), the clock
// when the credit was last counted, and the run's lines left out since the
// last one written. The run's shape is the last written line's.
std::string loglast;
bool loghaslast;
int logrepeats;
int64_t logcredit;
int32_t logcreditms;
int logskipped;
// The open file's bytes, and whether it holds nothing but its header yet
// (such a file is never left for a fresh one: a line longer than a whole
// file is cut to fit instead).
int64_t logbytes;
bool logfresh;
// The files this log name's chain created, oldest first: the only ones the
// chain deletes. `logbase` and `logsuffix` are the date-and-time name last
// chosen and the number last put behind it ("_2" ...), so that a further
// file of the same second gets a name of its own.
std::deque<std::string> logchain;
std::string logbase;
int logsuffix;
// Lines that could not be written since the last one that was, and whether
// the console was told.
int loglost;
bool loglostsaid;
// The cap a file takes (logmaxbytes but in tests).
int64_t logcap = logmaxbytes;

// The long-text encoding of the wire: 16-bit little-endian length, then one
// byte per character. Longer texts are cut so the count matches the bytes.
void putlongtext(std::string& msg, std::string_view text) {
    if (text.size() > 65535) text = text.substr(0, 65535);
    msg += static_cast<char>(text.size() & 0xFF);
    msg += static_cast<char>((text.size() >> 8) & 0xFF);
    msg.append(text);
}

void addlines(const std::string& text) {
    // A line feed inside the text starts a further line.
    for (const std::string& line : split(text, "\n")) conlines.push_back(line);
    // The store stays bounded however many lines one text brings.
    while (conlines.size() > static_cast<size_t>(conmaxlines)) conlines.pop_front();
    conscrolldown = 1;
}

int print(const std::string& text, bool fromnet) {
    if (conmute != 1) addlines(text);
    if (cfg::debuglog != 0 && conmute == 0) writelog(nocolor(text), 0);
    if (rconechomode > 0) rconecho(text);
    if (!conloglist.empty() && conmute == 0 && !fromnet && !forwarding) Tconlog::forward(nocolor(text));
    return 0;
}

std::string logfolder() {
    return sysfolder + "\\logs";
}
std::string logpath(const std::string& name) {
    return logfolder() + "\\" + name + ".txt";
}

// A log name from the date and time now: 07-Mar-2026_18-05-09.
std::string newlogname() {
    return replace(replace(sys::currentdate() + "_" + sys::currenttime(), ":", "-"), " ", "-");
}

// Whether two lines differ only in their numbers: equal once every run of
// digits is taken as one and the same mark. Compared in place, since the
// lines of a flood may be long.
bool sameshape(std::string_view a, std::string_view b) {
    const auto digit = [](char c) { return c >= '0' && c <= '9'; };
    size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        if (digit(a[i]) && digit(b[j])) {
            while (i < a.size() && digit(a[i])) ++i;
            while (j < b.size() && digit(b[j])) ++j;
        } else if (a[i++] != b[j++]) {
            return false;
        }
    }
    return i == a.size() && j == b.size();
}

std::string captext() {
    constexpr int64_t mb = 1024 * 1024;
    return logcap % mb == 0 ? itos(logcap / mb) + " MB" : itos(logcap) + " bytes";
}

// Writes a line to the open file and counts its bytes; false when it did not
// reach the file.
bool putline(const std::string& line) {
    if (!logfile->writeline(line)) return false;
    logbytes += static_cast<int64_t>(line.size()) + 2;
    return true;
}

// Starts the file at `name`'s path with its header; false when it cannot be
// created.
bool createlogfile(const std::string& name) {
    auto file = std::make_unique<files::LineWriter>();
    if (!file->open(logpath(name), true)) return false;
    logfile = std::move(file);
    logbytes = 0;
    putline("Ferrowind b 0.1.2.0 Logfile - " + sys::currentdate() + ", " + sys::currenttime());
    putline("");
    logfresh = true;
    if (std::find(logchain.begin(), logchain.end(), name) == logchain.end()) logchain.push_back(name);
    return true;
}

// Makes `logname`'s file the open one: an existing file is appended to, a
// missing one (never made, or gone meanwhile) is created with its header.
bool openlogfile() {
    const std::string path = logpath(logname);
    if (files::filetype(path) != files::isfile) return createlogfile(logname);
    if (logfile) return true;
    logfile = std::make_unique<files::LineWriter>();
    if (!logfile->open(path, true)) {
        logfile.reset();
        return false;
    }
    logbytes = std::max<int64_t>(files::filesize(path), 0);
    logfresh = false;
    return true;
}

// The full file is left for a fresh one of a new name, with a last line
// that says where the log goes on, and the chain's oldest file of its own
// goes when the chain holds more than logmaxfiles. False (nothing changed)
// when no fresh file can be made.
bool continuelog() {
    const std::string base = newlogname();
    int suffix = base == logbase ? logsuffix + 1 : 1;
    std::string name;
    for (int tries = 0;; ++tries, ++suffix) {
        if (tries == 1000) return false;
        name = suffix == 1 ? base : base + "_" + itos(suffix);
        if (files::filetype(logpath(name)) == files::nofile) break;
    }
    std::unique_ptr<files::LineWriter> full = std::move(logfile);
    if (!createlogfile(name)) {
        logfile = std::move(full);
        return false;
    }
    const std::string note = "Log file is full (" + captext() + "): the log goes on in " + name + ".txt";
    full->writeline(note);
    // The console line is not logged: it is the full file's own news.
    conshow(color_red + note);
    logname = name;
    logbase = base;
    logsuffix = suffix;
    while (logchain.size() > static_cast<size_t>(logmaxfiles)) {
        files::deletefile(logpath(logchain.front()));
        logchain.pop_front();
    }
    return true;
}

// Writes one line to the log, in a fresh file when the open one is full;
// false when it did not reach a file.
bool placeline(const std::string& line) {
    if (!openlogfile()) return false;
    const int64_t need = static_cast<int64_t>(line.size()) + 2;
    if (logbytes + need > logcap && !logfresh && !continuelog()) return false;
    logfresh = false;
    if (logbytes + need <= logcap) return putline(line);
    // Longer than a whole file: as much of it as fits.
    return putline(left(line, static_cast<int>(std::max<int64_t>(logcap - logbytes - 2, 0))));
}

// "(" + the count + the text. Appended to a named string: a literal + a
// temporary string draws a false warning from GCC 12 (GCC bug 105329).
std::string countnote(int count, const char* text) {
    std::string note = "(";
    note += itos(count);
    note += text;
    return note;
}

// Writes a line of the log, preceded by the count of the lines that could
// not be written before it; a line that cannot be written is counted and
// the console told, once until a line is written again.
void emitline(const std::string& line) {
    if (loglost > 0) {
        const std::string note = loglost == 1 ? std::string("(1 line could not be written to the log)")
                                              : countnote(loglost, " lines could not be written to the log)");
        if (!placeline(note)) {
            ++loglost;
            return;
        }
        clearvalues(loglost, loglostsaid);
    }
    if (placeline(line)) return;
    ++loglost;
    if (!loglostsaid) {
        loglostsaid = true;
        // Shown, not logged: the log is what failed.
        conshow(color_red + "Could not write the log file (" + logpath(logname) +
                "): lines are lost until a log file takes them again, and then counted there");
    }
}

// The counts of the last line's exact repeats and of the run's lines left
// out, written before the next line (or the file's end), so that a line
// sent again and again, or a stream of lines that differ only in a number,
// costs a line or two in the file.
void endrepeats() {
    if (logrepeats > 0)
        emitline(logrepeats == 1 ? std::string("(last line repeated once more)")
                                 : "(last line repeated " + itos(logrepeats) + " more times)");
    logrepeats = 0;
}
void endpending() {
    endrepeats();
    if (logskipped > 0)
        emitline(logskipped == 1 ? std::string("(1 more line like the last one)")
                                 : countnote(logskipped, " more lines like the last one)"));
    logskipped = 0;
}

// A new log name starts a new chain: its files are the ones it may delete.
void newchain() {
    clearvalues(loglast, loghaslast, logrepeats, logcredit, logcreditms, logskipped);
    clearvalues(logbytes, logfresh, logchain);
    logbase = logname;
    logsuffix = 1;
}

// "host" or "host:port" as an address and a port; the address is 0 when the
// host does not resolve.
void parseaddress(const std::string& address, uint32_t& ip, int& port) {
    int colon = instr(address, ":");
    if (colon == 0) {
        ip = sock::lookup(address);
        port = logaddressport;
    } else {
        ip = sock::lookup(left(address, colon - 1));
        port = toint(mid(address, colon + 1));
    }
}

std::string addresstext(uint32_t ip, int port) {
    return sock::iptext(ip) + ":" + itos(port);
}

} // namespace

std::string nocolor(std::string_view text) {
    if (!text.empty() && text[0] == colorchar) return mid(text, 11);
    return std::string(text);
}

void conshow(const std::string& text) {
    addlines(text);
}

int conmsg(const std::string& text) {
    return print(text, false);
}
void conmsg2(const std::string& text) {
    print(text, false);
}
int conmsgnet(const std::string& text) {
    return print(text, true);
}

bool texthook(const std::string& hook, const std::string& text, int& decision) {
    return links.texthook && links.texthook(hook, text, decision);
}

void writelog(const std::string& text, int stamp) {
    // A script may keep the line out of the file. Lines that the "log" hook
    // itself prints are written without asking it again.
    if (!inloghook) {
        int decision = 0;
        inloghook = true;
        bool ran = texthook("log", text, decision);
        inloghook = false;
        if (ran && decision == 1) return;
    }

    // The folder, made when missing. When it cannot be made, logging turns
    // itself off before it says so, so that the message is not logged again.
    const std::string folder = logfolder();
    if (files::filetype(folder) != files::isfolder) {
        files::createfolder(folder, true);
        if (files::filetype(folder) != files::isfolder) {
            cfg::debuglog = 0;
            conmsg(color_red + "ERROR: Failed to create/access log-folder (" + sysfolder +
                   "\\logs)! Logging disabled!");
            // That line says all: no line is counted as lost in a log that is off.
            return;
        }
    }

    // The file's name is chosen once per run; while logsplit is on, a new day
    // of the month starts a new file.
    if (logname.empty()) {
        logname = newlogname();
        newchain();
    } else if (cfg::logsplit == 1 && left(sys::currentdate(), 2) != left(logname, 2)) {
        endpending();
        logname = newlogname();
        logfile.reset();
        newchain();
    }

    // The same line again is counted. A line of the current run's shape
    // waits for the run's credit; one of another shape starts a new run.
    if (loghaslast && logskipped == 0 && text == loglast) {
        ++logrepeats;
        return;
    }
    if (loghaslast && sameshape(text, loglast)) {
        const int64_t elapsed = std::max<int32_t>(clocksub(clockms, logcreditms), 0);
        logcredit = std::min<int64_t>(logcredit + elapsed, int64_t{logrunburst} * 1000);
        logcreditms = clockms;
        if (logcredit < 1000) {
            // The repeats belong before the lines left out.
            endrepeats();
            ++logskipped;
            return;
        }
    } else {
        logcredit = int64_t{logrunburst} * 1000;
        logcreditms = clockms;
    }
    logcredit -= 1000;
    endpending();

    // The line itself. An append writer writes each line through at once, so
    // a program that ends abruptly still leaves its last lines in the file.
    if (cfg::logstamp != 0 || stamp != 0) {
        // Named: a literal + a temporary string draws a false warning from GCC 12 (GCC bug 105329).
        const std::string now = sys::currenttime();
        emitline("[" + now + "] " + text);
    } else {
        emitline(text);
    }
    loglast = text;
    loghaslast = true;
}

void closelog() {
    endpending();
    logfile.reset();
    // The next line opens the file again and appends: it is a new line
    // there, whatever came last.
    clearvalues(loglast, loghaslast);
}

void test_setlogcap(int64_t bytes) {
    logcap = bytes > 0 ? bytes : logmaxbytes;
}

void rconecho(const std::string& text) {
    std::string msg;
    msg += static_cast<char>(240);
    msg += static_cast<char>(0); // from the server
    msg += static_cast<char>(3); // remote-control output
    putlongtext(msg, text);
    if (links.sendmessage)
        links.sendmessage(rconechoip, static_cast<uint16_t>(rconechoport & 0xFFFF), msg, rconechomode == 1 ? 1 : 0);
}

int Tconlog::add(const std::string& address) {
    std::string a = address;
    // A remote-control user may name his own address.
    if (rconechomode > 0) a = replace(a, "%packetip%", sock::iptext(rconechoip));
    uint32_t ip = 0;
    int port = 0;
    parseaddress(a, ip, port);
    for (const Tconlog& c : conloglist) {
        if (c.ip == ip && c.port == port) {
            conmsg("logaddress_add: " + addresstext(ip, port) + " already added!");
            return 0;
        }
    }
    if (ip != 0) {
        conloglist.push_back(Tconlog{ip, port});
        conmsg("logaddress_add: added " + addresstext(ip, port));
    } else {
        conmsg("logaddress_add: failed to add " + addresstext(ip, port) + " (invalid address!)");
    }
    return 0;
}

int Tconlog::remove(const std::string& address) {
    uint32_t ip = 0;
    int port = 0;
    parseaddress(address, ip, port);
    for (auto it = conloglist.begin(); it != conloglist.end(); ++it) {
        if (it->ip == ip && it->port == port) {
            conloglist.erase(it);
            conmsg("logaddress_remove: " + addresstext(ip, port) + " removed!");
            return 0;
        }
    }
    conmsg("logaddress_remove: failed to remove " + addresstext(ip, port) + " (not added!)");
    return 0;
}

int Tconlog::removeall() {
    conloglist.clear();
    conmsg("logaddress_removeall: all addresses removed!");
    return 0;
}

int Tconlog::forward(const std::string& text) {
    std::string msg;
    msg += static_cast<char>(243);
    putlongtext(msg, text);
    if (!links.sendmessage) return 0;
    forwarding = true;
    // A copy: nothing that sending prints may change the list under the walk.
    const std::vector<Tconlog> targets = conloglist;
    for (const Tconlog& c : targets) links.sendmessage(c.ip, static_cast<uint16_t>(c.port & 0xFFFF), msg, 0);
    forwarding = false;
    return 0;
}

void resetconlog() {
    // The log file closes with its writer.
    clearvalues(conlines, conscrolldown, conmute, rconechomode, rconechoip, rconechoport, logname, conloglist);
    clearvalues(logfile, inloghook, forwarding, loglost, loglostsaid, logbase);
    newchain();
    logcap = logmaxbytes;
}
const resetat registeredconlog(resetstage::console, resetconlog);

} // namespace fw
