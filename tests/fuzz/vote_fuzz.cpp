// A fuzz target for votes: the host's messages as a client shows them, and
// votes of any kind and text as the host takes and counts them.
//
// Input: records of [flags byte][kind byte][length byte][text], until the
// bytes end. Flags bit 0: a client shows the record as the host's message
// 43 (kind, text); else the host takes it as a vote of player (flags >> 2)
// % 8 (0 and 7 name nobody). Bit 1 lets that voter vote again at once.
// Six players of both teams and a spectator play; the host's own player is
// player 1. After every record: a client's showing changed no player; on
// the host every wait lies in 0..15, every kick vote names a player who is
// there, the host's own player is never kicked, and a map change names a
// map of the cycle.
//
// The same entry point serves two drivers: libFuzzer (the vote_fuzz program
// of the clang build, which defines FW_FUZZ_ENTRY) and the seeded mutation
// test in vote_fuzz_test.cpp that every build runs.
#include "base/gamemodes.h"
#include "base/state.h"
#include "core/conlog.h"
#include "core/lang.h"
#include "core/settings.h"
#include "core/svsettings.h"
#include "game/player.h"
#include "net/ban.h"
#include "net/netstate.h"
#include "platform/files.h"
#include "rules/vote.h"
#include "support/calllog.h"
#include "world/mapcycle.h"

#include <stdlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

[[noreturn]] void fail(const std::string& what) {
    // stdout: the libFuzzer run closes the target's stderr.
    std::printf("vote_fuzz: %s\n", what.c_str());
    std::fflush(stdout);
    std::abort();
}

constexpr int teams[] = {1, 1, 1, 2, 3, 0};

void players() {
    using namespace fw;
    Tpl::freeall();
    for (int id = 1; id <= 6; ++id) {
        auto p = std::make_shared<Tpl>();
        p->id = id;
        p->team = teams[id - 1];
        p->name = id == 2 ? std::string("Ann") : std::string("P").append(std::to_string(id));
        p->ip = 0x0A000000u + uint32_t(id);
        Tpl* added = &playerlist.add(p);
        if (id == 1) localplayer = added;
    }
}

// Every player's vote state and name, to tell that showing changed nothing.
std::string snapshot() {
    std::string s;
    fw::playerlist.each([&](fw::Tpl& p) {
        s += std::to_string(p.id) + p.name + "," + std::to_string(p.votekick) + "," + p.votemap + "," +
             std::to_string(p.lastvote) + ";";
    });
    return s;
}

void checkhost(const std::vector<std::string>& cycle) {
    using namespace fw;
    if (Tpl::get(1) == nullptr) fail("the host's own player was kicked");
    playerlist.each([](Tpl& p) {
        if (p.lastvote < 0 || p.lastvote > 15) fail("wait " + std::to_string(p.lastvote));
        if (p.votekick != 0 && Tpl::get(p.votekick) == nullptr) fail("a kick vote names nobody");
    });
    // A map change goes only to a map of the cycle.
    if (!mapchangeto.empty()) {
        bool listed = false;
        for (const std::string& m : cycle) listed = listed || mapchangeto == m;
        if (!listed) fail("a change to " + mapchangeto);
    }
}

} // namespace

int votefuzzinput(const uint8_t* data, size_t size) {
    using namespace fw;
    // The map cycle and its maps live in a folder of our own, made once and
    // removed when the process ends; the input runs in it.
    static const std::string folder = [] {
        const char* tmp = std::getenv("TMPDIR");
        std::string name = std::string(tmp != nullptr && *tmp != 0 ? tmp : "/tmp") + "/fw-vote-fuzz-XXXXXX";
        if (mkdtemp(name.data()) == nullptr) fail("no folder");
        files::writefile(name + "/mapcycle.cfg", "arena\r\nyard\r\nmissing\r\n");
        files::createfolder(name + "/maps");
        files::writefile(name + "/maps/arena.map", "x");
        files::writefile(name + "/maps/yard.map", "x");
        return name;
    }();
    // Registered once the name is made, so it runs before the name goes.
    static const bool cleanup = std::atexit([] {
                                    std::error_code ignored;
                                    std::filesystem::remove_all(folder, ignored);
                                }) == 0;
    (void)cleanup;
    const std::filesystem::path oldcwd = std::filesystem::current_path();
    std::filesystem::current_path(folder);
    sysfolder = std::string(".");
    cfg::debuglog = 0;
    initgamemodes();
    cfg::sv_gamemode = {uint8_t(size % 2), uint8_t(size % 2)};
    cfg::mp_kickpercent = 0.5f;
    cfg::mp_mapvoteratio = 0.5f;
    mapchanging = 0;
    cfg::ah = 1;
    langtexts[723] = "votes to kick";
    langtexts[724] = "press $1";
    langtexts[725] = "votes for";
    resetbans();
    players();
    const std::vector<std::string> cycle = readmapcycle();
    if (cycle.size() != 2) fail("the map cycle did not read");
    size_t at = 0;
    while (at + 3 <= size) {
        const int flags = data[at], kind = data[at + 1];
        const size_t len = data[at + 2];
        at += 3;
        const std::string text(reinterpret_cast<const char*>(data) + at, std::min(len, size - at));
        at += text.size();
        if (flags & 1) {
            hosting = 0;
            const std::string before = snapshot();
            vote(0, kind, text, 0);
            if (snapshot() != before) fail("showing a message changed a player");
        } else {
            hosting = 1;
            const int id = (flags >> 2) % 8;
            if (Tpl* p = Tpl::get(id); p != nullptr && (flags & 2)) p->lastvote = 0;
            vote(id, kind, text, 0);
            checkhost(cycle);
        }
        calllog::lines.clear();
        conlines.clear();
    }
    Tpl::freeall();
    resetbans();
    hosting = 0;
    std::filesystem::current_path(oldcwd);
    return 0;
}

#ifdef FW_FUZZ_ENTRY
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return votefuzzinput(data, size);
}
#endif
