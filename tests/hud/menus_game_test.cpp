// The radio, vote, build and script menus of the in-game menu in a local game
// hosted on a shipped map, driven by real key presses and clicks through the
// platform's event queue and the shipped binds (Z radio1, V votemenu, the
// second mouse button for the wrench), with the program's own frames
// stepped. A host script notes each hook the rows reach, so a test reads what
// the game rules were asked besides what the game shows.
#include "support/gamedriver.h"
#include "support/hudqueues.h"
#include "support/scenesetup.h"

#include "base/state.h"
#include "core/conlog.h"
#include "core/lang.h"
#include "core/settings.h"
#include "core/svsettings.h"
#include "game/dynobj.h"
#include "game/player.h"
#include "gui/textinput.h"
#include "gui/window.h"
#include "hud/dmgind.h"
#include "hud/gamemenu.h"
#include "hud/gamewindows.h"
#include "hud/hudmsg.h"
#include "rules/build.h"
#include "rules/round.h"
#include "rules/spawn.h"
#include "rules/team.h"
#include "world/map.h"

#include <SDL.h>

#include <algorithm>
#include <string>
#include <vector>

namespace fw::testing {
namespace {

// Prints each hook call as "hook NAME ARGS..." to the console.
const char* const hookprinter = R"(
local function note(name, ...)
  local line = "hook " .. name
  for _, v in ipairs({...}) do line = line .. " " .. tostring(v) end
  print(line)
end
addhook("radio", "onradio")
function onradio(...) note("radio", ...) end
addhook("vote", "onvote")
function onvote(...) note("vote", ...) end
addhook("build", "onbuild")
function onbuild(...) note("build", ...) end
addhook("menu", "onmenu")
function onmenu(...) note("menu", ...) end
)";

class MenusGame : public GameDriver {
  protected:
    // Hosts `map` with the hook printer and stands the host's player alive
    // in team 1 with the windows closed, ready for input. A hook's functions
    // run newest first, so the printer, added after `extra`'s hooks, notes a
    // call before they run: one that changes the map can spend the frame's
    // script time, and the calls after it are skipped.
    void start(const std::string& map, const std::string& extra = "") {
        script("menus.lua", extra + hookprinter);
        ASSERT_NO_FATAL_FAILURE(host(map));
        ASSERT_NO_FATAL_FAILURE(step(3));
        Tgui_win::closeall();
        teammenupending = 0;
        // He starts as a spectator: his choice, and a spawn where the mode
        // waits for the next round.
        changeteam(localid(), 1, 0, 1, 0, 0);
        ASSERT_NE(localplayer, nullptr);
        if (localplayer->health <= 0) spawnplayer(localplayer->id, nullptr, 1, -1, -1);
        ASSERT_NO_FATAL_FAILURE(step());
        ASSERT_NE(localplayer, nullptr);
        ASSERT_EQ(localalive, 1);
        ASSERT_GE(localplayer->team, 1);
        conlines.clear();
    }
    // A click into the row whose box starts at (x, y) of the menu window.
    void clickrow(int x, int y) {
        click(static_cast<int>(hudmenuwin.x) + x + 30, static_cast<int>(hudmenuwin.y) + y + 12);
    }
    static std::vector<std::string> hooks() {
        std::vector<std::string> out;
        for (const std::string& l : conlines)
            if (l.rfind("hook ", 0) == 0) out.push_back(l);
        return out;
    }
};

using lines = std::vector<std::string>;

// Z opens the first radio page in the narrow window; 3 sends its third call
// ("23") as the local player's: the host's radio hook hears it, the chat
// queue shows the call's line in radio yellow, and the menu closes.
TEST_F(MenusGame, ZThenThreeSendsARadioCall) {
    ASSERT_NO_FATAL_FAILURE(start("cs_harbor"));
    presskey(SDL_SCANCODE_Z);
    EXPECT_EQ(hudmenuwin.visible, 1);
    EXPECT_EQ(hudmenu.menu, 40);
    EXPECT_EQ(hudmenuwin.w, 272);
    step();
    presskey(SDL_SCANCODE_3);
    EXPECT_EQ(hudmenuwin.visible, 0);
    EXPECT_EQ(hooks(), lines{"hook radio 1 23"});
    ASSERT_NE(localplayer, nullptr);
    const std::string line = localplayer->name + " " + langline(575) + ": " + langline(623) + " 255 220 0";
    const lines chats = hudchats();
    EXPECT_NE(
        std::find_if(chats.begin(), chats.end(), [&](const std::string& c) { return c.rfind(line, 0) == 0; }),
        chats.end())
        << ::testing::PrintToString(chats);
}

// V opens the vote page with the players of the own side to kick and the
// map input; a map typed into the input and the map row clicked. The host
// does not vote on its own server: the row closes the page with the line
// that says so, and no vote is taken or counted.
TEST_F(MenusGame, VOpensTheVotePageAndTheHostsVoteIsRefused) {
    ASSERT_NO_FATAL_FAILURE(start("cs_harbor"));
    addplayer(2, 1, 100).name = "Mate";
    addplayer(3, 2, 100).name = "Rival";
    presskey(SDL_SCANCODE_V);
    ASSERT_EQ(hudmenuwin.visible, 1);
    EXPECT_EQ(hudmenu.menu, 100);
    ASSERT_TRUE(hudmenucombo && hudmenuinput);
    EXPECT_EQ(hudmenucombo->visible, 1);
    EXPECT_EQ(hudmenuinput->visible, 1);
    EXPECT_EQ(hudmenucombo->combo, (lines{"", "Mate"}));
    step();
    const int wx = static_cast<int>(hudmenuwin.x), wy = static_cast<int>(hudmenuwin.y);
    click(wx + 172 + 20, wy + 202 + 10);
    type("de_foundry"); // ten characters in one frame
    step();
    EXPECT_EQ(hudmenuinput->txt, "de_foundry");
    step(2);
    EXPECT_EQ(hudmenuinput->txt, "de_foundry") << "kept while the page stays open";
    Thud_msg::freeall();
    clickrow(346, 200);
    EXPECT_EQ(hudmenuwin.visible, 0);
    EXPECT_EQ(hudcentre(), lines{langline(717) + " 255 0 0 " + std::to_string(cfg::hud_centertext_time * 1000)});
    EXPECT_TRUE(hooks().empty());
    ASSERT_NE(localplayer, nullptr);
    EXPECT_EQ(localplayer->votemap, "");
    ASSERT_NO_FATAL_FAILURE(step(5));
    EXPECT_EQ(mapchanging, 0);
    EXPECT_EQ(mapname, "cs_harbor");
}

// On con_outpost with the wrench: the second button starts the placement,
// the next press on a free tile beside the player opens the build page, and
// a click on the first row starts building there (a construction site that
// turns into the row's building), paid from the player's money.
TEST_F(MenusGame, TheWrenchOpensTheBuildPageAndAClickedRowBuilds) {
    ASSERT_NO_FATAL_FAILURE(start("con_outpost"));
    // Put on open ground away from the spawns, at the middle of tile
    // (14, 13), he stands on that tile without a step.
    parsecmd("setpos 1 464 432");
    ASSERT_NO_FATAL_FAILURE(step());
    ASSERT_EQ(localplayer->tilex, int(localplayer->x) / 32);
    ASSERT_EQ(localplayer->tiley, int(localplayer->y) / 32);
    parsecmd("equip 1 74; setweapon 1 74; setmoney 1 5000");
    ASSERT_NO_FATAL_FAILURE(step());
    ASSERT_NE(localplayer->weapon, nullptr);
    ASSERT_EQ(localplayer->weapon->typ, 74);

    // A free tile beside the player.
    int tx = -1, ty = -1;
    for (const auto& [dx, dy] :
         {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {1, 1}, {-1, -1}, {1, -1}, {-1, 1}})
        if (tx < 0 && canbuild(*localplayer, localplayer->tilex + dx, localplayer->tiley + dy, 0) == 1) {
            tx = localplayer->tilex + dx;
            ty = localplayer->tiley + dy;
        }
    ASSERT_GE(tx, 0) << "no free tile beside the player at " << localplayer->tilex << ","
                     << localplayer->tiley << " " << localplayer->x << "," << localplayer->y << " health "
                     << localplayer->health;
    const auto screen = [&] { return std::pair{tx * 32 + 16 - viewx, ty * 32 + 16 - viewy}; };
    moveto(screen().first, screen().second);
    step();
    moveto(screen().first, screen().second); // the camera may follow the mouse
    step();
    click(screen().first, screen().second, 2);
    EXPECT_EQ(buildpreview, 1);
    EXPECT_EQ(buildx, tx);
    EXPECT_EQ(buildy, ty);
    ASSERT_NO_FATAL_FAILURE(step(30)); // the second button repeats after half a second
    click(screen().first, screen().second, 2);
    ASSERT_EQ(hudmenuwin.visible, 1);
    EXPECT_EQ(hudmenu.menu, 60);
    EXPECT_EQ(buildpreview, 0);

    const int money = localplayer->money;
    step();
    clickrow(16, 30);
    EXPECT_EQ(hudmenuwin.visible, 0);
    const Tdo* made = Tdo::getatpos(tx, ty, -1);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(hooks(), lines{"hook build 1 1 " + std::to_string(tx) + " " + std::to_string(ty) + " 0 " +
                             std::to_string(made->id)});
    // A construction site that turns into the row's building.
    EXPECT_EQ(made->typ, 10);
    EXPECT_EQ(made->mode, 1);
    EXPECT_EQ(made->player, 1);
    EXPECT_EQ(localplayer->money, money - dotype(1).price);
}

// A host script's menu (the server's page) whose hook kicks every other
// player and changes the map when its first row is clicked: the row's page
// reads nothing that the hook freed (the sanitizers would tell), the host's
// own player stays (the hook's kick of him is refused), and the game goes on
// to the new map.
TEST_F(MenusGame, AServerMenuRowWhoseHookKicksEveryoneAndChangesTheMap) {
    ASSERT_NO_FATAL_FAILURE(start("cs_harbor", R"(
addhook("menu", "kickall")
function kickall(id, title, button)
  if button ~= 1 then return end
  for _, p in pairs(player(0, "table")) do parse("kick " .. p) end
  parse("map de_foundry")
end
)"));
    for (int id = 2; id <= 6; ++id) addplayer(id, 1 + id % 2, 100).name = "p" + std::to_string(id);
    ASSERT_EQ(playerlist.size(), 6u);
    parsecmd("lua \"menu(1, 'Server menu,Kick everybody,Stay')\"");
    step();
    ASSERT_EQ(hudmenuwin.visible, 1);
    ASSERT_EQ(hudmenu.menu, 120);
    EXPECT_EQ(hudmenuwin.title, "Server menu");
    step();

    clickrow(16, 30);
    EXPECT_EQ(hooks(), lines{"hook menu 1 Server menu 1"});
    ASSERT_NE(localplayer, nullptr);
    EXPECT_EQ(playerlist.size(), 1u);
    EXPECT_EQ(localplayer->id, 1);
    EXPECT_EQ(hudmenuwin.visible, 0);
    for (int i = 0; i < 1000 && mapname != "de_foundry"; ++i) ASSERT_NO_FATAL_FAILURE(step());
    EXPECT_EQ(mapname, "de_foundry");
    EXPECT_EQ(gamestate, gs_game);
    ASSERT_NO_FATAL_FAILURE(step(3));
}

} // namespace
} // namespace fw::testing
