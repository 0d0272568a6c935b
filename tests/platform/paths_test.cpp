/*
 * Checks how file names written with either separator and in any letter case become usable native
 * paths. Separator conversion and the checked join are tested on strings alone, the join refusing
 * names that could leave its base folder. Resolving is tested against real files in a temporary
 * folder, where existing parts take their spelling from the disk and missing ones keep the one
 * asked for.
 */
#include "platform/paths.h"
#include "support/tempfolder.h"

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace fw {

namespace {

// Names are relative to the temporary folder dir. Parent folders must be made first, as neither
// helper creates them.
struct PathsTest : testing::TempFolder {
    void makefile(const std::string& rel) {
        int fd = ::open((dir + "/" + rel).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ASSERT_GE(fd, 0) << rel;
        ::close(fd);
    }
    void makefolder(const std::string& rel) { ASSERT_EQ(::mkdir((dir + "/" + rel).c_str(), 0755), 0) << rel; }
};

} // namespace

TEST(Paths, NativeTurnsBackslashesIntoSlashes) {
    EXPECT_EQ(paths::native("sys\\core\\cmd.lst"), "sys/core/cmd.lst");
    EXPECT_EQ(paths::native("maps/a\\b"), "maps/a/b");
    EXPECT_EQ(paths::native(""), "");
}

TEST(Paths, CheckedJoinRefusesUnsafeNames) {
    const char* refused[] = {
        "",         "../x",      "..",   "/etc/passwd", "\\etc\\passwd", "C:x",         "c:\\x",  "Z:/x",
        "a\\..\\b", "a/../b",    "a/..", "a//b",        "a\\\\b",        "maps/",       "maps\\", "/",
        "a\\/b",    "a\x01.map", "a\nb", "a\x7f",       "maps/\tx.map",  "a/b/../../c",
    };
    for (const char* name : refused) {
        // Starts filled, so the check below proves that a refusal empties the result.
        std::string out = "junk";
        EXPECT_FALSE(paths::checkedjoin("maps", name, out)) << '"' << name << '"';
        EXPECT_EQ(out, "");
    }
}

TEST(Paths, CheckedJoinAcceptsRelativeNames) {
    struct Case {
        const char* base;
        const char* name;
        // An empty base adds no slash, and one ending in a slash gets no second. Dots are refused
        // only as a whole ".." part, and a colon only after a single leading letter, so "a..b.map"
        // and "ab:c.map" pass.
        const char* want;
    } cases[] = {
        {"", "maps/de_x.map", "maps/de_x.map"},
        {"", "maps\\de_x.map", "maps/de_x.map"},
        {"sys", "core\\cmd.lst", "sys/core/cmd.lst"},
        {"sys/", "a.cfg", "sys/a.cfg"},
        {"sys\\logs", "x.txt", "sys/logs/x.txt"},
        {"maps", "a..b.map", "maps/a..b.map"},
        {"maps", "...", "maps/..."},
        {"maps", "ab:c.map", "maps/ab:c.map"},
        {"maps", "\xA9name.map", "maps/\xA9name.map"},
    };
    for (const Case& c : cases) {
        std::string out;
        EXPECT_TRUE(paths::checkedjoin(c.base, c.name, out)) << c.name;
        EXPECT_EQ(out, c.want);
    }
}

TEST_F(PathsTest, ResolveFindsComponentsInAnyCase) {
    makefolder("Maps");
    makefile("Maps/DE_X.MAP");
    EXPECT_EQ(paths::resolve(dir + "/maps/de_x.map"), dir + "/Maps/DE_X.MAP");
    EXPECT_EQ(paths::resolve(dir + "\\maps\\de_x.map"), dir + "/Maps/DE_X.MAP");
    EXPECT_EQ(paths::resolve(dir + "/MAPS/De_X.Map"), dir + "/Maps/DE_X.MAP");
    EXPECT_EQ(paths::resolve(dir + "/Maps/DE_X.MAP"), dir + "/Maps/DE_X.MAP");
    EXPECT_EQ(paths::resolve(dir + "/maps"), dir + "/Maps");
}

TEST_F(PathsTest, ResolveKeepsMissingPartsAsGiven) {
    makefolder("Maps");
    // A new file lands in the existing folder, under the name asked for.
    EXPECT_EQ(paths::resolve(dir + "/maps/New.map"), dir + "/Maps/New.map");
    // From the first missing part on, the rest is kept as given, with only its separators turned.
    EXPECT_EQ(paths::resolve(dir + "/maps\\sub\\x.map"), dir + "/Maps/sub/x.map");
    EXPECT_EQ(paths::resolve(dir + "/nothing/here.txt"), dir + "/nothing/here.txt");
    EXPECT_EQ(paths::resolve(""), "");
}

// Three names that differ only in case need a file system that tells them apart.
TEST_F(PathsTest, ResolvePrefersTheExactNameThenByteOrder) {
    makefile("a.txt");
    makefile("A.TXT");
    makefile("A.txt");
    EXPECT_EQ(paths::resolve(dir + "/a.txt"), dir + "/a.txt");
    EXPECT_EQ(paths::resolve(dir + "/A.txt"), dir + "/A.txt");
    // No exact match exists, so the first in byte order wins: capitals sort before small letters,
    // which puts A.TXT ahead of A.txt and a.txt.
    EXPECT_EQ(paths::resolve(dir + "/a.TXT"), dir + "/A.TXT");
}

TEST_F(PathsTest, ResolveWalksOnlyThroughFolders) {
    makefile("SUB"); // sorts first, but is no folder
    makefolder("Sub");
    makefile("Sub/x");
    // With more of the path to come, the match must be a folder, so the file SUB is passed over.
    EXPECT_EQ(paths::resolve(dir + "/sub/x"), dir + "/Sub/x");
    // As the last part, a file will do, and SUB sorts before Sub.
    EXPECT_EQ(paths::resolve(dir + "/sub"), dir + "/SUB");
}

} // namespace fw
