// Conversion between the program's Latin-1 text and the UTF-8 that the
// desktop speaks. Used only at the platform's edges (clipboard, typed
// characters, message boxes, process arguments).
#pragma once

#include <string>
#include <string_view>

namespace fw::latin1 {

// Every byte becomes the code point of the same number.
std::string toutf8(std::string_view text);

// Code points up to U+00FF become their byte. A code point above that, and
// each byte of a malformed sequence, becomes `replacement`, or is dropped
// when `replacement` is negative.
std::string fromutf8(std::string_view text, int replacement);

} // namespace fw::latin1
