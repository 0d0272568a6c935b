// The state check: every file under src/ that defines mutable
// namespace-scope state registers a reset for it, and the check itself tells
// state from what is not state on small sources.
#include "support/statescan.h"
#include "support/tempfolder.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

using names = std::vector<std::string>;

// State that must outlive a process reset, in files that register none.
const std::set<std::string> keptstate = {
    // The count of running walks and the lists waiting for them to end: both
    // are empty whenever no walk runs, which is whenever a reset can run.
    "base/reclist.h:walks",
    "base/reclist.h:waiting",
    // A font's id must never repeat within the process, so that no glyph
    // cached for a font that is gone passes for a new font's.
    "platform/font.cpp:nextfontid",
    // Only their addresses are used, as keys in the scripts' registry.
    "script/luafiles.cpp:countkey",
    "script/luafiles.cpp:loadingmark",
};

TEST(StateCheck, EverySourceFileWithStateRegistersItsReset) {
    EXPECT_EQ(statescan::check(std::filesystem::path(FW_SOURCE_DIR) / "src", keptstate), names{});
}

TEST(StateCheck, TellsMutableStateFromWhatIsNot) {
    struct Case {
        const char* source;
        names state;
    };
    const Case cases[] = {
        // Plain globals, in a named and an anonymous namespace, several to a
        // declaration, with each kind of initialiser.
        {"namespace fw {\nint count;\nstd::string name = \"a;b\";\n}", {"count", "name"}},
        {"namespace {\nint a = 1, b{2}, *c;\nstd::vector<int> list{1, 2};\n}", {"a", "b", "c", "list"}},
        {"static float speed(1.5f);\nTwin helpwin(\"Help\", 20, 20, 600, 440);", {"speed", "helpwin"}},
        {"std::function<void(int)> hook;\nvoid (*handler)(int) = nullptr;", {"hook", "handler"}},
        {"int Tfoo::count = 0;\nstd::array<std::string, 2> sv_name;", {"Tfoo::count", "sv_name"}},
        {"struct { int x; } pos;\nconst char* names[] = {\"a\", \"b\"};", {"pos", "names"}},
        {"auto cb = [](int x) { static int calls; return x + calls; };", {"cb"}},
        // Constants, references, declarations and types are not state.
        {"constexpr int limit = 5;\nconst std::string title = \"x\";\nconst char* const names[] = {\"a\"};", {}},
        {"extern int count;\nint& alias = count;\nusing Fn = void (*)();\ntypedef int word;", {}},
        {"struct Tpl {\n  int health;\n  static int count;\n};\nenum class kind { a = 1, b };", {}},
        {"template <class T> T zero{};\nnamespace fs = std::filesystem;\nstatic_assert(sizeof(int) == 4);", {}},
        // Functions, their local statics and their declarations.
        {"int next() {\n  static int counter = 0;\n  return ++counter;\n}", {}},
        {"std::string mid(const std::string& s, int start, int len = -1);\nvoid run();\nint f(int);", {}},
        {"Tfoo::Tfoo(int a) : a(a), list{1, 2} {\n  int x = 0;\n}\nbool operator==(const A&, const B&);", {}},
        {"auto twice(int x) -> int { return 2 * x; }\n#define STATE int x;\n// int y;\n/* int z; */", {}},
        // A class's static inline data member lives as long as the process.
        {"class pool {\n  static inline int walks = 0;\n  static inline const int cap = 4;\n  int size;\n};",
         {"walks"}},
    };
    for (const Case& c : cases) EXPECT_EQ(statescan::mutablestate(c.source), c.state) << c.source;
}

class StateCheckTree : public fw::testing::TempFolder {};

TEST_F(StateCheckTree, NamesEachFileWithStateAndNoReset) {
    put("game/player.cpp", "namespace fw {\nint count;\nvoid resetplayer() { count = 0; }\n"
                           "const resetat registeredplayer(resetstage::records, resetplayer);\n}\n");
    put("game/items.cpp", "namespace fw {\nint items;\nstd::string last;\n}\n");
    put("game/items.h", "namespace fw {\nextern int items;\ninline int shown;\n}\n");
    put("base/text.cpp", "namespace fw {\nconstexpr int tab = 9;\nint width() { static int w; return w; }\n}\n");
    put("base/ids.cpp", "namespace fw {\nint nextid = 1;\n}\n");
    EXPECT_EQ(statescan::check(dir, {"base/ids.cpp:nextid", "base/ids.cpp:gone"}),
              (names{"game/items.cpp: items, last (no reset registered)",
                     "game/items.h: shown (no reset registered)",
                     "base/ids.cpp:gone: allowed but not mutable state"}));
}

} // namespace
