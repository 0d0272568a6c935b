// The text generator: how it reads the language table and the help sources,
// what it refuses, and what it writes into a run folder.
//
// The generator is a separate program; its text part is compiled into the test
// binary here, once, so the tests call it directly. No other test file may
// include texts.cpp.
#include "../../content/gen/texts.cpp"
#include "support/tempfolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <unistd.h>

namespace fw {
namespace {

namespace fs = std::filesystem;

// A temporary folder, as a path.
struct Scratch {
    fs::path path() const { return temp.path(); }
    testing::TempDir temp;
};

// Reads the file in binary, so line ends and bytes above 127 arrive unchanged. A file that cannot
// be opened gives an empty string rather than a failure.
std::string slurp(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Creates missing parent folders first and replaces what the file held. Binary mode keeps each
// \r\n exactly as the test wrote it.
void spit(const fs::path& path, const std::string& data) {
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << data;
}

// Maps each file's path below root, with forward slashes, to its bytes. Relative keys let two
// folders in different places compare equal. Folders themselves are not recorded, so an empty one
// has to be checked separately.
std::map<std::string, std::string> tree(const fs::path& root) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        if (entry.is_regular_file())
            files[fs::relative(entry.path(), root).generic_string()] = slurp(entry.path());
    }
    return files;
}

const fs::path contentdir = fs::path(FW_SOURCE_DIR) / "content";

// The good row carries number 4, so a row numbered 5 is in order and can only be refused for the
// fault its label names, while number 3 fails on order alone.
TEST(TextTable, MalformedRowsAreRefusedWithTheirLine) {
    struct Case {
        const char* row;
        const char* why;
    };
    // Line 1 is a comment, line 2 a good row, line 3 the row under test.
    const Case cases[] = {
        {"5\tFive\t0\t-", "four columns"},
        {"5\tFive\t0\t-\trole\textra", "six columns"},
        {"0\tZero\t0\t-\trole", "number 0"},
        {"1000\tBig\t0\t-\trole", "number 1000"},
        {"x5\tFive\t0\t-\trole", "number not a number"},
        {"3\tThree\t0\t-\trole", "number not ascending"},
        {"2\tTwo\t0\t-\trole", "number repeated"},
        {"5\t\t0\t-\trole", "empty text"},
        {"5\t Five\t0\t-\trole", "leading blank"},
        {"5\tFive \t0\t-\trole", "trailing blank"},
        {"5\tcosts 5 $\t0\t-\trole", "a $ that is no marker"},
        {"5\tpay $10\t1\t-\trole", "a two-digit marker"},
        {"5\tHello\t1\t-\trole", "declared parameter missing"},
        {"5\tHello $1 $2\t1\t-\trole", "undeclared parameter"},
        {"5\tHello $2\t1\t-\trole", "parameters with a gap"},
        {"5\tFive\t10\t-\trole", "ten parameters"},
        {"5\ta|b\t0\t-\trole", "items but none declared"},
        {"5\ta|b\t0\t3\trole", "wrong item count"},
        {"5\ta||b\t0\t3\trole", "empty item"},
        {"5\ta|b|\t0\t3\trole", "empty last item"},
        {"5\tFive\t0\t0\trole", "item count 0"},
        {"5\tFive\t0\t-\t  ", "empty role"},
        {"5\tbad \\q escape\t0\t-\trole", "bad escape"},
        {"5\tcontrol \\x07\t0\t-\trole", "escaped control byte"},
        {"5\tcaf\xC3\xA9\t0\t-\trole", "bytes outside ASCII"},
    };
    // The expectations do not stop the loop, so one run reports every row that fails. Searching
    // backwards from position 0 is a starts-with test: the message must open with the line number.
    for (const Case& c : cases) {
        std::string table = std::string("# comment\n4\tFour\t0\t-\tgood row\n") + c.row + "\n";
        std::vector<Textrow> rows;
        std::string error;
        EXPECT_FALSE(texts_parse(table, rows, error)) << c.why;
        EXPECT_EQ(error.rfind("line 3: ", 0), 0u) << c.why << ": " << error;
    }
}

TEST(TextTable, GoodRowsKeepTheirValues) {
    const std::string table = "# comment\r\n"
                              "\r\n"
                              "7\tA $1 and $2, \\xA9 \\\\ x\t2\t-\tpair\r\n"
                              "12\tOne|Two|Three\t0\t3\tlist   \r\n"
                              "13\t$1|x\t1\t2\tmixed";
    std::vector<Textrow> rows;
    std::string error;
    ASSERT_TRUE(texts_parse(table, rows, error)) << error;
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].line, 3);
    EXPECT_EQ(rows[0].number, 7);
    EXPECT_EQ(rows[0].text, "A $1 and $2, \xA9 \\ x");
    EXPECT_EQ(rows[0].params, 2);
    // A dash in the items column is stored as 0, meaning the text is no list.
    EXPECT_EQ(rows[0].items, 0);
    EXPECT_EQ(rows[0].role, "pair");
    EXPECT_EQ(rows[1].items, 3);
    EXPECT_EQ(rows[1].role, "list");
    EXPECT_EQ(rows[2].params, 1);

    // A table without a single row is refused, even though no line in it is malformed.
    EXPECT_FALSE(texts_parse("# only a comment\n", rows, error));
}

