/*
 * Cuts a source text into tokens in one forward pass. Each turn of the loop recognises what begins
 * at offset i, moves i past it and starts again, so the order of the branches matters: comments
 * and literals must be taken before the last branch, which makes a token of whatever character is
 * left. The line count has to move with i, so spans that may contain newlines go through skipto.
 */
#include "support/sourcetokens.h"

#include <algorithm>
#include <cctype>

namespace sourcetokens {

// The cast matters because isalnum is undefined for negative values, which a plain char above 127
// can have.
bool identchar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_';
}

std::vector<token> tokens(const std::string& s) {
    std::vector<token> out;
    const size_t n = s.size();
    size_t i = 0;
    int line = 1;
    bool linestart = true;
    // Moves past the text up to `end` (at most the end of the source),
    // counting the lines it passes.
    const auto skipto = [&](size_t end) {
        // `end` may lie past the source, as after a closing quote that is missing, but must not
        // lie before i.
        end = std::min(end, n);
        line += int(std::count(s.begin() + std::ptrdiff_t(i), s.begin() + std::ptrdiff_t(end), '\n'));
        i = end;
    };
    const auto digit = [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; };
    while (i < n) {
        const char c = s[i];
        if (c == '\n') {
            ++line;
            linestart = true;
            ++i;
            continue;
        }
        if (std::isspace(static_cast<unsigned char>(c)) != 0) {
            ++i;
            continue;
        }
        if (c == '#' && linestart) {
            // A preprocessor line, with its continuations.
            size_t j = i;
            while (j < n && s[j] != '\n') j += s[j] == '\\' && j + 1 < n ? 2 : 1;
            // Stops on the newline itself, so the loop counts it and the next line may be a
            // directive too.
            skipto(j);
            continue;
        }
        linestart = false;
        if (c == '/' && i + 1 < n && s[i + 1] == '/') {
            while (i < n && s[i] != '\n') ++i;
            continue;
        }
        if (c == '/' && i + 1 < n && s[i + 1] == '*') {
            const size_t end = s.find("*/", i + 2);
            skipto(end == std::string::npos ? n : end + 2);
            continue;
        }
        if (c == '"' || c == '\'') {
            // A raw string: the identifier just read ends in R.
            if (c == '"' && i > 0 && s[i - 1] == 'R' && !out.empty() && !out.back().text.empty() &&
                out.back().text.back() == 'R') {
                // For R"x(a)x" the delimiter is x and the closing text )x", whose length is
                // delim.size() + 2. The prefix token is already in `out`, so only its text changes
                // and it keeps its line and offset.
                const size_t open = s.find('(', i);
                const std::string delim = open == std::string::npos ? "" : s.substr(i + 1, open - i - 1);
                std::string close = ")";
                close.append(delim).append(1, '"');
                const size_t end = open == std::string::npos ? n : s.find(close, open);
                skipto(end == std::string::npos ? n : end + delim.size() + 2);
                out.back().text = "\"\"";
                continue;
            }
            size_t j = i + 1;
            while (j < n && s[j] != c && s[j] != '\n') j += s[j] == '\\' ? 2 : 1;
            // Recorded before skipto moves `line` and i, so that the token carries the place where
            // the literal starts.
            out.push_back({c == '"' ? "\"\"" : "''", line, i});
            skipto(j + 1);
            continue;
        }
        if (digit(c) || (c == '.' && i + 1 < n && digit(s[i + 1]))) {
            const size_t start = i;
            // A sign belongs to the number only straight after an exponent letter: "1e-5" is one
            // token, "1-5" three. Looking at s[i - 1] is in range because the first character is a
            // digit or a dot, never a sign.
            while (i < n && (identchar(s[i]) || s[i] == '.' || s[i] == '\'' ||
                             ((s[i] == '+' || s[i] == '-') &&
                              (s[i - 1] == 'e' || s[i - 1] == 'E' || s[i - 1] == 'p' || s[i - 1] == 'P'))))
                ++i;
            out.push_back({s.substr(start, i - start), line, start});
            continue;
        }
        if (identchar(c)) {
            const size_t start = i;
            while (i < n && identchar(s[i])) ++i;
            out.push_back({s.substr(start, i - start), line, start});
            continue;
        }
        if ((c == ':' || c == '-') && i + 1 < n && s[i + 1] == (c == ':' ? ':' : '>')) {
            out.push_back({s.substr(i, 2), line, i});
            i += 2;
            continue;
        }
        out.push_back({std::string(1, c), line, i});
        ++i;
    }
    return out;
}

} // namespace sourcetokens
