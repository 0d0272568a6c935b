// The online client's fuzz target driven without libFuzzer: every answer
// the master writes, in both loops, hosting or not, logged in or not, and
// seeded mutations of them, bounded and deterministic, so every build runs
// it; the coverage-guided run is the clang build's vorx_fuzz.
#include "app/reset.h"
#include "online/masterwire.h"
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
    namespace master = online::master;
    using online::mastermsg;
    const std::vector<std::string> requests = {
        wire::write(master::ping{10000}),
        wire::write(master::login{vorxscramble("neo", vorxuserkey, 0), vorxscramble("zion", vorxpasskey, 0)}),
        wire::write(master::logout{5}),
        wire::write(master::usercheck{0x7F000001u, 7}),
        wire::write(master::ipusers{0x7F000001u}),
        wire::write(master::username{7}),
        wire::write(master::state{5, 1, 0x7F000001u, 36963}),
        wire::write(master::friends{master::friends_full, 5}),
        wire::write(master::friends{master::friends_changes, 5}),
        wire::write(master::friends{master::friends_unread, 5}),
        wire::write(master::holepunch{0x7F000001u, 36963}),
        wire::write(master::ask<mastermsg::serverlist>{}),
        wire::write(master::ask<mastermsg::update>{}),
        wire::write(master::ask<mastermsg::remove>{}),
        wire::write(master::ask<mastermsg::add>{}) + wire::write(master::entryname{"Zion"}),
        wire::write(master::ask<mastermsg::version>{}),
        wire::write(master::ask<mastermsg::news>{})};
    std::vector<std::string> answers;
    for (const std::string& r : requests)
        for (const std::string& a : logic.answer(r)) answers.push_back(a);
    // The answers to adding and removing under every code the client knows.
    for (int id : {27, 28, 29, 30, 31, 32, 33, 34})
        for (int code : {0, 1, 2, 50, 100, 101, 102, 200})
            answers.push_back(wire::write(master::head{id}) + wire::write(master::entryresult{code}));
    std::vector<std::string> out;
    for (int setup : {0, 1, 2, 3, 6, 7, 14, 15, 16, 39, 47, 64, 71}) {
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