TEST(TextTable, LanguageFileHasHeaderAndFourDigitEntries) {
    std::vector<Textrow> rows;
    std::string error;
    ASSERT_TRUE(texts_parse("3\tCaf\\xE9\t0\t-\tr\n45\tX|Y\t0\t2\tr\n999\tLast\t0\t-\tr\n", rows, error))
        << error;
    std::string file = texts_languagefile(rows);
    EXPECT_EQ(file.rfind("//", 0), 0u);
    // Searching for the first entry skips the header, so its wording can change without breaking
    // the exact comparison of the entries.
    size_t body = file.find("0003 ");
    ASSERT_NE(body, std::string::npos);
    EXPECT_EQ(file.substr(body), "0003 Caf\xE9\r\n0045 X|Y\r\n0999 Last\r\n");
}

TEST(HelpPage, MarkupBecomesLinksAndColours) {
    std::string out, error;
    // Nine digits in braces become a colour code, while {12} is too short and stays plain text.
    // Link brackets turn into the bytes BB and AB, each line end becomes \r\n, and the unfinished
    // last line gets one as well.
    ASSERT_TRUE(texts_helppage("{255000000}Red [[How To Play]] and {12} \\xE9\\\\\nplain\n\nend", out, error))
        << error;
    // The literal is split after \xA9 because a hex escape takes in all hex digits that follow,
    // and 255000000 would become part of it.
    EXPECT_EQ(out, "\xA9"
                   "255000000Red \xBBHow To Play\xAB and {12} \xE9\\\r\nplain\r\n\r\nend\r\n");

    struct Case {
        const char* source;
        const char* why;
    };
    const Case bad[] = {
        {"ok\n[[open link", "unclosed link"},
        {"ok\n[[a [[b]] c]]", "link in a link"},
        {"ok\ntab\there", "tab"},
        {"ok\nna\xC3\xAFve", "bytes outside ASCII"},
        {"ok\nback\\slash", "bad escape"},
    };
    for (const Case& c : bad) {
        EXPECT_FALSE(texts_helppage(c.source, out, error)) << c.why;
        EXPECT_EQ(error.rfind("line 2: ", 0), 0u) << c.why << ": " << error;
    }
}

TEST(TextGenerator, SameSourcesGiveTheSameBytes) {
    Scratch a, b;
    std::string error;
    ASSERT_TRUE(texts_generate(contentdir, a.path(), error)) << error;
    ASSERT_TRUE(texts_generate(contentdir, b.path(), error)) << error;
    auto first = tree(a.path());
    // Comparing the maps covers file names as well as contents, so an extra or missing file fails
    // too.
    EXPECT_EQ(first, tree(b.path()));
    EXPECT_TRUE(first.count("sys/language/English.txt"));
    EXPECT_TRUE(first.count("bots/names.txt"));
    EXPECT_TRUE(first.count("sys/controls.cfg"));
    for (const std::string& topic : texts_helptopics())
        EXPECT_TRUE(first.count("help/" + topic + ".txt")) << topic;
    // The tree lists files only, so this folder needs its own check.
    EXPECT_TRUE(fs::is_directory(a.path() / "sys" / "core"));
    for (const auto& [name, data] : first) EXPECT_EQ(name.find(".tmp"), std::string::npos) << name;

    // A second run over the same folder changes nothing either.
    ASSERT_TRUE(texts_generate(contentdir, a.path(), error)) << error;
    EXPECT_EQ(first, tree(a.path()));
}

TEST(TextGenerator, KeepsTheSettingsThePlayerSaved) {
    Scratch run;
    // All three files exist before the generator runs, with contents that tell an untouched file
    // from a rewritten one.
    spit(run.path() / "sys" / "controls.cfg", "bind \"K\" \"attack\"\r\n");
    spit(run.path() / "sys" / "server.cfg", "sv_name Mine\r\n");
    spit(run.path() / "sys" / "mapcycle.cfg", "old\r\n");
    std::string error;
    ASSERT_TRUE(texts_generate(contentdir, run.path(), error)) << error;
    EXPECT_EQ(slurp(run.path() / "sys" / "controls.cfg"), "bind \"K\" \"attack\"\r\n");
    EXPECT_EQ(slurp(run.path() / "sys" / "server.cfg"), "sv_name Mine\r\n");
    // The map cycle is not rewritten by the program, so the shipped one wins.
    EXPECT_NE(slurp(run.path() / "sys" / "mapcycle.cfg"), "old\r\n");
}

// The faults are made in a copy of the sources, and each is repaired before the next, so that
// every error can only come from the fault just introduced.
TEST(TextGenerator, BrokenSourcesStopItWithTheFileNamed) {
    Scratch copy, run;
    fs::copy(contentdir / "texts", copy.path() / "texts", fs::copy_options::recursive);
    std::string error;

    fs::remove(copy.path() / "texts" / "help" / "rcon.txt");
    EXPECT_FALSE(texts_generate(copy.path(), run.path(), error));
    EXPECT_NE(error.find("rcon.txt"), std::string::npos) << error;

    fs::copy(contentdir / "texts" / "help" / "rcon.txt", copy.path() / "texts" / "help" / "rcon.txt");
    std::string table = slurp(contentdir / "texts" / "english.tsv");
    // The added row has two columns instead of five. Its line number depends on the table's
    // length, so the check below asks only for the file name and the word line.
    spit(copy.path() / "texts" / "english.tsv", table + "999\tbroken row\n");
    EXPECT_FALSE(texts_generate(copy.path(), run.path(), error));
    EXPECT_NE(error.find("english.tsv line"), std::string::npos) << error;

    spit(copy.path() / "texts" / "english.tsv", table);
    spit(copy.path() / "texts" / "bots" / "names.txt", "Ann\nBob\nAnn\n");
    EXPECT_FALSE(texts_generate(copy.path(), run.path(), error));
    EXPECT_NE(error.find("names.txt line 3"), std::string::npos) << error;
}

} // namespace
} // namespace fw
