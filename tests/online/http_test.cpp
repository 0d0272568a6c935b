// The join's HTTP downloader against real web servers on 127.0.0.1: lighttpd
// for files, redirects and CGI scripts, a python3 server for the heads a
// real one never sends, and a server the test paces itself for the slow
// ones. Each test drives the downloader as the join dialog does, one step a
// frame on the test clock, in a folder of its own, and then looks at what
// the folder holds, what the console said and what the server heard. Every
// wait on a server has a deadline of real time that fails the test.
#include "support/netfixture.h"
#include "support/tempfolder.h"
#include "support/webserver.h"

#include "app/reset.h"
#include "base/state.h"
#include "base/text.h"
#include "core/conlog.h"
#include "core/settings.h"
#include "net/joinstate.h"
#include "net/transfer.h"
#include "online/http.h"
#include "world/freemap.h"
#include "platform/files.h"
#include "platform/sock.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace fw::testing {
namespace {

namespace fs = std::filesystem;

// `n` bytes of a pattern that shows where a byte went missing.
std::string pattern(size_t n) {
    std::string s(n, '\0');
    for (size_t i = 0; i < n; ++i) s[i] = static_cast<char>('a' + (i * 7 + i / 26) % 26);
    return s;
}

// A web server the test paces: it answers one request with a head that
// announces `length` bytes and then sends the body only as the test feeds
// it, so that a download's pace on the test clock is exact whatever the
// machine's load.
class Pacedweb {
  public:
    bool start() { return listener.open(sock::loopback, 0); }
    std::string address(const std::string& path) const {
        return "127.0.0.1:" + itos(listener.localport()) + path;
    }
    // Takes the downloader's connection and its request, and answers it
    // with the head; true once the head went out.
    bool answer(int64_t length) {
        if (headsent) return true;
        if (con.state() != sock::Tcp::State::connected && !listener.accept(con)) return false;
        con.recv(request);
        if (request.find("\r\n\r\n") == std::string::npos) return false;
        headsent = true;
        send("HTTP/1.1 200 OK\r\nContent-Length: " + itos(length) + "\r\n\r\n");
        return true;
    }
    // Sends bytes of the body (all of them: the socket takes them on
    // loopback, or the test fails).
    void send(std::string bytes) {
        for (int tries = 0; !bytes.empty() && tries < 1000; ++tries) {
            const int sent = con.send(bytes);
            ASSERT_GE(sent, 0);
            bytes.erase(0, static_cast<size_t>(sent));
            if (!bytes.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ASSERT_TRUE(bytes.empty());
    }

  private:
    sock::TcpListener listener;
    sock::Tcp con;
    std::string request;
    bool headsent = false;
};

class Http : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_EQ(::getcwd(oldcwd, sizeof oldcwd), oldcwd);
        ASSERT_EQ(::chdir(folder.path().c_str()), 0);
        resetprocess();
        server = asclient();
        joinstate.joinid = 7;
        joinstate.mapname = "yard";
        clockms = 100000;
        conlines.clear();
    }
    void TearDown() override {
        resetprocess();
        if (oldcwd[0] != 0) {
            EXPECT_EQ(::chdir(oldcwd), 0);
        }
    }

