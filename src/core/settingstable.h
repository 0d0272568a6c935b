// The one table of settings: every setting's command names, its global, how
// its parameter is read and clamped, its start value, its notice channel and
// what it does beyond storing. The console's commands, `settingvalue`, the
// settings files and the tests all read this table.
//
// Running a setting's command reads the parameter with the row's reader (the
// readers of command.h) and clamps or cuts it. The row's check then sees the
// value as it would be stored: it may change it or drop it (a setting that
// the command line locked, a file name refused from outside, a language file
// that does not exist), and a dropped value changes nothing. The value is
// stored in the global (element 0 of a pair). A pair on a host also puts the
// value in force: at once without a notice channel; with one only when the
// value in force differs, and then announced through that channel, so that
// an unchanged value sends nothing. The row's effect runs last, with the old
// values, so that it can act on what changed (lighting, the online login, the
// filter button, ...).
#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace fw {

// How a setting reads its parameter.
enum class Rd : uint8_t {
    integer, // one word: paramint(lo, hi)
    toggle,  // one word: parambool with the current value (empty switches over)
    boolean, // one word: parambool(-1) (empty gives 0)
    decimal, // one word: paramfloat(flo, fhi)
    lowbyte, // one word read as an integer, no clamping; the low 8 bits remain
    rest,    // restparam, cut to `hi` characters when hi > 0
    word,    // nextparam, cut to `hi` characters when hi > 0
};

// Where a setting's value lives: nothing, or a global of one of five widths.
using Sref = std::variant<std::monostate, uint8_t*, uint16_t*, int*, float*, std::string*>;

// A value on its way into a setting: `i` for the integer widths, `f` for
// decimals, `s` for texts.
struct Sval {
    int64_t i = 0;
    float f = 0;
    std::string s;
};

struct Tsetting;
// A row's check: may change the value; false drops it.
using Scheck = bool (*)(const Tsetting& s, Sval& v);
// A row's effect, run after storing: `old` is element 0 before the command,
// `oldinforce` element 1.
using Seffect = void (*)(const Tsetting& s, const Sval& old, const Sval& oldinforce);

// Flags of a row.
constexpr int sf_trim = 1;     // the text is trimmed after cutting
constexpr int sf_path = 2;     // a file or folder name: checked with cmdpath (empty names pass)
constexpr int sf_supply = 4;   // mp_supply_items: a list of item types, shown as their joined numbers
constexpr int sf_nogame = 8;   // read and ignored during a game
constexpr int sf_runfile = 16; // names a file that is run: refused over remote control (cmdrunsfileallowed)
constexpr int sf_map = 32;     // the map commands: a command of their own (they load maps and start servers)

struct Tsetting {
    std::string names; // "name/nick": the first name is the global's
    Rd read = Rd::integer;
    Sref ref;     // the global, or element 0 of a pair
    Sref inforce; // element 1 of a pair; monostate for a single setting
    int lo = 0, hi = 0;
    float flo = 0, fhi = 0;
    std::string start; // the value at program start, as text
    int channel = 0;   // notice channel of a pair (1 to 14), 0 none
    int flags = 0;
    Scheck check = nullptr;
    Seffect effect = nullptr;
    bool pair = false;

    // The first name.
    std::string name() const;
};

// Every setting in the order of the command list.
const std::vector<Tsetting>& settingtable();
// The row of a command name (any of its names; lower case, exact), or null.
const Tsetting* findsetting(const std::string& name);
// Attaches a check and an effect (each when not null) to the row of a name.
// The parts of the program above the settings attach what a setting does to
// them at start-up; the table itself knows only what the console can do.
void setsettingfx(const std::string& name, Scheck check, Seffect effect);

// The value of a reference as a Sval, and storing one (texts as they are,
// numbers converted to the width; callers have clamped them).
Sval getsval(const Sref& r);
void setsval(const Sref& r, const Sval& v);
// Element 0 as text: integers in decimal, decimals with nine significant
// digits (0.3 gives 0.300000012), texts as stored; mp_supply_items as its
// item type numbers joined by ",".
std::string settingtext(const Tsetting& s);

// The configured value, as text, of the settings the option lists and the
// scripts may ask for (the names settingvaluenames lists: every row's name
// without sf_hidden); "" for any other name.
// Names match exactly, case counting.
std::string settingvalue(const std::string& name);
const std::vector<std::string>& settingvaluenames();

// Puts element 0 of a setting to its start value, without side effects.
void applystart(const Tsetting& s);
// Every setting as at program start: element 0 at its start value, the
// values in force empty, the default elements set. No side effects.
void resetsettings();

// Registers every setting's command (and the map commands) in the console's
// command table; the table calls it once, after its built-in commands.
void registersettingcommands();

} // namespace fw
