// The flood guards under a clock the tests set: windows, bursts, violations
// and the ignore they lead to, the clock's wrap, and the records' pruning
// under a flood from many addresses.
#include "app/reset.h"
#include "base/color.h"
#include "base/state.h"
#include "core/conlog.h"
#include "core/settings.h"
#include "net/floodguard.h"
#include "net/udpcon.h"

#include <gtest/gtest.h>
#include <string>

namespace fw {
namespace {

constexpr uint32_t sender = 0x0A000005; // 10.0.0.5

class FloodGuard : public ::testing::Test {
  protected:
    void SetUp() override {
        resetprocess();
        cfg::debuglog = 0; // no log files from the tests
        cfg::mp_floodprot = 1;
        cfg::debug = 1;
        clockms = 5000;
        conlines.clear();
    }
    void TearDown() override { resetprocess(); }

    static int printedcount(const std::string& text) {
        int n = 0;
        for (const std::string& l : conlines) n += l == text;
        return n;
    }
};

TEST_F(FloodGuard, TheFirstMaxMessagesOfAWindowPassAndTheWindowRestartsAfterIt) {
    // 201 fire messages of one player within 3000 ms.
    for (int i = 0; i < 200; ++i) {
        clockms = 5000 + i * 10;
        ASSERT_EQ(Tfloodguard::iguard(3, sender, 7, 200, 3000), 1) << i;
    }
    EXPECT_EQ(Tfloodguard::iguard(3, sender, 7, 200, 3000), 0);
    EXPECT_EQ(printedcount(color_red + "FLOOD WARNING (INT): 10.0.0.5 (3) seems To flood msg ID 7."), 1);
    // Another player and another message id count on their own.
    EXPECT_EQ(Tfloodguard::iguard(4, sender, 7, 200, 3000), 1);
    EXPECT_EQ(Tfloodguard::iguard(3, sender, 8, 50, 3000), 1);
    // 3000 ms after the first is still the window; 3001 ms starts a new one.
    clockms = 8000;
    EXPECT_EQ(Tfloodguard::iguard(3, sender, 7, 200, 3000), 0);
    clockms = 8001;
    EXPECT_EQ(Tfloodguard::iguard(3, sender, 7, 200, 3000), 1);
    EXPECT_EQ(Tfloodguard::iguard(3, sender, 7, 200, 3000), 1);
}

TEST_F(FloodGuard, AddressGuardCountsPerAddressAndMessage) {
    for (int i = 0; i < 20; ++i) ASSERT_EQ(Tfloodguard::guard(sender, 241, 20, 10000), 1);
    EXPECT_EQ(Tfloodguard::guard(sender, 241, 20, 10000), 0);
    EXPECT_EQ(printedcount(color_red + "FLOOD WARNING (EXT): 10.0.0.5 seems to flood msg ID 241."), 1);
    EXPECT_EQ(Tfloodguard::guard(sender + 1, 241, 20, 10000), 1);
    EXPECT_EQ(Tfloodguard::guard(sender, 242, 20, 10000), 1);
    // Calls with different limits share one record: each compares the
    // shared count with its own limit, in the window the record was made with.
    EXPECT_EQ(Tfloodguard::guard(sender, 251, 20, 60000), 1);
    for (int i = 0; i < 19; ++i) Tfloodguard::guard(sender, 251, 60, 60000);
    EXPECT_EQ(Tfloodguard::guard(sender, 251, 20, 60000), 0);
    EXPECT_EQ(Tfloodguard::guard(sender, 251, 60, 60000), 1);
}

TEST_F(FloodGuard, WithProtectionOffOnlyTheNamedGuardsCount) {
    cfg::mp_floodprot = 0;
    for (int i = 0; i < 300; ++i) {
        ASSERT_EQ(Tfloodguard::guard(sender, 241, 20, 10000), 1);
        ASSERT_EQ(Tfloodguard::iguard(1, sender, 7, 200, 3000), 1);
    }
    EXPECT_TRUE(floodguards.empty());
    EXPECT_EQ(Tnamedguard::guard("playerlist", sender, 1500, 1), 1);
    EXPECT_EQ(Tnamedguard::guard("playerlist", sender, 1500, 1), 0);
}

TEST_F(FloodGuard, NamedGuardRefusesABurstUntilItPauses) {
    struct Step {
        const char* name;
        int32_t at;
        int duration, max;
        int answer;
    } steps[] = {
        // One request per pause: each that follows within 1500 ms is refused
        // and restarts the pause.
        {"playerlist", 1000, 1500, 1, 1},
        {"playerlist", 2000, 1500, 1, 0},
        {"playerlist", 3000, 1500, 1, 0},
        {"playerlist", 4501, 1500, 1, 1},
        // Five requests 100 ms apart with a limit of 5: the fifth is refused.
        {"inforeq", 10000, 500, 5, 1},
        {"inforeq", 10100, 500, 5, 1},
        {"inforeq", 10200, 500, 5, 1},
        {"inforeq", 10300, 500, 5, 1},
        {"inforeq", 10400, 500, 5, 0},
        // Exactly the duration is still within the burst.
        {"info-additional", 20000, 1500, 1, 1},
        {"info-additional", 21500, 1500, 1, 0},
        {"info-additional", 23001, 1500, 1, 1},
    };
    for (const Step& s : steps) {
        clockms = s.at;
        EXPECT_EQ(Tnamedguard::guard(s.name, sender, s.duration, s.max), s.answer) << s.name << " at " << s.at;
    }
    EXPECT_EQ(printedcount(color_red + "FLOOD WARNING: 10.0.0.5 seems to flood msg type playerlist - ignoring."),
              2);
}

TEST_F(FloodGuard, WindowsAndPausesSurviveTheClockWrap) {
    clockms = INT32_MAX - 1000;
    for (int i = 0; i < 30; ++i) ASSERT_EQ(Tfloodguard::iguard(2, sender, 16, 30, 3000), 1);
    clockms = INT32_MAX - 200;
    ASSERT_EQ(Tnamedguard::guard("playerlist", sender, 1500, 1), 1);
    // 2000 and 1200 ms later the clock has wrapped: still the same window and burst.
    clockms = INT32_MIN + 999;
    EXPECT_EQ(Tfloodguard::iguard(2, sender, 16, 30, 3000), 0);
    EXPECT_EQ(Tnamedguard::guard("playerlist", sender, 1500, 1), 0);
    // 3001 ms after the window began, it has passed.
    clockms = INT32_MIN + 2000;
    EXPECT_EQ(Tfloodguard::iguard(2, sender, 16, 30, 3000), 1);
    // A clock set back far before a stamp counts as a passed window and an
    // ended burst too.
    clockms = 0;
    EXPECT_EQ(Tnamedguard::guard("playerlist", sender, 1500, 1), 1);
    for (int i = 0; i < 29; ++i) Tfloodguard::iguard(2, sender, 16, 30, 3000);
    clockms = -100000;
    EXPECT_EQ(Tfloodguard::iguard(2, sender, 16, 30, 3000), 1);
}

TEST_F(FloodGuard, TheFifthViolationIgnoresTheAddressAndALaterOneAgainAtOnce) {
    const std::string security =
        color_red + "SECURITY WARNING: 10.0.0.5 seems to be a hacker (flooding). Ignoring all future packets (10 min).";
    for (int i = 0; i < 20; ++i) Tfloodguard::guard(sender, 241, 20, 10000);
    for (int v = 1; v <= 4; ++v) {
        EXPECT_EQ(Tfloodguard::guard(sender, 241, 20, 10000), 0);
        EXPECT_EQ(Tudp_ignore::check(sender, 1234), 1) << v;
    }
    EXPECT_EQ(printedcount(security), 0);
    EXPECT_EQ(Tfloodguard::guard(sender, 241, 20, 10000), 0);
    EXPECT_EQ(printedcount(security), 1);
    EXPECT_EQ(Tudp_ignore::check(sender, 1234), 0);
    EXPECT_EQ(Tudp_ignore::check(sender, 36963), 0);
    EXPECT_EQ(Tudp_ignore::check(sender + 1, 1234), 1);
    EXPECT_EQ(floodvios[sender].count, 5);
    // While ignored, refusals count nothing and warn of nothing.
    conlines.clear();
    EXPECT_EQ(Tfloodguard::guard(sender, 241, 20, 10000), 0);
    EXPECT_EQ(floodvios[sender].count, 5);
    EXPECT_TRUE(conlines.empty());

    for (int s = 0; s < 600; ++s) Tudp_ignore::update();
    EXPECT_EQ(Tudp_ignore::check(sender, 1234), 1);
    EXPECT_EQ(Tfloodguard::guard(sender, 241, 20, 10000), 0);
    EXPECT_EQ(printedcount(security), 1);
    EXPECT_EQ(Tudp_ignore::check(sender, 1234), 0);
}

TEST_F(FloodGuard, FloodWarningsOnlyWhileDebuggingTheSecurityWarningAlways) {
    cfg::debug = 0;
    for (int i = 0; i < 30; ++i) Tfloodguard::guard(sender, 250, 20, 10000);
    ASSERT_EQ(conlines.size(), 1u);
    EXPECT_EQ(conlines.front(), color_red + "SECURITY WARNING: 10.0.0.5 seems to be a hacker (flooding). "
                                            "Ignoring all future packets (10 min).");
}

TEST_F(FloodGuard, AFloodFromManyAddressesKeepsTheRecordsFlat) {
    // 100,000 addresses, one join request and one info request each, one
    // address a millisecond: only the addresses of the last window stay.
    size_t most = 0, mostnamed = 0;
    for (uint32_t a = 0; a < 100000; ++a) {
        clockms = static_cast<int32_t>(10000 + a);
        ASSERT_EQ(Tfloodguard::guard(0x0B000000 + a, 250, 30, 10000), 1);
        ASSERT_EQ(Tnamedguard::guard("inforeq", 0x0B000000 + a, 500, 5), 1);
        most = std::max(most, floodguards.size());
        mostnamed = std::max(mostnamed, namedguards.size());
    }
    // The window (10 s) and the pruning step (1 s) bound what is kept.
    EXPECT_LE(most, 11000u + 2);
    EXPECT_LE(mostnamed, 1500u + 2);
    EXPECT_TRUE(floodvios.empty());

    // Violations below the limit are forgotten after 10 quiet minutes; those
    // that got an address ignored are kept.
    clockms = 200000;
    for (uint32_t a = 0; a < 1000; ++a)
        for (int i = 0; i < 32; ++i) Tfloodguard::guard(0x0C000000 + a, 250, 30, 10000);
    for (int i = 0; i < 40; ++i) Tfloodguard::guard(sender, 250, 30, 10000);
    EXPECT_EQ(floodvios.size(), 1001u);
    clockms = 200000 + 600001;
    Tfloodguard::guard(sender, 250, 30, 10000);
    EXPECT_EQ(floodvios.size(), 1u);
    EXPECT_EQ(floodguards.size(), 1u);
}

} // namespace
} // namespace fw
