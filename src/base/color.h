// Colour prefixes of console and chat lines.
//
// A line may begin with the byte 0xA9 and nine digits RRRGGGBBB, which the
// console and the HUD draw as the line's colour; the log file and the log
// addresses drop the prefix. Write prefixes through these names, never as a
// raw "\xA9" literal.
#pragma once

#include <string>

namespace fw {

constexpr char colorchar = '\xA9';

// The prefix of a colour; each component is clamped to 0..255.
std::string colorprefix(int red, int green, int blue);

// A line's colour prefix, as peers and scripts send it: when `text` begins
// with the colour mark, `rgb` takes its three groups of three characters
// (each held to 255; a group that is not three digits, or is cut short,
// reads 0) and the result is 1; the line's text then starts at its 11th
// byte. Otherwise 0 and `rgb` is left as it is.
int prefixcolor(const std::string& text, int rgb[3]);

// The colours the program's own messages use in more than one place; a
// colour used once is written with colorprefix() where it is used.
inline const std::string color_red = std::string(1, colorchar) + "255000000";    // errors
inline const std::string color_orange = std::string(1, colorchar) + "255150000"; // warnings, "not built yet"

} // namespace fw
