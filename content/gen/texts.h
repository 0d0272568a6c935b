// The program's default texts and data: the language table, the help pages, the
// bot names and the settings files it ships with.
//
// The English texts live in one table (content/texts/english.tsv), one row per
// language entry: number, text, parameter count, item count, where used. The
// table is the contract between the code and the wording: a row declares how
// many "$n" parameters its callers pass and, for texts that fill a list, tab bar
// or message box, how many "|"-separated items it holds. Rows are checked when
// they are read, so a slip in the table stops the build with the line named.
//
// Sources are ASCII; the few Latin-1 bytes the program needs are written as
// escapes: "\xHH" and "\\" in table texts and help pages, and in help pages also
// "[[topic]]" for a link (the bytes 0xBB topic 0xAB) and "{RRRGGGBBB}" for a
// colour prefix (0xA9 and the nine digits).
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace fw {

// One row of the language table. `items` is 0 for a text that is not split.
struct Textrow {
    int line = 0;     // line of the table file, for messages
    int number = 0;   // language entry, 1..999
    std::string text; // Latin-1, escapes resolved
    int params = 0;   // "$1".."$n" the callers fill in
    int items = 0;    // parts when split at "|", 0 = not a list
    std::string role; // where the text is used
};

// Turns "\xHH" and "\\" into bytes. Fails on a lone backslash, a bad escape or a
// byte outside printable ASCII.
bool texts_unescape(std::string_view in, std::string& out, std::string& error);

// Parses the table. Blank lines and lines starting with "#" are skipped. Fails
// with a message naming the line when a row is malformed: wrong column count,
// number outside 1..999 or not ascending, empty or padded text, a "$" that is no
// parameter marker, parameters that are not exactly $1..$n, an item count that
// does not match the "|" parts, an empty item, or an empty role.
bool texts_parse(std::string_view data, std::vector<Textrow>& rows, std::string& error);

// The "$n" markers of a text, ascending and without repeats; false when a "$"
// is not followed by a digit 1-9.
bool texts_markers(std::string_view text, std::vector<int>& markers);

// The language file for the rows: "//" header lines, then "NNNN text" per row,
// ascending, CR LF line ends.
std::string texts_languagefile(const std::vector<Textrow>& rows);

// Turns a help page source into the Latin-1 page with CR LF line ends.
bool texts_helppage(std::string_view source, std::string& out, std::string& error);

// The help files the help viewer opens by name (without ".txt").
const std::vector<std::string>& texts_helptopics();

// Writes everything into the run folder: sys/language/English.txt, help/*.txt,
// bots/names.txt, logos/spraylogo info.txt and the sys settings files.
// Settings files that the program rewrites itself (controls.cfg, server.cfg)
// are only written when missing, so a rebuild never throws away what the
// player saved. Output is the same bytes for
// the same sources.
bool texts_generate(const std::filesystem::path& contentdir, const std::filesystem::path& rundir,
                    std::string& error);

} // namespace fw
