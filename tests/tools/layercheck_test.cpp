// The layer check on small source trees: it must pass a tree that keeps the
// rule and name every include that breaks it.
#include "support/tempfolder.h"

#include "../tools/layercheck/layers.h"

#include <gtest/gtest.h>

namespace {

const char* const rules = R"(# a rule like the program's own
platform:
base: platform
core: base platform
world: core base platform
game: world core base platform
app: *
private SDL: platform
)";

class LayerCheck : public fw::testing::TempFolder {
  protected:
    std::vector<std::string> run() { return layercheck::check(dir, layercheck::parserules(rules)); }
};

TEST_F(LayerCheck, TreeThatKeepsTheRulePasses) {
    put("platform/gfx.h", "#include <SDL.h>\n#include <vector>\n");
    put("base/text.cpp", "#include \"base/text.h\"\n#include \"platform/files.h\"\n");
    put("core/command.cpp", "#include \"core/command.h\"\n#include \"base/text.h\"\n");
    put("world/lighting/engine.cpp", "#include \"world/map.h\"\n#include \"core/command.h\"\n");
    put("app/app.cpp", "#include \"world/map.h\"\n#include \"game/player.h\"\n#include \"core/command.h\"\n");
    EXPECT_EQ(run(), std::vector<std::string>{});
}

TEST_F(LayerCheck, EachBrokenIncludeIsNamedWithItsFileAndRule) {
    struct Case {
        const char* path;
        const char* text;
        const char* fault;
    };
    const Case cases[] = {
        {"base/text.cpp", "#include \"base/text.h\"\n#include \"core/command.h\"\n",
         "base/text.cpp:2: base may not include \"core/command.h\" (it may include only its own folder and: "
         "platform)"},
        {"platform/gfx.cpp", "  #include \"base/text.h\"\n",
         "platform/gfx.cpp:1: platform may not include \"base/text.h\" (it includes nothing of ours)"},
        // Up from the world to the game that stands on it.
        {"world/map.cpp", "#include \"game/player.h\"\n",
         "world/map.cpp:1: world may not include \"game/player.h\" (it may include only its own folder and: "
         "base core platform)"},
        {"core/media.cpp", "#include <SDL_image.h>\n",
         "core/media.cpp:1: core may not include <SDL_image.h> (only platform wraps that library)"},
        {"editor/editor.cpp", "#include \"base/text.h\"\n",
         "editor/editor.cpp:1: editor may not include \"base/text.h\" (editor has no line in the rule, so it "
         "includes nothing of ours)"},
    };
    for (const Case& c : cases) {
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        put(c.path, c.text);
        EXPECT_EQ(run(), std::vector<std::string>{c.fault}) << c.path;
    }
}

TEST_F(LayerCheck, UnreadableRuleLinesAreFaults) {
    const auto r = layercheck::parserules("base platform\nprivate SDL:\ncore: base\n");
    EXPECT_EQ(r.errors, (std::vector<std::string>{"line 1: no ':' in \"base platform\"",
                                                  "line 2: a private header needs one folder"}));
    EXPECT_EQ(r.allowed.at("core"), std::set<std::string>{"base"});
}

// The lines go bottom to top: a folder lists below it only folders whose
// lines come earlier, and no line lists a folder above it.
TEST(LayerOrder, ListsFollowTheOrderOfTheLines) {
    struct Case {
        const char* rules;
        std::vector<std::string> errors;
    };
    const Case cases[] = {
        {"base:\ncore: base\nworld: core base\ngame: world core base\napp: *\n", {}},
        {"base: core\ncore: base\n", {"line 1: base lists core below it, but core's line comes later"}},
        {"base:\ncore: base\nworld: core base | game\ngame: world core base\n",
         {"line 3: \"|\" lists folders above world; every include goes down"}},
        {"core: | *\n", {"line 1: \"|\" lists folders above core; every include goes down"}},
        // A folder with no line includes nothing and may be named anywhere.
        {"core: base online\n", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(layercheck::parserules(c.rules).errors, c.errors) << c.rules;
}

} // namespace
