// The weapon slots in a local game hosted on a shipped map, driven by real
// key presses, the mouse wheel and clicks through the platform's event queue
// and the shipped binds, with the program's own frames stepped: the number
// keys choose the team and look while the team page is open, then open and
// step the weapon panel, the wheel walks it, the attack button takes the
// highlighted weapon, and with the game menu open a number picks its row.
#include "support/gamedriver.h"

#include "base/state.h"
#include "game/items.h"
#include "game/player.h"
#include "gui/window.h"
#include "hud/gamemenu.h"
#include "hud/slots.h"
#include "rules/round.h"
#include "rules/spawn.h"

#include <SDL.h>

#include <algorithm>
#include <memory>
#include <utility>

namespace fw::testing {
namespace {

using SlotsGame = GameDriver;

std::pair<int, int> selection() {
    return {slotsel, slotitem};
}

TEST_F(SlotsGame, NumberKeysWheelAndAttackWorkTheWeaponPanel) {
    ASSERT_NO_FATAL_FAILURE(host("cs_harbor"));
    // The menu widget lives in its window once the in-game windows are built.
    struct Placed {
        bool added = false;
        Placed() {
            const std::shared_ptr<Tgui> menu = hudmenu.ref();
            auto& childs = hudmenuwin.childs;
            if (std::find(childs.begin(), childs.end(), menu) != childs.end()) return;
            hudmenu.parent = &hudmenuwin;
            hudmenu.visible = 1;
            childs.push_back(menu);
            added = true;
        }
        ~Placed() {
            if (added) hudmenuwin.childs.pop_back();
        }
    } placed;
    ASSERT_NO_FATAL_FAILURE(step(2));
    // The team page takes the numbers: Terrorists, then the first look.
    Tgui_win::closeall();
    hudmenu.menu = 10;
    hudmenuwin.open(0, 1);
    ASSERT_NO_FATAL_FAILURE(step());
    presskey(SDL_SCANCODE_1);
    presskey(SDL_SCANCODE_1);
    ASSERT_NO_FATAL_FAILURE(step());
    ASSERT_NE(localplayer, nullptr);
    ASSERT_EQ(localplayer->team, 1);
    // A player joining during a round waits for the next: he spawns now.
    if (localplayer->health <= 0) spawnplayer(localplayer->id, nullptr, 1, -1, -1);
    ASSERT_NO_FATAL_FAILURE(step(2));
    ASSERT_EQ(localalive, 1) << "the player did not spawn";
    EXPECT_EQ(hudmenuwin.visible, 0);
    EXPECT_EQ(selection(), std::make_pair(0, 0)); // the numbers opened no panel

    const int id = localplayer->id;
    Titem::give(id, 30, -1, -1);
    Titem::give(id, 32, -1, -1);
    localplayer->setweapon(50, 0);

    presskey(SDL_SCANCODE_1);
    EXPECT_EQ(selection(), std::make_pair(1, 0));
    presskey(SDL_SCANCODE_1);
    EXPECT_EQ(selection(), std::make_pair(1, 1));
    // The wheel down is invnext: past the last primary to the pistol.
    wheel(-1);
    ASSERT_NO_FATAL_FAILURE(step());
    EXPECT_EQ(selection().first, 2);
    wheel(1);
    ASSERT_NO_FATAL_FAILURE(step());
    EXPECT_EQ(selection(), std::make_pair(1, 1));
    // The attack button takes the highlighted weapon and closes the panel.
    click(320, 300);
    EXPECT_EQ(selection(), std::make_pair(0, 0));
    ASSERT_NE(localplayer, nullptr);
    ASSERT_NE(localplayer->weapon, nullptr);
    EXPECT_EQ(localplayer->weapon->typ, 32);

    // With the game menu open 0 is its close row, and no panel opens.
    presskey(SDL_SCANCODE_ESCAPE);
    ASSERT_NO_FATAL_FAILURE(step()); // the menu drawn once counts as open
    ASSERT_EQ(hudmenuwin.visible, 1);
    ASSERT_EQ(hudmenu.menu, 2);
    presskey(SDL_SCANCODE_0);
    EXPECT_EQ(hudmenuwin.visible, 0);
    EXPECT_EQ(selection(), std::make_pair(0, 0));
}

} // namespace
} // namespace fw::testing
