// The option records, their list views and the lines they write. The
// records are the rows of settingslist.h that have one.
#include "core/options.h"

#include "base/reset.h"
#include "base/color.h"
#include "core/command.h"
#include "core/conlog.h"
#include "base/state.h"
#include "core/settingsfiles.h"
#include "core/settingsrow.h"
#include "core/settingstable.h"
#include "base/text.h"
#include "platform/files.h"

namespace fw {

std::vector<Tmo> optionslist;
std::vector<Tmo> serveroptionslist;
Tmoview moreview;
Tmoview svmoreview;

namespace {


char kind(const Tmo& r) {
    return r.values.empty() ? '\0' : r.values[0];
}
bool isheading(const Tmo& r) {
    return left(r.cmd, 1) == ":";
}
std::string prefix(const Tmo& r) {
    return r.cmd + morecolumn;
}

// The value as the list and the input show it: decimals cut to two places.
std::string shown(const Tmo& r) {
    return kind(r) == 'f' ? floattext(floatdec(r.cv, 2)) : r.cv;
}

// Whole numbers typed into an edit field: leading blanks, an optional sign
// and decimal digits up to the first other character ("12abc" is 12, "7.9"
// is 7, a text without digits 0). Wraps at 32 bits like every integer here.
int32_t decint(const std::string& text) {
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    uint32_t v = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9')
        v = v * 10u + static_cast<uint32_t>(text[i++] - '0');
    if (negative) v = 0u - v;
    return static_cast<int32_t>(v);
}

void updatelist(std::vector<Tmo>& list, Tmoview& view) {
    const Tmo* selected = nullptr;
    if (view.lines.empty())
        for (Tmo& r : list) r.getcvalue();
    view.lines.clear();
    for (const Tmo& r : list) {
        if (isheading(r)) {
            view.lines.push_back(r.cmd);
            continue;
        }
        view.lines.push_back(prefix(r) + shown(r));
        if (left(view.sel, static_cast<int>(prefix(r).size())) == prefix(r)) selected = &r;
    }
    view.maxscr = static_cast<int>(view.lines.size());
    view.infovisible = view.inputvisible = view.combovisible = false;
    view.setvisible = view.defaultvisible = false;
    if (selected == nullptr) return;

    const Tmo& r = *selected;
    view.info = r.info;
    view.infovisible = true;
    view.setvisible = view.defaultvisible = true;
    switch (kind(r)) {
    case 'b':
        view.combo = {"0 - Off / False", "1 - On / True"};
        view.setid(decint(r.cv));
        view.combovisible = true;
        break;
    case 'i':
    case 's':
    case 'f':
        view.input = shown(r);
        view.inputvisible = true;
        break;
    case 'c':
        view.combo = split(mid(r.values, 3), ",");
        view.setid(decint(r.cv));
        view.combovisible = true;
        break;
    default:
        break;
    }
}

void setvalue(std::vector<Tmo>& list, Tmoview& view, int mode) {
    Tmo* found = nullptr;
    for (Tmo& r : list) {
        if (left(view.sel, static_cast<int>(prefix(r).size())) == prefix(r)) {
            found = &r;
            break;
        }
    }
    if (found == nullptr) return;
    Tmo& r = *found;
    if (mode == Tmo::set_default) {
        r.cv = r.def;
    } else if (mode == Tmo::set_edited) {
        switch (kind(r)) {
        case 'b':
        case 'c':
            r.cv = itos(view.selid());
            break;
        case 'i': {
            std::string bounds = mid(r.values, 3);
            std::string lo, hi;
            if (left(bounds, 1) == "-") {
                const std::vector<std::string> parts = split(mid(bounds, 2), "-");
                lo = "-" + parts[0];
                hi = parts.size() > 1 ? parts[1] : "";
            } else {
                const std::vector<std::string> parts = split(bounds, "-");
                lo = parts[0];
                hi = parts.size() > 1 ? parts[1] : "";
            }
            if (decint(view.input) < decint(lo))
                view.input = lo;
            else if (decint(view.input) > decint(hi))
                view.input = hi;
            r.cv = itos(decint(view.input));
            break;
        }
        case 'f': {
            const std::vector<std::string> parts = split(mid(r.values, 3), "-");
            const std::string lo = parts[0], hi = parts.size() > 1 ? parts[1] : "";
            if (todouble(view.input) < todouble(lo))
                view.input = lo;
            else if (todouble(view.input) > todouble(hi))
                view.input = hi;
            r.cv = floattext(view.input);
            break;
        }
        case 's':
            r.cv = trim(view.input);
            break;
        default:
            break;
        }
    }
    const std::string p = prefix(r);
    updatelist(list, view);
    for (const std::string& line : view.lines) {
        if (left(line, static_cast<int>(p.size())) == p) {
            view.sel = line;
            break;
        }
    }
}

// Whether a record's value differs from its default; decimals are compared
// at two places, so 0.300000012 equals "0.3".
bool differs(const Tmo& r) {
    if (kind(r) == 'f') return floattext(floatdec(r.cv, 2)) != floattext(floatdec(r.def, 2));
    return r.cv != r.def;
}

// Each record's line goes to `lines` when it differs from its default and to
// `defaults` when not. A value that cannot be written so that it reads back
// is left out (valueline reports it).
void recordlines(const std::vector<Tmo>& list, const std::string& file, std::vector<std::string>& lines,
                 std::vector<std::string>& defaults) {
    for (const Tmo& r : list) {
        if (isheading(r)) continue;
        std::string line;
        if (!valueline(r.cmd, r.cv, kind(r) == 's', file, line)) continue;
        (differs(r) ? lines : defaults).push_back(line);
    }
}

// A row's record in a "more" list, as settingslist.h gives it.
struct Optpart {
    const char* kind = nullptr; // "b", "i", "f", "s" or "c"; null: no record
    const char* info = "";
    const char* choices = "";
    const char* lo = nullptr;  // a range of its own, else the row's
    const char* hi = nullptr;
    const char* def = nullptr; // a default of its own, else the start value
};

// A row of settingslist.h as the lists read it: a heading (its category
// and title), or a setting (category -1) with its range and start value as
// the row spells them and its record.
struct Morerow {
    int cat;
    const char* cmd;
    const char* lo;
    const char* hi;
    const char* start;
    Optpart opt;
};

#define FW_NOOPT Optpart{}
#define FW_OPT(kind, info) Optpart{#kind, info}
#define FW_OPTRANGE(lo, hi, info) Optpart{"i", info, "", #lo, #hi}
#define FW_OPTDEFAULT(kind, def, info) Optpart{#kind, info, "", nullptr, nullptr, def}
#define FW_CHOICE(info, choices) Optpart{"c", info, choices}
#define FW_HEADING(cat, title) Morerow{cat, title, "", "", "", Optpart{}},
#define FW_SETTING(var, aliases, type, reader, lo, hi, start, flags, checker, options)                               \
    Morerow{-1, #var, #lo, #hi, starttext<type>(start, #start), options},
#define FW_PAIR(var, aliases, type, size, reader, lo, hi, start, flags, checker, channel, options)                   \
    Morerow{-1, #var, #lo, #hi, starttext<type>(start, #start), options},

// The rows in the order of settingslist.h, which is the order the lists
// show their records and the files hold them.
const Morerow morerows[] = {
#include "core/settingslist.h"
};

#undef FW_NOOPT
#undef FW_OPT
#undef FW_OPTRANGE
#undef FW_OPTDEFAULT
#undef FW_CHOICE

// A record's value spec: "b", "s", "i:LO-HI" or "f:LO-HI" (the row's range
// unless the record has its own) or "c:" and the choices.
std::string valuespec(const Morerow& r) {
    const std::string kind = r.opt.kind;
    if (kind == "c") return "c:" + std::string(r.opt.choices);
    if (kind != "i" && kind != "f") return kind;
    return kind + ":" + (r.opt.lo != nullptr ? r.opt.lo : r.lo) + "-" + (r.opt.hi != nullptr ? r.opt.hi : r.hi);
}

} // namespace

void Tmo::add(int cat, const std::string& cmd, const std::string& values, const std::string& def,
              const std::string& info) {
    Tmo r;
    r.cat = cat;
    r.cmd = cmd;
    r.values = values;
    r.def = def;
    r.info = info;
    (cat < 100 ? optionslist : serveroptionslist).push_back(r);
}

void Tmo::updatelist_options() {
    updatelist(optionslist, moreview);
}
void Tmo::updatelist_server() {
    updatelist(serveroptionslist, svmoreview);
}
void Tmo::setvalue_options(int mode) {
    setvalue(optionslist, moreview, mode);
}
void Tmo::setvalue_server(int mode) {
    setvalue(serveroptionslist, svmoreview, mode);
}

void Tmo::save_options() {
    const std::string file = sysfolder + "\\more.cfg";
    std::vector<std::string> lines, defaults;
    recordlines(optionslist, file, lines, defaults);
    files::LineWriter out;
    out.open(file);
    out.writeline("// Ferrowind More Options");
    out.writeline(generatedline());
    out.writeline("// (contains only options which use not the default value)");
    for (const std::string& line : lines) out.writeline(line);
    // The file is written whole or not at all; only then are the options at
    // their default applied, so a failed save changes nothing.
    if (!out.close()) {
        conmsg(color_red + "ERROR: failed to write '" + file + "'");
        return;
    }
    for (const std::string& line : defaults) parsecmd(line);
}

void Tmo::save_server(files::LineWriter* stream, std::vector<std::string>* defaults) {
    if (stream == nullptr) return;
    std::vector<std::string> lines, atdefault;
    recordlines(serveroptionslist, sysfolder + "\\server.cfg", lines, atdefault);
    for (const std::string& line : lines) stream->writeline(line);
    if (defaults != nullptr) {
        defaults->insert(defaults->end(), atdefault.begin(), atdefault.end());
    } else {
        for (const std::string& line : atdefault) parsecmd(line);
    }
}

void Tmo::getcvalue() {
    cv = settingvalue(cmd);
}

int Tmoview::selid() const {
    if (combotitle.empty()) return -1;
    for (size_t i = 0; i < combo.size(); ++i)
        if (combo[i] == combotitle) return static_cast<int>(i);
    return -1;
}

void Tmoview::setid(int i) {
    if (i >= 0 && i < static_cast<int>(combo.size())) combotitle = combo[static_cast<size_t>(i)];
}

void initoptions() {
    optionslist.clear();
    serveroptionslist.clear();
    // A setting's record belongs to the section of the heading before it.
    int cat = -1;
    for (const Morerow& r : morerows) {
        if (r.cat >= 0) {
            cat = r.cat;
            Tmo::add(cat, std::string(":") + r.cmd, "", "", "");
        } else if (r.opt.kind != nullptr) {
            Tmo::add(cat, r.cmd, valuespec(r), r.opt.def != nullptr ? r.opt.def : r.start, r.opt.info);
        }
    }
}

void resetoptions() {
    clearvalues(optionslist, serveroptionslist, moreview, svmoreview);
}
const resetat registeredoptions(resetstage::console, resetoptions);

} // namespace fw
