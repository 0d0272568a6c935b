/*
 * Exercises the file layer against real files in a temporary folder: lookups that ignore case,
 * whole-file reads and writes, permissions, folders, copies, and the line-based reader and writer.
 * The tests that touch the disk share a fixture that turns relative names into paths in that
 * folder, reads files back through the layer and asks the system itself for permission bits. Some
 * state belongs to the whole process, such as the pending write fault, the file size limit and the
 * SIGXFSZ handler, and is put back so that later writes behave normally. Line splitting works on
 * strings in memory and needs no fixture.
 */
#include "platform/files.h"
#include "support/tempfolder.h"

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace fw {

namespace {

struct FilesTest : testing::TempFolder {
    // A test that stops early at an ASSERT can leave a fault pending; without this the next test's
    // first write would fail for no visible reason.
    void TearDown() override { files::test_failnextwrite(files::Writefault::none); }
    std::string at(const std::string& rel) const { return dir + "/" + rel; }
    // A failed read is reported here but does not end the test, so the caller's comparison still
    // runs on whatever s then holds.
    std::string contents(const std::string& rel) const {
        std::string s;
        EXPECT_TRUE(files::readfile(at(rel), s)) << rel;
        return s;
    }
    // Goes round the file layer, so rel needs its exact case on a case-sensitive disk. The mask
    // drops the file type bits, and the -1 for a failed stat can equal no real mode.
    int mode(const std::string& rel) const {
        struct stat st;
        if (::stat(at(rel).c_str(), &st) != 0) return -1;
        return static_cast<int>(st.st_mode & 07777);
    }
};

// The explicit length keeps the zero byte, at which a plain C string would end. Zero, CR, LF and
// bytes above 0x7F show up a text-mode or string-based copy.
const std::string binary("a\0b\r\n\xFF\xA9", 7);

} // namespace

TEST_F(FilesTest, TypeSizeAndTime) {
    ASSERT_TRUE(files::writefile(at("f.bin"), binary));
    ASSERT_TRUE(files::createfolder(at("Sub")));
    EXPECT_EQ(files::filetype(at("f.bin")), files::isfile);
    EXPECT_EQ(files::filetype(at("F.BIN")), files::isfile);
    EXPECT_EQ(files::filetype(at("sub")), files::isfolder);
    EXPECT_EQ(files::filetype(at("missing")), files::nofile);
    EXPECT_EQ(files::filetype(""), files::nofile);
    EXPECT_EQ(files::filesize(at("f.bin")), 7);
    // A folder gives the same -1 as a missing path, while an empty file would give 0.
    EXPECT_EQ(files::filesize(at("Sub")), -1);
    EXPECT_EQ(files::filesize(at("missing")), -1);
    EXPECT_GT(files::filetime(at("f.bin")), 0);
    EXPECT_EQ(files::filetime(at("missing")), -1);
}

TEST_F(FilesTest, WriteReplacesAtomicallyAndReadsBack) {
    ASSERT_TRUE(files::writefile(at("a.cfg"), "old"));
    ASSERT_TRUE(files::writefile(at("A.CFG"), binary)); // the existing file, found in any case
    EXPECT_EQ(contents("a.cfg"), binary);
    // The single entry also shows that A.CFG did not become a second file, and that the first
    // spelling of the name stays.
    EXPECT_EQ(files::listfolder(dir), std::vector<std::string>{"a.cfg"}); // no temporary left
    ASSERT_TRUE(files::writefile(at("empty"), ""));
    EXPECT_EQ(contents("empty"), "");
    // Starts non-empty, so that the check below proves a failed read clears the string.
    std::string s = "x";
    EXPECT_FALSE(files::readfile(at("missing"), s));
    EXPECT_EQ(s, "");
    EXPECT_FALSE(files::readfile(dir, s));
}

TEST_F(FilesTest, ReadingKeepsToTheSizeLimit) {
    ASSERT_TRUE(files::writefile(at("ten"), "0123456789"));
    std::string s = "x";
    EXPECT_TRUE(files::readfile(at("ten"), s, 10));
    EXPECT_EQ(s, "0123456789");
    // The limit is inclusive: ten bytes pass at 10 and fail at 9. A file over the limit gives an
    // empty string, not its first nine bytes.
    EXPECT_FALSE(files::readfile(at("ten"), s, 9));
    EXPECT_EQ(s, "");
    // A pipe has no size to check first: the limit holds while reading.
    for (size_t limit : {size_t{10}, size_t{9}}) {
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        // Ten bytes fit in the pipe's buffer, so this returns with no reader yet. The write end
        // must be closed before the read, or the reader would wait for more instead of seeing the
        // end.
        ASSERT_EQ(::write(fds[1], "0123456789", 10), 10);
        ::close(fds[1]);
        // The /proc path lets readfile open the pipe by name. Each limit gets its own pipe because
        // reading drains it.
        EXPECT_EQ(files::readfile("/proc/self/fd/" + std::to_string(fds[0]), s, limit), limit == 10) << limit;
        EXPECT_EQ(s, limit == 10 ? "0123456789" : "");
        ::close(fds[0]);
    }
}

TEST_F(FilesTest, WriteSetsOrKeepsPermissions) {
    ASSERT_TRUE(files::writefile(at("pw.dat"), "secret", 0600));
    EXPECT_EQ(mode("pw.dat"), 0600);
    ASSERT_TRUE(files::writefile(at("pw.dat"), "secret2")); // a rewrite stays private
    EXPECT_EQ(mode("pw.dat"), 0600);
    ASSERT_TRUE(files::writefile(at("open.cfg"), "x", 0644));
    EXPECT_EQ(mode("open.cfg"), 0644);
}

TEST_F(FilesTest, FailedWriteKeepsTheOldFile) {
    // A folder in the way of the target.
    ASSERT_TRUE(files::createfolder(at("taken")));
    EXPECT_FALSE(files::writefile(at("taken"), "data"));
    EXPECT_EQ(files::filetype(at("taken")), files::isfolder);
    // A folder that does not exist.
    EXPECT_FALSE(files::writefile(at("nofolder/x.cfg"), "data"));

    // The disk filling up half-way through: the file size limit stands in for it.
    ASSERT_TRUE(files::writefile(at("keep.cfg"), "old contents"));
    struct rlimit saved;
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Going over RLIMIT_FSIZE raises SIGXFSZ, which by default kills the process. Once ignored,
    // the system's write returns an error that the file layer can report.
    auto oldhandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    // Only the soft limit is lowered, as an unprivileged process could not raise the hard one
    // again. With 4 bytes allowed out of 100, the write fails after it has begun.
    small.rlim_cur = 4;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    bool wrote = files::writefile(at("keep.cfg"), std::string(100, 'n'));
    ::setrlimit(RLIMIT_FSIZE, &saved);
    // Limit and handler are restored before any check, since a failure message going to a log file
    // would run into the limit as well.
    std::signal(SIGXFSZ, oldhandler);
    EXPECT_FALSE(wrote);
    EXPECT_EQ(contents("keep.cfg"), "old contents");
    EXPECT_EQ(files::listfolder(dir), (std::vector<std::string>{"keep.cfg", "taken"}));

    // The data or the rename failing, through the file layer's seam; every
    // way of writing a whole file goes through the one atomic write.
    ASSERT_TRUE(files::writefile(at("other.cfg"), "other contents"));
    // Picks the writer by number: 0 is writefile, 1 copyfile and 2 a LineWriter. Each returns
    // false if a step fails, so the loop below can treat them alike.
    const auto rewrite = [&](int how) {
        if (how == 0) return files::writefile(at("keep.cfg"), "new");
        if (how == 1) return files::copyfile(at("other.cfg"), at("keep.cfg"));
        files::LineWriter w;
        if (!w.open(at("keep.cfg"))) return false;
        w.writeline("new");
        return w.close();
    };
    for (files::Writefault fault : {files::Writefault::data, files::Writefault::rename}) {
        for (int how = 0; how < 3; ++how) {
            SCOPED_TRACE(::testing::Message() << "fault " << int(fault) << ", writer " << how);
            // Armed again in each pass, because the failing write uses it up.
            files::test_failnextwrite(fault);
            EXPECT_FALSE(rewrite(how));
            EXPECT_EQ(contents("keep.cfg"), "old contents");
            EXPECT_EQ(files::listfolder(dir), (std::vector<std::string>{"keep.cfg", "other.cfg", "taken"}));
        }
    }
    // The write that failed used the fault up; none clears a pending one.
    files::test_failnextwrite(files::Writefault::data);
    EXPECT_FALSE(files::writefile(at("keep.cfg"), "new"));
    EXPECT_TRUE(files::writefile(at("keep.cfg"), "new"));
    files::test_failnextwrite(files::Writefault::rename);
    files::test_failnextwrite(files::Writefault::none);
    EXPECT_TRUE(files::writefile(at("keep.cfg"), "newer"));
    EXPECT_EQ(contents("keep.cfg"), "newer");
}

TEST_F(FilesTest, FoldersAreMadeListedAndDeleted) {
    // Without the second argument missing parents are not made, and a/b does not exist yet.
    EXPECT_FALSE(files::createfolder(at("a/b/c")));
    ASSERT_TRUE(files::createfolder(at("a/b/c"), true));
    EXPECT_TRUE(files::createfolder(at("A/B"), true)); // already there, in any case
    EXPECT_EQ(files::filetype(at("a/b/c")), files::isfolder);
    ASSERT_TRUE(files::writefile(at("a/b/c/f"), "x"));
    ASSERT_TRUE(files::writefile(at("a/Z"), "x"));
    ASSERT_TRUE(files::writefile(at("a/y"), "x"));
    ASSERT_TRUE(files::writefile(at("a/X1"), "x"));
    // The order ignores case: plain byte order would give X1, Z, b, y. Only direct children
    // appear, so a/b/c/f is absent.
    EXPECT_EQ(files::listfolder(at("a")), (std::vector<std::string>{"b", "X1", "y", "Z"}));
    EXPECT_TRUE(files::listfolder(at("none")).empty());

    // A link inside the tree is removed, never followed.
    ASSERT_TRUE(files::createfolder(at("outside")));
    ASSERT_TRUE(files::writefile(at("outside/keep"), "x"));
    ASSERT_EQ(::symlink(at("outside").c_str(), at("a/b/link").c_str()), 0);

    EXPECT_FALSE(files::deletefolder(at("a")));   // not empty
    EXPECT_FALSE(files::deletefile(at("a")));     // not a file
    EXPECT_FALSE(files::deletefolder(at("a/y"))); // not a folder
    EXPECT_TRUE(files::deletefile(at("a/y")));
    EXPECT_FALSE(files::deletefile(at("a/y")));
    EXPECT_TRUE(files::deletefolder(at("a"), true));
    EXPECT_EQ(files::filetype(at("a")), files::nofile);
    // Had the recursive delete gone through a/b/link, this file would be gone.
    EXPECT_EQ(contents("outside/keep"), "x");
    ASSERT_TRUE(files::createfolder(at("e")));
    EXPECT_TRUE(files::deletefolder(at("E")));
}

TEST_F(FilesTest, CopyKeepsContentsAndPermissions) {
    ASSERT_TRUE(files::writefile(at("prog"), binary, 0755));
    ASSERT_TRUE(files::createfolder(at("update")));
    ASSERT_TRUE(files::copyfile(at("prog"), at("update/aup")));
    EXPECT_EQ(contents("update/aup"), binary);
    EXPECT_EQ(mode("update/aup"), 0755);
    EXPECT_FALSE(files::copyfile(at("missing"), at("update/x")));
    EXPECT_FALSE(files::copyfile(at("update"), at("x")));
    // A copy whose source is missing must not leave an empty target behind.
    EXPECT_EQ(files::filetype(at("update/x")), files::nofile);
}

// Carriage returns are dropped wherever they stand, so "a\rb\n" gives "ab". An ending at the very
// end of the data starts no further line: "a\nb\n" gives two lines, while "a\n\nb" has an empty
// one in the middle.
TEST(FilesLines, LinesEndAtLineFeedZeroByteOrEnd) {
    // The colour code literals are split after \xA9 because a hex escape takes in every hex digit
    // that follows it.
    struct Case {
        std::string data;
        std::vector<std::string> lines;
    } cases[] = {
        {"", {}},
        {"a", {"a"}},
        {"a\nb\n", {"a", "b"}},
        {"a\r\nb\r\n", {"a", "b"}},
        {"a\rb\n", {"ab"}},
        {"\r\r\n", {""}},
        {"a\n\nb", {"a", "", "b"}},
        {std::string("a\0b\0", 4), {"a", "b"}},
        {std::string("x\r\0\ry", 5), {"x", "y"}},
        {"\xA9"
         "255000000red\n",
         {"\xA9"
          "255000000red"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> got;
        size_t pos = 0;
        while (pos < c.data.size()) got.push_back(files::nextline(c.data, pos));
        EXPECT_EQ(got, c.lines) << ::testing::PrintToString(c.data);
    }
}

TEST_F(FilesTest, LineReaderAndWriter) {
    {
        files::LineWriter w;
        ASSERT_TRUE(w.open(at("t.cfg")));
        w.writeline("// first");
        w.write("name ");
        w.writeline("\xA9x");
        ASSERT_TRUE(w.close());
    }
    // Only writeline adds an ending, and it is CR LF; write leaves the line open for the next
    // call.
    EXPECT_EQ(contents("t.cfg"), "// first\r\nname \xA9x\r\n");
    {
        files::LineWriter w;
        // Opening with true appends, and finds the existing t.cfg in another case.
        ASSERT_TRUE(w.open(at("T.CFG"), true));
        w.writeline("third");
    } // the destructor closes
    files::LineReader r;
    ASSERT_TRUE(r.open(at("t.cfg")));
    std::vector<std::string> lines;
    while (!r.eof()) lines.push_back(r.readline());
    EXPECT_EQ(lines, (std::vector<std::string>{"// first", "name \xA9x", "third"}));
    EXPECT_FALSE(r.open(at("missing")));
    // A failed open leaves the reader at its end, so a loop on eof() does not run, even though
    // this reader had a file open before.
    EXPECT_TRUE(r.eof());

    files::LineWriter bad;
    // When replacing a file, a missing folder shows only at close, so callers must check its
    // result. Appending, below, already fails at open.
    ASSERT_TRUE(bad.open(at("nofolder/x.cfg")));
    bad.writeline("x");
    EXPECT_FALSE(bad.close());
    EXPECT_FALSE(bad.open(at("nofolder/x.log"), true));
    files::LineWriter priv;
    ASSERT_TRUE(priv.open(at("pw.dat"), false, 0600));
    priv.writeline("x");
    ASSERT_TRUE(priv.close());
    EXPECT_EQ(mode("pw.dat"), 0600);
}

} // namespace fw
