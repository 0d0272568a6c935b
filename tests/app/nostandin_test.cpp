// Every console command has its real body: run in each state the program
// can be in, no command name of the table the program builds at start-up
// says it is not built yet, and each leaves the state it ran in.
#include "support/gamedriver.h"
#include "support/scenesetup.h"
#include "support/sendwatch.h"

#include "app/reset.h"
#include "base/color.h"
#include "base/state.h"
#include "core/command.h"
#include "core/conlog.h"
#include "game/player.h"
#include "gui/window.h"
#include "net/netstate.h"
#include "world/freemap.h"
#include "world/mapfile.h"

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

namespace fw::testing {
namespace {

// Commands that would end the program, leave a game or reach the network
// are run only where that cannot happen; elsewhere only their flag is
// checked. `quit` ends the program in the menu and the editor and leaves a
// game; `retry` connects to the last server; `exit` leaves a game (in the
// menu and the editor it does nothing). The map commands run everywhere:
// without a map name they only say that the map does not exist.
bool flagonly(const std::string& name, int state) {
    if (name == "quit" || name == "retry" || name == "reconnect") return true;
    return (name == "exit" || name == "disconnect") && state == gs_game;
}

struct State {
    const char* name;
    int gamestate;
};
void PrintTo(const State& s, std::ostream* os) {
    *os << s.name;
}

class NoStandIn : public GameDriver, public ::testing::WithParamInterface<State> {
  protected:
    // The program in state `name`: the menu; a game hosted on a shipped map
    // with the local and a second player; the same game as a client's (its
    // requests to the server noted, sent nowhere); the editor on that map.
    void enter(const std::string& name) {
        if (name == "menu") return;
        if (name == "editor") {
            ASSERT_EQ(loadmap("cs_harbor"), 1);
            gamestate = gs_editor;
            return;
        }
        ASSERT_NO_FATAL_FAILURE(host("cs_harbor"));
        ASSERT_NO_FATAL_FAILURE(step(3));
        Tpl& second = addplayer(2, 2, 100);
        second.name = "Second";
        if (name == "client") {
            hosting = 0;
            serverip = 0;
            watchsendtoserver();
        }
    }
};

TEST_P(NoStandIn, NoCommandSaysItIsNotBuiltYet) {
    const State& s = GetParam();
    ASSERT_NO_FATAL_FAILURE(enter(s.name));
    ASSERT_EQ(gamestate, s.gamestate);
    const std::string notbuilt = ": not built yet";
    for (const std::string& name : cmdnames()) {
        if (flagonly(name, s.gamestate)) continue;
        conlines.clear();
        parsecmd(name);
        for (const std::string& line : conlines)
            EXPECT_EQ(line.find(notbuilt), std::string::npos) << name << " in the " << s.name << ": " << line;
        // A command run without parameters leaves the state as it was, so
        // the next one runs in it too.
        ASSERT_EQ(gamestate, s.gamestate) << name << " in the " << s.name;
        if (s.gamestate == gs_game) {
            ASSERT_NE(localplayer, nullptr) << name << " in the " << s.name;
        }
        Tgui_win::closeall();
    }
}

INSTANTIATE_TEST_SUITE_P(States, NoStandIn,
                         ::testing::Values(State{"menu", gs_menu}, State{"client", gs_game},
                                           State{"host", gs_game}, State{"editor", gs_editor}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace fw::testing
