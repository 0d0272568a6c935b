// Typing into the console of a local game hosted on a shipped map, with the
// keys and text going through the platform's event queue as a fast typist or
// a slow frame delivers them, and the console key that opens and closes it.
#include "support/gamedriver.h"

#include "core/conlog.h"
#include "gui/consolewindow.h"
#include "gui/window.h"

#include <SDL.h>

#include <algorithm>
#include <string>
#include <vector>

namespace fw::testing {
namespace {

class TypingGame : public GameDriver {
  public:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(GameDriver::SetUp());
        ASSERT_NO_FATAL_FAILURE(host("dm_yard"));
        ASSERT_NO_FATAL_FAILURE(step(3));
        Tgui_win::closeall();
        ASSERT_NO_FATAL_FAILURE(step());
    }
    // The console lines that equal one of `texts`, in the order printed.
    static std::vector<std::string> printedof(const std::vector<std::string>& texts) {
        std::vector<std::string> out;
        for (const auto& l : conlines)
            if (std::find(texts.begin(), texts.end(), l) != texts.end()) out.push_back(l);
        return out;
    }
    // Types `text` at `perframe` characters a frame; an Enter follows the
    // last ones in their frame.
    void typeline(const std::string& text, size_t perframe) {
        for (size_t at = 0; at < text.size(); at += perframe) {
            type(text.substr(at, perframe).c_str());
            if (at + perframe >= text.size()) tap(SDL_SCANCODE_RETURN);
            ASSERT_NO_FATAL_FAILURE(step());
        }
    }
};

TEST_F(TypingGame, EveryCharacterTypedBeforeEnterReachesTheLineInOrder) {
    presskey(SDL_SCANCODE_GRAVE);
    ASSERT_EQ(conwin->visible, 1);
    const std::string text = "abcdefghijklmnopqrstuvwxyz0123456789";
    for (size_t perframe : {size_t(10), size_t(1), size_t(31)}) {
        conlines.clear();
        ASSERT_NO_FATAL_FAILURE(typeline("echo " + text, perframe));
        ASSERT_NO_FATAL_FAILURE(step(2));
        EXPECT_EQ(printedof({text}), std::vector<std::string>{text}) << perframe << " a frame";
    }
    // What is typed after an Enter in the same frame is not part of its
    // line (the console empties the keyboard after running a line).
    conlines.clear();
    type("echo one");
    tap(SDL_SCANCODE_RETURN);
    type("echo two");
    tap(SDL_SCANCODE_RETURN);
    ASSERT_NO_FATAL_FAILURE(step(3));
    const std::vector<std::string> printed = printedof({"one", "oneecho two"});
    ASSERT_FALSE(printed.empty());
    EXPECT_EQ(printed.front(), "one");
    EXPECT_EQ(printedof({"oneecho two"}), std::vector<std::string>{});
}

TEST_F(TypingGame, TheConsoleKeyClosesTheConsoleItOpened) {
    for (int round = 0; round < 2; ++round) {
        presskey(SDL_SCANCODE_GRAVE);
        EXPECT_EQ(conwin->visible, 1) << round;
        type("x");
        ASSERT_NO_FATAL_FAILURE(step());
        presskey(SDL_SCANCODE_GRAVE);
        EXPECT_EQ(conwin->visible, 0) << round;
        ASSERT_NO_FATAL_FAILURE(step());
        EXPECT_EQ(conwin->visible, 0) << "one press, one toggle";
    }
}

} // namespace
} // namespace fw::testing
