// The players as they are drawn: every team and look (and the zombies) in
// rows, the six body frames by held weapon and hand in columns, then the
// legs, shadow, equipment, spawn protection and stealth, compared with the
// reference picture tests/data/screenshots/players.png.
//
// The pictures of held weapons, armours and flags belong to the item table
// and are left out there, so that this picture changes only with the
// players' own pictures and drawing. A second picture,
// tests/data/screenshots/players_weapons.png, shows the Terrorists' looks
// holding real weapons taken up through the carried items, so that the body
// frames and the weapons' pictures are seen together. A third,
// tests/data/screenshots/hostages.png, shows every hostage look. See
// tests/support/screencompare.h for the tolerance and FW_UPDATE_SCREENSHOTS.
#include "core/console_fixture.h"
#include "support/scenesetup.h"
#include "support/screencompare.h"

#include "base/framestate.h"
#include "core/settings.h"
#include "core/svsettings.h"
#include "game/hostages.h"
#include "game/itemmedia.h"
#include "game/items.h"
#include "game/player.h"
#include "platform/gfx.h"
#include "platform/pixmap.h"
#include "platform/sys.h"
#include "world/map.h"

#include <unistd.h>

#include <functional>
#include <iterator>
#include <memory>

namespace fw::testing {
namespace {

constexpr int shotw = 640, shoth = 480;
constexpr int cell = 44;

class PlayerPictures : public ConsoleTest {
  protected:
    void SetUp() override {
        ConsoleTest::SetUp();
        ASSERT_EQ(::getcwd(oldcwd, sizeof oldcwd), oldcwd);
        ASSERT_EQ(::chdir(FW_RUN_DIR), 0);
        ASSERT_TRUE(gfx::opengraphics(shotw, shoth, false, "players")) << gfx::graphicserror();
        startscene(0, 0);
        for (gfx::ImageRef& img : itemimage) img = {};
        sys::test_setclock(100000);
        sys::seedrnd(20261215);
        viewx = viewy = 0;
    }
    void TearDown() override {
        ConsoleTest::TearDown();
        ASSERT_EQ(::chdir(oldcwd), 0);
    }

    // A living player at the centre of cell (col, row).
    Tpl& at(int col, int row, int team, int look) {
        Tpl& p = addplayer(nextid++, team, 100);
        p.look = look;
        p.x = float(28 + col * cell);
        p.y = float(24 + row * cell);
        return p;
    }
    // Draws the players listed now and empties the list.
    void drawnow() {
        Tpl::draw();
        Tpl::freeall();
    }

