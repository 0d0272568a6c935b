// The controls.lst fuzz target driven without libFuzzer: lists with
// headings, "$" labels, tabs, missing and doubled quotes, empty lines and
// line ends of every kind, under every input kind, cut short and in seeded
// mutations. Bounded and deterministic, so every build runs it; the
// coverage-guided run lives in run_fuzz.sh.
#include "app/reset.h"
#include "support/mutations.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

namespace fw {
int controlsfuzzone(const uint8_t* data, size_t size);
}

namespace fw::testing {
namespace {

void run(const std::string& bytes) {
    fw::controlsfuzzone(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

std::vector<std::string> seeds() {
    const std::string lists[] = {
        "\"blank\" \"Movement\"\r\n\"+forward\"\t\"Forward\"\r\n\"+attack\" \"$1\"\r\n\"blank\" \"$999\"\r\n",
        "\"invnext\" \"$0\"\n\"x\" \"$1000\"\n\n\n\"no second quote\n\"\"\"\"\n\"",
        "\"a\"\"b\"\r\"c\" \"d\"\r\r\"+forward\" \"again\"\n\"+FORWARD\" \"case\"\n",
        std::string(60, '\n') + "\"blank\" \"x\"\n" + std::string(30, '"') + "\n\"$\" \"$-1\"",
    };
    std::vector<std::string> out;
    int i = 0;
    for (const std::string& l : lists)
        for (int kind = 0; kind < 16; kind += 3) {
            out.push_back(std::string{char(i * 7 % 40), char(i % 23), char(kind + (i & 16))} + l);
            ++i;
        }
    return out;
}

class ControlsFuzz : public ::testing::Test {
  protected:
    void SetUp() override { resetprocess(); }
    void TearDown() override { resetprocess(); }
};

// Quotes, blanks, tabs, line ends, "$" and digits: what the reader splits on.
const char special[] = {'"', ' ', '\t', '\n', '\r', '$', '0', '9', '\0', 'x'};
const Mutator mutate{std::string_view(special, std::size(special)), 16, 40, 300};

TEST_F(ControlsFuzz, SeedsTheirCutsAndMutationsKeepTheRowsWhole) {
    runmutations(seeds(), 20261215, 3, 40, mutate, [](const std::string& s) { run(s); });
}

} // namespace
} // namespace fw::testing
