// The shipped maps: each loads, has what its game mode needs, and every
// mission entity can be reached from the spawns; and damaged copies of one
// load or fail cleanly.
#include "mapfixture.h"

#include "base/color.h"
#include "base/text.h"
#include "hud/gamewindows.h"
#include "platform/paths.h"
#include "world/mapcycle.h"
#include "world/rspawn.h"

#include <filesystem>
#include <random>
#include <set>

namespace fw::testing {
namespace {

struct needs {
    const char* map;
    int t, ct; // at least this many spawn points
    int vips, hostages, rescue, bombspots, escape, flags, dompoints;
};

// One map per game-mode prefix, and a second defuse map.
constexpr needs shipped[] = {
    {"de_foundry", 8, 8, 0, 0, 0, 2, 0, 0, 0}, {"de_quarry", 8, 8, 0, 0, 0, 2, 0, 0, 0},
    {"cs_harbor", 8, 8, 0, 4, 1, 0, 0, 0, 0},  {"as_convoy", 8, 8, 1, 0, 0, 0, 1, 0, 0},
    {"dm_yard", 8, 8, 0, 0, 0, 0, 0, 0, 0},    {"ctf_canyon", 8, 8, 0, 0, 0, 0, 0, 2, 0},
    {"dom_relay", 8, 8, 0, 0, 0, 0, 0, 0, 3},  {"con_outpost", 8, 8, 0, 0, 0, 0, 0, 0, 0},
    {"zm_asylum", 8, 8, 0, 0, 0, 0, 0, 0, 0},
};

class ShippedMaps : public MapFixture {
  protected:
    void SetUp() override {
        MapFixture::SetUp();
        // The generated tileset and maps, copied so the run folder stays untouched.
        namespace fs = std::filesystem;
        const fs::path run = FW_RUN_DIR;
        fs::copy_file(run / "gfx/tiles/standard.png", "gfx/tiles/standard.png");
        fs::copy_file(run / "gfx/tiles/standard.inf", "gfx/tiles/standard.inf");
        // The pictures and sounds the maps' entities name, which loading looks for.
        fs::create_directories("sfx");
        for (const char* folder : {"gfx/env", "sfx/env"})
            fs::copy(run / folder, folder, fs::copy_options::recursive);
        for (const auto& n : shipped) {
            fs::copy_file(run / "maps" / (std::string(n.map) + ".map"),
                          "maps/" + std::string(n.map) + ".map");
            fs::copy_file(run / "maps" / (std::string(n.map) + ".txt"),
                          "maps/" + std::string(n.map) + ".txt");
        }
    }
};

TEST_F(ShippedMaps, EachLoadsWithWhatItsModeNeeds) {
    for (const auto& n : shipped) {
        SCOPED_TRACE(n.map);
        freemap();
        conlines.clear();
        ASSERT_EQ(loadmap(n.map), 1) << maperror;
        for (const auto& l : conlines) EXPECT_EQ(l.find(color_red), std::string::npos) << l;
        EXPECT_EQ(tileset, "standard.png");
        EXPECT_GE(mapwidth, 35);
        EXPECT_GE(mapheight, 35);
        EXPECT_GE(Te::count(ent_info_t), n.t);
        EXPECT_GE(Te::count(ent_info_ct), n.ct);
        EXPECT_EQ(mission_vips, n.vips);
        EXPECT_EQ(mission_hostages, n.hostages);
        EXPECT_GE(Te::count(ent_info_rescuepoint), n.rescue);
        EXPECT_EQ(mission_bombspots, n.bombspots);
        EXPECT_GE(Te::count(ent_info_escapepoint), n.escape);
        EXPECT_EQ(mission_ctfflags, n.flags);
        EXPECT_EQ(mission_dompoints, n.dompoints);
        EXPECT_GE(botnodes, 4);
        EXPECT_GE(Te::count(ent_env_light), 2);
        EXPECT_GE(Te::count(ent_env_item), 2);
        EXPECT_FALSE(briefingtext->lines.empty());
        if (n.flags == 2) {
            int teams[2] = {0, 0};
            entlist.each([&](Te& e) {
                if (e.typ == ent_info_ctf_flag && (e.ints[0] == 0 || e.ints[0] == 1)) ++teams[e.ints[0]];
            });
            EXPECT_EQ(teams[0], 1);
            EXPECT_EQ(teams[1], 1);
        }

        // Every spawn and mission tile is walkable and reachable from the spawns.
        Tmap_a::rspawns_create();
        std::set<std::pair<int, int>> reach;
        for (const auto& p : rspawnlist) reach.insert({p.x, p.y});
        entlist.each([&](Te& e) {
            const bool needed = e.typ <= ent_info_escapepoint || e.typ == ent_info_ctf_flag ||
                                e.typ == ent_info_dom_point || e.typ == ent_info_botnode ||
                                e.typ == ent_env_item;
            if (!needed) return;
            EXPECT_EQ(tileclassof(maptile.at(e.x, e.y)), 1) << entname[e.typ] << " " << e.x << "," << e.y;
            EXPECT_EQ(reach.count({e.x, e.y}), 1u) << entname[e.typ] << " " << e.x << "," << e.y;
        });
    }
}

// The shipped map cycle and the server's start map name shipped maps only.
TEST_F(ShippedMaps, CycleAndServerSettingsNameShippedMaps) {
    namespace fs = std::filesystem;
    const fs::path run = FW_RUN_DIR;
    fs::create_directories("sys");
    fs::copy_file(run / "sys/mapcycle.cfg", "sys/mapcycle.cfg");
    sysfolder = "sys";
    std::set<std::string> names;
    for (const auto& n : shipped) names.insert(n.map);
    files::LineReader r;
    ASSERT_TRUE(r.open("sys/mapcycle.cfg"));
    int listed = 0;
    while (!r.eof()) {
        const std::string line = r.readline();
        if (line.empty() || line.find("//") != std::string::npos) continue;
        ++listed;
        EXPECT_EQ(names.count(trim(cutat(line, "{"))), 1u) << line;
    }
    EXPECT_GE(listed, 2);
    EXPECT_EQ(readmapcycle().size(), static_cast<size_t>(listed));

    std::string server;
    ASSERT_TRUE(files::readfile((run / "sys/server.cfg").string(), server));
    size_t pos = 0;
    bool named = false;
    while (pos < server.size()) {
        const std::string line = files::nextline(server, pos);
        if (left(line, 7) != "sv_map ") continue;
        named = true;
        EXPECT_EQ(names.count(trim(mid(line, 8))), 1u) << line;
    }
    EXPECT_TRUE(named);
}

// Byte flips of a shipped map, seeded and bounded: each loads or is refused,
// and the sanitizers see no bad access.
TEST_F(ShippedMaps, DamagedCopiesLoadOrFailCleanly) {
    std::string whole;
    ASSERT_TRUE(files::readfile("maps/de_foundry.map", whole));
    std::mt19937 rng(20240611);
    int loaded = 0;
    for (int round = 0; round < 400; ++round) {
        std::string bytes = whole;
        const int flips = 1 + static_cast<int>(rng() % 4);
        for (int i = 0; i < flips; ++i) {
            // Mostly the header and the fields around the grid, where sizes and counts live.
            const size_t at = rng() % 3 ? rng() % std::min<size_t>(bytes.size(), 700) : rng() % bytes.size();
            bytes[at] = static_cast<char>(rng() % 2 ? rng() & 0xFF : bytes[at] ^ (1 << (rng() % 8)));
        }
        files::writefile("maps/flip.map", bytes);
        freemap();
        loaded += loadmap("flip");
        if (tilecount >= 0 && !tilemode.empty()) {
            for (int v : maptile.data()) ASSERT_LT(static_cast<unsigned>(v), 60u);
        }
    }
    EXPECT_GT(loaded, 0);
}

} // namespace
} // namespace fw::testing
