// The controls list of the options dialog: one row per game action of
// controls.lst with the key bound to it. saveconfig writes the rows' keys to
// controls.cfg as "bind" lines.
#pragma once

#include <string>
#include <vector>

namespace fw {

// One element per row of controls.lst, rebuilt by every loadcontrolslist.
extern std::vector<std::string> controlactions; // the command; "blank" marks a heading row
extern std::vector<std::string> controllabels;  // the text shown for the row
extern std::vector<int> controlkeys;            // the key code bound to the action, 0 none
// How many times the rows were read: a key list row waiting for a key stops
// waiting when this changes, since its index may name another row or none.
extern int controlslistreads;

// Reads the settings folder's controls.lst: each row is the action in double
// quotes, blanks or tabs, and the label in double quotes ("$" + n takes
// language entry n). Each row's key is the first bind whose command equals
// the action without regard to case. A missing file prints an error and keeps
// the previous rows.
void loadcontrolslist();
// Empties the list, as before it was first read.
void resetcontrolslist();

} // namespace fw
