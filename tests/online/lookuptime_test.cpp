// How long a host name's look-up may take: the system resolver's whole
// course, from its settings as glibc reads and applies them (the name
// servers, the time for each, the rounds over them), so that an answer the
// resolver gives only after its first name server's time (that server
// down, the next one answering) still counts.
#include "support/scopedenv.h"

#include "platform/files.h"
#include "platform/sock.h"

#include <gtest/gtest.h>

#include <string>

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

} // namespace
} // namespace fw::testing
