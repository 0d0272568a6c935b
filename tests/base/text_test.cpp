/*
 * Pins down what the text helpers return for ordinary, empty, malformed and extreme input. Most
 * tests build a table of inputs with the wanted results and run it through one loop, using
 * non-fatal checks so that one bad row does not hide the rest. The text tests share no state and
 * can run in any order. Only the last test touches the disk, through a fixture that supplies a
 * temporary folder.
 */
#include "base/text.h"
#include "support/permissions.h"
#include "support/tempfolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <unistd.h>
#include <vector>

namespace fw {
namespace {

TEST(Text, TakingCharactersNeverLeavesTheText) {
    // The helper's result is stored in `got` while the table is built, so rows for mid, left,
    // right and leftblanks can share one loop.
    struct Case {
        std::string got, want;
    };
    // Positions count from 1, and places before the text use up the count: start -3 with length 5
    // covers -3 to 1, so only "a" remains. A negative length means the rest of the text for mid,
    // but nothing for left and right. leftblanks gives exactly the asked width, by padding or
    // cutting. The rows with int limits need start plus length worked out without overflow.
    const Case cases[] = {
        {mid("abcdef", 2, 3), "bcd"},
        {mid("abcdef", 4), "def"},
        {mid("abcdef", 5, 10), "ef"},
        {mid("abcdef", 7), ""},
        {mid("abcdef", 100, 2), ""},
        {mid("abcdef", 0, 2), "a"},
        {mid("abcdef", -3, 5), "a"},
        {mid("abcdef", -3), "abcdef"},
        {mid("abc", 2, 0), ""},
        {mid("abc", 2, -5), "bc"},
        {mid("", 1, 1), ""},
        {left("abc", 2), "ab"},
        {left("abc", 9), "abc"},
        {left("abc", -1), ""},
        {right("abc", 2), "bc"},
        {right("abc", 9), "abc"},
        {right("abc", 0), ""},
        {right("abc", -4), ""},
        {leftblanks("sv_map", 7), "sv_map "},
        {leftblanks("sv_mapx y", 7), "sv_mapx"},
        {leftblanks("", 3), "   "},
        {leftblanks("ab", -2), ""},
        {mid("abc", std::numeric_limits<int>::max(), std::numeric_limits<int>::max()), ""},
        {mid("abc", std::numeric_limits<int>::min(), std::numeric_limits<int>::max()), ""},
        {mid("abc", 2, std::numeric_limits<int>::max()), "bc"},
    };
    // The row index is the label because many rows want the same text, often the empty one.
    for (size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(cases[i].got, cases[i].want) << "case " << i;
}

TEST(Text, InstrIsOneBasedAndZeroWhenAbsent) {
    EXPECT_EQ(instr("hello", "l"), 3);
    EXPECT_EQ(instr("hello", "l", 4), 4);
    EXPECT_EQ(instr("hello", "l", 5), 0);
    EXPECT_EQ(instr("hello", "x"), 0);
    // A start before the text searches from its first character.
    EXPECT_EQ(instr("hello", "he", -7), 1);
    EXPECT_EQ(instr("hello", "", 3), 3);
    // An empty search text is found at the start itself, up to one place past the end: for five
    // characters 6 still counts and 7 does not.
    EXPECT_EQ(instr("hello", "", 6), 6);
    EXPECT_EQ(instr("hello", "", 7), 0);
    EXPECT_EQ(instr("hello", "lo", 1000), 0);
}

TEST(Text, ReplaceSplitAndCase) {
    EXPECT_EQ(replace("a.b.c", ".", ""), "abc");
    EXPECT_EQ(replace("aaa", "a", "aa"), "aaaaaa"); // no rescan of inserted text
    EXPECT_EQ(replace("abc", "", "x"), "abc");
    EXPECT_EQ(split("a|b||c", "|"), (std::vector<std::string>{"a", "b", "", "c"}));
    // Empty text is still one empty field, whereas splitlines gives no line at all for it.
    EXPECT_EQ(split("", "|"), (std::vector<std::string>{""}));
    EXPECT_EQ(split("abc", ""), (std::vector<std::string>{"abc"}));
    // Latin-1 letters change case; the multiplication and division signs, and
    // letters whose other case is not Latin-1, stay.
    EXPECT_EQ(lower("AbC\xC0\xD6\xD7\xDE\xDF"), "abc\xE0\xF6\xD7\xFE\xDF");
    EXPECT_EQ(upper("aBc\xE0\xF6\xF7\xFE\xFF\xB5"), "ABC\xC0\xD6\xF7\xDE\xFF\xB5");
}

TEST(Text, SplitLinesEndsAtLineFeedZeroByteOrEnd) {
    using L = std::vector<std::string>;
    EXPECT_EQ(splitlines(""), L{});
    EXPECT_EQ(splitlines("a\nb"), (L{"a", "b"}));
    // A line feed closes a line and does not open another, so a final one adds no empty line.
    EXPECT_EQ(splitlines("a\nb\n"), (L{"a", "b"}));
    EXPECT_EQ(splitlines("a\r\nb\r\n"), (L{"a", "b"}));
    // A carriage return is dropped wherever it stands, not just before a line feed.
    EXPECT_EQ(splitlines("a\rx\n\n"), (L{"ax", ""}));
    // The explicit length carries the zero byte into the string; a plain literal would stop at
    // "a".
    EXPECT_EQ(splitlines(std::string("a\0b", 3)), (L{"a", "b"}));
    EXPECT_EQ(splitlines("\n"), (L{""}));
    // The byte after the line feed opens a second line, which is empty once the carriage return is
    // dropped.
    EXPECT_EQ(splitlines("x\n\r"), (L{"x", ""}));
}

TEST(Text, TrimFamily) {
    EXPECT_EQ(stdtrim("\t\r\n x y \x01"), "x y");
    // The byte A0 is kept by stdtrim but removed by trim, which in turn keeps line feeds.
    EXPECT_EQ(stdtrim("\xA0x\xA0"), "\xA0x\xA0");
    EXPECT_EQ(trim("\t x\xA0"), "x");
    EXPECT_EQ(trim("\xA0 x \t\xA0"), "x");
    EXPECT_EQ(trim("\nx\n"), "\nx\n");
    EXPECT_EQ(trimcut("  x\xA0", 10), "x\xA0");
    // The cut comes before the trim: the first four characters are tab, blank, a and b, and
    // trimming leaves "ab".
    EXPECT_EQ(trimcut("\t abcdef", 4), "ab");
    EXPECT_EQ(trimcut("abc", -1), "");
}

TEST(Text, ToIntFollowsTheProgramsRule) {
    struct Case {
        const char* text;
        int32_t want;
    };
    // Reading stops at the first character that is no digit of the base: $ is hexadecimal and %
    // binary, so "%102" reads 10 and gives 2. Values too large wrap instead of stopping at the
    // limit, which turns 2147483648 into the lowest int32_t and $FFFFFFFF into -1.
    const Case cases[] = {
        {"", 0},
        {"abc", 0},
        {"42", 42},
        {"  \t-17xyz", -17},
        {"+8", 8},
        {"$ff", 255},
        {"$FFg", 255},
        {"-$10", -16},
        {"%101", 5},
        {"%102", 2},
        {"$", 0},
        {"-", 0},
        {"12 34", 12},
        {"1.9", 1},
        {"2147483647", 2147483647},
        {"2147483648", std::numeric_limits<int32_t>::min()},
        {"4294967296", 0},
        {"-2147483648", std::numeric_limits<int32_t>::min()},
        {"$FFFFFFFF", -1},
        {"99999999999999999999", 1661992959}, // wraps modulo 2^32
        {"--5", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(toint(c.text), c.want) << c.text;
}

TEST(Text, ToDoubleFollowsTheProgramsRule) {
    struct Case {
        const char* text;
        double want;
    };
    // An exponent counts only with digits after it, so "3e+" is 3. Hexadecimal and the words inf
    // and nan are not numbers here: "0x10" stops at the x and gives 0.
    const Case cases[] = {
        {"", 0.0},       {"x", 0.0},   {"1.5", 1.5}, {"  -2.25abc", -2.25}, {".5", 0.5},  {"5.", 5.0},
        {"+3e2", 300.0}, {"3e", 3.0},  {"3e+", 3.0}, {"1E-2x", 0.01},       {".", 0.0},   {"-.", 0.0},
        {"0x10", 0.0},   {"inf", 0.0}, {"nan", 0.0}, {"1e-999", 0},         {"7 8", 7.0}, {"0.001e-400", 0.0},
    };
    for (const Case& c : cases) EXPECT_EQ(todouble(c.text), c.want) << c.text;
    EXPECT_TRUE(std::isinf(todouble("1e999")) && todouble("1e999") > 0);
    EXPECT_TRUE(std::isinf(todouble("-123.4e400")) && todouble("-123.4e400") < 0);
    // 1e39 fits a double but lies above the largest float, about 3.4e38.
    EXPECT_TRUE(std::isinf(tofloat("1e39")));
    EXPECT_EQ(tofloat("0.3"), 0.3f);
    EXPECT_EQ(tofloat("1e-50"), 0.0f);
}

TEST(Text, NumbersAsText) {
    EXPECT_EQ(itos(-12), "-12");
    // Nine significant digits are enough to tell any two floats apart, and 17 do the same for
    // doubles in dtos.
    EXPECT_EQ(ftos(0.3f), "0.300000012");
    EXPECT_EQ(ftos(1.0f), "1.00000000");
    EXPECT_EQ(ftos(0.66f), "0.660000026");
    EXPECT_EQ(ftos(-2.5f), "-2.50000000");
    EXPECT_EQ(dtos(0.5), "0.50000000000000000");
    EXPECT_EQ(dtos(0.1), "0.10000000000000001");
}

TEST(Text, FloatTextAndFloatDec) {
    struct Case {
        std::string got, want;
    };
    // floattext drops trailing zeros of the fraction but leaves one digit after the point and
    // keeps an exponent. floatdec only shortens: it never pads "3.1" to five places, and with 0
    // places the point stays.
    const Case cases[] = {
        {floattext("2.500"), "2.5"},
        {floattext("2.000"), "2.0"},
        {floattext("10.0500"), "10.05"},
        {floattext("3."), "3."},
        {floattext(" 7 "), "7"},
        {floattext("100"), "100"},
        {floattext("1.00000000e+10"), "1.0e+10"},
        {floatdec("3.14159", 2), "3.14"},
        {floatdec("3.14159", 0), "3."},
        {floatdec("3.1", 5), "3.1"},
        {floatdec("7", 2), "7"},
        {floatdec(" 7 ", 2), "7"},
        {floatdec(0.3f, 2), "0.30"},
        {floattext(floatdec(0.3f, 2)), "0.3"},
        {floattext(floatdec(1.0f, 2)), "1.0"},
        {floatdec("3.14", std::numeric_limits<int>::max()), "3.14"},
        {floatdec("3.14", std::numeric_limits<int>::min()), ""},
    };
    for (size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(cases[i].got, cases[i].want) << "case " << i;
}

TEST(Text, SmallFormatters) {
    EXPECT_EQ(twodigits(5), "05");
    EXPECT_EQ(twodigits(0), "00");
    // The zero goes in front of the finished text, sign included.
    EXPECT_EQ(twodigits(-3), "0-3");
    EXPECT_EQ(twodigits(10), "10");
    EXPECT_EQ(padzero("7", 3), "007");
    EXPECT_EQ(padzero("1234", 3), "1234");
    EXPECT_EQ(padzero("", -2), "");
    EXPECT_EQ(cutat("name:value", ":"), "name");
    EXPECT_EQ(cutat(":value", ":"), "");
    EXPECT_EQ(cutat("plain", ":"), "plain");
    // Bytes count as unsigned, so FF gives 255 and not -1.
    EXPECT_EQ(arrayjoin(std::string("\x33\x3A\x0B\xFF", 4)), "51,58,11,255");
    EXPECT_EQ(arrayjoin(""), "");
    const int values[] = {3, 5, 3, 0};
    EXPECT_EQ(arrayfind(values, 5), 1);
    EXPECT_EQ(arrayfind(values, 7), 0);
    EXPECT_EQ(arraycount(values, 3), 2);
    EXPECT_EQ(arraycount({}, 3), 0);
}

TEST(Text, TextBeforeSortsInLowerCase) {
    struct Case {
        const char *a, *b;
        int want;
    };
    // The order is strict: equal texts give 0 both ways round. Bytes compare as unsigned after
    // lowering, so "a" (97) comes before E0 (224) even where char is signed.
    const Case cases[] = {
        {"abc", "ABD", 1},   {"ab", "abc", 1}, {"abc", "ab", 0},    {"same", "same", 0},
        {"B", "a", 0},       {"", "a", 1},     {"", "", 0},         {"Zed", "zed", 0},
        {"\xC0", "\xE1", 1}, {"a", "\xE0", 1}, {"\xFF", "\xFE", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(textbefore(c.a, c.b), c.want) << c.a << " " << c.b;
}

TEST(Text, MonthNumAndTimespan) {
    EXPECT_EQ(monthnum("jan"), 1);
    EXPECT_EQ(monthnum("DeC"), 12);
    EXPECT_EQ(monthnum("Sept"), 0);
    EXPECT_EQ(monthnum(""), 0);
    struct Case {
        int s;
        const char* want;
    };
    // From a minute up, two units are shown and the rest is cut, not rounded: 86399 s is 23 h 59 m
    // with 59 s dropped. Negative values stay in seconds.
    const Case cases[] = {{0, "0 s"},          {59, "59 s"},      {60, "1 m 0 s"},      {90, "1 m 30 s"},
                          {3599, "59 m 59 s"}, {3600, "1 h 0 m"}, {86399, "23 h 59 m"}, {86400, "1 d 0 h"},
                          {90000, "1 d 1 h"},  {-5, "-5 s"}};
    for (const Case& c : cases) EXPECT_EQ(timespan(c.s), c.want) << c.s;
}

TEST(Text, DateTextGivesTheDayBefore) {
    struct Case {
        const char *date, *want;
    };
    // 2100 has a leap day here, as the rule makes no exception for that century year. Text without
    // a usable day or month comes back unchanged, and the year keeps its four digits.
    const Case cases[] = {
        {"15 Jun 2025", "14 Jun 2025"},
        {"01 Mar 2024", "29 Feb 2024"},
        {"01 Mar 2023", "28 Feb 2023"},
        {"01 Mar 2100", "29 Feb 2100"},
        {"01 Jan 2026", "31 Dec 2025"},
        {"01 May 2026", "30 Apr 2026"},
        {"01 Aug 2026", "31 Jul 2026"},
        {"01 Oct 2026", "30 Sep 2026"},
        {"01 Dec 2026", "30 Nov 2026"},
        {"10 Feb 2026", "09 Feb 2026"},
        {"01 Jan 0001", "31 Dec 0000"},
        {"01 xyz 2026", "01 xyz 2026"},
        {"", ""},
        {"00 Jan 2026", "00 Jan 2026"},
        {"01 jan 2026", "31 Dec 2025"},
    };
    for (const Case& c : cases) EXPECT_EQ(datetext(c.date), c.want) << c.date;
}

TEST(Text, DecShiftIsExact) {
    struct Case {
        const char* text;
        int n;
        const char* want;
    };
    // The sum is made on the decimal digits, keeping the number of places: 0.25 - 1 must borrow
    // across zero and gives -0.75. A zero result carries no minus sign, and text without a point
    // gains ".0".
    const Case cases[] = {
        {"1.25", 3, "4.25"},
        {"5", 1, "6.0"},
        {"-1.5", -1, "-2.5"},
        {"0.05", 0, "0.05"},
        {"-0.5", -1, "-1.5"},
        {"-1.0", 1, "0.0"},
        {"0.5", -1, "-0.5"},
        {"5.", 2, "7."},
        {"", 1, "1.0"},
        {"0.25", -1, "-0.75"},
        {"10.000", -20, "-10.000"},
        {"99999999999999999999.5", 1, "99999999999999999999.5"}, // too long: unchanged
        {"1.0000000000000000000000", 1, "1.0000000000000000000000"},
        {"0.00000000000000000001", 0, "0.00000000000000000001"},
    };
    for (const Case& c : cases) EXPECT_EQ(decshift(c.text, c.n), c.want) << c.text << " " << c.n;
}

TEST(Text, AngleDelta) {
    struct Case {
        float a, b, want;
    };
    // The result is the short way from a to b: 0 to 181 is -179. At exactly half a turn both signs
    // are possible, and the rows fix which one: 10 to 190 gives 180, 0 to -180 gives -180.
    const Case cases[] = {{350, 10, 20}, {10, 350, -20}, {10, 190, 180}, {0, -180, -180}, {0, 0, 0},
                          {0, 720, 0},   {0, 540, 180},  {90, -630, 0},  {0, 181, -179},  {0, -181, 179}};
    for (const Case& c : cases) EXPECT_FLOAT_EQ(angledelta(c.a, c.b), c.want) << c.a << " " << c.b;
}

TEST(Text, DistanceWrapsWithoutUndefinedBehaviour) {
    EXPECT_FLOAT_EQ(distance(0, 0, 3, 4), 5.0f);
    EXPECT_FLOAT_EQ(distance(-3, -4, 0, 0), 5.0f);
    EXPECT_FLOAT_EQ(distance(7, 7, 7, 7), 0.0f);
    // Far beyond what callers pass: the squares wrap, the result stays a number.
    float far = distance(std::numeric_limits<int>::min(), 0, std::numeric_limits<int>::max(), 0);
    EXPECT_FALSE(std::isnan(far));
    // 50000 squared is 2500000000, above the int limit of 2147483647. A wrapped sum that went
    // negative under the square root would give NaN.
    EXPECT_FALSE(std::isnan(distance(50000, 50000, 0, 0)));
}

TEST(Text, EmptyHook) {
    EXPECT_EQ(emptyhook(), 0);
}

class DirEmpty : public testing::TempFolder {};

// The answer 0 covers both "has entries" and "could not be listed", so a caller can't take it as
// proof that the folder exists.
TEST_F(DirEmpty, OnlyAListableFolderWithNothingInItIsEmpty) {
    put("full/file.txt", "x");
    put("nested/inner/file.txt", "x");
    std::filesystem::create_directories(dir + "/empty");
    std::filesystem::create_directories(dir + "/Mixed/Case");
    const struct {
        std::string path;
        int want;
    } cases[] = {
        {dir + "/empty", 1},         {dir + "/Mixed/Case", 1},
        {dir + "/mixed/case", 1},                          // names in the wrong case find the folder
        {dir + "/full", 0},          {dir + "/nested", 0}, // a folder is an entry too
        {dir + "/full/file.txt", 0},                       // a file cannot be listed
        {dir + "/missing", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(dirempty(c.path), c.want) << c.path;

    // A folder that cannot be listed, whoever runs the test.
    std::filesystem::create_directories(dir + "/locked");
    std::filesystem::permissions(dir + "/locked", std::filesystem::perms::none);
    {
        // Permission bits alone do not stop root, so this object lives around the check and is
        // gone before the rights are restored.
        const testing::PermissionsBind bind;
        // A fatal check would leave the test here on failure and skip giving the rights back.
        EXPECT_EQ(dirempty(dir + "/locked"), 0);
    }
    // Without its rights back the folder could not be listed by its owner, which removing a tree
    // requires.
    std::filesystem::permissions(dir + "/locked", std::filesystem::perms::owner_all);
}

} // namespace
} // namespace fw