    // Steps the downloader as the join dialog's frames do until its jobs
    // are done, with the frame clock following the real one: the servers
    // are real processes that answer in their own time. With `fastclock`
    // each step is 20 ms of the frame clock instead, for the time-outs of a
    // server that has gone quiet. A step that finds nothing waits a moment.
    int run(int64_t limit = 104857600, bool fastclock = false) {
        const auto start = std::chrono::steady_clock::now();
        const int32_t startclock = clockms;
        int steps = 0;
        while (!httpjobs.empty()) {
            const int64_t before = httpprogress.received;
            Thttp::get(limit);
            ++steps;
            if (httpprogress.received == before) std::this_thread::sleep_for(std::chrono::microseconds(500));
            const auto real =
                std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
            clockms = fastclock ? clockms + 20 : startclock + static_cast<int32_t>(real);
            if (real > 120000) {
                ADD_FAILURE() << "the downloads did not end";
                break;
            }
        }
        return steps;
    }
    // Steps the downloader as `run` does until `done` holds; false, with
    // the test failed, when it does not within `ms` of real time.
    bool stepuntil(const std::function<bool()>& done, int ms = 30000) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) {
                ADD_FAILURE() << "the web server did not answer within " << ms << " ms";
                return false;
            }
            Thttp::get(104857600);
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
        return true;
    }
    bool printed(const std::string& line) const {
        return std::find(conlines.begin(), conlines.end(), line) != conlines.end();
    }
    // Lines that start with `head`.
    int printedstarting(const std::string& head) const {
        return static_cast<int>(std::count_if(conlines.begin(), conlines.end(),
                                              [&](const std::string& l) { return l.rfind(head, 0) == 0; }));
    }
    // Every file below the folder but the program's own: its log and the
    // downloads list.
    std::vector<std::string> written() const {
        std::vector<std::string> out;
        for (const auto& e : fs::recursive_directory_iterator(folder.path()))
            if (e.is_regular_file()) out.push_back(fs::relative(e.path(), folder.path()).generic_string());
        std::erase_if(out, [](const std::string& f) {
            return f.rfind("sys/", 0) == 0 || f.find("dls.cache") != std::string::npos;
        });
        std::sort(out.begin(), out.end());
        return out;
    }
    std::string read(const std::string& path) const {
        std::string bytes;
        files::readfile(path, bytes);
        return bytes;
    }
    // The join step 51 with this client's id, as the server must hear it.
    std::string donemessage() const { return std::string("\xFC\x33\x07", 3); }

    TempDir folder;
    char oldcwd[4096] = {};
    std::shared_ptr<Tudp_con> server;
};

TEST_F(Http, FilesRedirectsAndSpacesArriveWhole) {
    Webserver web;
    const std::string tiles = pattern(20000), sound = pattern(4096), spaced = pattern(5);
    web.put("files/tiles.png", tiles);
    web.put("files/shot.wav", sound);
    web.put("files/with space.bmp", spaced);
    web.redirect("^/moved/(.*)$", "/files/$1");
    ASSERT_TRUE(web.start());

    Thttp::addjob("http://" + web.address("/moved/tiles.png"), "gfx/tiles/yard.png");
    Thttp::addjob(web.address("/files/shot.wav"), "sfx/shot.wav");
    Thttp::addjob(web.address("/files/with space.bmp"), "gfx/with space.bmp");
    // An identical pair is queued once; another destination is a job.
    Thttp::addjob(web.address("/files/shot.wav"), "sfx/shot.wav");
    Thttp::addjob(web.address("/files/shot.wav"), "sfx/again.wav");
    EXPECT_EQ(httpjobs.size(), 4u);
    EXPECT_EQ(httpprogress.jobstotal, 4);
    EXPECT_TRUE(takequeued(server).empty());

    const int steps = run();
    EXPECT_TRUE(httpjobs.empty()) << web.log();
    // At most one block a step: the 20,000 bytes took at least five.
    EXPECT_GE(steps, 5 + 1 + 1 + 1);
    EXPECT_EQ(read("gfx/tiles/yard.png"), tiles);
    EXPECT_EQ(read("sfx/shot.wav"), sound);
    EXPECT_EQ(read("sfx/again.wav"), sound);
    EXPECT_EQ(read("gfx/with space.bmp"), spaced);
    EXPECT_EQ(written(), (std::vector<std::string>{"gfx/tiles/yard.png", "gfx/with space.bmp", "sfx/again.wav",
                                                   "sfx/shot.wav"}));
    // The console names the address as it was announced.
    EXPECT_TRUE(printed("HTTP download '" + web.address("/files/with space.bmp") + "' to 'gfx/with space.bmp'"));
    EXPECT_TRUE(printed("File loaded (20000 b)"));
    // Once, after the last job.
    EXPECT_EQ(takequeued(server), donemessage());
}

