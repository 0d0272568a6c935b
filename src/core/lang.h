// Language texts: the 1000 numbered user-facing texts that a language file
// fills, with "$"-numbered parameters and "|" between the parts of texts of
// several lines.
//
// A language file is settings folder + "\language\" + name + ".txt", read line
// by line. "//" starts a comment line; any other line holds its entry number in
// its first four characters (read by the text-to-integer rule) and the entry's
// text from its sixth character on, as in "0012 Hello". Numbers outside 0..999
// are ignored; a line without a number sets entry 0.
#pragma once

#include <array>
#include <string>
#include <vector>

namespace fw {

// Entries 0 to 999, empty until a language file fills them.
extern std::array<std::string, 1000> langtexts;

// The entries that many places use, by name; every other use of an entry
// number carries the entry's English text as a comment beside it.
enum langentry : int {
    lang_friends = 7, // "Friends"
    lang_help = 18, // "Help"
    lang_cancel = 27, // "Cancel"
    lang_no = 29, // "No"
    lang_ok = 30, // "OK"
    lang_close = 31, // "Close"
    lang_error = 34, // "Error"
    lang_player = 36, // "Player"
    lang_pleasewait = 170, // "Please wait..."
    lang_othermaps = 182, // "Other maps"
    lang_default = 183, // "Default"
    lang_players = 201, // "Players"
};

// The file of a language: sysfolder + "\language\" + name + ".txt", as the
// program names it in messages.
std::string languagepath(const std::string& name);
// Reads the language file into langtexts: 1 when it was read, 0 when it could
// not be opened (then nothing changes). Entries the file does not mention keep
// their texts. Prints nothing.
int loadlanguage(const std::string& name);

// Entry `index` with "$1", "$2", ... replaced by the parameters, in ascending
// order, each step working on the result of the one before (so "$10" is first
// hit by "$1"). An index outside 0..999 gives an empty text.
std::string langline(int index, const std::vector<std::string>& params = {});
// The same, split at every "|" (an empty text gives one empty part).
std::vector<std::string> langtext(int index, const std::vector<std::string>& params = {});

// Empties every entry, as before a language file was read.
void resetlang();

} // namespace fw
