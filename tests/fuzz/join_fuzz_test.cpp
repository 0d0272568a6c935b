// The join fuzz target driven without libFuzzer: every step of a join as a
// client writes it, with file requests, downloads done and logos, from the
// joining clients and the joined players, then seeded mutations of them,
// bounded and deterministic, so every build runs it; the coverage-guided run
// is the clang build's join_fuzz.
#include "app/reset.h"
#include "base/codec.h"
#include "support/mutations.h"
#include "support/netfixture.h"

#include "net/recvcheck.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

int joinfuzzinput(const uint8_t* data, size_t size);

namespace fw::testing {
namespace {

void run(const std::string& bytes) {
    joinfuzzinput(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

// One record: the control byte and the message.
std::string record(int control, const std::string& message) {
    return std::string(1, static_cast<char>(control)) + static_cast<char>(message.size()) + message;
}

std::string attemptmsg(const std::string& name, const std::string& password, int userid, const std::string& logo) {
    return joinstep(msgs::joinstep_attempt,
                    msgs::joinattempt{name, scramble(password, scramblekey_joinpassword, 0),
                                      scramble("b 0.1.2.0", scramblekey_version, 0), 120, userid, logo},
                    msgs::attemptmode{1});
}

std::string logomsg(char grey) {
    const std::string bank = compressbytes(std::string(1024, grey));
    return msgs::write(msgs::sprayask{2}) + msgs::write(msgs::spraylogo{bank});
}

// Whole joins as clients make them, under several server settings.
std::vector<std::string> seeds() {
    const std::vector<std::string> join = {
        joinstep(msgs::joinstep_hello),
        attemptmsg("Neo", "pw", 0, "wings.png"),
        joinstep(msgs::joinstep_mapcheck, msgs::joinmapcheck{"100|5", 1}),
        joinstep(msgs::joinstep_transfer, msgs::transfer{msgs::transfer_request}, msgs::transfernames{2},
                 msgs::transfername{"gfx/extra.png"}, msgs::transfername{"maps/de_test.map"}),
        joinstep(msgs::joinstep_transfer, msgs::transfer{msgs::transfer_request}, msgs::transfernames{1000}),
        joinstep(msgs::joinstep_downloads, msgs::joindownloads{5}),
        joinstep(msgs::joinstep_loaded, msgs::joinloaded{"de_test"}),
        logomsg('n'),
    };
    std::vector<std::string> out;
    for (int flags : {0x00, 0x19, 0x1F, 0x0A}) {
        std::string s(1, static_cast<char>(flags));
        for (const std::string& m : join) s += record(0, m);
        // A second client claiming a reserved id, confirmed; a player's logo;
        // a stalled join.
        s += record(1, joinstep(msgs::joinstep_hello));
        s += record(5, attemptmsg("Trinity", "pw", 7, "../x.png"));
        s += record(2, logomsg('2'));
        s += record(9, joinstep(msgs::joinstep_mapcheck, msgs::joinmapcheck{"1|1", 0}));
        out.push_back(s);
    }
    return out;
}

class JoinFuzz : public ::testing::Test {
  protected:
    void SetUp() override { resetprocess(); }
    void TearDown() override { resetprocess(); }
};

// Bytes the handlers split and check on: the message ids, steps, counts at
// their limits, the join modes and the settings bits.
const char special[] = {'\0', '\x01', '\x02', '\x03', '\x05', '\x1c', '\x32', '\x33', '\xfc', '\xff', '\x0a', '\x19'};
const Mutator mutate{std::string_view(special, std::size(special)), 6, 24, 250};

// The seeds reach the end of a join: the first client is in the game.
TEST_F(JoinFuzz, TheSeedsJoinAClient) {
    run(seeds()[0]);
    const Tpl* p = Tpl::get(playerbyaddress(sock::loopback, 45000));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->net_mode, 1);
}

TEST_F(JoinFuzz, EveryStepOfAJoinCutShortAndMutated) {
    runmutations(seeds(), 20261215, 7, 60, mutate, [](const std::string& s) { run(s); });
    run("");
}

// Joins of real clients as the tests' proxy recorded them, datagrams whole,
// under the settings byte's second form: with map transfers on and off.
std::vector<std::string> recordedjoins() {
    std::vector<std::string> out;
    for (const char* file : {"lossyjoin.bin", "transferjoin.bin"}) {
        std::ifstream in(std::string(FW_SOURCE_DIR "/tests/data/fuzz/join/") + file, std::ios::binary);
        const std::string recording{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        for (char flags : {'\x80', '\xb8'}) out.push_back(flags + recording);
    }
    return out;
}

// A recorded client's join comes through the connection layer to the
// host's handlers and, on the map it has, ends in the game.
TEST_F(JoinFuzz, ARecordedJoinReachesTheHost) {
    const std::string lossy = recordedjoins()[1];
    ASSERT_GT(lossy.size(), 100u);
    run(lossy);
    const Tpl* p = Tpl::get(playerbyaddress(sock::loopback, 45000));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->name, "Alice");
    EXPECT_EQ(p->net_mode, 1);
}

TEST_F(JoinFuzz, RecordedJoinsCutShortAndMutated) {
    runmutations(recordedjoins(), 20261216, 509, 12, mutate, [](const std::string& s) { run(s); });
}

} // namespace
} // namespace fw::testing