// Each failure finishes its job with its line, leaves no file, and the
// server still hears that the downloads are over.
TEST_F(Http, AFailedJobLeavesNothingAndTheLastStillTellsTheServer) {
    Webserver web;
    web.put("files/big.png", pattern(1000));
    web.put("files/ok.png", pattern(10));
    web.redirect("^/loop1$", "/loop2");
    web.redirect("^/loop2$", "/loop1");
    ASSERT_TRUE(web.start());
    Hostileweb hostile;
    ASSERT_TRUE(hostile.start());

    struct row {
        std::string url, dest;
        int64_t limit;
        std::string line;
        bool fastclock = false; // the server goes quiet: its time-out on the fast clock
    };
    const std::vector<row> rows = {
        {web.address("/files/missing.png"), "gfx/missing.png", 100000, "File not found (404)"},
        {web.address("/files/big.png"), "gfx/big.png", 999, "File is too large and will not be downloaded"},
        {web.address("/loop1"), "gfx/loop.png", 100000, "HTTP redirects stopped after 5 for 'gfx/loop.png'"},
        {hostile.address("/negative"), "gfx/neg.png", 100000, "Unexpected reply (200): bad content length"},
        {hostile.address("/notanumber"), "gfx/nan.png", 100000, "Unexpected reply (200): bad content length"},
        {hostile.address("/beyond64bits"), "gfx/b64.png", 100000, "Unexpected reply (200): bad content length"},
        {hostile.address("/earlyend"), "gfx/early.png", 100000, "HTTP connection lost"},
        {hostile.address("/relative"), "gfx/rel.png", 100000, "HTTP connection lost"},
        {hostile.address("/stall"), "gfx/stall.png", 100000, "HTTP Timeout", true},
        {hostile.address("/headstall"), "gfx/headstall.png", 100000, "HTTP Timeout", true},
        {hostile.address("/longhead"), "gfx/long.png", 100000, "Unexpected reply (head over 16384 bytes)"},
        {hostile.address("/garbage"), "gfx/garbage.png", 100000, "Unexpected reply ()"},
        // Destinations the join's folder rules refuse are never written.
        {web.address("/files/ok.png"), "../escaped.png", 100000, "Failed to write '../escaped.png'"},
        {web.address("/files/ok.png"), "maps/other.lua", 100000, "Failed to write 'maps/other.lua'"},
        {web.address("/files/ok.png"), "gfx/ok.exe", 100000, "Failed to write 'gfx/ok.exe'"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.url);
        conlines.clear();
        Thttp::addjob(r.url, r.dest);
        run(r.limit, r.fastclock);
        EXPECT_TRUE(httpjobs.empty());
        EXPECT_TRUE(printed(r.line)) << r.line;
        EXPECT_EQ(written(), std::vector<std::string>{});
        EXPECT_EQ(takequeued(server), donemessage());
    }
}

// A limit is a size the file may have: exactly it is taken, one byte more
// is not; a "200" without a length is an empty file.
TEST_F(Http, TheLimitIsInclusiveAndNoLengthIsAnEmptyFile) {
    Webserver web;
    web.put("files/a.png", pattern(3000));
    web.cgi("cgi/nolength.py", "import sys\nsys.stdout.write('Status: 200 OK\\r\\nContent-Type: x\\r\\n\\r\\n')\n");
    ASSERT_TRUE(web.start());
    Thttp::addjob(web.address("/files/a.png"), "gfx/a.png");
    run(2999);
    EXPECT_EQ(files::filetype("gfx/a.png"), files::nofile);
    Thttp::addjob(web.address("/files/a.png"), "gfx/a.png");
    run(3000);
    EXPECT_EQ(read("gfx/a.png"), pattern(3000));
    Thttp::addjob(web.address("/cgi/nolength.py"), "gfx/empty.png");
    run();
    EXPECT_EQ(files::filetype("gfx/empty.png"), files::isfile);
    EXPECT_EQ(files::filesize("gfx/empty.png"), 0);
}

// Nobody listens: the attempts count, and after ten "HTTP Timeout" ends the
// job. A port that is not one is such a failure too.
TEST_F(Http, NoServerTimesOutAfterTenAttempts) {
    const int port = freeport();
    for (const std::string& url : {"127.0.0.1:" + itos(port) + "/x.png", std::string("127.0.0.1:99999/x.png")}) {
        SCOPED_TRACE(url);
        conlines.clear();
        Thttp::addjob(url, "gfx/x.png");
        const int steps = run(100000);
        EXPECT_TRUE(httpjobs.empty());
        EXPECT_TRUE(printed("HTTP Timeout"));
        EXPECT_LE(steps, 60);
        EXPECT_EQ(takequeued(server), donemessage());
    }
}

