// The connection layer's fuzz target driven without libFuzzer: the recorded
// traffic of the tests' proxy and hand-made sequences as seeds, and seeded
// mutations of them. Bounded and deterministic, so every build runs it; the
// coverage-guided run lives in run_fuzz.sh.
#include "app/reset.h"
#include "platform/files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

namespace fw::testing {

int udpconfuzz(const uint8_t* data, size_t size);

namespace {

int run(const std::string& bytes) {
    return udpconfuzz(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

std::string le16(int v) {
    return std::string{static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF)};
}
// A datagram step: sender, length, packet id, bytes.
std::string from(int sender, int id, const std::string& bytes) {
    return static_cast<char>(sender) + le16(static_cast<int>(bytes.size()) + 2) + le16(id) + bytes;
}

std::vector<std::string> seeds() {
    std::vector<std::string> out;
    const std::filesystem::path folder = std::filesystem::path(FW_SOURCE_DIR) / "tests/data/fuzz/udpcon";
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(folder, ec)) {
        std::string s;
        if (files::readfile(e.path().string(), s)) out.push_back(s);
    }
    std::sort(out.begin(), out.end());
    // Hand-made: a split packet from two senders in both orders, an
    // acknowledgement of what is being written, a session change, a flood of
    // odd ids, messages written and the clock moving on.
    const std::string pass = "\x08";
    std::string s = from(0, 2, "\x04\x01\x00" + std::string(300, 'a')) +
                    from(1, 4,
                         "\x04\xFF\xFF"
                         "b") +
                    from(0, 4, "\x04\xFF\xFF" + std::string(10, 'c')) +
                    from(1, 2,
                         "\x04\x01\x00"
                         "d") +
                    pass;
    s += std::string("\x0A\x00\x01", 3) + le16(900) + from(0, 1, "\x01\x02\x00\x01\x04\x00") + pass;
    s += from(0, 2, "\x03\x09\x00\x07x") + pass + std::string("\x09\x14", 2) + pass;
    for (int i = 1; i < 200; i += 2) s += from(i % 8, i, "\x07o");
    s += pass + std::string("\x0B\x02\x0C\x83\x05\x0D\x0E\x01\x07\x00\x01\x0F", 12) + pass;
    out.push_back(s);
    return out;
}

void mutate(std::string& s, std::mt19937& rng) {
    if (s.empty()) {
        s.push_back(static_cast<char>(rng() & 0xFF));
        return;
    }
    static const uint8_t bytes[] = {0, 1, 2, 3, 4, 8, 9, 0xFE, 0xFF};
    const size_t p = rng() % s.size();
    switch (rng() % 6) {
    case 0:
        s[p] ^= static_cast<char>(1 << (rng() % 8));
        break;
    case 1:
        s[p] = static_cast<char>(bytes[rng() % std::size(bytes)]);
        break;
    case 2:
        s.erase(p, 1 + rng() % 8);
        break;
    case 3:
        s.insert(p, s, p, 1 + rng() % 64);
        break;
    case 4:
        s.insert(p, 1, '\x08');
        break;
    default:
        s.resize(p);
        break;
    }
}

class UdpConFuzz : public ::testing::Test {
  protected:
    void SetUp() override { resetprocess(); }
    void TearDown() override { resetprocess(); }
};

TEST_F(UdpConFuzz, SeedsAndTheirMutationsKeepTheBounds) {
    const auto base = seeds();
    ASSERT_FALSE(base.empty());
    std::mt19937 rng(20);
    for (const auto& s : base) {
        run(s);
        for (int i = 0; i < 300; ++i) {
            std::string m = s;
            for (int k = 1 + static_cast<int>(rng() % 4); k > 0; --k) mutate(m, rng);
            run(m);
        }
    }
    run("");
}

} // namespace
} // namespace fw::testing
