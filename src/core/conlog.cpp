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

// The last line written (without its stamp) and how often it came again
// since.
std::string loglast;
bool loghaslast;
int64_t logrepeats;
// The scripts' bucket: what of it is spent, in thousandths of a line (0 is a
// full bucket), the frame clock when it was last refilled, the running
// Scriptlines, and the script lines left out since the last line written.
int64_t scriptspent;
int32_t scriptrefilled;
int scriptdepth;
int64_t scriptskipped;
// The open file's bytes, and whether it holds nothing but its header yet
// (such a file is never left for a fresh one: a line longer than a whole
// file is cut to fit instead) or takes nothing more (it is full and no fresh
// one could be made: every line waits for a fresh one).
int64_t logbytes;
bool logfresh;
bool logdone;
// The files this log name's chain created, oldest first: the only ones the
// chain deletes. `logbase` and `logsuffix` are the date-and-time name last
// chosen and the number last put behind it ("_2" ...), so that a further
// file of the same second gets a name of its own.
std::deque<std::string> logchain;
std::string logbase;
int logsuffix;
// Lines that could not be written since the last one that was, and whether
// the console was told.
int64_t loglost;
bool loglostsaid;
// The cap a file takes (logmaxbytes but in tests).
int64_t logcap = logmaxbytes;

// Of each kind of the remote peers' lines: whether one was printed, the
// clock then, and the lines of the kind left out since.
struct Peerstate {
    bool printed;
    int32_t at;
    int64_t skipped;
};
Peerstate peerstates[peerlinekinds];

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

std::string captext() {
    constexpr int64_t mb = 1024 * 1024;
    return logcap % mb == 0 ? itos(logcap / mb) + " MB" : itos(logcap) + " bytes";
}

// Writes a line to the open file, cut to what the cap leaves when it is
// longer (only a fresh file is given such a line), and counts the file's
// bytes; false when it did not reach the file.
bool putline(const std::string& line) {
    const int64_t room = logcap - logbytes - 2;
    const bool fits = static_cast<int64_t>(line.size()) <= room;
    const bool ok = logfile->writeline(fits ? line : left(line, static_cast<int>(std::max<int64_t>(room, 0))));
    // The file's own size: it holds what a torn write left and what another
    // program that appends to it wrote.
    const int64_t size = logfile->size();
    logbytes = size >= 0 ? size : logbytes + (ok ? static_cast<int64_t>(line.size()) + 2 : 0);
    return ok;
}

// Starts a file of `name` with its header, where nothing has that name yet.
files::Openresult createlogfile(const std::string& name) {
    auto file = std::make_unique<files::LineWriter>();
    const files::Openresult made = file->openappend(logpath(name), true);
    if (made != files::Openresult::opened) return made;
    logfile = std::move(file);
    logbytes = 0;
    putline("Ferrowind b 0.1.2.0 Logfile - " + sys::currentdate() + ", " + sys::currenttime());
    putline("");
    logfresh = true;
    logdone = false;
    if (std::find(logchain.begin(), logchain.end(), name) == logchain.end()) logchain.push_back(name);
    return files::Openresult::opened;
}

// Starts a fresh file of the chain named `base`, or `base` and the next
// number of its second where that name is taken; the chain's oldest file of
// its own goes when it then holds more than logmaxfiles. False (nothing
// changed) when no fresh file can be made.
bool startfresh(const std::string& base) {
    int suffix = base == logbase ? logsuffix + 1 : 1;
    for (int tries = 0; tries < 1000; ++tries, ++suffix) {
        const std::string name = suffix == 1 ? base : base + "_" + itos(suffix);
        const files::Openresult made = createlogfile(name);
        if (made == files::Openresult::taken) continue;
        if (made != files::Openresult::opened) return false;
        logname = name;
        logbase = base;
        logsuffix = suffix;
        while (logchain.size() > static_cast<size_t>(logmaxfiles)) {
            files::deletefile(logpath(logchain.front()));
            logchain.pop_front();
        }
        return true;
    }
    return false;
}

// Makes `logname`'s file the open one: a regular file of that name is
// appended to, a missing one (never made, or gone meanwhile) is created with
// its header, and a name that something else holds (a link, a folder) moves
// the log on to the next free name of its second. The open file is used as
// long as it is still the one of its name.
bool openlogfile() {
    if (logfile && logfile->stillat()) return true;
    logfile.reset();
    // Twice: another program may create the missing file in between, and it
    // is then appended to, as a later run of the same second does.
    for (int tries = 0; tries < 2; ++tries) {
        auto file = std::make_unique<files::LineWriter>();
        files::Openresult found = file->openappend(logpath(logname), false);
        if (found == files::Openresult::opened) {
            logfile = std::move(file);
            logbytes = std::max<int64_t>(logfile->size(), 0);
            logfresh = false;
            logdone = false;
            return true;
        }
        if (found == files::Openresult::missing) {
            found = createlogfile(logname);
            if (found == files::Openresult::opened) return true;
            if (found == files::Openresult::taken) continue;
        }
        if (found == files::Openresult::taken) return startfresh(logbase);
        return false;
    }
    return false;
}