// A host name whose name server never answers, listed at once or reached
// by a redirect: the steps go on without waiting for it, one a frame, and
// when the look-up has had the resolver's whole course the job ends with
// "HTTP Timeout" and the server hears that the downloads are over. Nothing
// is asked again.
TEST_F(Http, ANameThatNeverResolvesHoldsNoFrame) {
    sock::test_lookupsilent(true);
    Webserver web;
    web.redirect("^/away$", "http://files.never-answers.test/a.png");
    ASSERT_TRUE(web.start());
    const int32_t course = sock::lookuptime();
    for (const std::string& url : {std::string("http://maps.never-answers.test/a.png"), web.address("/away")}) {
        SCOPED_TRACE(url);
        conlines.clear();
        Thttp::addjob(url, "gfx/a.png");
        // The redirect first, in lighttpd's own time.
        ASSERT_TRUE(stepuntil(
            [] { return httpjobs.front().file_url.find("never-answers.test") != std::string::npos; }));
        // Then a frame of 20 ms each step.
        int steps = 0;
        for (; !httpjobs.empty() && steps < 10000; ++steps, clockms += 20) Thttp::get(100000);
        EXPECT_TRUE(httpjobs.empty());
        // The frames went on until the look-up had had its time.
        EXPECT_GE(steps, course / 20);
        EXPECT_LE(steps, course / 20 + 2);
        EXPECT_EQ(std::count(conlines.begin(), conlines.end(), std::string("HTTP Timeout")), 1);
        EXPECT_EQ(written(), std::vector<std::string>{});
        EXPECT_EQ(takequeued(server), donemessage());
    }
    EXPECT_TRUE(printed("HTTP download '" + web.address("/away") + "' to 'gfx/a.png'"));
}

// A name is looked up once a join, whatever number of its jobs: when the
// resolver gives up on it, every job of the name ends at once, each with its
// line, and nothing asks again. Names are the same in any case. The next
// join asks afresh.
TEST_F(Http, ANameIsLookedUpOncePerJoin) {
    sock::test_lookupsilent(true);
    const int32_t course = sock::lookuptime();
    const int asked = sock::test_resolverasks();
    for (int i = 0; i < 3; ++i)
        Thttp::addjob("http://files.never-answers.test/a" + itos(i) + ".png", "gfx/a" + itos(i) + ".png");
    Thttp::addjob("http://FILES.never-answers.test/b.png", "gfx/b.png");
    Thttp::addjob("http://maps.never-answers.test/c.png", "gfx/c.png");
    int steps = 0;
    for (; !httpjobs.empty() && steps < 10000; ++steps, clockms += 20) Thttp::get(100000);
    EXPECT_TRUE(httpjobs.empty());
    // Both names side by side, within one look-up's time.
    EXPECT_LE(steps, course / 20 + 3);
    EXPECT_EQ(sock::test_resolverasks(), asked + 2);
    EXPECT_EQ(std::count(conlines.begin(), conlines.end(), std::string("HTTP Timeout")), 5);
    EXPECT_EQ(takequeued(server), donemessage());
    Thttp::reset();
    Thttp::addjob("http://files.never-answers.test/a0.png", "gfx/a0.png");
    Thttp::get(100000);
    EXPECT_EQ(sock::test_resolverasks(), asked + 3);
}

