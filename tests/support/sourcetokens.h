// The tokens of a C++ source read as text, without the preprocessor: what
// the checks that read the program's own sources (the kind check,
// support/kindscan.h, and the state check, support/statescan.h) work on.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace sourcetokens {

struct token {
    std::string text;
    int line;   // the line it starts on, the first line 1
    size_t pos; // the offset of its first character in the source
};

// The identifiers, numbers, literals and punctuation of a source text, in
// order. Comments and preprocessor lines (with their continuations) are
// dropped. A string literal becomes the token "\"\"" (a raw one takes the
// place of its R prefix) and a character literal "''"; a number is one token
// with its digit separators, fraction, exponent and suffix ("1'000",
// "1.5e-3f", ".5"); "::" and "->" are one token each and every other
// punctuation character one of its own ("==", "<<" and ">>" are two, which
// the angle brackets of templates need).
std::vector<token> tokens(const std::string& source);

// A letter, a digit or "_".
bool identchar(char c);

} // namespace sourcetokens
