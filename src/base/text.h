// Text and number helpers shared by every part of the program.
//
// Text is Latin-1, one byte per character, in std::string. Positions count
// from 1, and characters past either end of a text are simply absent: no
// helper here throws or reads outside its text, whatever the numbers are.
// Use these instead of std::string::substr, which throws. The one exception to
// "absent" is leftblanks(), which stands blanks in for the missing characters,
// for the few places that compare a fixed-width head of a line.
//
// Numbers are read from text by the program's own rules (toint, todouble) and
// written by its own formats (itos, ftos, dtos); arithmetic that wraps does so
// in unsigned or 64-bit intermediates, never through undefined behaviour.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace fw {

// ---- Taking characters ---------------------------------------------------

// `len` characters from position `pos` (1-based); a negative `len` takes the
// rest. A `pos` below 1 shortens a given `len` by the characters before the text.
std::string mid(std::string_view s, int pos, int len = -1);
// The first / last `n` characters (all of them when the text is shorter; none for n < 1).
std::string left(std::string_view s, int n);
std::string right(std::string_view s, int n);
// The first `n` characters, with blanks for the characters past the end.
std::string leftblanks(std::string_view s, int n);
// Position (1-based) of the first `sub` at or after `start`, 0 when absent.
// An empty `sub` is found at `start` (at 1 for a start below 1) while that lies
// within the text or just behind it.
int instr(std::string_view s, std::string_view sub, int start = 1);
// A text from the wire as one console line: every control byte a '?'.
std::string oneline(std::string_view text);
// Every occurrence of `from` replaced by `to`, left to right without rescanning
// the inserted text; an empty `from` leaves the text unchanged.
std::string replace(std::string_view s, std::string_view from, std::string_view to);
// Lower and upper case of Latin-1 text: A-Z and the accented letters
// 0xC0-0xDE / 0xE0-0xFE (not 0xD7 and 0xF7). Characters whose other case lies
// outside Latin-1 stay as they are.
std::string lower(std::string_view s);
std::string upper(std::string_view s);
// Split at every `sep` (a text without `sep`, and the empty text, give one part).
// An empty `sep` gives the whole text as the one part.
std::vector<std::string> split(std::string_view s, std::string_view sep);
// The lines of a text file's bytes: a line ends at a line feed, a zero byte or
// the end of the data; carriage returns are dropped wherever they stand. The
// end of the data after a line end does not start another (empty) line.
std::vector<std::string> splitlines(std::string_view bytes);

// ---- Trimming ------------------------------------------------------------

// Without every character of code 32 or less at either end.
std::string stdtrim(std::string_view s);
// Without tabs, blanks and no-break spaces (0xA0) at either end.
std::string trim(std::string_view s);
// Cut to its first `max` characters (when longer), then without tabs and
// blanks at either end; no-break spaces stay. A negative `max` counts as 0.
std::string trimcut(std::string_view s, int max);

// ---- Numbers from text ---------------------------------------------------

// Leading white space, an optional "+" or "-", then "$" and hexadecimal digits,
// "%" and binary digits, or decimal digits, up to the first character that does
// not fit. No digits give 0. The value wraps at 32 bits.
int32_t toint(std::string_view s);
// Leading white space, an optional sign, digits with an optional point and an
// optional exponent, up to the first character that does not fit. No number
// gives 0. Too large a magnitude gives an infinity, too small a zero; never NaN.
double todouble(std::string_view s);
float tofloat(std::string_view s);

// ---- Numbers as text -----------------------------------------------------

std::string itos(int64_t v);
// Nine significant digits, the point and trailing zeros kept: 0.3f -> "0.300000012", 1 -> "1.00000000".
std::string ftos(float v);
// Seventeen significant digits, the point and trailing zeros kept.
std::string dtos(double v);

// ---- The shared text and number helpers ----------------------------------

// For a text with ".": the digits right after the point lose their trailing
// zeros, one digit always staying (2.500 -> 2.5, 2.000 -> 2.0); an exponent
// behind them is kept. Then trimmed in the standard sense. Without ".": trimmed.
std::string floattext(std::string_view s);
// For a text with ".": the text up to the point and `n` digits after it
// (3.14159 with 2 -> 3.14, with 0 -> "3."), trimmed; without ".": trimmed.
std::string floatdec(std::string_view s, int n);
std::string floatdec(float v, int n); // floatdec(ftos(v), n)
// "0" followed by `n` when `n` is below 10 (also negative), else `n`.
std::string twodigits(int n);
// "0" put in front until the text is at least `len` characters long.
std::string padzero(std::string_view s, int len);
// The text before the first `c`; the whole text when `c` does not occur.
std::string cutat(std::string_view s, std::string_view c);
// 1 when `text` sorts strictly before `other` in lower case by character
// codes (a prefix sorts first), else 0.
int textbefore(std::string_view text, std::string_view other);
// 1 to 12 for "jan" ... "dec" in any case, else 0.
int monthnum(std::string_view s);
// A number of seconds as "59 s", "1 m 30 s", "1 h 0 m", "1 d 1 h".
std::string timespan(int seconds);
// The day before a date written "DD Mon YYYY" in the same form (every year
// divisible by 4 is a leap year). A date whose month is not a month name or
// whose day is below 1 comes back unchanged.
std::string datetext(std::string_view date);
// The decimal number in `s` plus `n`, exact, with as many decimals as `s` has
// (a text without "." counts as one decimal): 1.25 + 3 -> 4.25, 5 + 1 -> 6.0.
// A text whose digits do not fit in 64 bits comes back unchanged.
std::string decshift(std::string_view s, int n);
// The character codes (0-255) joined by ",": "\x33\x3A" -> "51,58".
std::string arrayjoin(std::string_view s);
// 1 when `value` occurs in `values`, else 0; and how often it occurs.
int arrayfind(std::span<const int> values, int value);
int arraycount(std::span<const int> values, int value);

// The turn from angle `from` to angle `to`, reduced into -180..180 degrees,
// both ends included.
float angledelta(float from, float to);
// Euclidean distance of two integer points. The squares and their sum wrap
// modulo 2^32 and the sum is taken as unsigned, so the result is never NaN
// (callers pass map coordinates far below the wrap).
float distance(int x1, int y1, int x2, int y2);

// 1 when the folder can be listed and holds nothing; 0 when it holds anything
// or cannot be listed (missing, a file, or not readable).
int dirempty(const std::string& path);
// The game frame's per-frame hook point; does nothing.
int emptyhook();

} // namespace fw
