/*
 * Checks how numbered lines of a language file end up in the langtexts table, and how those texts
 * are filled with parameters and split. A test writes its files below a temporary settings folder,
 * loads them by bare name with loadlanguage, and then reads langtexts directly or through langline
 * and langtext. The table is global, so the fixture resets the process around each test. Texts put
 * into the table by hand before a load show which entries the load overwrites and which it leaves
 * alone.
 */
#include "app/reset.h"
#include "base/state.h"
#include "core/lang.h"
#include "support/tempfolder.h"

#include <gtest/gtest.h>

namespace fw {
namespace {

using Parts = std::vector<std::string>;
using namespace std::string_view_literals;

// Language files in a temporary settings folder; the texts start empty.
class Lang : public testing::TempFolder {
  protected:
    void SetUp() override {
        testing::TempFolder::SetUp();
        resetprocess();
        // Set after the reset, so that whatever the reset does to the globals, loadlanguage looks
        // in this test's folder.
        sysfolder = dir;
    }
    void TearDown() override {
        resetprocess();
        testing::TempFolder::TearDown();
    }
    // The bytes come as a string_view so that a zero byte inside them does not end the text; such
    // a literal needs the sv suffix.
    void language(const std::string& name, std::string_view bytes) {
        put("language/" + name + ".txt", bytes);
    }
};

TEST_F(Lang, ReadsEntriesByTheirNumber) {
    // The literal after the zero byte must stay separate: joined, the escape would take in two
    // more zeros and leave only "17" of the next number.
    language("English", "// a comment line\r\n"
                        "0001 Play\r\n"
                        "0002 New Game|Start a new game\r\n"
                        "0012Hello\n" // the fifth character is skipped whatever it is
                        "0013 \n"     // too short for a text
                        "0014\n"      // shorter still
                        "1000 too high\n"
                        "-001 negative\n"
                        "  15 padded number\n"
                        "0016 ends at a zero byte\0"
                        "0017 after the zero byte\n"
                        "0018 two\rcarriage\r returns\n"
                        "0019 last line without its end"sv);
    // Old texts in 13 and 14 show that a line too short for a text empties its entry instead of
    // being skipped.
    langtexts[13] = langtexts[14] = "old";
    langtexts[0] = "zero";
    ASSERT_EQ(loadlanguage("English"), 1);
    EXPECT_EQ(langtexts[1], "Play");
    EXPECT_EQ(langtexts[2], "New Game|Start a new game");
    EXPECT_EQ(langtexts[12], "ello");
    EXPECT_EQ(langtexts[13], "");
    EXPECT_EQ(langtexts[14], "");
    EXPECT_EQ(langtexts[15], "padded number");
    EXPECT_EQ(langtexts[16], "ends at a zero byte");
    EXPECT_EQ(langtexts[17], "after the zero byte");
    EXPECT_EQ(langtexts[18], "twocarriage returns");
    EXPECT_EQ(langtexts[19], "last line without its end");
    // The number 1000 is dropped, not clamped to the last entry.
    EXPECT_EQ(langtexts[999], "");
    EXPECT_EQ(langtexts[0], "zero"); // no empty line, so entry 0 stays
}

// An empty line counts as number 0 with no text, so it wipes entry 0, and reading goes on with the
// line after it.
TEST_F(Lang, LineWithoutNumberSetsEntryZero) {
    langtexts[0] = "zero";
    language("English", "0001 a\n\n0002 b\n");
    ASSERT_EQ(loadlanguage("English"), 1);
    EXPECT_EQ(langtexts[0], "");
    EXPECT_EQ(langtexts[2], "b");
}

TEST_F(Lang, SecondFileKeepsEntriesItDoesNotMention) {
    language("English", "0005 five\n0006 six\n");
    language("Deutsch", "0006 sechs\n");
    ASSERT_EQ(loadlanguage("English"), 1);
    ASSERT_EQ(loadlanguage("Deutsch"), 1);
    EXPECT_EQ(langtexts[5], "five");
    EXPECT_EQ(langtexts[6], "sechs");
}

TEST_F(Lang, MissingFileChangesNothing) {
    langtexts[1] = "kept";
    EXPECT_EQ(loadlanguage("Klingon"), 0);
    EXPECT_EQ(langtexts[1], "kept");
}

TEST_F(Lang, FileNameFromTheSettingsFolderInAnyCase) {
    EXPECT_EQ(languagepath("English"), dir + "\\language\\English.txt");
    put("Language/ENGLISH.TXT", "0003 found\n");
    ASSERT_EQ(loadlanguage("English"), 1);
    EXPECT_EQ(langtexts[3], "found");
}

// "$10 then $2" shows the order: "$1" becomes "a" and leaves "a0", then "$2" becomes "b", and
// nothing is left for the tenth parameter.
TEST_F(Lang, ParametersAreFilledInAscendingOrder) {
    langtexts[20] = "$1 meets $2";
    langtexts[21] = "$10 then $2";
    langtexts[22] = "$1 and $2";
    langtexts[23] = "no markers $";
    struct Case {
        int index;
        std::vector<std::string> params;
        std::string want;
    };
    const std::vector<std::string> ten = {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j"};
    const Case cases[] = {
        {20, {"Anna", "Ben"}, "Anna meets Ben"},
        {20, {}, "$1 meets $2"},
        {20, {"Anna"}, "Anna meets $2"},
        {21, ten, "a0 then b"},                  // "$10" is hit by "$1" first
        {22, {"say $2", "hi"}, "say $2 and hi"}, // a parameter holding a marker shows as it is
        {23, {"x"}, "no markers $"},
    };
    for (const Case& c : cases) EXPECT_EQ(langline(c.index, c.params), c.want) << c.index;
}

TEST_F(Lang, TextSplitsAtBars) {
    language("English", "0017 first part|second $1\n0018 one part\n");
    ASSERT_EQ(loadlanguage("English"), 1);
    EXPECT_EQ(langtext(17, {"x"}), (Parts{"first part", "second x"}));
    EXPECT_EQ(langline(17, {"x"}), "first part|second x");
    EXPECT_EQ(langtext(18), (Parts{"one part"}));
    // An entry without text still gives one empty part, not an empty list.
    EXPECT_EQ(langtext(500), (Parts{""}));
}

TEST_F(Lang, IndexOutsideTheTableGivesEmptyText) {
    // Both end entries hold text, so an index clamped into the table would show up as "zero" or
    // "last".
    langtexts[0] = "zero";
    langtexts[999] = "last";
    EXPECT_EQ(langline(999), "last");
    EXPECT_EQ(langline(1000), "");
    EXPECT_EQ(langline(-1), "");
    EXPECT_EQ(langtext(1000), (Parts{""}));
    EXPECT_EQ(langtext(-5, {"a"}), (Parts{""}));
}

} // namespace
} // namespace fw