// Names that never resolve cost a file of a live server nothing: it takes
// its turn while they are looked up, and arrives, however many of them were
// listed before it; names of the reserved top-level name end at once
// without asking the resolver. Then the dead names' jobs end, and the
// server hears that the downloads are over.
TEST_F(Http, DeadNamesCostLiveFilesNothing) {
    sock::test_lookupsilent(true);
    Webserver web;
    web.put("files/c.png", pattern(3000));
    ASSERT_TRUE(web.start());
    const int asked = sock::test_resolverasks();
    Thttp::addjob("http://gone.invalid/a.png", "gfx/a.png");
    for (int i = 0; i < 2 * httplookups; ++i)
        Thttp::addjob("http://dead" + itos(i) + ".never-answers.test/b.png", "gfx/b" + itos(i) + ".png");
    Thttp::addjob(web.address("/files/c.png"), "gfx/c.png");
    // The frame clock stands still: no look-up runs out of time meanwhile.
    ASSERT_TRUE(stepuntil([] { return files::filetype("gfx/c.png") == files::isfile; }));
    EXPECT_EQ(read("gfx/c.png"), pattern(3000));
    EXPECT_EQ(httpjobs.size(), static_cast<size_t>(2 * httplookups));
    EXPECT_EQ(sock::test_resolverasks(), asked + httplookups);
    EXPECT_EQ(std::count(conlines.begin(), conlines.end(), std::string("HTTP Timeout")), 1);
    EXPECT_TRUE(takequeued(server).empty());
    run(100000, true);
    EXPECT_EQ(std::count(conlines.begin(), conlines.end(), std::string("HTTP Timeout")), 1 + 2 * httplookups);
    EXPECT_EQ(written(), std::vector<std::string>{"gfx/c.png"});
    EXPECT_EQ(takequeued(server), donemessage());
}

// A download from a server on a slow link goes on as long as it moves: a
// file that comes at one and a half kilobytes a second takes well over three
// minutes of the program's clock and arrives whole.
TEST_F(Http, ASlowButLiveServerIsWaitedFor) {
    Pacedweb web;
    ASSERT_TRUE(web.start());
    const std::string body = pattern(300 * 1024);
    Thttp::addjob(web.address("/tiles.png"), "gfx/tiles/yard.png");
    const int32_t start = clockms;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    size_t fed = 0;
    // A second of the program's clock a step, and 1,500 bytes with it.
    while (!httpjobs.empty() && std::chrono::steady_clock::now() < deadline) {
        if (web.answer(static_cast<int64_t>(body.size())) && fed < body.size()) {
            const size_t n = std::min<size_t>(1500, body.size() - fed);
            web.send(body.substr(fed, n));
            fed += n;
        }
        Thttp::get(104857600);
        clockms += 1000;
    }
    ASSERT_TRUE(httpjobs.empty()) << "the download did not end";
    EXPECT_EQ(read("gfx/tiles/yard.png"), body);
    EXPECT_GT(clocksub(clockms, start), 200000);
    EXPECT_EQ(printedstarting("HTTP download too slow"), 0);
    EXPECT_EQ(printedstarting("HTTP downloads stopped"), 0);
    EXPECT_TRUE(printed("File loaded (" + itos(static_cast<int64_t>(body.size())) + " b)"));
    EXPECT_EQ(takequeued(server), donemessage());
}

// A server that trickles a byte now and then never falls silent long enough
// for the silence limit, and yet cannot hold the client: a body that does
// not keep a kilobyte a second over its window ends there.
TEST_F(Http, ATricklingServerEndsAtItsFirstWindow) {
    Pacedweb web;
    ASSERT_TRUE(web.start());
    Thttp::addjob(web.address("/tiles.png"), "gfx/tiles/yard.png");
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    int bodysteps = 0;
    // A second of the program's clock a step, a byte every fifth.
    while (!httpjobs.empty() && std::chrono::steady_clock::now() < deadline) {
        if (web.answer(100000)) {
            if (bodysteps % 5 == 0) web.send("x");
            ++bodysteps;
        }
        Thttp::get(104857600);
        clockms += 1000;
    }
    ASSERT_TRUE(httpjobs.empty()) << "the download did not end";
    EXPECT_LE(bodysteps, httpfloorwindow / 1000 + 3);
    EXPECT_EQ(printedstarting("HTTP download too slow ("), 1);
    EXPECT_FALSE(printed("HTTP Timeout"));
    EXPECT_EQ(written(), std::vector<std::string>{});
    EXPECT_EQ(takequeued(server), donemessage());
}

