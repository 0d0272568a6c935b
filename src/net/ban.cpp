#include "net/ban.h"

#include "base/color.h"
#include "base/reset.h"
#include "base/state.h"
#include "base/text.h"
#include "core/command.h"
#include "core/conlog.h"
#include "core/settings.h"
#include "game/player.h"
#include "net/hudlinks.h"
#include "net/network.h"
#include "platform/files.h"
#include "platform/sys.h"

#include <algorithm>
#include <vector>

namespace fw {

reclist<Tban> banlist;
Tban lastban;
int64_t bansfiletime;

namespace {

constexpr int maxbanminutes = 1440;
// The longest name and reason a ban keeps, and the longest line the reader
// takes: every line the writer makes fits well within it.
constexpr int maxbantext = 1000;
constexpr size_t maxbanline = 4 * maxbantext;
// A bans.lst larger than this is not read at all.
constexpr size_t maxbansfile = 16u << 20;

// A whole text of an optional sign and decimal digits, read in 64 bits;
// beyond 18 digits the value stays at the largest magnitude, which every
// caller refuses or cuts anyway. False for anything else.
bool readnumber(std::string_view s, int64_t& value) {
    size_t i = 0;
    bool negative = false;
    if (i < s.size() && (s[i] == '-' || s[i] == '+')) negative = s[i++] == '-';
    if (i == s.size()) return false;
    uint64_t v = 0;
    for (; i < s.size(); ++i) {
        if (s[i] < '0' || s[i] > '9') return false;
        if (v < 100000000000000000ull) v = v * 10 + static_cast<uint64_t>(s[i] - '0');
        else v = 999999999999999999ull;
    }
    value = negative ? -static_cast<int64_t>(v) : static_cast<int64_t>(v);
    return true;
}

// An address given as an integer (the signed form of the 32 bits too), as
// dotted text; empty when the text is no such number.
std::string integeraddress(const std::string& text) {
    int64_t n = 0;
    if (!readnumber(trim(text), n) || n < INT32_MIN || n > UINT32_MAX) return {};
    return TNetwork::StringIP(static_cast<uint32_t>(n));
}

bool iscontrol(unsigned char c) {
    return c < 32 || c == 127;
}

// Characters that cannot stand inside a quoted word of a file line.
bool hasunwritable(const std::string& s) {
    for (unsigned char c : s)
        if (c == '"' || iscontrol(c)) return true;
    return false;
}

// A reason that reads back whole: double quotes become single ones, control
// characters blanks.
std::string cleanreason(const std::string& reason) {
    std::string r = left(reason, maxbantext);
    for (char& c : r) {
        if (c == '"') c = '\'';
        else if (iscontrol(static_cast<unsigned char>(c))) c = ' ';
    }
    return r;
}

// Four parts, each "*" or a decimal number 0..255 of at most three digits.
bool wellformedaddress(const std::string& data) {
    std::vector<std::string> parts = split(data, ".");
    if (parts.size() != 4) return false;
    for (const std::string& p : parts) {
        if (p == "*") continue;
        int64_t n = 0;
        if (p.empty() || p.size() > 3 || p[0] == '-' || p[0] == '+' || !readnumber(p, n) || n > 255) return false;
    }
    return true;
}

// The address, name or user id of a player by ban kind; false when the
// player has none.
bool fromplayer(int typ, const Tpl& p, std::string& data) {
    if (typ == ban_address) {
        if (p.ip == 0) return false;
        data = TNetwork::StringIP(p.ip);
    } else if (typ == ban_name) {
        data = p.name;
    } else {
        const int vorx = confirmedvorxid(p);
        if (vorx <= 0) return false;
        data = itos(vorx);
    }
    return true;
}

int normalduration(int duration) {
    if (duration < 0) return std::clamp(cfg::mp_tempbantime, 1, maxbanminutes);
    return std::min(duration, maxbanminutes);
}

// Adds a ban after the checks; with `resolve`, `data` may first name a
// player, as typed at the console. Lines of the file are taken as they
// stand: a written name ban of "5" must not read back as player 5's name.
int addban(int typ, const std::string& given, int duration, const std::string& reason, bool resolve) {
    if (typ < 0 || typ >= bantypecount) return 0;
    std::string data = given;
    bool resolved = false;
    if (resolve && left(data, 1) == ",") {
        std::string rest = mid(data, 2);
        int64_t id = 0;
        Tpl* p = readnumber(trim(rest), id) && id >= 1 && id <= 32 ? Tpl::get(static_cast<int>(id)) : nullptr;
        if (p) {
            if (!fromplayer(typ, *p, data)) return 0;
            resolved = true;
        } else {
            data = rest;
        }
    }
    if (!resolved && typ == ban_address && instr(data, ".") == 0) {
        int64_t n = 0;
        if (readnumber(trim(data), n) && (n < 1 || n > 32)) {
            std::string dotted = integeraddress(data);
            if (!dotted.empty() && dotted != "0.0.0.0") {
                data = dotted;
                resolved = true;
            }
        }
    }
    if (!resolved && typ == ban_address && split(data, ".").size() == 4) resolved = true;
    if (resolve && !resolved) {
        const Tpl* named = nullptr;
        playerlist.each([&](Tpl& p) {
            if (p.name == data) named = &p;
        });
        int64_t id = 0;
        if (!named && readnumber(trim(data), id) && id >= 1 && id <= 32) named = Tpl::get(static_cast<int>(id));
        if (named && !fromplayer(typ, *named, data)) return 0;
    }

    data = trim(data);
    duration = normalduration(duration);
    if (typ == ban_address) {
        if (data.empty() || data == "0") {
            conmsg(color_red + "ERROR: Can't ban empty IP");
            return 0;
        }
        if (data == "0.0.0.0") {
            conmsg(color_red + "ERROR: Can't ban IP 0.0.0.0");
            return 0;
        }
        if (!wellformedaddress(data)) {
            conmsg(color_red + "ERROR: Can't ban malformed IP. Valid format: X.X.X.X");
            return 0;
        }
    } else if (typ == ban_name) {
        data = left(data, maxbantext);
        if (data.empty()) {
            conmsg(color_red + "ERROR: Can't ban empty name");
            return 0;
        }
        if (instr(data, ",") > 0) {
            conmsg(color_red + "ERROR: Can't ban name with comma");
            return 0;
        }
        // Such a name cannot be written so that it reads back as itself.
        if (duration == 0 && hasunwritable(data)) {
            conmsg(color_red + "ERROR: Can't ban name with quotes or control characters permanently");
            return 0;
        }
    } else {
        int64_t id = 0;
        if (!readnumber(data, id)) id = 0;
        if (id < 1 || id > INT32_MAX) {
            conmsg(color_red + "ERROR: Can't ban V.O.R.X. ID " + itos(id));
            return 0;
        }
        data = itos(id);
    }

    bool exists = false;
    banlist.each([&](Tban& b) {
        exists = b.typ == typ && b.data == data && b.temp == duration;
        return !exists;
    });
    if (exists) return 0;
    auto ban = std::make_shared<Tban>();
    ban->typ = typ;
    ban->data = data;
    ban->temp = duration == 0 ? 0 : 1;
    ban->bantime = duration * 60;
    ban->reason = cleanreason(reason);
    banlist.add(std::move(ban));
    return 1;
}

bool addressmatches(const std::string& data, const std::string& ip) {
    if (data == ip) return true;
    std::vector<std::string> want = split(data, "."), have = split(ip, ".");
    if (want.size() != 4 || have.size() != 4) return false;
    for (size_t i = 0; i < 4; ++i)
        if (want[i] != "*" && want[i] != have[i]) return false;
    return true;
}

// The first four words of a line, split as the console splits a command
// line. The parser's state is put back, since a file may be read while a
// command line runs (a server started from the console).
std::vector<std::string> words(const std::string& line) {
    std::string savedline = parseline, savedtoken = parsetoken;
    int savedlength = parselength, savedpos = parsepos;
    parseline = line;
    parselength = static_cast<int>(line.size());
    parsepos = 0;
    std::vector<std::string> w;
    for (int i = 0; i < 4; ++i) w.push_back(nextparam());
    parseline = savedline;
    parsetoken = savedtoken;
    parselength = savedlength;
    parsepos = savedpos;
    return w;
}

void changed() {
    Tban::saveall();
    if (hudlinks.banlist) hudlinks.banlist();
}

} // namespace

std::string bansfile() {
    return sysfolder + "\\bans.lst";
}

int Tban::add(int typ, const std::string& data, int duration, const std::string& reason) {
    return addban(typ, data, duration, reason, true);
}

int Tban::tempban(uint32_t ip, int userid) {
    int added = 0;
    if (ip != 0) added += addban(ban_address, TNetwork::StringIP(ip), 1, "", false);
    if (userid != 0) added += addban(ban_userid, itos(userid), 1, "", false);
    return added;
}

int Tban::banned(const std::string& ip, const std::string& name, int userid) {
    std::string address = ip;
    if (instr(address, ".") == 0) {
        std::string dotted = integeraddress(address);
        if (!dotted.empty()) address = dotted;
    }
    const bool byaddress = address.size() >= 7 && address != "0.0.0.0";
    const std::string who = trim(name);
    int found = 0;
    banlist.each([&](Tban& b) {
        bool match = false;
        if (b.typ == ban_address) {
            match = byaddress && addressmatches(b.data, address);
        } else if (b.typ == ban_name) {
            match = who == b.data;
        } else if (b.typ == ban_userid) {
            int64_t id = 0;
            match = userid > 0 && readnumber(b.data, id) && id == userid;
        }
        if (match) {
            lastban = b;
            found = 1;
        }
        return !match;
    });
    return found;
}

int Tban::unban(const std::string& text) {
    int removed = 0;
    banlist.each([&](Tban& b) {
        if (b.data != text) return;
        banlist.free(&b);
        ++removed;
        conmsg("ban removed!");
    });
    changed();
    return removed;
}

int Tban::freeid(int index) {
    int i = 0, removed = 0;
    banlist.each([&](Tban& b) {
        if (i++ != index) return true;
        removed = banlist.free(&b) ? 1 : 0;
        return false;
    });
    if (removed) changed();
    return removed;
}

int Tban::freeall() {
    banlist.freeall();
    changed();
    return 1;
}

std::string banstext() {
    std::string text;
    auto line = [&](const std::string& l) { text += l + "\r\n"; };
    line("// Ferrowind Ban List");
    line("// automatically generated " + sys::currentdate() + " " + sys::currenttime());
    struct Section {
        const char* title;
        const char* word;
        bool quoted;
    } sections[] = {{"// IP Bans", "banip", false},
                    {"// Name Bans", "banname", true},
                    {"// V.O.R.X. ID Bans", "banvorx", false}};
    for (int typ = ban_address; typ < bantypecount; ++typ) {
        const Section& s = sections[typ];
        line("");
        line(s.title);
        banlist.each([&](Tban& b) {
            if (b.typ != typ || b.temp != 0) return;
            std::string l = std::string(s.word) + "\t\t" + (s.quoted ? "\"" + b.data + "\"" : b.data);
            std::string reason = cleanreason(b.reason);
            if (!reason.empty()) l += " 0 \"" + reason + "\"";
            line(l);
        });
    }
    return text;
}

int Tban::saveall() {
    const std::string path = bansfile();
    if (!files::writefile(path, banstext())) {
        conmsg(color_red + "ERROR: Failed to save bans in '" + sysfolder + "\\bans.lst'");
        return 0;
    }
    bansfiletime = files::filetime(path);
    return 1;
}

void readbans(const std::string& bytes) {
    size_t pos = 0;
    while (pos < bytes.size()) {
        std::string line = files::nextline(bytes, pos);
        if (line.empty() || left(line, 2) == "//" || line.size() > maxbanline) continue;
        // A line cut off inside a quoted word would name a shorter name or
        // reason than was written.
        size_t quotes = 0;
        for (char c : line) quotes += c == '"';
        if (quotes % 2 != 0) continue;
        std::vector<std::string> w = words(line);
        std::string word = lower(w[0]);
        const int typ = word == "banip"     ? ban_address
                        : word == "banname" ? ban_name
                        : word == "banvorx" ? ban_userid
                                            : -1;
        if (typ < 0) continue;
        int64_t minutes = 0;
        if (!readnumber(w[2], minutes)) minutes = 0;
        int duration = minutes < 0 ? -1 : static_cast<int>(std::min<int64_t>(minutes, maxbanminutes));
        addban(typ, w[1], duration, w[3], false);
    }
}

int Tban::loadall() {
    const std::string path = bansfile();
    std::string bytes;
    if (!files::readfile(path, bytes, maxbansfile)) {
        if (files::filesize(path) > static_cast<int64_t>(maxbansfile)) {
            conmsg(color_red + "ERROR: '" + sysfolder + "\\bans.lst' is larger than 16 MB and was not read");
            bansfiletime = files::filetime(path);
        }
        return 0;
    }
    readbans(bytes);
    bansfiletime = files::filetime(path);
    return 1;
}

int Tban::updatetemp() {
    static const char* const kinds[] = {"IP: ", "Name: ", "V.O.R.X.: #"};
    banlist.each([&](Tban& b) {
        if (b.temp == 0) return;
        b.bantime -= 3;
        if (b.bantime > 0) return;
        std::string line = "a temporary ban has been removed (" + std::string(kinds[std::clamp(b.typ, 0, 2)]) + b.data + ")";
        banlist.free(&b);
        conmsg(line);
    });
    return 1;
}

int Tban::reload() {
    int64_t t = files::filetime(bansfile());
    if (t < 0 || t <= bansfiletime) return 0;
    loadall();
    conmsg("'" + sysfolder + "\\bans.lst' has been modified outside FWND. Reloading bans.");
    return 1;
}

void resetbans() {
    clearvalues(banlist, bansfiletime);
    // Not through clearvalue: Tban's static freeall would lift every ban
    // and save the empty list.
    lastban = Tban{};
}
const resetat registeredbans(resetstage::console, resetbans);

} // namespace fw
