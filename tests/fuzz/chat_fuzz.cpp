// A fuzz target for the server's chat lines as a client shows them: every
// kind with any sender and any text, the radio numbers, round codes,
// kill-feed ids and sound names taken apart from hostile texts.
//
// Input: records of [sender byte][kind byte][length byte][text], until the
// bytes end; a kind byte of 255 stands for a kind read as a signed number
// (-1). Four players of both teams, the VIP and a spectator play; the local
// player is player 1. After every record: no player left, changed team,
// name, money or score, only a team-3 player lost his health (the VIP's
// escape) and flags were only dropped; nothing was sent and nobody removed;
// a sound line played only the sound below the sound folder, never the one
// beside it.
//
// The same entry point serves two drivers: libFuzzer (the chat_fuzz program
// of the clang build, which defines FW_FUZZ_ENTRY) and the seeded mutation
// test in chat_fuzz_test.cpp that every build runs.
#include "base/gamemodes.h"
#include "base/state.h"
#include "core/conlog.h"
#include "core/settings.h"
#include "game/player.h"
#include "platform/files.h"
#include "rules/chat.h"
#include "support/calllog.h"
#include "support/wavbytes.h"
#include "world/particles.h"

#include <stdlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace {

[[noreturn]] void fail(const std::string& what) {
    // stdout: the libFuzzer run closes the target's stderr.
    std::printf("chat_fuzz: %s\n", what.c_str());
    std::fflush(stdout);
    std::abort();
}

constexpr int teams[] = {1, 2, 3, 0};

constexpr int16_t inside = 1000, beside = 2000;

void players() {
    using namespace fw;
    Tpl::freeall();
    for (int id = 1; id <= 4; ++id) {
        auto p = std::make_shared<Tpl>();
        p->id = id;
        p->team = teams[id - 1];
        p->health = p->team > 0 ? 100 : 0;
        p->flag = 1;
        p->money = 100 * id;
        p->score = id;
        p->name = std::string("P").append(std::to_string(id));
        Tpl* added = &playerlist.add(p);
        if (id == 1) localplayer = added;
    }
}

// What a shown line may not change.
std::string snapshot() {
    std::string s;
    fw::playerlist.each([&](fw::Tpl& p) {
        s += std::to_string(p.id) + p.name + "," + std::to_string(p.team) + "," + std::to_string(p.money) +
             "," + std::to_string(p.score) + ";";
    });
    return s;
}

void check(const std::string& before) {
    using namespace fw;
    // The snapshot lists every player, so a removal shows there too.
    if (snapshot() != before) fail("a shown line changed a player");
    playerlist.each([](Tpl& p) {
        if (p.health != (p.team > 0 ? 100 : 0) && !(p.team == 3 && p.health == 0)) fail("health changed");
        if (p.flag != 0 && p.flag != 1) fail("flag changed");
    });
    for (const std::string& line : calllog::lines)
        if (line.rfind("sendtoserver", 0) == 0) fail(line);
    if (svsound && (svsound->pcm.empty() || svsound->pcm[0] != inside))
        fail("a sound beside the sound folder");
}

} // namespace

int chatfuzzinput(const uint8_t* data, size_t size) {
    using namespace fw;
    // The sound folder and a sound beside it live in a folder of our own,
    // made once and removed when the process ends; the input runs in it.
    static const std::string folder = [] {
        const char* tmp = std::getenv("TMPDIR");
        std::string name = std::string(tmp != nullptr && *tmp != 0 ? tmp : "/tmp") + "/fw-chat-fuzz-XXXXXX";
        if (mkdtemp(name.data()) == nullptr) fail("no folder");
        files::createfolder(name + "/sfx");
        files::writefile(name + "/sfx/ok.wav", fw::testing::onesamplewav(inside, 22050));
        files::writefile(name + "/secret.wav", fw::testing::onesamplewav(beside, 22050));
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
    hosting = 0;
    cfg::debug = int(size % 2);
    initgamemodes();
    initparticlelists();
    cfg::sv_gamemode = {uint8_t(size % 5), uint8_t(size % 5)};
    players();
    size_t at = 0;
    while (at + 3 <= size) {
        const int sender = data[at], kind = data[at + 1] == 255 ? -1 : data[at + 1];
        const size_t len = data[at + 2];
        at += 3;
        const std::string text(reinterpret_cast<const char*>(data) + at, std::min(len, size - at));
        at += text.size();
        const std::string before = snapshot();
        chatmsg(sender, kind, text, 0, 0);
        check(before);
        calllog::lines.clear();
        conlines.clear();
    }
    Tpl::freeall();
    Tp::freeall();
    svsound = nullptr;
    std::filesystem::current_path(oldcwd);
    return 0;
}

#ifdef FW_FUZZ_ENTRY
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return chatfuzzinput(data, size);
}
#endif
