// The map fuzz target driven without libFuzzer: the shipped maps, cut short
// at many lengths, and seeded mutations of them. Bounded and deterministic,
// so every build runs it; the coverage-guided run lives in run_fuzz.sh.
#include "app/reset.h"
#include "core/settings.h"
#include "platform/files.h"
#include "platform/sys.h"
#include "support/everyentity.h"
#include "support/tempfolder.h"
#include "world/entities.h"
#include "world/freemap.h"
#include "world/map.h"
#include "world/mapfile.h"
#include "world/tiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace fw::testing {
namespace {

int run(const std::string& bytes) {
    return LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

// The map with every entity type, written with the run folder's tileset.
std::string everyentity() {
    char cwd[4096];
    if (::getcwd(cwd, sizeof cwd) != cwd || ::chdir(FW_RUN_DIR) != 0) return "";
    // Nothing may be logged into the run folder's sys/logs.
    const int keeplog = cfg::debuglog;
    cfg::debuglog = 0;
    TempDir folder;
    std::string s;
    // The same bytes every time: the map code holds the clock.
    sys::test_setclock(1000);
    test_setsavetime("120000");
    if (writeeveryentitymap("everyentity", folder.path() + "/") == 1)
        files::readfile(folder.at("everyentity.map"), s);
    freemap();
    sys::test_releaseclock();
    test_setsavetime("");
    cfg::debuglog = keeplog;
    if (::chdir(cwd) != 0) return "";
    return s;
}

// The shipped maps and the map with every entity type as seeds.
std::vector<std::string> seeds() {
    std::vector<std::string> out;
    const std::filesystem::path maps = std::filesystem::path(FW_RUN_DIR) / "maps";
    for (const auto& e : std::filesystem::directory_iterator(maps))
        if (e.path().extension() == ".map") {
            std::string s;
            if (files::readfile(e.path().string(), s)) out.push_back(s);
        }
    std::sort(out.begin(), out.end());
    out.push_back(everyentity());
    return out;
}

std::string i32(int32_t v) {
    std::string s;
    for (int i = 0; i < 4; ++i) s += static_cast<char>((static_cast<uint32_t>(v) >> (8 * i)) & 0xFF);
    return s;
}

// One mutation of the kinds that reach the loader's checks: bits, bytes,
// counts and sizes at the edges, and pieces removed or doubled.
void mutate(std::string& s, std::mt19937& rng) {
    if (s.empty()) {
        s.push_back(static_cast<char>(rng() & 0xFF));
        return;
    }
    // Mostly the header and the fields around it, where the sizes and counts live.
    auto at = [&] { return rng() % 3 ? rng() % std::min<size_t>(s.size(), 700) : rng() % s.size(); };
    static const int32_t edges[] = {0,    1,    -1,    2,     255,   256,     999,    1000,
                                    1001, 5000, 10000, 50000, 50001, INT_MAX, INT_MIN};
    static const uint8_t bytes[] = {0, 1, 2, 10, 13, 59, 60, 64, 128, 192, 255, '\n', '\r'};
    switch (rng() % 7) {
    case 0:
        s[at()] ^= static_cast<char>(1 << (rng() % 8));
        break;
    case 1:
        s[at()] = static_cast<char>(bytes[rng() % std::size(bytes)]);
        break;
    case 2: {
        const size_t p = at();
        s.replace(p, 4, i32(edges[rng() % std::size(edges)]));
        break;
    }
    case 3: {
        const size_t p = at();
        s.erase(p, 1 + rng() % 16);
        break;
    }
    case 4: {
        const size_t p = at();
        s.insert(p, s.substr(p, 1 + rng() % 16));
        break;
    }
    case 5:
        s.resize(rng() % s.size());
        break;
    default:
        s.insert(at(), 1, static_cast<char>(rng() & 0xFF));
        break;
    }
}

// The tables start-up fills, which the target's world sets only once per
// process. The target keeps its tileset across inputs; the reset forgets it,
// so that other tests load their own.
class MapFuzz : public ::testing::Test {
  protected:
    void SetUp() override {
        resetprocess();
        inittileclass();
        initentitytypes();
    }
    void TearDown() override { resetprocess(); }
};

TEST_F(MapFuzz, ShippedMapsAndTheirCutsLoadOrFailCleanly) {
    const auto maps = seeds();
    ASSERT_FALSE(maps.empty());
    ASSERT_FALSE(maps.back().empty()) << "no map with every entity type";
    for (const auto& m : maps) {
        run(m);
        // Cut at spread lengths: closely in the header, widely in the grid and the entities.
        for (size_t n = 0; n < m.size(); n += n < 400 ? 5 : 211) run(m.substr(0, n));
    }
    run("");
}

// The loader takes more entities than the writer: such a map loads, and
// that the writer refuses it is no fault.
TEST_F(MapFuzz, MapsAboveTheWritersEntityLimitLoad) {
    initentitytypes();
    freemap();
    sys::test_setclock(1000);
    test_setsavetime("120000");
    tileset = "standard.png";
    tilecount = 31;
    mapwidth = mapheight = 2;
    makemapgrids();
    std::string none, one;
    ASSERT_EQ(savemapbytes(none), 1);
    Te::add().typ = ent_info_botnode;
    ASSERT_EQ(savemapbytes(one), 1);
    const std::string entity = one.substr(none.size());
    std::string bytes = none.substr(0, none.size() - 4) + i32(maxsaveentities + 1);
    for (int i = 0; i <= maxsaveentities; ++i) bytes += entity;
    Te::freeall();
    freemap();
    sys::test_releaseclock();
    test_setsavetime("");
    run(bytes);
}

TEST_F(MapFuzz, SeededMutationsLoadOrFailCleanly) {
    const auto maps = seeds();
    ASSERT_FALSE(maps.empty());
    std::mt19937 rng(36963);
    for (int i = 0; i < 1000; ++i) {
        std::string s = maps[rng() % maps.size()];
        const int n = 1 + static_cast<int>(rng() % 4);
        for (int k = 0; k < n; ++k) mutate(s, rng);
        run(s);
    }
}

} // namespace
} // namespace fw::testing
