// The settings table's rows and the generic command that every row runs.
//
// Rows are built once, on first use, from settingslist.h, with pointers to
// the globals of settings.h, svsettings.h and cmdline.h ("win"). A row's
// start text is the value the global is defined with; `resetsettings` writes
// it back, and a test checks that both agree for every row.
#include "core/settingstable.h"

#include "base/color.h"
#include "core/cmdline.h"
#include "core/command.h"
#include "core/settings.h"
#include "core/settingsrow.h"
#include "core/conlog.h"
#include "core/lang.h"
#include "core/links.h"
#include "core/svsettings.h"
#include "base/text.h"
#include "base/state.h"
#include "platform/audio.h"

#include <type_traits>
#include <unordered_map>

namespace fw {

namespace {

// A row of settingslist.h: the names, the reader with its range (a
// decimal's in `flo` and `fhi`), the start text, the flags and the check.
Tsetting row(const char* var, const char* aliases, Rd rd, Sref ref, double lo, double hi, const char* start,
             int flags, Scheck checkfn) {
    Tsetting s;
    s.names = var;
    if (*aliases != '\0') (s.names += '/') += aliases;
    s.read = rd;
    s.ref = ref;
    if (rd == Rd::decimal) {
        s.flo = static_cast<float>(lo);
        s.fhi = static_cast<float>(hi);
    } else {
        s.lo = static_cast<int>(lo);
        s.hi = static_cast<int>(hi);
    }
    s.start = start;
    s.flags = flags;
    s.check = checkfn;
    return s;
}
// A server setting that clients know: element 1 is the value in force.
template <class T, size_t N> Tsetting pr(Tsetting s, std::array<T, N>& a, int channel = 0) {
    s.ref = &a[0];
    s.inforce = &a[1];
    s.pair = true;
    s.channel = channel;
    return s;
}

// The checks that need nothing above the console: a setting that the command
// line locked, a language file that must exist, a sound driver that must be
// there. Checks and effects that reach further are attached by the program
// (app/settingseffects.cpp).
namespace check {

constexpr Scheck none = nullptr;

bool name(const Tsetting&, Sval& v) {
    if (v.s.empty()) v.s = langtexts[lang_player];
    return true;
}

bool language(const Tsetting&, Sval& v) {
    if (v.s == fw::cfg::language) return false;
    if (loadlanguage(v.s) == 0) {
        conmsg(color_red + "ERROR: language file '" + languagepath(v.s) + "' does not exist!");
        return false;
    }
    return true;
}

bool win(const Tsetting&, Sval&) {
    return cmdwinmode == -1;
}

bool sounddriver(const Tsetting&, Sval& v) {
    if (v.s == langtexts[lang_default]) return true;
    return v.s != fw::cfg::sounddriver && audio::hasdriver(v.s);
}

bool hostport(const Tsetting&, Sval&) {
    return cmdport.empty();
}

bool rcon(const Tsetting&, Sval&) {
    return cmdrcon.empty();
}

bool maxplayers(const Tsetting&, Sval&) {
    return cmdmaxplayers.empty();
}

// Settings that name what the program writes, set by a script or remote
// control, stay in their own folder and kind of file: otherwise a script
// could have the statistics page written over the program itself, a
// settings file or a map. The console, key binds and files may name any.
std::string outsidepath(const Sval& v) {
    std::string path = lower(replace(v.s, "\\", "/"));
    while (!path.empty() && path.back() == '/') path.pop_back();
    return path;
}

bool refused(const Tsetting& s, const Sval& v, const std::string& allowed) {
    conmsg(color_red + "ERROR: '" + v.s + "' refused: remote control and scripts may set " + s.name() + " only to " +
           allowed);
    return false;
}

bool withinfolder(const std::string& path, const std::string& folder) {
    return path == folder || path.rfind(folder + "/", 0) == 0;
}

bool screenfolder(const Tsetting& s, Sval& v) {
    if (!cmdfromoutside() || withinfolder(outsidepath(v), "screens")) return true;
    return refused(s, v, "'screens' or a folder in it");
}

bool statsfolder(const Tsetting& s, Sval& v) {
    if (!cmdfromoutside() || withinfolder(outsidepath(v), "sys/stats")) return true;
    return refused(s, v, "'sys\\stats' or a folder in it");
}

bool statsoutput(const Tsetting& s, Sval& v) {
    if (!cmdfromoutside()) return true;
    const std::string path = outsidepath(v);
    const bool page = right(path, 5) == ".html" || right(path, 4) == ".htm";
    if (page && !withinfolder(path, "sys") && !withinfolder(path, "maps")) return true;
    return refused(s, v, "an .html or .htm file outside 'sys' and 'maps'");
}

} // namespace check

// The globals the command line owns are of the type their rows say.
#define FW_CMDLINE(var, aliases, type, ...) static_assert(std::is_same_v<decltype(cfg::var), type>);
#include "core/settingslist.h"

std::vector<Tsetting> makesettings() {
    return {
#define FW_SETTING(var, aliases, type, reader, lo, hi, start, flags, checker, options)                               \
    row(#var, aliases, Rd::reader, &cfg::var, lo, hi, starttext<type>(start, #start), flags, check::checker),
#define FW_CMDLINE FW_SETTING
#define FW_PAIR(var, aliases, type, size, reader, lo, hi, start, flags, checker, channel, options)                   \
    pr(row(#var, aliases, Rd::reader, {}, lo, hi, starttext<type>(start, #start), flags, check::checker), cfg::var,   \
       channel),
#include "core/settingslist.h"
    };
}

// Whether settingvalue gives the row's value by this one of its names.
bool valuenamed(const Tsetting& s, const std::string& n) {
    if (s.flags & sf_hidden) return false;
    return (s.flags & sf_aliasvalue) || n == s.name();
}

struct Index {
    std::vector<Tsetting> rows = makesettings();
    std::unordered_map<std::string, size_t> byname;
    std::vector<std::string> valuenames; // the names settingvalue knows
    Index() {
        for (size_t i = 0; i < rows.size(); ++i)
            for (const std::string& n : split(rows[i].names, "/")) {
                byname.emplace(n, i);
                if (valuenamed(rows[i], n)) valuenames.push_back(n);
            }
    }
};

Index& settingindex() {
    static Index ix;
    return ix;
}

// The parameter, read and clamped or cut as the row says, before any check
// sees it.
Sval readparam(const Tsetting& s) {
    Sval v;
    switch (s.read) {
    case Rd::integer:
        v.i = paramint(nextparam(), s.lo, s.hi);
        break;
    case Rd::toggle:
        v.i = parambool(nextparam(), static_cast<int>(getsval(s.ref).i));
        break;
    case Rd::boolean:
        v.i = parambool(nextparam(), -1);
        break;
    case Rd::decimal:
        v.f = paramfloat(nextparam(), s.flo, s.fhi);
        break;
    case Rd::lowbyte:
        v.i = static_cast<int64_t>(static_cast<uint32_t>(toint(nextparam())) & 0xFFu);
        break;
    case Rd::rest:
    case Rd::word:
        v.s = s.read == Rd::rest ? restparam() : nextparam();
        if (s.hi > 0) v.s = cutstr(v.s, s.hi);
        if (s.flags & sf_trim) v.s = trim(v.s);
        break;
    }
    return v;
}

bool same(const Sref& a, const Sref& b) {
    const Sval x = getsval(a), y = getsval(b);
    return x.i == y.i && x.f == y.f && x.s == y.s;
}

void runsetting(const Tsetting& s) {
    Sval v = readparam(s);
    if ((s.flags & sf_nogame) && ingame()) return;
    if ((s.flags & sf_runfile) && !cmdrunsfileallowed(s.name())) return;
    if ((s.flags & sf_path) && !v.s.empty()) {
        std::string checked;
        if (!cmdpath(v.s, checked)) return;
    }
    if (s.check && !s.check(s, v)) return;

    const Sval old = getsval(s.ref);
    const Sval oldinforce = getsval(s.inforce);
    setsval(s.ref, v);
    if (s.pair && hosting == 1) {
        if (s.channel == 0) {
            setsval(s.inforce, getsval(s.ref));
        } else if (!same(s.ref, s.inforce)) {
            setsval(s.inforce, getsval(s.ref));
            if (links.serversettings) links.serversettings(s.channel);
        }
    }
    if (s.effect) s.effect(s, old, oldinforce);
}

} // namespace

std::string Tsetting::name() const {
    return cutat(names, "/");
}

const std::vector<Tsetting>& settingtable() {
    return settingindex().rows;
}

void setsettingfx(const std::string& n, Scheck check, Seffect effect) {
    Index& ix = settingindex();
    auto it = ix.byname.find(n);
    if (it == ix.byname.end()) return;
    Tsetting& s = ix.rows[it->second];
    if (check) s.check = check;
    if (effect) s.effect = effect;
}

const Tsetting* findsetting(const std::string& n) {
    const Index& ix = settingindex();
    auto it = ix.byname.find(n);
    return it == ix.byname.end() ? nullptr : &ix.rows[it->second];
}

Sval getsval(const Sref& r) {
    Sval v;
    if (auto p = std::get_if<uint8_t*>(&r)) v.i = **p;
    if (auto p = std::get_if<uint16_t*>(&r)) v.i = **p;
    if (auto p = std::get_if<int*>(&r)) v.i = **p;
    if (auto p = std::get_if<float*>(&r)) v.f = **p;
    if (auto p = std::get_if<std::string*>(&r)) v.s = **p;
    return v;
}

void setsval(const Sref& r, const Sval& v) {
    if (auto p = std::get_if<uint8_t*>(&r)) **p = static_cast<uint8_t>(v.i);
    if (auto p = std::get_if<uint16_t*>(&r)) **p = static_cast<uint16_t>(v.i);
    if (auto p = std::get_if<int*>(&r)) **p = static_cast<int>(v.i);
    if (auto p = std::get_if<float*>(&r)) **p = v.f;
    if (auto p = std::get_if<std::string*>(&r)) **p = v.s;
}

std::string settingtext(const Tsetting& s) {
    const Sval v = getsval(s.ref);
    if (std::holds_alternative<float*>(s.ref)) return ftos(v.f);
    if (std::holds_alternative<std::string*>(s.ref)) return (s.flags & sf_supply) ? arrayjoin(v.s) : v.s;
    return itos(v.i);
}

std::string settingvalue(const std::string& n) {
    const Tsetting* s = findsetting(n);
    return s != nullptr && valuenamed(*s, n) ? settingtext(*s) : std::string();
}

const std::vector<std::string>& settingvaluenames() {
    return settingindex().valuenames;
}

void applystart(const Tsetting& s) {
    Sval v;
    v.i = toint(s.start);
    v.f = tofloat(s.start);
    v.s = s.start;
    setsval(s.ref, v);
}

void resetsettings() {
    for (const Tsetting& s : settingtable()) {
        applystart(s);
        if (s.pair) setsval(s.inforce, Sval{});
    }
    cfg::mp_supply_items[2].clear();
    cfg::mp_buymenu[2].clear();
    cfg::mp_hud[2] = 0;
    initserversettings();
}

namespace {

// What the completion list shows for a setting's one parameter: the range of
// a number, or what kind of text it takes.
std::string settingparams(const Tsetting& s) {
    switch (s.read) {
    case Rd::integer:
        return itos(s.lo) + ".." + itos(s.hi);
    case Rd::toggle:
    case Rd::boolean:
        return "0/1";
    case Rd::lowbyte:
        return "0..255";
    case Rd::decimal:
        return "number";
    case Rd::rest:
    case Rd::word:
        break;
    }
    if (s.flags & sf_map) return "map";
    if (s.flags & sf_path) return "file";
    return "text";
}

} // namespace

void registersettingcommands() {
    for (const Tsetting& s : settingtable()) {
        const Tsetting* row = &s;
        const int flags = cmdf_setting | ((s.flags & (sf_path | sf_map)) ? cmdf_takespath : 0);
        regcmd(
            s.names, [row](const std::string&) { runsetting(*row); }, flags);
        setcmdparams(s.names, settingparams(s));
    }
}

} // namespace fw
