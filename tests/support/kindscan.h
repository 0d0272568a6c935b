// The kind check: finds the kind numbers written bare in the source files
// under a folder, where a named constant of the kind's table belongs.
//
// It reads the sources as text, without the preprocessor, in the tokens of
// support/sourcetokens.h: comments, string and character literals and
// preprocessor lines are dropped. A kind is a value held in a variable or
// member named `typ`, `type`, `kind`, `weapon` (an item type or a death
// code), `mode` or `reason`; a number is bare when it is an
// integer other than 0 and -1 (which mean "none" or "unknown" in every
// table) and stands
//   - on one side of == or != whose other side ends in such a name
//     ("o.typ == 14", "2 != kind"),
//   - as a case label of a switch on such a name ("case 13" in
//     "switch (p.typ)"),
//   - as the type of a particle made or freed ("Tp::Create(13").
// Some values are amounts or ids up to a point and codes above it: a
// variable or member named `armor` or `armour` (points 0 to 200, the
// special armours' codes from 201) or `victim` (a player id 1 to 32, the
// local player 255). A number of their codes is bare when it stands
//   - on one side of ==, !=, <, <=, > or >= whose other side ends in such a
//     name ("p.armor <= 206", "255 == victim"),
//   - to the right of =, + or - after such a name ("p->armor = 201 + k",
//     "armor - 201"),
//   - as a case label of a switch on such a name,
//   - as the victim of a kill ("hostkill(255").
// Numbers that are data and not a kind (a message's own "type" byte, a
// setting's value) are listed in the allowed list.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace kindscan {

// A bare kind number of one source text: its line and what it says, such as
// "typ == 55", "case 13 in a switch on typ" or "Tp::Create(13".
struct barekind {
    int line;
    std::string text;
};

std::vector<barekind> barekinds(const std::string& source);

// The allowed list: one entry a line, "#" starts a comment. "<file>" allows
// every bare kind of the file (a file still to convert; the list of those
// only shrinks); "<file>: <text>" allows the bare kinds of the file that say
// exactly that text (a number that is data).
struct allowedlist {
    std::vector<std::string> files;
    std::vector<std::pair<std::string, std::string>> texts;
};
allowedlist parseallowed(const std::string& text);

// One line per bare kind in the .cpp and .h files under `srcroot` that the
// list does not allow: "<file>:<line>: <text>", the file relative to
// `srcroot` with "/" between its folders. An entry of the list that allows
// nothing is a fault of its own ("<entry>: allowed but no bare kind there"),
// so that the list never outlives what it allows.
std::vector<std::string> check(const std::filesystem::path& srcroot, const allowedlist& allowed);

} // namespace kindscan