// The full file is left for a fresh one of a new name, with a last line
// that says where the log goes on. False (nothing changed) when no fresh
// file can be made.
bool continuelog() {
    std::unique_ptr<files::LineWriter> full = std::move(logfile);
    if (!startfresh(newlogname())) {
        logfile = std::move(full);
        return false;
    }
    const std::string note = "Log file is full (" + captext() + "): the log goes on in " + logname + ".txt";
    full->writeline(note);
    // The console line is not logged: it is the full file's own news.
    conshow(color_red + note);
    return true;
}

// Makes the open file able to take `need` more bytes, in a fresh file when
// the open one would pass its cap (one with nothing but its header takes any
// line, cut to fit). When no fresh file can be made the full one takes
// nothing more, so that the lines lost meanwhile are counted once, in the
// fresh file that takes them again, and not in short notes that still fit.
bool logroom(int64_t need) {
    if (!openlogfile()) return false;
    if (!logdone && (logfresh || logbytes + need <= logcap)) return true;
    if (continuelog()) return true;
    logdone = true;
    return false;
}

// "(" + the count + the text. Appended to a named string: a literal + a
// temporary string draws a false warning from GCC 12 (GCC bug 105329).
std::string countnote(int64_t count, const char* text) {
    std::string note = "(";
    note += itos(count);
    note += text;
    return note;
}

// Writes a line of the log, preceded by the count of the lines that could
// not be written before it, in one file; a line that cannot be written is
// counted and the console told, once until a line is written again.
void emitline(const std::string& line) {
    std::string note;
    if (loglost > 0)
        note = loglost == 1 ? std::string("(1 line could not be written to the log)")
                            : countnote(loglost, " lines could not be written to the log)");
    const int64_t need =
        static_cast<int64_t>(line.size()) + 2 + (note.empty() ? 0 : static_cast<int64_t>(note.size()) + 2);
    bool written = logroom(need);
    if (written && !note.empty()) {
        written = putline(note);
        if (written) loglost = 0;
    }
    if (written) written = putline(line);
    if (written) {
        logfresh = false;
        loglostsaid = false;
        return;
    }
    ++loglost;
    if (!loglostsaid) {
        loglostsaid = true;
        // Shown, not logged: the log is what failed.
        conshow(color_red + "Could not write the log file (" + logpath(logname) +
                "): lines are lost until a log file takes them again, and then counted there");
    }
}

// The counts of the last line's exact repeats and of the script lines left
// out, written before the next line (or the file's end), so that a line sent
// again and again costs a line in the file.
void endpending() {
    if (logrepeats == 1) emitline("(last line repeated once more)");
    if (logrepeats > 1) {
        std::string note = "(last line repeated ";
        note += itos(logrepeats);
        note += " more times)";
        emitline(note);
    }
    logrepeats = 0;
    if (scriptskipped > 0)
        emitline(scriptskipped == 1 ? std::string("(1 script line was left out of the log)")
                                    : countnote(scriptskipped, " script lines were left out of the log)"));
    scriptskipped = 0;
}

// Whether the scripts' bucket pays for a line of this text now; it is
// refilled by the frame clock's milliseconds since the last time.
bool scriptpays(const std::string& text) {
    constexpr int64_t full = int64_t{scriptlogburst} * 1000;
    const int64_t elapsed = std::max<int32_t>(clocksub(clockms, scriptrefilled), 0);
    scriptrefilled = clockms;
    scriptspent = std::max<int64_t>(scriptspent - elapsed * scriptlograte, 0);
    const int64_t cost = std::min<int64_t>((1 + static_cast<int64_t>(text.size()) / scriptlogbytes) * 1000, full);
    if (scriptspent + cost > full) return false;
    scriptspent += cost;
    return true;
}

// A new log name starts a new chain: its files are the ones it may delete.
void newchain() {
    clearvalues(loglast, loghaslast, logrepeats, scriptskipped);
    clearvalues(logbytes, logfresh, logdone, logchain);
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

    // The same line again is counted; a script's line waits for its bucket.
    if (loghaslast && scriptskipped == 0 && text == loglast) {
        ++logrepeats;
        return;
    }
    if (scriptdepth > 0 && !scriptpays(text)) {
        ++scriptskipped;
        return;
    }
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

Scriptlines::Scriptlines() {
    ++scriptdepth;
}
Scriptlines::~Scriptlines() {
    --scriptdepth;
}

void peermsg(Peerline kind, const std::string& text) {
    Peerstate& p = peerstates[static_cast<size_t>(kind)];
    const int32_t now = sys::millisecs();
    // A clock that went back counts as time passed.
    const int32_t since = clocksub(now, p.at);
    if (p.printed && since >= 0 && since < peerlinems) {
        ++p.skipped;
        return;
    }
    if (p.skipped > 0) {
        const std::string colour = !text.empty() && text[0] == colorchar ? left(text, 10) : std::string();
        conmsg(colour + (p.skipped == 1 ? std::string("(1 more line like the next one was left out)")
                                        : countnote(p.skipped, " more lines like the next one were left out)")));
    }
    p = Peerstate{true, now, 0};
    conmsg(text);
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
    clearvalues(scriptspent, scriptrefilled, scriptdepth, peerstates);
    newchain();
    logcap = logmaxbytes;
}
const resetat registeredconlog(resetstage::console, resetconlog);

} // namespace fw
