// The command interpreter: one operation, parsecmd, runs a command line.
//
// A line is a sequence of words separated by blanks, control characters and
// ";". A word that begins with a double quote runs to the next double quote
// (the character right after the opening quote always belongs to the word).
// Each command reads as many following words as it takes, through the
// parameter readers below, from the one parser state; the next word after
// them starts the next command. "//" at a command position ends the line.
//
// Every command name lives in one table (name -> handler, flags). Later parts
// of the program register their commands in it with regcmd; a registration
// replaces an earlier one of the same name.
//
// Lines know where they came from (console, file, key bind, remote control,
// script). Remote control and scripts are outside sources: they stay in force
// for every line run from inside such a line (a file it executes, an alias it
// names), and commands that take a file or folder name check those names
// with cmdpath. Command lines run further lines (exec, aliases, the "parse"
// hook's scripts); the nesting is bounded, and a line that goes past the
// bound stops the whole command run it belongs to.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace fw {

// ---- The parser state (shared by the interpreter and the readers) --------

extern std::string parseline;  // the command line being run
extern int parselength;        // its length
extern int parsepos;           // index of the next character to read (0-based)
extern std::string parsetoken; // the current command word, in lower case

// ---- Where a line came from ----------------------------------------------

enum class Cmdsrc { console, file, bind, rcon, script };
// The source of the line that is running (console when none is).
Cmdsrc cmdsource();
// True while the running line came from remote control or a script.
bool cmdfromoutside();

// ---- Running lines -------------------------------------------------------

// Runs a command line with the source of the line that runs it (console at
// the top). Always returns 0.
int parsecmd(const std::string& line);
// Runs a command line that came from `src`; an outside source of an
// enclosing line stays in force.
int parsecmd(const std::string& line, Cmdsrc src);
// Runs the lines of a file; 1 when it could be opened, 0 when not. A path that
// is not an existing file is looked for in the settings folder.
int execfile(const std::string& path);

// How deeply command lines may run further command lines.
constexpr int maxcmddepth = 32;

// While set, asked before each command that a line runs; when it gives true
// the whole command run stops, as at the nesting bound (silently: whoever
// set it says why). A script's `parse` sets it to charge the commands to the
// script's work budget, so an alias fan-out cannot outlast it.
extern bool (*commandmeter)();

// ---- Parameter readers ---------------------------------------------------

// The next word; empty when there is none.
std::string nextparam();
// The rest of the current command: from the next word up to ";" or a quote.
std::string restparam();
// The whole rest of the line from the next word, ";" and quotes included.
std::string restline();
// "1", "true", "on" -> 1; "0", "false", "off" -> 0; empty -> 1 when `current`
// is 0, else 0; anything else -> 0. Case does not count.
int parambool(const std::string& text, int current);
// The integer of the text's first 9 characters ("$" hex, "%" binary, decimal),
// clamped to min, then to max.
int paramint(const std::string& text, int min, int max);
// The decimal number of the text (not a number: 0), clamped to min, then max.
float paramfloat(const std::string& text, float min, float max);
// The text cut to its first `n` characters.
std::string cutstr(const std::string& text, int n);

// ---- Names from outside --------------------------------------------------

// For commands that take a file or folder name: the name as the command may
// use it. From the console, a key bind or a file any name goes. From remote
// control or a script the name must be relative and free of "..", drive
// letters and empty parts (paths::checkedjoin); else a red line says so and
// the result is false.
bool cmdpath(const std::string& name, std::string& out);
// For settings that name a file to be run (mp_luaserver): false, with a red
// line, when the running line came from remote control and the program was
// not started with -rconlua; as the command lua is refused there.
bool cmdrunsfileallowed(const std::string& command);

// ---- The command table ---------------------------------------------------

// A command's handler reads its own parameters from the running line. It
// gets the command word as typed (in lower case), for commands with several
// names that behave differently by name.
using Cmdfn = std::function<void(const std::string& word)>;

// Flags of a command.
constexpr int cmdf_setting = 1;   // a setting (its value is kept in a global of its name)
constexpr int cmdf_takespath = 4; // takes a file or folder name (checked with cmdpath)

struct Tcommand {
    std::string name;
    Cmdfn fn;
    int flags = 0;
    // The parameter names the console's completion list shows, ":" between
    // them ("key:command"); empty for a command without parameters.
    std::string params;
};

// Registers a command under each of its names ("a/b/c": one command, three
// names), replacing any earlier registration of those names.
void regcmd(const std::string& names, Cmdfn fn, int flags = 0);
// Names the parameters of a command ("a/b": each of its names). They belong
// to the name, so a later registration that replaces the handler keeps them,
// and a name registered only later gets them then.
void setcmdparams(const std::string& names, const std::string& params);
// The command of a name (lower case, exact), or null.
const Tcommand* findcmd(const std::string& name);
// Every registered name, in the order of first registration.
std::vector<std::string> cmdnames();

// Puts the parser state back and the table back to the built-in commands
// alone: later registrations, and the replacements they made, are gone.
void resetcommands();

} // namespace fw
