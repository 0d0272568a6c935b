// The scripts' pattern functions against what Lua 5.1's pattern rules give:
// each case is Lua text whose results (or error) are shown as one line. The
// expected lines were taken from Lua 5.1 itself, so scripts written for it
// find, match and replace the same here; the few cases where ours differs
// on purpose come after the table.
#include "support/luasandbox.h"

#include <gtest/gtest.h>

namespace fw {
namespace {

// One row of either table below: a Lua expression and the line the sandbox must show for it. Rows
// are filled by position, expression first, and a row put in the wrong order still compiles
// because both members are plain C strings.
struct patterncase {
    // Written as a raw literal with the delimiter ~( )~ because patterns such as "%b()" put a
    // bracket right before a quote, which would end an undelimited raw literal. Backslashes
    // therefore reach Lua untouched: in "\200a" it is Lua that reads the decimal escape and makes
    // byte 200. The names members and collect, used in some rows, are not in Lua's own library, so
    // the sandbox's state has to provide them.
    const char* expr;
    // Starts with true and then the results in order, or with false and then the error message.
    // Numbers and nil stand bare, strings are quoted and a quote inside one gets a backslash.
    // These are ordinary literals, so C++ reads their escapes: "\310x" holds the raw byte 200
    // (octal 310) before the x, while "\\000" is the four visible characters that stand for a zero
    // byte. A real zero byte would cut the expected text short.
    const char* want;
};

// Positions count from 1 and an empty match ends one before its start: find("", 10) on the five
// letters of "hello" is held at 6, just past the end, and gives 6 5. gsub's last number counts
// matches, also those left as they were: with age = false, "$age" stays but the count is 2. A
// limit of 1.9 is cut to 1. In gmatch a leading ^ is an ordinary character, so "^a" matches twice
// in "^a^a". The rows with 32 and 33 groups stand on either side of the capture limit.
const patterncase lua51cases[] = {
    {R"~(("hello world"):find("wor"))~", "true 7 9"},
    {R"~(("hello world"):find("o", 6))~", "true 8 8"},
    {R"~(("hello"):find("l+"))~", "true 3 4"},
    {R"~(("hello"):find(""))~", "true 1 0"},
    {R"~(("hello"):find("", 10))~", "true 6 5"},
    {R"~(("hello"):find("h", -100))~", "true 1 1"},
    {R"~(("hello"):find("lo", -2))~", "true 4 5"},
    {R"~(("hello"):find("xyz"))~", "true nil"},
    {R"~(("a.b"):find(".", 1, true))~", "true 2 2"},
    {R"~(("a+b"):find("+", 1, true))~", "true 2 2"},
    {R"~(("a%b"):find("%", 1, true))~", "true 2 2"},
    {R"~(("hello"):find("^h"))~", "true 1 1"},
    {R"~(("hello"):find("^e"))~", "true nil"},
    {R"~(("hello"):find("o$"))~", "true 5 5"},
    {R"~(("a$b"):find("$b"))~", "true 2 3"},
    {R"~(("a^b"):find("a^b"))~", "true 1 3"},
    {R"~(("key = value"):find("(%w+)%s*=%s*(%w+)"))~", "true 1 11 \"key\" \"value\""},
    {R"~(("hello"):find("()ll()"))~", "true 3 4 3 5"},
    {R"~(("hello"):match("^(h)(e)"))~", "true \"h\" \"e\""},
    {R"~(("hello"):match("l", 4))~", "true \"l\""},
    {R"~(("hello"):match("(h)(x?)"))~", "true \"h\" \"\""},
    {R"~(members("%a"))~", "true \"65-90,97-122\""},
    {R"~(members("%c"))~", "true \"0-31,127\""},
    {R"~(members("%d"))~", "true \"48-57\""},
    {R"~(members("%l"))~", "true \"97-122\""},
    {R"~(members("%p"))~", "true \"33-47,58-64,91-96,123-126\""},
    {R"~(members("%s"))~", "true \"9-13,32\""},
    {R"~(members("%u"))~", "true \"65-90\""},
    {R"~(members("%w"))~", "true \"48-57,65-90,97-122\""},
    {R"~(members("%x"))~", "true \"48-57,65-70,97-102\""},
    {R"~(members("%z"))~", "true \"0\""},
    {R"~(members("%A"))~", "true \"0-64,91-96,123-255\""},
    {R"~(members("%S"))~", "true \"0-8,14-31,33-255\""},
    {R"~(members("%W"))~", "true \"0-47,58-64,91-96,123-255\""},
    {R"~(members("."))~", "true \"0-255\""},
    {R"~(members("%."))~", "true \"46\""},
    {R"~(members("%%"))~", "true \"37\""},
    {R"~(members("[a-c%d_]"))~", "true \"48-57,95,97-99\""},
    {R"~(members("[^%a%c%p%s]"))~", "true \"48-57,128-255\""},
    {R"~(members("[]]"))~", "true \"93\""},
    {R"~(members("[^]]"))~", "true \"0-92,94-255\""},
    {R"~(members("[a-]"))~", "true \"45,97\""},
    {R"~(members("[-a]"))~", "true \"45,97\""},
    {R"~(members("[%]]"))~", "true \"93\""},
    {R"~(members("[%-z]"))~", "true \"45,122\""},
    {R"~(("aaab"):match("a*"))~", "true \"aaa\""},
    {R"~(("aaab"):match("a-b"))~", "true \"aaab\""},
    {R"~(("aaab"):match("a-"))~", "true \"\""},
    {R"~(("b"):match("a+"))~", "true nil"},
    {R"~(("aab"):match("a?a?a?b"))~", "true \"aab\""},
    {R"~(("<a><b>"):match("<.->"))~", "true \"<a>\""},
    {R"~(("<a><b>"):match("<.*>"))~", "true \"<a><b>\""},
    {R"~(("3.14x"):match("%d+%.?%d*"))~", "true \"3.14\""},
    {R"~(("  trim me  "):match("^%s*(.-)%s*$"))~", "true \"trim me\""},
    {R"~(("ab"):match("((a)(b))"))~", "true \"ab\" \"a\" \"b\""},
    {R"~(("hello world from Lua"):match("(%a+)%s(%a+)"))~", "true \"hello\" \"world\""},
    {R"~(("  x = 10 "):match("(%w+)%s*=%s*(%d+)"))~", "true \"x\" \"10\""},
    {R"~(("f(a(b)c) d"):match("%b()"))~", "true \"(a(b)c)\""},
    {R"~(("f(a(b c d"):match("%b()"))~", "true nil"},
    {R"~(("[[x]]"):find("%b[]"))~", "true 1 5"},
    {R"~(('"q"x"'):match('%b""'))~", "true \"\\\"q\\\"\""},
    {R"~(("THE (quick) fox"):gsub("%f[%a]%a+", "W"))~", "true \"W (W) W\" 3"},
    {R"~(("hello"):find("%f[%l]"))~", "true 1 0"},
    {R"~(("hello"):find("%f[%z]"))~", "true 6 5"},
    {R"~(("THE (quick) fox"):find("%f[%a]%a+%f[%A]", 5))~", "true 6 10"},
    {R"~(("x"):find("%f[%w]%f[%W]"))~", "true nil"},
    {R"~(([["hello" and 'x']]):match("([\"'])(.-)%1"))~", "true \"\\\"\" \"hello\""},
    {R"~(("abab"):find("(ab)%1"))~", "true 1 4 \"ab\""},
    {R"~(("aa"):find("()%1"))~", "true nil"},
    {R"~(("abcabc"):match("(a)(b)(c)%1%2%3"))~", "true \"a\" \"b\" \"c\""},
    {R"~(collect(("one two  three"):gmatch("%a+")))~", "true \"one\" \"two\" \"three\""},
    {R"~(collect(("a=1, b=2"):gmatch("(%w+)=(%w+)")))~", "true \"a\" \"1\" \"b\" \"2\""},
    {R"~(collect(("abc"):gmatch("x*")))~", "true \"\" \"\" \"\" \"\""},
    {R"~(collect(("^a^a"):gmatch("^a")))~", "true \"^a\" \"^a\""},
    {R"~(collect(("banana"):gmatch("()an")))~", "true 2 4"},
    {R"~(collect(("abc"):gmatch("")))~", "true \"\" \"\" \"\" \"\""},
    {R"~(("hello world"):gsub("o", "0"))~", "true \"hell0 w0rld\" 2"},
    {R"~(("hello world"):gsub("o", "0", 1))~", "true \"hell0 world\" 1"},
    {R"~(("hello world"):gsub("o", "0", 0))~", "true \"hello world\" 0"},
    {R"~(("hello world"):gsub("o", "0", -1))~", "true \"hello world\" 0"},
    {R"~(("hello world"):gsub("o", "0", 1.9))~", "true \"hell0 world\" 1"},
    {R"~(("hello world"):gsub("(%w+)", "<%1>"))~", "true \"<hello> <world>\" 2"},
    {R"~(("hello world"):gsub("%w+", "%0 %0"))~", "true \"hello hello world world\" 2"},
    {R"~(("hello"):gsub("", "-"))~", "true \"-h-e-l-l-o-\" 6"},
    {R"~(("abc"):gsub("%w", "%%"))~", "true \"%%%\" 3"},
    {R"~(("abc"):gsub("b", "%x"))~", "true \"axc\" 1"},
    {R"~(("abc"):gsub("b", "%1"))~", "true \"abc\" 1"},
    {R"~(("abc"):gsub("b", 5))~", "true \"a5c\" 1"},
    {R"~(("aaa"):gsub("^a", "b"))~", "true \"baa\" 1"},
    {R"~(("hello world"):gsub("(o)", "[%1]"))~", "true \"hell[o] w[o]rld\" 2"},
    {R"~(("$name is $age"):gsub("%$(%w+)", {name = "Ann", age = false}))~", "true \"Ann is $age\" 2"},
    {R"~(("$name is $age"):gsub("%$(%w+)", {name = 7}))~", "true \"7 is $age\" 2"},
    {R"~(("abc"):gsub("%w", function(c) return c:upper() .. "." end))~", "true \"A.B.C.\" 3"},
    {R"~(("abc"):gsub("(%w)()", function(c, p) return p end))~", "true \"234\" 3"},
    {R"~(("abc"):gsub("%w", function(c) if c == "b" then return nil end return "x" end))~", "true \"xbx\" 3"},
    {R"~(("a1 b2"):gsub("%D", ""))~", "true \"12\" 3"},
    {R"~(("\200a"):gsub("%a", "x"))~", "true \"\310x\" 1"},
    {R"~(("x"):gsub(".", {x = {}}))~", "false \"invalid replacement value (a table)\""},
    {R"~(string.gsub("x", "x", true))~",
     "false \"bad argument #3 to 'gsub' (string/function/table expected)\""},
    {R"~(string.find("a", "[a"))~", "false \"malformed pattern (missing ']')\""},
    {R"~(string.find("a", "["))~", "false \"malformed pattern (missing ']')\""},
    {R"~(string.find("a", "[^"))~", "false \"malformed pattern (missing ']')\""},
    {R"~(string.find("a", "%"))~", "false \"malformed pattern (ends with '%')\""},
    {R"~(string.find("a", "(()"))~", "false \"unfinished capture\""},
    {R"~(string.match("a", ")"))~", "false \"invalid pattern capture\""},
    {R"~(string.match("a", "%1"))~", "false \"invalid capture index\""},
    {R"~(string.match("a", "(a)%2"))~", "false \"invalid capture index\""},
    {R"~(string.match("a", "%0"))~", "false \"invalid capture index\""},
    {R"~(string.find("a", "%f"))~", "false \"missing '[' after '%f' in pattern\""},
    {R"~(string.find("a", "%fa"))~", "false \"missing '[' after '%f' in pattern\""},
    {R"~(string.find("a", "%b"))~", "false \"unbalanced pattern\""},
    {R"~(string.find("a", "%ba"))~", "false \"unbalanced pattern\""},
    {R"~(string.match("a", "(a"))~", "false \"unfinished capture\""},
    {R"~(string.find(string.rep("a", 33), string.rep("(a)", 33)))~", "false \"too many captures\""},
    {R"~(string.find(string.rep("a", 32), string.rep("(a)", 32)))~",
     "true 1 32 \"a\" \"a\" \"a\" \"a\" \"a\" \"a\" \"a\" \"a\" \"a\" \"a\" \"a\" \"a\" \"a\" \"a\" \"a\" "
     "\"a\" \"a\" \"a\" \"a\" \"a\" \"a\" \"a\" \"a\" \"a\" \"a\" \"a\" \"a\" \"a\" \"a\" \"a\" \"a\" \"a\""},
    {R"~(string.find(string.rep("a", 150), string.rep("a?", 150)))~", "true 1 150"},
    {R"~(string.find(nil, "a"))~", "false \"bad argument #1 to 'find' (string expected, got nil)\""},
    {R"~(string.find("a"))~", "false \"bad argument #2 to 'find' (string expected, got no value)\""},
    {R"~(string.gmatch("a"))~", "false \"bad argument #2 to 'gmatch' (string expected, got no value)\""},
    {R"~(("x"):rep(3))~", "true \"xxx\""},
    {R"~(("ab"):rep(2.7))~", "true \"abab\""},
    {R"~(("x"):rep(0))~", "true \"\""},
    {R"~(("x"):rep(-1))~", "true \"\""},
    {R"~(("abc"):upper())~", "true \"ABC\""},
};

// All rows run in order in one Lua state, the rows that raise errors among them, so this also
// requires that a failed call does not disturb the rows after it. A new row should be an
// expression that sets no globals, or later results could depend on its place in the table.
TEST(LuaPattern, FindMatchGmatchAndGsubGiveWhatLua51Gives) {
    // Made once, outside the loop; a state per row would hide damage that one expression leaves
    // for the next.
    testing::luasandbox box;
    // EXPECT lets the remaining rows run after a mismatch, and the expression is added to the
    // message because the compared values alone do not tell which row failed.
    for (const patterncase& c : lua51cases) EXPECT_EQ(box.show(c.expr), c.want) << c.expr;
}

// Where we part from Lua 5.1 on purpose.
const patterncase ourcases[] = {
    // A pattern is its whole text: Lua 5.1 stops reading it at a zero byte.
    {R"~(("a\0b"):match(".\0."))~", "true \"a\\000b\""},
    {R"~(("a\0b"):find("\0", 1))~", "true 2 2"},
    {R"~(("a\0b"):find("[\0]"))~", "true 2 2"},
    // A '%' that ends a replacement is itself; Lua 5.1 reads the byte past
    // the text's end.
    {R"~(("a"):gsub("a", "b%"))~", "true \"b%\" 1"},
    // Just inside the nesting bound, and just past it.
    {R"~(string.find(string.rep("a", 190), string.rep("a?", 190)))~", "true 1 190"},
    {R"~(string.find(string.rep("a", 250), string.rep("a?", 250)))~", "false \"pattern too complex\""},
};

// The zero bytes are written \0 inside raw literals, so Lua makes them, not C++; in "a\0b" the
// byte is found at 2 2. The last two rows only fence the nesting bound in: 190 optional items must
// pass and 250 must fail, so a bound moved between those figures goes unnoticed here, while one
// lowered under 190 breaks the first of them.
TEST(LuaPattern, ZeroBytesTrailingPercentAndTheNestingBound) {
    // A state of its own, so these rows do not depend on what the Lua 5.1 table ran before.
    testing::luasandbox box;
    // The only row expected to fail is the last, so this loop does not show that the state
    // survives that error; the test below does.
    for (const patterncase& c : ourcases) EXPECT_EQ(box.show(c.expr), c.want) << c.expr;
}

// Lua 5.1 overflows the C stack on these; here each is one error and the
// state goes on.
TEST(LuaPattern, TwoHundredThousandOptionalItemsEndInAnErrorInEveryFunction) {
    // One state has to serve the whole test: the two globals set next are read by each later
    // expression, and the closing check only means something in the state that raised the errors.
    testing::luasandbox box;
    // The strings are globals because each expression runs later, as a call of its own. The
    // subject has 200000 letters, one for each a? of the pattern, so every optional item has a
    // letter to take and the nesting can grow far past the bound. An empty result means the chunk
    // ran without error; ASSERT stops here otherwise, since with nil in both globals the calls
    // below would fail for another reason. The gmatch call is wrapped in collect because in Lua
    // gmatch only returns an iterator, and matching starts when that is called.
    ASSERT_EQ(box.run("bomb = string.rep('a?', 200000) subject = string.rep('a', 200000)"), "");
    for (const char* expr : {"string.find(subject, bomb)", "string.match(subject, bomb)",
                             "collect(string.gmatch(subject, bomb))", "string.gsub(subject, bomb, 'x')",
                             "string.find(subject, '(' .. bomb .. ')')"})
        EXPECT_EQ(box.show(expr), "false \"pattern too complex\"") << expr;
    // After five errors in a row, an ordinary search in the same state must still work: b is the
    // second letter of abc, so it starts and ends at 2. Anything a failed match left behind, such
    // as a depth count not set back, could show up here.
    EXPECT_EQ(box.show("string.find('abc', 'b')"), "true 2 2");
}

} // namespace
} // namespace fw
