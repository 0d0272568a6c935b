// The command interpreter, its parameter readers and the command table.
//
// The parser state is one set for the whole program. Only an alias saves and
// restores it around its script; a file run by exec, or a script that runs
// lines, leaves its own state behind and the outer line goes on from there.
//
// Nesting: every parsecmd counts one level while it runs. A line that would
// run at level maxcmddepth + 1 prints one red line and sets the abort flag;
// every running line, file and alias then stops at its next command, until
// the outermost line has returned. Stopping the whole run (rather than only
// the line at the bound) matters: an alias "x" whose script is "x;x" would
// otherwise still make 2^32 calls below the bound.
#include "core/command.h"

#include "base/color.h"
#include "base/reset.h"
#include "base/state.h"
#include "base/text.h"
#include "core/binds.h"
#include "core/cmdline.h"
#include "core/commands.h"
#include "core/conlog.h"
#include "core/rcon.h"
#include "platform/files.h"
#include "platform/paths.h"

#include <unordered_map>

namespace fw {

std::string parseline;
int parselength;
int parsepos;
std::string parsetoken;
bool (*commandmeter)();

namespace {

const char* const commandreference = "www.ferrowind.invalid/commands";

Cmdsrc cursrc = Cmdsrc::console;
int cmddepth;
bool cmdabort;

bool outside(Cmdsrc s) {
    return s == Cmdsrc::rcon || s == Cmdsrc::script;
}

// Counts one level of nesting and keeps the source of the running line; the
// abort flag ends with the outermost line.
struct Level {
    Cmdsrc outer;
    explicit Level(Cmdsrc src) : outer(cursrc) {
        cursrc = outside(outer) ? outer : src;
        ++cmddepth;
    }
    ~Level() {
        cursrc = outer;
        if (--cmddepth == 0) cmdabort = false;
    }
    Level(const Level&) = delete;
    Level& operator=(const Level&) = delete;
};

bool isseparator(unsigned char c) {
    return c <= 32 || c == ';';
}
unsigned char at(int i) {
    return static_cast<unsigned char>(parseline[static_cast<size_t>(i)]);
}
// The characters from `start` up to `end` (exclusive), 0-based.
std::string span(int start, int end) {
    return mid(parseline, start + 1, end - start);
}

struct Table {
    std::vector<Tcommand> cmds;
    std::unordered_map<std::string, size_t> index;
    // Parameter names given before their command was registered.
    std::unordered_map<std::string, std::string> laterparams;
};

Table commandtable;
bool tablefilled;

Table& table() {
    if (!tablefilled) {
        // The built-in commands come first, so later registrations replace them.
        tablefilled = true;
        registerbuiltincommands();
    }
    return commandtable;
}

} // namespace

Cmdsrc cmdsource() {
    return cursrc;
}
bool cmdfromoutside() {
    return outside(cursrc);
}

int parsecmd(const std::string& line) {
    return parsecmd(line, cursrc);
}

int parsecmd(const std::string& line, Cmdsrc src) {
    if (cmdabort) return 0;
    if (cmddepth >= maxcmddepth) {
        cmdabort = true;
        conmsg(color_red + "ERROR: Commands nested too deeply (more than " + itos(maxcmddepth) +
               " levels)! Stopped at: " + cutstr(line, 100));
        return 0;
    }
    Level level(src);

    // In a hosted game the scripts see every line first: the "parse" hook may
    // drop it (2) or let unknown words pass (1). It runs before the line
    // becomes the parser's state, so lines that the hook runs itself cannot
    // disturb this one.
    int decision = 0;
    if (hosting == 1 && ingame()) {
        texthook("parse", line, decision);
        if (decision == 2 || cmdabort) return 0;
    }

    // From here on the commands' readers take their parameters from this line.
    parseline = line;
    parsepos = 0;
    parselength = static_cast<int>(line.size());

    // Each command word runs its command, which reads its own parameters,
    // until the line, a "//" comment or an abort ends it. An unknown word ends
    // the line with a hint, unless the hook let unknown words pass.
    for (;;) {
        if (cmdabort) break;
        if (commandmeter != nullptr && commandmeter()) {
            cmdabort = true;
            break;
        }
        if (parsepos >= 0 && parsepos + 1 < parselength && parseline[static_cast<size_t>(parsepos)] == '/' &&
            parseline[static_cast<size_t>(parsepos) + 1] == '/')
            break;
        if (parsepos > parselength) break;
        std::string word = nextparam();
        if (word.empty()) break;
        parsetoken = lower(word);
        if (const Tcommand* cmd = findcmd(parsetoken)) {
            // A copy: the handler may register commands or run lines that do.
            Cmdfn fn = cmd->fn;
            std::string token = parsetoken;
            fn(token);
            continue;
        }
        if (Talias::exec(parsetoken) != 0) continue;
        if (decision == 0) {
            conmsg(color_orange + "ERROR: Unknown command '" + parsetoken + "' (" + line + ")");
            conmsg(color_orange +
                   "Use quotation marks for parameters with blanks. e.g.: mp_unbuyable \"Tactical Shield\"");
            conmsg(color_orange + "Visit " + commandreference + " for a command reference");
            break;
        }
    }
    return 0;
}

int execfile(const std::string& path) {
    if (cmdabort) return 0;
    std::string p = path;
    if (files::filetype(p) != files::isfile) p = sysfolder + "/" + path;
    files::LineReader reader;
    if (!reader.open(p)) return 0;
    while (!reader.eof() && !cmdabort) {
        std::string line = reader.readline();
        if (!line.empty()) parsecmd(line, Cmdsrc::file);
    }
    reader.close();
    return 1;
}

std::string nextparam() {
    if (parsepos >= parselength) return "";
    int start = -1, end = -1;
    bool quoted = false;
    while (parsepos <= parselength - 1) {
        unsigned char c = at(parsepos);
        if (start < 0) {
            if (c == '"') {
                // The character after the quote belongs to the word unseen.
                start = parsepos + 1;
                quoted = true;
                parsepos += 2;
            } else if (!isseparator(c)) {
                start = parsepos;
                ++parsepos;
            } else {
                ++parsepos;
            }
        } else if (!quoted) {
            if (isseparator(c)) {
                end = parsepos; // the separator stays for the next reader
                break;
            }
            ++parsepos;
        } else {
            if (c == '"') {
                end = parsepos;
                ++parsepos;
                break;
            }
            ++parsepos;
        }
    }
    if (end < 0) end = parselength;
    if (start >= 0 && end > start) return span(start, end);
    return "";
}

std::string restparam() {
    if (parsepos >= parselength) return "";
    int start = -1, end = -1;
    while (parsepos <= parselength - 1) {
        unsigned char c = at(parsepos);
        if (start < 0) {
            if (!isseparator(c)) {
                start = c == '"' ? parsepos + 1 : parsepos;
                ++parsepos;
            } else if (c == ';') {
                ++parsepos; // an empty rest consumes the ";"
                return "";
            } else {
                ++parsepos;
            }
        } else {
            if (c == ';' || c == '"') {
                end = parsepos;
                ++parsepos;
                break;
            }
            ++parsepos;
        }
    }
    if (end < 0) end = parselength;
    if (start >= 0 && end > start) return span(start, end);
    return "";
}

std::string restline() {
    if (parsepos >= parselength) return "";
    int start = -1;
    while (parsepos <= parselength - 1) {
        unsigned char c = at(parsepos);
        if (!isseparator(c)) {
            start = c == '"' ? parsepos + 1 : parsepos;
            break;
        }
        ++parsepos;
        if (c == ';') return "";
    }
    parsepos = parselength;
    if (start >= 0 && parselength > start) return span(start, parselength);
    return "";
}

int parambool(const std::string& text, int current) {
    std::string t = lower(text);
    if (t == "1" || t == "true" || t == "on") return 1;
    if (t == "0" || t == "false" || t == "off") return 0;
    if (t.empty()) return current == 0 ? 1 : 0;
    return 0;
}

int paramint(const std::string& text, int min, int max) {
    int v = toint(left(text, 9));
    if (v < min) v = min;
    if (v > max) v = max;
    return v;
}

float paramfloat(const std::string& text, float min, float max) {
    float v = tofloat(text);
    if (!(v >= min)) v = min;
    if (!(v <= max)) v = max;
    return v;
}

std::string cutstr(const std::string& text, int n) {
    if (static_cast<int>(text.size()) > n) return left(text, n);
    return text;
}

bool cmdpath(const std::string& name, std::string& out) {
    if (!cmdfromoutside()) {
        out = name;
        return true;
    }
    if (paths::checkedjoin("", name, out)) return true;
    conmsg(color_red + "ERROR: '" + name +
           "' refused: remote control and scripts may only name relative paths without '..'");
    return false;
}

bool cmdrunsfileallowed(const std::string& command) {
    if (cursrc != Cmdsrc::rcon || rconlua == 1) return true;
    conmsg(color_red + "ERROR: " + command + " cannot be set via rcon");
    return false;
}

void regcmd(const std::string& names, Cmdfn fn, int flags) {
    Table& t = table();
    for (const std::string& raw : split(names, "/")) {
        std::string name = lower(raw);
        if (name.empty()) continue;
        auto it = t.index.find(name);
        if (it != t.index.end()) {
            t.cmds[it->second].fn = fn;
            t.cmds[it->second].flags = flags;
        } else {
            t.index.emplace(name, t.cmds.size());
            auto later = t.laterparams.find(name);
            t.cmds.push_back(Tcommand{name, fn, flags, later != t.laterparams.end() ? later->second : ""});
        }
    }
}

void setcmdparams(const std::string& names, const std::string& params) {
    Table& t = table();
    for (const std::string& raw : split(names, "/")) {
        auto it = t.index.find(lower(raw));
        if (it != t.index.end())
            t.cmds[it->second].params = params;
        else
            t.laterparams[lower(raw)] = params;
    }
}

const Tcommand* findcmd(const std::string& name) {
    Table& t = table();
    auto it = t.index.find(name);
    return it == t.index.end() ? nullptr : &t.cmds[it->second];
}

std::vector<std::string> cmdnames() {
    std::vector<std::string> names;
    for (const Tcommand& c : table().cmds) names.push_back(c.name);
    return names;
}

void resetcommands() {
    clearvalues(parseline, parselength, parsepos, parsetoken, cmddepth, cmdabort, commandmeter);
    cursrc = Cmdsrc::console;
    // The next use fills the table with the built-in commands again, so that
    // whatever was registered over them or beside them is gone.
    clearvalues(commandtable, tablefilled);
}
const resetat registeredcommands(resetstage::console, resetcommands);

} // namespace fw