// A server that lists many addresses that never answer holds the join
// `httpidletime` without progress and no longer: the jobs left are dropped
// with one line, and the server hears once that the downloads are over.
TEST_F(Http, JobsWithoutProgressEndTogether) {
    sock::test_lookupsilent(true);
    constexpr int listed = 200;
    for (int i = 0; i < listed; ++i)
        Thttp::addjob("http://host" + itos(i) + ".never-answers.test/a.png", "gfx/a" + itos(i) + ".png");
    const int32_t start = clockms;
    int steps = 0;
    while (!httpjobs.empty() && steps < 20000) {
        Thttp::get(100000);
        ++steps;
        clockms += 20;
    }
    EXPECT_TRUE(httpjobs.empty());
    const int32_t took = clocksub(clockms, start);
    EXPECT_GT(took, httpidletime);
    EXPECT_LE(took, httpidletime + 40);
    // The names were looked up `httplookups` at a time, each for its
    // look-up's time (and a step or two around it).
    const auto timeouts = std::count(conlines.begin(), conlines.end(), std::string("HTTP Timeout"));
    const int32_t course = sock::lookuptime();
    EXPECT_GE(timeouts, httplookups * (httpidletime / (course + 40) - 1));
    EXPECT_LE(timeouts, httplookups * (httpidletime / course));
    const int left = listed - static_cast<int>(timeouts);
    EXPECT_TRUE(
        printed("HTTP downloads stopped after 120 s without progress (" + itos(left) + " files not loaded)"))
        << left;
    EXPECT_EQ(written(), std::vector<std::string>{});
    EXPECT_EQ(takequeued(server), donemessage());
    // The next join starts with the whole time again.
    Thttp::reset();
    Thttp::addjob("http://again.never-answers.test/a.png", "gfx/a.png");
    conlines.clear();
    for (int i = 0; i < 10; ++i, clockms += 20) Thttp::get(100000);
    EXPECT_FALSE(httpjobs.empty());
    EXPECT_TRUE(conlines.empty());
}

// The joined map's script comes with the map: fetched before its map it
// waits until the map is here; beside a map the player had before the
// join it is never written.
TEST_F(Http, TheMapsScriptComesOnlyWithTheMap) {
    Webserver web;
    web.put("files/yard.lua", "-- the map's script");
    web.put("files/yard.map", "the map");
    ASSERT_TRUE(web.start());

    Thttp::addjob(web.address("/files/yard.lua"), "maps/yard.lua");
    Thttp::addjob(web.address("/files/yard.map"), "maps/yard.map");
    // The script has come, its map not yet.
    ASSERT_TRUE(stepuntil([] { return httpjobs.size() != 2; }));
    EXPECT_EQ(written(), std::vector<std::string>{});
    run();
    EXPECT_EQ(written(), (std::vector<std::string>{"maps/yard.lua", "maps/yard.map"}));
    EXPECT_EQ(read("maps/yard.lua"), "-- the map's script");

    // The next join to a server of that map: the map is the player's now.
    fs::remove("maps/yard.lua");
    freemap();
    Thttp::reset();
    conlines.clear();
    Thttp::addjob(web.address("/files/yard.lua"), "maps/yard.lua");
    run();
    EXPECT_TRUE(printed("Failed to write 'maps/yard.lua'"));
    EXPECT_EQ(written(), std::vector<std::string>{"maps/yard.map"});
}

// A reset in the middle of a body (the next join) drops the half-written
// file and every job, and tells the server nothing.
TEST_F(Http, AResetInTheMiddleDropsTheHalfFile) {
    Webserver web;
    web.put("files/a.png", pattern(50000));
    ASSERT_TRUE(web.start());
    Thttp::addjob(web.address("/files/a.png"), "gfx/a.png");
    ASSERT_TRUE(stepuntil([] { return httpprogress.received >= 8192; }));
    ASSERT_FALSE(written().empty());
    Thttp::reset();
    EXPECT_EQ(written(), std::vector<std::string>{});
    EXPECT_TRUE(httpjobs.empty());
    EXPECT_EQ(httpprogress.jobstotal, 0);
    EXPECT_TRUE(takequeued(server).empty());
}

} // namespace
} // namespace fw::testing