    int nextid = 1;
    char oldcwd[4096];
};

TEST_F(PlayerPictures, EveryTeamLookBodyFrameAndEffectLooksAsItsReference) {
    gfx::setclscolor(96, 96, 96);
    gfx::cls();
    // Held types by body frame: nothing (0), a pistol (3), the claw (2), a
    // knife (0), a rifle (4); then again left-handed (1, 3, 2, 1, 5).
    static Titem held[] = {{.typ = 0}, {.typ = 1}, {.typ = 78}, {.typ = 50}, {.typ = 30}};
    struct Row {
        int team, look, gamemode;
    };
    const Row rows[] = {{1, 0, 0}, {1, 1, 0}, {1, 2, 0}, {1, 3, 0}, {2, 0, 0},
                        {2, 1, 0}, {2, 2, 0}, {2, 3, 0}, {3, 0, 0}, {1, 0, 4}};
    for (int hand = 0; hand < 2; ++hand) {
        cfg::lefthand = uint8_t(hand);
        for (int r = 0; r < 10; ++r) {
            cfg::sv_gamemode[1] = uint8_t(rows[r].gamemode);
            for (int c = 0; c < 5; ++c) {
                Tpl& p = at(hand * 5 + c, r, rows[r].team, rows[r].look);
                p.rot = float(r * 36);
                p.weapon = c == 0 ? nullptr : &held[c];
            }
            drawnow(); // the zombie look holds for the row's game mode only
        }
    }
    cfg::lefthand = 0;
    cfg::sv_gamemode[1] = 0;

    // The last columns: what a player wears and what happens to him.
    const std::function<void(Tpl&)> effects[] = {
        [](Tpl& p) { p.lastmove = 5, p.feetframe = 3, p.feetrot = 90; }, // legs while moving
        [](Tpl& p) { p.bomb = 1; },
        [](Tpl& p) { p.defuse = 1; },
        [](Tpl& p) { p.nv = 1; },
        [](Tpl& p) { p.rsarmor = 10; },
        [](Tpl& p) { p.rsarmor = 4, p.team = 2; },
        [](Tpl& p) { p.armor = 206; }, // stealth
        [](Tpl& p) { p.flashlight = 1; },
        [](Tpl& p) { p.reloadani = 5, p.look = 2; }, // reloading shows frame 3
        [](Tpl& p) { p.knifeslash = 4; },
    };
    cfg::playershadows = 1;
    cfg::shadows = 50;
    cfg::mp_flashlight[1] = 1;
    for (int r = 0; r < 10; ++r) {
        Tpl& p = at(10 + r % 3 * 1, r, 1, 0);
        p.x += float(r % 2 * 40);
        p.rot = 45;
        effects[r](p);
    }
    drawnow();
    EXPECT_TRUE(matchesreference(gfx::grabpixmap(0, 0, shotw, shoth), "players"));
}

TEST_F(PlayerPictures, BodyFramesHoldingRealWeaponsLookAsTheirReference) {
    loadallweaponimages();
    gfx::setclscolor(96, 96, 96);
    gfx::cls();
    // Columns by held type: nothing, Knife, Machete, Wrench, Chainsaw, HE and
    // Satchel Charge
    // (frames 0 and 1 by hand), Claw (2), USP and its silenced form (3),
    // AK-47, AWP and M134 (4 and 5 by hand). Rows: the four Terrorist
    // looks, right-handed, then left-handed.
    struct Column {
        int typ, mode;
    };
    constexpr Column columns[] = {{0, 0},  {50, 0}, {69, 0}, {74, 0}, {85, 0}, {51, 0}, {89, 0},
                                  {78, 0}, {1, 0},  {1, 1},  {30, 0}, {35, 0}, {90, 0}};
    constexpr int wide = shotw / int(std::size(columns)), high = shoth / 8;
    for (int hand = 0; hand < 2; ++hand) {
        cfg::lefthand = uint8_t(hand);
        for (int look = 0; look < 4; ++look) {
            const int row = hand * 4 + look;
            for (int c = 0; c < int(std::size(columns)); ++c) {
                Tpl& p = addplayer(nextid++, 1, 100);
                p.look = look;
                p.x = float(wide / 2 + c * wide);
                p.y = float(high / 2 + 6 + row * high);
                const int typ = columns[c].typ;
                if (typ == 0) continue;
                // Half the weapons are handed over and then taken up, half made on taking them up.
                if (c % 2 == 0) {
                    ASSERT_NE(p.giveweapon(typ), nullptr) << typ;
                    ASSERT_EQ(p.setweapon(typ, 0), 1) << typ;
                } else {
                    ASSERT_EQ(p.setweapon(typ, 1), 1) << typ;
                }
                ASSERT_EQ(p.weapon->typ, typ);
                p.weapon->mode = columns[c].mode;
                p.weapon->ammoin = 1; // a satchel charge in hand, not its remote
            }
            drawnow();
        }
    }
    cfg::lefthand = 0;
    EXPECT_TRUE(matchesreference(gfx::grabpixmap(0, 0, shotw, shoth), "players_weapons"));
}

TEST_F(PlayerPictures, EveryHostageLookLooksAsItsReference) {
    gfx::setclscolor(96, 96, 96);
    gfx::cls();
    // The eight looks, then looks the picture has no frame for (as a server
    // may send them), which show the first. The upper row stands upright
    // without shadows, the lower turned and with them.
    constexpr int looks[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 255, -1};
    constexpr int wide = shotw / int(std::size(looks));
    for (int row = 0; row < 2; ++row) {
        cfg::playershadows = uint8_t(row);
        cfg::shadows = uint8_t(row * 50);
        for (int i = 0; i < int(std::size(looks)); ++i) {
            Thostage* h = Thostage::add(1);
            ASSERT_NE(h, nullptr);
            h->look = looks[i];
            h->x = float(wide / 2 + i * wide);
            h->y = float(28 + row * 48);
            h->rot = float(row * i * 33);
        }
        Thostage::draw();
        Thostage::freeall();
    }
    EXPECT_TRUE(matchesreference(gfx::grabpixmap(0, 0, shotw, 104), "hostages"));
}

} // namespace
} // namespace fw::testing
