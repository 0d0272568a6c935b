// The text box fuzz target driven without libFuzzer: texts of long words,
// colour prefixes whole and cut, links closed and open, line breaks of every
// kind, in boxes of many widths, cut short and in seeded mutations. Bounded
// and deterministic, so every build runs it; the coverage-guided run lives
// in run_fuzz.sh.
#include "app/reset.h"
#include "base/color.h"
#include "support/mutations.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

namespace fw {
int textboxfuzzone(const uint8_t* data, size_t size);
}

namespace fw::testing {
namespace {

void run(const std::string& bytes) {
    fw::textboxfuzzone(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

std::string head(int w, int flags, int h) {
    return std::string{char(w & 0xFF), char(w >> 8), char(flags), char(h)};
}

std::vector<std::string> seeds() {
    const std::string texts[] = {
        "see \xBBhelp\xAB now\r\nand \xBBthere",
        colorprefix(255, 0, 0) + "a red line that is long enough to wrap more than once in a narrow box",
        std::string(1, '\xA9') + "12\n\xA9\n\xBB\xBB\xAB\xAB\n",
        "word-word/word word\rword\n\n\r\n" + std::string(300, 'W'),
        std::string(200, ' ') + std::string(50, '-') + "\xBB" + std::string(100, '/'),
    };
    std::vector<std::string> out;
    const int widths[] = {1, 20, 25, 40, 100, 300, 640};
    int i = 0;
    for (const std::string& t : texts)
        for (int w : widths) {
            out.push_back(head(w, (i * 11) & 0xFF, 30 + i * 7) + t);
            ++i;
        }
    return out;
}

class TextBoxFuzz : public ::testing::Test {
  protected:
    void SetUp() override { resetprocess(); }
    void TearDown() override { resetprocess(); }
};

// Link marks, the colour prefix's byte, line breaks and the break characters.
const char special[] = {'\xBB', '\xAB', '\xA9', '\n', '\r', ' ', '-', '/', '0', '9', 'W', '\0'};
const Mutator mutate{std::string_view(special, std::size(special)), 16, 40, 3000};

TEST_F(TextBoxFuzz, SeedsTheirCutsAndMutationsStayInTheirBox) {
    runmutations(seeds(), 20261215, 3, 30, mutate, [](const std::string& s) { run(s); });
}

} // namespace
} // namespace fw::testing
