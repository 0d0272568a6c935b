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

// What keeps a flood of lines from filling the disk: the last line written
// to the file, how often it came again since (not written yet), the bytes
// the file holds, and whether it reached `logmaxbytes` and takes no more.
std::string loglast;
bool loghaslast;
int logrepeats;
int64_t logbytes;
bool logfull;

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

// Writes a line to the open file and counts its bytes.
void putline(const std::string& line) {
    logfile->writeline(line);
    logbytes += static_cast<int64_t>(line.size()) + 2;
}

// The count of the last line's repeats, written before the next different
// line (or the file's end), so that a line sent again and again costs one
// line in the file.
void endrepeats() {
    if (logrepeats > 0 && logfile && !logfull)
        putline(logrepeats == 1 ? std::string("(last line repeated once more)")
                                : "(last line repeated " + itos(logrepeats) + " more times)");
    logrepeats = 0;
}

// Forgets the file's line and size accounting: a new file starts.
void newfileaccount() {
    clearvalues(loglast, loghaslast, logrepeats, logbytes, logfull);
}

std::string newlogname() {
    return replace(replace(sys::currentdate() + "_" + sys::currenttime(), ":", "-"), " ", "-");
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
    const std::string folder = sysfolder + "\\logs";
    if (files::filetype(folder) != files::isfolder) {
        files::createfolder(folder, true);
        if (files::filetype(folder) != files::isfolder) {
            cfg::debuglog = 0;
            conmsg(color_red + "ERROR: Failed to create/access log-folder (" + sysfolder +
                   "\\logs)! Logging disabled!");
        }
    }

    // The file's name is chosen once per run; while logsplit is on, a new day
    // of the month starts a new file.
    if (logname.empty()) {
        logname = newlogname();
    } else if (cfg::logsplit == 1 && left(sys::currentdate(), 2) != left(logname, 2)) {
        endrepeats();
        logname = newlogname();
        logfile.reset();
        newfileaccount();
    }

    // A file that reached its cap takes nothing more (a new day's file
    // starts again while logsplit is on); the same line again is counted.
    if (logfull) return;
    if (loghaslast && text == loglast) {
        ++logrepeats;
        return;
    }

    // An existing file is appended to; a new one starts with its header.
    const std::string path = folder + "\\" + logname + ".txt";
    if (files::filetype(path) == files::isfile) {
        if (!logfile) {
            logfile = std::make_unique<files::LineWriter>();
            if (logfile->open(path, true))
                logbytes = std::max<int64_t>(files::filesize(path), 0);
            else
                logfile.reset();
        }
    } else {
        newfileaccount();
        logfile = std::make_unique<files::LineWriter>();
        if (logfile->open(path, true)) {
            putline("Ferrowind b 0.1.2.0 Logfile - " + sys::currentdate() + ", " + sys::currenttime());
            putline("");
        } else {
            logfile.reset();
        }
    }

    // The line itself. An append writer writes each line through at once, so
    // a program that ends abruptly still leaves its last lines in the file.
    if (!logfile) return;
    endrepeats();
    std::string line;
    if (cfg::logstamp != 0 || stamp != 0) {
        // Named: a literal + a temporary string draws a false warning from GCC 12 (GCC bug 105329).
        const std::string now = sys::currenttime();
        line = "[" + now + "] " + text;
    } else {
        line = text;
    }
    if (logbytes + static_cast<int64_t>(line.size()) + 2 > logmaxbytes) {
        // Said once, in the file and in the console; the console line is
        // not logged, since the file is full.
        logfull = true;
        const std::string note = "Log file is full (" + itos(logmaxbytes / (1024 * 1024)) +
                                 " MB): no more lines are written to it";
        logfile->writeline(note);
        conshow(color_red + note);
        return;
    }
    putline(line);
    loglast = text;
    loghaslast = true;
}

void closelog() {
    endrepeats();
    logfile.reset();
    // The next line opens the file again and appends: it is a new line
    // there, whatever came last.
    loghaslast = false;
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
    clearvalues(logfile, inloghook, forwarding);
    newfileaccount();
}
const resetat registeredconlog(resetstage::console, resetconlog);

} // namespace fw
