// Desktop services without a desktop: the clipboard through SDL's own store
// under the offscreen driver, message boxes that fall back to stderr, and
// programs started from argument vectors.
#include "platform/sys.h"
#include "support/scopedenv.h"
#include "support/tempfolder.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace fw {
namespace {

class SysDesktop : public ::testing::Test {
  protected:
    // Counted starts and stops of SDL's video, so that a window the drawing
    // layer holds stays open.
    void SetUp() override { ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError(); }
    void TearDown() override { SDL_QuitSubSystem(SDL_INIT_VIDEO); }
    testing::ScopedEnv driver{"SDL_VIDEODRIVER", "offscreen"};
};

TEST_F(SysDesktop, ClipboardRoundTripsLatin1) {
    const std::string text = "Caf\xE9 \xA9 100\xB0";
    EXPECT_TRUE(sys::setclipboard(text));
    EXPECT_EQ(sys::getclipboard(), text);
    // An empty text changes nothing.
    EXPECT_FALSE(sys::setclipboard(""));
    EXPECT_EQ(sys::getclipboard(), text);
    // Characters beyond Latin-1 put there by another program read as "?".
    ASSERT_EQ(SDL_SetClipboardText("1\xE2\x82\xAC"), 0);
    EXPECT_EQ(sys::getclipboard(), "1?");
}

// In a child process, which starts afresh (see support/main.cpp): the drawing
// layer keeps SDL's video up once a test opened a window, and this is about a
// process without it.
TEST(SysClipboardDeathTest, WithoutVideoNothingIsSetOrRead) {
    EXPECT_EXIT(
        {
            const bool set = sys::setclipboard("x");
            const std::string read = sys::getclipboard();
            std::_Exit(!set && read.empty() ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

// Runs `fn` with stderr sent to a temporary file and returns what it wrote.
template <class Fn> std::string capturestderr(Fn fn) {
    const testing::TempDir temp;
    const std::string path = temp.at("stderr.txt");
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    EXPECT_GE(fd, 0);
    std::fflush(stderr);
    int saved = dup(2);
    dup2(fd, 2);
    fn();
    std::fflush(stderr);
    dup2(saved, 2);
    close(saved);
    std::string out;
    char buf[256];
    lseek(fd, 0, SEEK_SET);
    for (ssize_t n; (n = read(fd, buf, sizeof buf)) > 0;) out.append(buf, static_cast<size_t>(n));
    close(fd);
    return out;
}

TEST(SysMessageBox, WithoutDisplayGoesToStderr) {
    struct Case {
        const char* driver; // SDL_VIDEODRIVER, or nullptr with no display at all
        bool initvideo;
    };
    for (Case c :
         {Case{"offscreen", false}, Case{"dummy", false}, Case{"offscreen", true}, Case{nullptr, false}}) {
        SCOPED_TRACE(c.driver ? c.driver : "no display");
        const testing::ScopedEnv driver("SDL_VIDEODRIVER", c.driver);
        const testing::ScopedEnv display("DISPLAY", c.driver ? std::getenv("DISPLAY") : nullptr);
        const testing::ScopedEnv wayland("WAYLAND_DISPLAY", c.driver ? std::getenv("WAYLAND_DISPLAY") : nullptr);
        if (c.initvideo) {
            ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        }
        std::string out =
            capturestderr([] { sys::messagebox("Graphics Mode Error", "1024x768 at 16 bit \xE9", true); });
        if (c.initvideo) SDL_QuitSubSystem(SDL_INIT_VIDEO);
        EXPECT_EQ(out, "Graphics Mode Error: 1024x768 at 16 bit \xC3\xA9\n");
    }
}

TEST(SysProcess, StartsProgramsFromArgumentVectorsOnly) {
    EXPECT_TRUE(sys::runprocess({"/bin/true"}));
    EXPECT_TRUE(sys::runprocess({"true"})); // looked up in PATH
    EXPECT_FALSE(sys::runprocess({"/nonexistent/fw-no-such-program"}));
    EXPECT_FALSE(sys::runprocess({"fw-no-such-program"}));
    EXPECT_FALSE(sys::runprocess({}));
    EXPECT_FALSE(sys::runprocess({""}));
    // A command line is a program name like any other, never shell syntax.
    EXPECT_FALSE(sys::runprocess({"true; true"}));
}

TEST(SysProcess, PipesCarryTheChildsStreamsAndArgumentsArriveVerbatim) {
    sys::process p;
    // sh is the program under test here, not a way of starting it: the script
    // echoes its stdin and its one argument, which must arrive unsplit.
    ASSERT_TRUE(sys::runprocess({"/bin/sh", "-c", "cat; printf '%s' \"$1\" >&2", "sh", "a b;$(x)*"}, &p));
    ASSERT_GT(p.pid, 0);
    ASSERT_GE(p.in, 0);
    ASSERT_GE(p.out, 0);
    ASSERT_GE(p.err, 0);
    ASSERT_EQ(write(p.in, "hello", 5), 5);
    close(p.in);
    auto readall = [](int fd) {
        std::string s;
        char buf[64];
        for (ssize_t n; (n = read(fd, buf, sizeof buf)) > 0;) s.append(buf, static_cast<size_t>(n));
        close(fd);
        return s;
    };
    EXPECT_EQ(readall(p.out), "hello");
    EXPECT_EQ(readall(p.err), "a b;$(x)*");
}

TEST(SysOpenUrl, OnlyWebAddressesReachTheOpener) {
    std::vector<std::vector<std::string>> launched;
    sys::test_setlauncher([&](const std::vector<std::string>& args) {
        launched.push_back(args);
        return true;
    });
    const char* refused[] = {
        "file:///etc/passwd", "HTTP://example.org", "ftp://example.org", "http://", "javascript:alert(1)",
        "-http://x",          "http://x\ny",        "www.example.org",   ""};
    for (const char* url : refused) {
        SCOPED_TRACE(url);
        EXPECT_FALSE(sys::openurl(url));
    }
    EXPECT_TRUE(launched.empty());
    EXPECT_TRUE(sys::openurl("https://example.org/a b?q=\xE9"));
    EXPECT_TRUE(sys::openurl("http://127.0.0.1/"));
    sys::test_setlauncher(nullptr);
    ASSERT_EQ(launched.size(), 2u);
    EXPECT_EQ(launched[0], (std::vector<std::string>{"xdg-open", "https://example.org/a b?q=\xC3\xA9"}));
    EXPECT_EQ(launched[1], (std::vector<std::string>{"xdg-open", "http://127.0.0.1/"}));
}

TEST(SysAppDir, IsTheFolderOfTheRunningProgram) {
    std::string dir = sys::appdir();
    ASSERT_FALSE(dir.empty());
    EXPECT_EQ(dir[0], '/');
    EXPECT_NE(dir.back(), '/');
    struct stat st {};
    EXPECT_EQ(stat((dir + "/fw_tests").c_str(), &st), 0);
}

} // namespace
} // namespace fw
