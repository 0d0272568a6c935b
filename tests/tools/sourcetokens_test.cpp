// The tokens the source checks read: literals, numbers and punctuation as
// one token each, comments and preprocessor lines gone, and each token's
// line and place in the text.
#include "support/sourcetokens.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

namespace {

// The tokens' texts, one space between each two.
std::string texts(const std::string& source) {
    std::string out;
    for (const sourcetokens::token& t : sourcetokens::tokens(source)) {
        if (!out.empty()) out.append(1, ' ');
        out.append(t.text);
    }
    return out;
}

TEST(SourceTokens, ReadsEachPieceOfASourceAsOneToken) {
    struct Case {
        const char* source;
        const char* tokens;
    };
    const Case cases[] = {
        // Numbers with separators, fractions, exponents and suffixes.
        {"x = 1'000 + 1.5e-3f - .5 + 0x1F;", "x = 1'000 + 1.5e-3f - .5 + 0x1F ;"},
        // Literals: strings, characters, escapes and raw strings.
        {"s = \"a\\\"b\"; c = '\\''; r = R\"d(x)\" y)d\";", "s = \"\" ; c = '' ; r = \"\" ;"},
        // Comments and preprocessor lines with their continuations.
        {"#define F(a) \\\n  a + 1\nint /* b */ c; // d\n", "int c ;"},
        // "::" and "->" are one token; "==", "!=", "<<" and ">>" are two.
        {"a::b->c == d != e << f >> g", "a :: b -> c = = d ! = e < < f > > g"},
    };
    for (const Case& c : cases) EXPECT_EQ(texts(c.source), c.tokens) << c.source;
}

TEST(SourceTokens, KnowsEachTokensLineAndPlace) {
    // A raw string is one token at the place of its R, over two lines.
    const std::string source = "a /* x\ny */ b\nR\"(c\nd)\" e\n#if 1\nf";
    const struct {
        const char* text;
        int line;
        size_t pos;
    } expected[] = {{"a", 1, 0}, {"b", 2, 12}, {"\"\"", 3, 14}, {"e", 4, 23}, {"f", 6, 31}};
    const std::vector<sourcetokens::token> t = sourcetokens::tokens(source);
    ASSERT_EQ(t.size(), std::size(expected));
    for (size_t i = 0; i < t.size(); ++i) {
        EXPECT_EQ(t[i].text, expected[i].text);
        EXPECT_EQ(t[i].line, expected[i].line) << t[i].text;
        EXPECT_EQ(t[i].pos, expected[i].pos) << t[i].text;
    }
}

} // namespace
