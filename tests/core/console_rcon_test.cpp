// Wrong remote-control passwords counted per address.
#include "console_fixture.h"

#include "base/color.h"
#include "platform/sock.h"

namespace fw::testing {
namespace {

using ConsoleRconFails = ConsoleTest;

const uint32_t addr = 0x0A000002; // 10.0.0.2
const std::string tooMany = color_red + "WARNING: Too many failed RCon attempts (5) from 10.0.0.2!";
const std::string ignored =
    color_red + "WARNING: All following RCon attempts from 10.0.0.2 will be ignored (mp_maxrconfails)";
std::string brute(int n) {
    return color_red + "WARNING: " + std::to_string(n) +
           " failed RCon attempts from 10.0.0.2 (maybe a brutefore attack)";
}

// One wrong attempt as the server's handlers make it: 1 when it was looked at.
int attempt(uint32_t ip) {
    int allowed = Trconfail::checkfail(ip);
    Trconfail::addfail(ip);
    return allowed;
}

TEST_F(ConsoleRconFails, LimitFive) {
    for (int i = 1; i <= 5; ++i) EXPECT_EQ(attempt(addr), 1) << i;
    EXPECT_TRUE(lines().empty()); // the fifth is counted without a warning
    EXPECT_EQ(attempt(addr), 0);
    EXPECT_EQ(lines(), (std::vector<std::string>{tooMany, ignored}));
    for (int i = 7; i <= 9; ++i) EXPECT_EQ(attempt(addr), 0);
    EXPECT_TRUE(lines().empty());
    EXPECT_EQ(attempt(addr), 0);
    EXPECT_EQ(lines(), std::vector<std::string>{brute(10)});
    for (int i = 11; i <= 50; ++i) attempt(addr);
    EXPECT_EQ(lines(), std::vector<std::string>{brute(50)});
    // Another address has its own count.
    EXPECT_EQ(attempt(0x0A000003), 1);
    EXPECT_EQ(rconfaillist.size(), 2u);
}

TEST_F(ConsoleRconFails, LimitTenAndNoLimit) {
    cfg::mp_maxrconfails = 10;
    for (int i = 1; i <= 5; ++i) attempt(addr);
    EXPECT_EQ(lines(), std::vector<std::string>{brute(5)});
    for (int i = 6; i <= 10; ++i) EXPECT_EQ(attempt(addr), 1);
    EXPECT_TRUE(lines().empty()); // the tenth reaches the limit silently
    EXPECT_EQ(Trconfail::checkfail(addr), 0);
    lines();

    parsecmd("mp_maxrconfails 0");
    EXPECT_TRUE(rconfaillist.empty()); // a limit of 0 forgets every count
    for (int i = 1; i <= 10; ++i) EXPECT_EQ(attempt(addr), 1);
    EXPECT_EQ(lines(), (std::vector<std::string>{brute(5), brute(10)}));
}

TEST_F(ConsoleRconFails, SuccessClearsTheCount) {
    for (int i = 0; i < 3; ++i) attempt(addr);
    Trconfail::freefails(addr);
    EXPECT_TRUE(rconfaillist.empty());
    attempt(addr);
    ASSERT_EQ(rconfaillist.size(), 1u);
    EXPECT_EQ(rconfaillist[0].attempts, 1);
}

TEST_F(ConsoleRconFails, CountStopsAt100000) {
    rconfaillist.push_back(Trconfail{addr, 99999});
    Trconfail::addfail(addr);
    Trconfail::addfail(addr);
    EXPECT_EQ(rconfaillist[0].attempts, 100000);
}

} // namespace
} // namespace fw::testing
