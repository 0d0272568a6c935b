// The maptypes.lst fuzz target driven without libFuzzer: the shipped file
// and lines of every shape (tabs, blanks, missing prefix or name, line ends
// of every kind, no line end, many types), cut short and in seeded
// mutations. Bounded and deterministic, so every build runs it; the
// coverage-guided run lives in run_fuzz.sh.
#include "app/reset.h"
#include "platform/files.h"
#include "support/mutations.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

namespace fw {
int maptypesfuzzone(const uint8_t* data, size_t size);
}

namespace fw::testing {
namespace {

void run(const std::string& bytes) {
    fw::maptypesfuzzone(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

std::vector<std::string> seeds() {
    std::string shipped;
    files::readfile(std::string(FW_RUN_DIR) + "/sys/maptypes.lst", shipped);
    std::string many;
    for (int i = 0; i < 300; ++i)
        many.append("p").append(std::to_string(i)).append("_\tType ").append(std::to_string(i)).append("\r\n");
    static const char zeros[] = "a_ \xA0name\xA0\r\n\0b_\t\0\r\n";
    return {
        shipped,
        "de_\tBomb defusal\r\ncs_   Hostage rescue\nzm_\n\tno prefix\r  \t \rx y z",
        std::string(zeros, sizeof zeros - 1),
        many,
    };
}

class MapTypesFuzz : public ::testing::Test {
  protected:
    void SetUp() override { resetprocess(); }
    void TearDown() override { resetprocess(); }
};

// Blanks, tabs, line ends, the no-break space and a zero byte.
const char special[] = {' ', '\t', '\r', '\n', '\xA0', '\0', '_', 'a'};
const Mutator mutate{std::string_view(special, std::size(special)), 16, 40, 3000};

TEST_F(MapTypesFuzz, SeedsTheirCutsAndMutationsListCleanTypes) {
    runmutations(seeds(), 20261215, 7, 60, mutate, [](const std::string& s) { run(s); });
}

} // namespace
} // namespace fw::testing
