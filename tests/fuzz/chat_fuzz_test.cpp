// The chat fuzz target driven without libFuzzer: the server's lines of every
// kind as a client shows them, and seeded mutations of them, bounded and
// deterministic, so every build runs it; the coverage-guided run is the
// clang build's chat_fuzz.
#include "app/reset.h"
#include "support/mutations.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

int chatfuzzinput(const uint8_t* data, size_t size);

namespace fw::testing {
namespace {

using namespace std::string_literals;

void run(const std::string& bytes) {
    chatfuzzinput(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

// A record: sender, kind, length, text.
std::string record(int sender, int kind, const std::string& text) {
    return std::string(1, char(sender)) + char(kind) + char(text.size()) + text;
}

const std::vector<std::string> seeds = {
    // The server's lines: chat, centre, colours, the kill feed, sounds.
    record(0, 1, "hello") + record(0, 2, "\xA9"s + "000255000mid") + record(0, 4, "0102took") +
        record(0, 4, "1") + record(0, 10, "ok.wav") + record(0, 10, "../secret.wav") + record(0, 10, "C:x") +
        record(0, 10, "/etc/passwd"),
    // Announcements, notices, windows and remote lines.
    record(0, 20, "11") + record(0, 20, "40") + record(0, 20, "41") + record(0, 20, "3x") +
        record(0, 30, "10") + record(0, 50, "2") + record(0, 51, "line") + record(0, 50, "1") +
        record(0, 3, "----- List of Players -----") + record(0, 31, "console"),
    // Players' lines and radio numbers in and out of the table.
    record(2, 1, "hi") + record(3, 2, "team") + record(2, 3, "27") + record(2, 3, "35") + record(2, 3, "-1") +
        record(4, 3, "12") + record(33, 1, "ghost") + record(255, 3, "5") + record(1, 4, "2"),
};

const char special[] = {'0', '1', '2', '3',  '4',    '-',    '.',    '/',   '\\',
                        ':', '@', 'C', '\0', '\x0A', '\x14', '\xA9', '\xFF'};
const Mutator mutate{std::string_view(special, std::size(special)), 6, 24, 300};

class RoundsChatFuzz : public ::testing::Test {
  protected:
    void SetUp() override { resetprocess(); }
    void TearDown() override { resetprocess(); }
};

TEST_F(RoundsChatFuzz, SeedsAndTheirMutationsShowNothingTheyShouldNot) {
    runmutations(seeds, 20261215, 5, 800, mutate, [](const std::string& s) { run(s); });
    SUCCEED();
}

} // namespace
} // namespace fw::testing
