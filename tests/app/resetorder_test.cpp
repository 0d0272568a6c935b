// The order of the registered resets: by stage, then by file and line, each
// function once, whatever order the registrations ran in; and the process
// reset keeps the order that matters.
#include "core/cmdline.h"
#include "core/links.h"
#include "core/media.h"
#include "core/settingstable.h"
#include "game/player.h"
#include "gui/window.h"
#include "platform/gfx.h"
#include "platform/resets.h"
#include "world/lighting/slengine.h"
#include "world/lighting/smartlighting.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace fw {
namespace {

// The four bodies are empty because the cases need only distinct function pointers: two entries
// with the same pointer count as one function.
void a() {}
void b() {}
void c() {}
void d() {}

// Gives the sorted entries as "file:line", so a failed comparison prints places a reader can find.
// The function itself is left out, so the entries of one case need different places to be told
// apart.
std::vector<std::string> order(const std::vector<resetentry>& entries) {
    std::vector<std::string> out;
    for (const resetentry& e : resetorder(entries)) out.push_back(e.file + ":" + std::to_string(e.line));
    return out;
}

TEST(ResetOrder, StageThenFileThenLineEachFunctionOnce) {
    struct Case {
        const char* what;
        std::vector<resetentry> entries;
        std::vector<std::string> order;
    };
    const Case cases[] = {
        {"an earlier stage goes first whatever its file",
         {{resetstage::platform, a, "a/gfx.cpp", 1}, {resetstage::records, b, "z/player.cpp", 9}},
         {"z/player.cpp:9", "a/gfx.cpp:1"}},
        {"within a stage by file, then line, not by registration",
         {{resetstage::console, a, "gui/menu.cpp", 5},
          {resetstage::console, b, "core/binds.cpp", 40},
          {resetstage::console, c, "core/binds.cpp", 7}},
         {"core/binds.cpp:7", "core/binds.cpp:40", "gui/menu.cpp:5"}},
        {"a function registered by several files runs once, at its first place",
         {{resetstage::console, a, "core/svsettings.cpp", 3},
          {resetstage::console, b, "core/console.cpp", 3},
          {resetstage::console, a, "core/settings.cpp", 8}},
         {"core/console.cpp:3", "core/settings.cpp:8"}},
        {"the same file in two stages", // a list freed early, its table later
         {{resetstage::tables, d, "net/transfer.cpp", 300}, {resetstage::records, c, "net/transfer.cpp", 320}},
         {"net/transfer.cpp:320", "net/transfer.cpp:300"}},
    };
    for (const Case& k : cases) EXPECT_EQ(order(k.entries), k.order) << k.what;
}

// The index of the first entry with this function, or entries.size() when it is not registered.
size_t place(const std::vector<resetentry>& entries, resetfn fn) {
    size_t at = 0;
    while (at < entries.size() && entries[at].fn != fn) ++at;
    return at;
}

TEST(ResetOrder, TheProcessResetKeepsTheOrderThatMatters) {
    struct Case {
        resetfn before, after;
        const char* why;
    };
    // The pairs chain: players go before the smart lights and these before the engine, players
    // before the media and these before the window.
    const Case cases[] = {
        {resetplayers, resetsmartlighting, "a player switches its light off as it goes"},
        {resetsmartlighting, sl::resetengine, "the lights take their part out of the engine's tables"},
        {resetplayers, resetmedia, "records go while the media they show exist"},
        {resetmedia, gfx::test_reset, "the media go while the window that made them exists"},
        {resetwindows, resetlinks, "the links stay until every reset above them has run"},
        {resetsettings, resetcmdline, "the command line's start values hold over the settings' (\"win\")"},
    };
    const std::vector<resetentry> entries = registeredresets();
    for (const Case& c : cases) {
        const size_t before = place(entries, c.before), after = place(entries, c.after);
        // Checking `after` alone is enough: a missing `before` gets entries.size() as its place,
        // which is past any found `after` and fails the next comparison.
        ASSERT_LT(after, entries.size()) << c.why;
        EXPECT_LT(before, after) << c.why;
    }
}

} // namespace
} // namespace fw
