// Aliases and key binds.
//
// An alias is a named command line; the interpreter runs it for a word that
// is no command. A key bind ties a key to a command: every game frame
// Tbind::check compares the binds with the keys, and a bind either holds one
// of the ten held-action flags while its key is down (movement, attack, use,
// scoreboard) or runs its command once per key press. The held-action flags
// describe exactly one frame: Tbind::cleardowns sets them back to 0.
#pragma once

#include <functional>
#include <list>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace fw {

// Held-action flags, 1 while active. heldattack2 is 1 on the frame its key
// was pressed and 2 while it stays down; pressuse marks the frame the use key
// was pressed, helduse every frame it is down.
extern int heldattack, heldattack2, heldforward, heldback, heldleft, heldright, heldspeed, helduse, pressuse,
    heldshowscores;
// The direction of each axis whose key was pressed last: lastvertical 0
// forward, 1 back; lasthorizontal 0 left, 1 right. Kept across frames.
extern int lastvertical, lasthorizontal;

struct Talias {
    std::string name;
    std::string script;

    // Creates, replaces or (with an empty script) removes an alias; names are
    // exact (case counts). A definition that would take the aliases past
    // `maxaliasbytes` is refused with a line.
    static int Create(const std::string& name, const std::string& script);
    // Runs the alias of that exact name, saving and restoring the parser
    // state around it; 1 when it existed, 0 when not.
    static int exec(const std::string& name);
};

// The most bytes that the aliases' names and command lines may hold
// together: scripts define aliases through command lines, and what they
// define stays in the program, outside the script state's own memory cap.
constexpr size_t maxaliasbytes = size_t(4) << 20;

// The aliases in creation order, names unique, with the names indexed: a
// script may define and run many aliases, and each definition, lookup or
// removal costs the same however many there are.
class Taliaslist {
  public:
    using const_iterator = std::list<Talias>::const_iterator;
    const_iterator begin() const { return order.begin(); }
    const_iterator end() const { return order.end(); }
    size_t size() const { return order.size(); }
    // What the aliases' names and scripts hold together.
    size_t bytes() const { return held; }
    bool empty() const { return order.empty(); }
    void clear();
    // The alias of that exact name, or null.
    const Talias* find(std::string_view name) const;
    // Gives an alias its script: a new name goes to the end, a known one
    // keeps its place, and an empty script removes it.
    void set(const std::string& name, const std::string& script);

  private:
    std::list<Talias> order;
    size_t held = 0;
    // Keys view the names inside `order`, whose elements never move.
    std::unordered_map<std::string_view, std::list<Talias>::iterator> byname;
};
extern Taliaslist aliaslist;

struct Tbind {
    int key = 0;
    std::string script;

    // Creates, replaces or (with an empty command) removes the bind of a key
    // name; an unknown name prints the invalid-key line.
    static int Create(const std::string& keyname, const std::string& command);
    static int unbindall();
    // Evaluates the binds for this frame; the game frame passes mode 0.
    static int check(int mode);
    // Sets the ten held-action flags to 0.
    static int cleardowns();
    // The key name of the first bind of a command, else the command + "-key".
    static std::string find(const std::string& command);
    // Removes every bind of a command.
    static int freecmd(const std::string& command);
};
extern std::vector<Tbind> bindlist; // in creation order, one bind per key

// Test seam: when set, gives the state of a key code for Tbind::check (0 not
// active, 1 pressed since the last frame, 2 held down) in place of the keyboard
// and mouse. Not a user feature.
extern std::function<int(int code)> test_bindstate;

// No aliases, no binds, no flags and no test seam, as at program start.
void resetbinds();

} // namespace fw
