// How long a host name's look-up may take: the system resolver's whole
// course, from its settings as glibc reads and applies them (the name
// servers, the time for each, the rounds over them), so that an answer the
// resolver gives only after its first name server's time (that server
// down, the next one answering) still counts.
#include "support/scopedenv.h"
#include "support/tempfolder.h"

#include "platform/files.h"
#include "platform/sock.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <future>
#include <memory>
#include <string>
#include <thread>

namespace fw::testing {
namespace {

TEST(LookupTime, TheResolversCourseFromItsSettings) {
    struct row {
        const char* what;
        std::string conf;
        const char* options; // RES_OPTIONS, null when unset
        int timeout, attempts, servers;
        int32_t course;
    };
    const std::string two = "nameserver 10.0.0.1\nnameserver 10.0.0.2\n";
    const std::string three = two + "nameserver 10.0.0.3\n";
    const row rows[] = {
        {"no file: the local server, 5 s, 2 rounds", "", nullptr, 5, 2, 1, 10000},
        {"one server", "nameserver 10.0.0.1\n", nullptr, 5, 2, 1, 10000},
        // The first server down and the second answering: its answer comes
        // after 5 s, well inside the course.
        {"two servers", two, nullptr, 5, 2, 2, 20000},
        // The i-th server waits timeout * 2^i / servers: 5, 3 and 6 s.
        {"three servers", three, nullptr, 5, 2, 3, 28000},
        {"a fourth is not asked", three + "nameserver 10.0.0.4\n", nullptr, 5, 2, 3, 28000},
        {"timeout and attempts", three + "options timeout:3 attempts:3\n", nullptr, 3, 3, 3, 27000},
        {"one second, one round", two + "options timeout:1 attempts:1\n", nullptr, 1, 1, 2, 2000},
        {"other options around them", "options rotate  timeout:2\tedns0\n", nullptr, 2, 2, 1, 4000},
        {"the resolver's own bounds", "options timeout:99 attempts:9\n", nullptr, 30, 5, 1, 150000},
        {"the longest course there is", three + "options timeout:30 attempts:5\n", nullptr, 30, 5, 3, 450000},
        {"no time is a second each", "options timeout:0\n", nullptr, 0, 2, 1, 2000},
        {"no rounds", "options attempts:0\n", nullptr, 5, 0, 1, 0},
        {"RES_OPTIONS over the file", "options timeout:4 attempts:4\n", "attempts:1", 4, 1, 1, 4000},
        {"comments, no address, other keywords",
         "# nameserver 10.0.0.1\n; nameserver 10.0.0.2\nnameserver\nnameserver not-an-address\n"
         "nameservers 10.0.0.3\n nameserver 10.0.0.4\nnameserver\t10.0.0.5 trailing words\n"
         "search example.org\noptions\n",
         nullptr, 5, 2, 1, 10000},
        {"IPv6 servers, with a scope", "nameserver fe80::1%eth0\nnameserver 2001:db8::53\n", nullptr, 5, 2, 2,
         20000},
        // The resolver takes no address with a carriage return behind it,
        // and falls back on the local server.
        {"carriage returns", "nameserver 10.0.0.1\r\nnameserver 10.0.0.2\r\noptions timeout:2\r\n", nullptr,
         2, 2, 1, 4000},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        const sock::Resolversettings s = sock::resolversettings(r.conf, r.options);
        EXPECT_EQ(s.timeout, r.timeout);
        EXPECT_EQ(s.attempts, r.attempts);
        EXPECT_EQ(s.servers, r.servers);
        EXPECT_EQ(sock::resolvercourse(s), r.course);
    }
}

// This machine's resolver, with the slack for the work around it, and no
// more than a minute however patient the resolver is set.
TEST(LookupTime, ThisMachinesResolverWithinAMinute) {
    std::string conf;
    files::readfile("/etc/resolv.conf", conf);
    {
        ScopedEnv quick("RES_OPTIONS", "timeout:1 attempts:1");
        EXPECT_EQ(sock::lookuptime(),
                  sock::resolvercourse(sock::resolversettings(conf, "timeout:1 attempts:1")) +
                      sock::lookupslack);
    }
    {
        ScopedEnv patient("RES_OPTIONS", "timeout:30 attempts:5");
        EXPECT_EQ(sock::lookuptime(), sock::lookupmost);
    }
    // A look-up remembers the time it was given when it started; dotted
    // text needs none.
    sock::test_lookupsilent(true);
    sock::Lookup named, dotted;
    {
        ScopedEnv quick("RES_OPTIONS", "timeout:1 attempts:1");
        ASSERT_TRUE(named.start("files.never-answers.test"));
        ASSERT_TRUE(dotted.start("127.0.0.1"));
    }
    EXPECT_EQ(named.patience(),
              sock::resolvercourse(sock::resolversettings(conf, "timeout:1 attempts:1")) + sock::lookupslack);
    EXPECT_EQ(dotted.patience(), 0);
    sock::test_lookupsilent(false);
}

// The resolver's settings file as this program reads it: a regular file,
// through a link too, at most `resolvconfmost` bytes of it; anything else
// (a named pipe, which would hold a reader for ever, a device, a folder,
// nothing) reads as no file. None of them holds the reader.
TEST(LookupTime, OnlyARegularSettingsFileIsReadAndNoMoreThanItsStart) {
    TempDir folder;
    const std::string& dir = folder.path();
    const std::string quick = dir + "/quick.conf";
    ASSERT_TRUE(files::writefile(quick, "nameserver 10.0.0.1\noptions timeout:1 attempts:1\n"));
    const std::string link = dir + "/link.conf";
    ASSERT_EQ(::symlink(quick.c_str(), link.c_str()), 0);
    const std::string fifo = dir + "/fifo.conf";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // The first lines set the course; what lies past the bound is not read.
    std::string huge = "options timeout:3 attempts:1\n";
    while (huge.size() < 4 * 1024 * 1024) huge += "# a comment line of no use at all to the resolver\n";
    huge += "options timeout:30 attempts:5\n";
    const std::string hugefile = dir + "/huge.conf";
    ASSERT_TRUE(files::writefile(hugefile, huge));
    const int32_t none = sock::resolvercourse(sock::resolversettings("", nullptr)) + sock::lookupslack;
    struct row {
        const char* what;
        std::string path;
        int32_t time;
    };
    const row rows[] = {
        {"a regular file", quick, 1000 + sock::lookupslack},
        {"a link to one", link, 1000 + sock::lookupslack},
        {"a named pipe with no writer", fifo, none},
        {"a device that never ends", "/dev/zero", none},
        {"a folder", dir, none},
        {"nothing", dir + "/missing.conf", none},
        {"a huge file", hugefile, 3000 + sock::lookupslack},
    };
    ScopedEnv nooptions("RES_OPTIONS", nullptr);
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        sock::test_resolvconf(r.path);
        // On a thread of its own, so that a reader held for ever fails the
        // row rather than the whole run.
        auto done = std::make_shared<std::promise<int32_t>>();
        std::future<int32_t> time = done->get_future();
        std::thread([done] { done->set_value(sock::lookuptime()); }).detach();
        ASSERT_EQ(time.wait_for(std::chrono::seconds(20)), std::future_status::ready);
        EXPECT_EQ(time.get(), r.time);
    }
    sock::test_resolvconf("");
}

// A look-up reads the settings on its own thread: until that thread has
// read them it has the course of the file as read last, then its own.
TEST(LookupTime, ALookupReadsTheSettingsOnItsOwnThread) {
    TempDir folder;
    const std::string slow = folder.path() + "/slow.conf";
    const std::string quick = folder.path() + "/quick.conf";
    ASSERT_TRUE(files::writefile(slow, "options timeout:4 attempts:2\n"));
    ASSERT_TRUE(files::writefile(quick, "options timeout:1 attempts:1\n"));
    ScopedEnv nooptions("RES_OPTIONS", nullptr);
    sock::test_resolvconf(slow);
    EXPECT_EQ(sock::lookuptime(), 8000 + sock::lookupslack);
    sock::test_lookupsilent(true);
    sock::test_resolvconf(quick);
    const int asked = sock::test_resolverasks();
    sock::Lookup named;
    ASSERT_TRUE(named.start("files.never-answers.test"));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (named.patience() != 1000 + sock::lookupslack && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(named.patience(), 1000 + sock::lookupslack);
    // The file its thread read is the one the next look-up starts with.
    sock::Lookup next;
    ASSERT_TRUE(next.start("other.never-answers.test"));
    EXPECT_EQ(next.patience(), 1000 + sock::lookupslack);
    EXPECT_EQ(sock::test_resolverasks(), asked + 2);
    sock::test_lookupsilent(false);
    sock::test_resolvconf("");
}

} // namespace
} // namespace fw::testing
