// The online client's fuzz target driven without libFuzzer: every answer
// the master writes, in both loops, hosting or not, logged in or not, and
// seeded mutations of them, bounded and deterministic, so every build runs
// it; the coverage-guided run is the clang build's vorx_fuzz.
#include "app/reset.h"
#include "online/vorx.h"
#include "support/masterpeer.h"
#include "support/mutations.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

int vorxfuzzinput(const uint8_t* data, size_t size);

namespace fw::testing {
namespace {

int run(const std::string& bytes) {
    return vorxfuzzinput(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

// Every answer of the peer, one packet each and all in one, under a setup.
std::vector<std::string> seeds() {
    masterlogic logic;
    logic.accounts["neo"] = {"zion", 5};
    logic.usersat[0x7F000001u] = 7;
    logic.names[7] = "trinity";
    logic.friends = {{3, "morpheus", 1, 1, 0x0A000009u, 36963}, {4, "tank", 1, 2, 0, 0}, {6, "dozer", 0, 0, 0, 0}};
    logic.list = {{0x7F000001u, 36963}};
    logic.news = {"Hello", std::string(300, 'n')};
    logic.logoutanswer = 1;
    const std::string user = vorxscramble("neo", vorxuserkey, 0);
    const std::string pw = vorxscramble("zion", vorxpasskey, 0);
    std::string login(1, '\x0b');
    login += char(user.size()) + user + char(pw.size()) + pw;
    const std::vector<std::string> requests = {
        std::string("\x0a\x10\x27\x00\x00", 5), login, std::string("\x0c\x05\x00\x00\x00", 5),
        std::string("\x0d\x01\x00\x00\x7f\x07\x00\x00\x00", 9), std::string("\x0e\x01\x00\x00\x7f", 5),
        std::string("\x0f\x07\x00\x00\x00", 5), std::string("\x10\x05\x00\x00\x00\x01\x01\x00\x00\x7f\x63\x90", 12),
        std::string("\x11\x01\x05\x00\x00\x00", 6), std::string("\x11\x02\x05\x00\x00\x00", 6),
        std::string("\x11\x64\x05\x00\x00\x00", 6), std::string("\x12\x01\x00\x00\x7f\x63\x90", 7),
        std::string("\x14\x01", 2), std::string("\x1c\x01", 2), std::string("\x1d\x01", 2),
        std::string("\x21\x01\x04Zion", 7), std::string("\x64\x01", 2), std::string("\x65\x01", 2)};
    std::vector<std::string> answers;
    for (const std::string& r : requests)
        for (const std::string& a : logic.answer(r)) answers.push_back(a);
    // The answers to adding and removing under every code the client knows.
    for (int id : {27, 28, 29, 30, 31, 32, 33, 34})
        for (int code : {0, 1, 2, 50, 100, 101, 102, 200}) answers.push_back(std::string{char(id), char(code)});
    std::vector<std::string> out;
    for (int setup : {0, 1, 2, 3, 6, 7, 14, 15, 16, 39, 47}) {
        std::string all(1, char(setup));
        for (const std::string& a : answers) {
            if (a.size() > 255) continue;
            all += char(a.size()) + a;
        }
        out.push_back(all);
    }
    return out;
}

const char special[] = {'\x00', '\x01', '\x02', '\x0a', '\x0b', '\x0d', '\x11', '\x12',
                        '\x14', '\x1b', '\x64', '\x65', '\x7f', '\x80', '\xfe', '\xff'};
const Mutator mutate{std::string_view(special, std::size(special)), 6, 24, 250};

class VorxFuzz : public ::testing::Test {
  protected:
    void SetUp() override { resetprocess(); }
    void TearDown() override { resetprocess(); }
};

TEST_F(VorxFuzz, EveryAnswerAndItsMutationsStayWithinBounds) {
    runmutations(seeds(), 20261217, 16, 40, mutate, [](const std::string& s) { run(s); });
    SUCCEED();
}

} // namespace
} // namespace fw::testing
