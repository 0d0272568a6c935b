// The radio menus and the bot menus of the in-game menu: the radio message
// each row sends, the bot rows' calls, counts and queue, the bot settings on
// the host and through remote control, and rows whose action removes the
// players the page read.
#include "hud/pagefixture.h"

#include "core/rcon.h"
#include "core/settings.h"
#include "core/svsettings.h"
#include "hud/hudmsg.h"
#include "platform/sys.h"
#include "script/bots.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace fw::testing {
namespace {

using lines = std::vector<std::string>;

class HudRadio : public HudPages {};

struct radiocase {
    int page, key;
    const char* message;
};

class HudRadioRows : public HudRadio, public ::testing::WithParamInterface<radiocase> {};

// A row sends its radio message as the local player's and closes the menu;
// the page stays set for the next opening.
TEST_P(HudRadioRows, SendsItsRadioMessageAndCloses) {
    const radiocase& c = GetParam();
    host();
    watchhook("radio");
    open(c.page, 272);
    EXPECT_EQ(hudmenuwin.w, 272);
    EXPECT_EQ(hudmenuwin.title, "e" + itos(319 + c.page - 40));
    number(c.key);
    EXPECT_EQ(calls(), lines{std::string("hook radio 1 ") + c.message});
    EXPECT_EQ(hudmenuwin.visible, 0);
    EXPECT_EQ(hudmenu.menu, c.page);
}

INSTANTIATE_TEST_SUITE_P(Rows, HudRadioRows,
                         ::testing::Values(radiocase{40, 1, "6"}, radiocase{40, 2, "32"}, radiocase{40, 3, "23"},
                                           radiocase{40, 4, "24"}, radiocase{40, 5, "13"}, radiocase{40, 6, "11"},
                                           radiocase{41, 1, "15"}, radiocase{41, 2, "10"}, radiocase{41, 3, "30"},
                                           radiocase{41, 4, "14"}, radiocase{41, 5, "31"}, radiocase{41, 6, "25"},
                                           radiocase{42, 2, "9"}, radiocase{42, 3, "1"}, radiocase{42, 4, "5"},
                                           radiocase{42, 5, "17"}, radiocase{42, 6, "26"}, radiocase{42, 7, "2"},
                                           radiocase{42, 8, "22"}, radiocase{42, 9, "8"}));

// The first row of the third page answers with one of two messages.
TEST_F(HudRadio, AffirmativeRowPicksEitherMessage) {
    host();
    watchhook("radio");
    sys::seedrnd(7);
    std::multiset<std::string> seen;
    for (int i = 0; i < 40; ++i) {
        open(42, 272);
        number(1);
        ASSERT_EQ(calllog::lines.size(), 1u);
        seen.insert(calllog::lines.front());
    }
    EXPECT_EQ(seen.count("hook radio 1 0") + seen.count("hook radio 1 28"), 40u);
    EXPECT_GE(seen.count("hook radio 1 0"), 10u);
    EXPECT_GE(seen.count("hook radio 1 28"), 10u);
}

// Keys without a row do nothing; the close row keeps its place in the
// narrow window and closes it by mouse.
TEST_F(HudRadio, NarrowPageClosesByItsCloseRow) {
    host();
    watchhook("radio");
    open(40, 600);
    number(7);
    EXPECT_EQ(hudmenuwin.visible, 1);
    EXPECT_TRUE(calls().empty());
    EXPECT_EQ(hudmenuwin.w, 272);
    clickrow(16, 394);
    EXPECT_EQ(hudmenuwin.visible, 0);
    EXPECT_TRUE(calls().empty());
}

// The local player's radio hook removes him: the page reads nothing of him
// afterwards (the sanitizers see any read).
TEST_F(HudRadio, HookRemovingThePlayerEndsThePage) {
    host();
    watchhook("radio", "act('gone')", "gone", [] {
        localplayer = nullptr;
        playerlist.free(Tpl::get(1));
    });
    open(41, 272);
    number(3);
    EXPECT_EQ(calls(), lines{"hook radio 1 30"});
    EXPECT_EQ(Tpl::get(1), nullptr);
    frames(2);
}

// ---- Bots -------------------------------------------------------------------

class HudBots : public HudPages {
  protected:
    // The host with its player and bots: two in team 1 (one dead), one in
    // team 2; 4 of 12 places taken.
    void hostwithbots() {
        host();
        addplayer(2, 1, 1);
        addplayer(3, 1, 1, 0);
        addplayer(4, 2, 1);
        cfg::sv_maxplayers[1] = 12;
    }
};

struct botcase {
    int key;
    int t, ct;   // the bots of each side afterwards
    int living;  // the living bots afterwards; -1 not looked at (a new bot may spawn)
    int open;    // the window afterwards
    int page;
};

class HudBotRows : public HudBots, public ::testing::WithParamInterface<botcase> {};

TEST_P(HudBotRows, CallsTheBotFunctions) {
    const botcase& c = GetParam();
    hostwithbots();
    open(50);
    number(c.key);
    EXPECT_EQ(countbots(1, 0), c.t);
    EXPECT_EQ(countbots(2, 0), c.ct);
    if (c.living >= 0) {
        EXPECT_EQ(countbots(0, 1), c.living);
    }
    EXPECT_EQ(hudmenuwin.visible, c.open);
    EXPECT_EQ(hudmenu.menu, c.page);
    EXPECT_EQ(botqueue, c.key == 7 ? 8 : 0);
}

INSTANTIATE_TEST_SUITE_P(Rows, HudBotRows,
                         ::testing::Values(botcase{1, 2, 1, 0, 0, 50}, botcase{2, 3, 1, -1, 1, 50},
                                           botcase{3, 2, 2, -1, 1, 50}, botcase{4, 1, 1, 1, 1, 50},
                                           botcase{5, 2, 0, 1, 1, 50}, botcase{6, 0, 0, 0, 0, 50},
                                           botcase{7, 2, 1, 2, 0, 50}, botcase{8, 2, 1, 2, 1, 51},
                                           botcase{9, 2, 1, 2, 1, 52}, botcase{0, 2, 1, 2, 0, 50}));

// Filling queues the free places for automatic teams; with 3 of 12 taken
// that is 9.
TEST_F(HudBots, FillRowQueuesTheFreePlaces) {
    host();
    addplayer(2, 1, 1);
    addplayer(3, 2, 1);
    cfg::sv_maxplayers[1] = 12;
    botqueueteam = 2;
    botqueuedelay = 150;
    open(50);
    number(7);
    EXPECT_EQ(botqueue, 9);
    EXPECT_EQ(botqueueteam, 0);
    EXPECT_EQ(botqueuedelay, 0);
    EXPECT_EQ(hudmenuwin.visible, 0);
}

// On a full server the add and fill rows are dimmed: the mouse cannot take
// them, their keys still ask (the bot functions refuse by themselves), and
// filling queues nothing.
TEST_F(HudBots, FullServerDimsTheAddRows) {
    hostwithbots();
    cfg::sv_maxplayers[1] = 4;
    open(50);
    clickrow(16, 80);
    EXPECT_EQ(hudcenterlist.size(), 0u);
    number(2);
    EXPECT_EQ(countbots(1, 0), 2);
    std::vector<std::string> centre;
    hudcenterlist.each([&](Thud_msg& m) { centre.push_back(m.txt[0]); });
    EXPECT_EQ(centre, lines{"e397"});
    number(7);
    EXPECT_EQ(botqueue, 0);
    EXPECT_EQ(hudmenuwin.visible, 0);
}

// A client's bot menu has no fill row.
TEST_F(HudBots, ClientHasNoFillRow) {
    client();
    rconpwok = 1;
    cfg::sv_maxplayers[1] = 12;
    open(50);
    number(7);
    EXPECT_EQ(botqueue, 0);
    EXPECT_EQ(hudmenuwin.visible, 1);
}

struct settingcase {
    const char* name;
    int page, hosting, current, key;
    int value;          // the setting afterwards on the host
    const char* rcon;   // what a client asks the server, "" none
};

class HudBotSettings : public HudBots, public ::testing::WithParamInterface<settingcase> {};

// The host sets the value (the row of the value in force dimmed, yet its
// key sets it again); a client asks through remote control.
TEST_P(HudBotSettings, SetsOrAsksTheServer) {
    const settingcase& c = GetParam();
    if (c.hosting == 1) {
        host();
    } else {
        client();
        rcon_password = "pw";
        rconpwok = 1;
    }
    int& setting = c.page == 51 ? cfg::bot_skill : cfg::bot_weapons;
    setting = c.current;
    open(c.page);
    EXPECT_EQ(hudmenuwin.title, "e" + itos(c.page == 51 ? 362 : 363));
    number(c.key);
    EXPECT_EQ(hudmenuwin.visible, 0);
    if (c.hosting == 1) {
        EXPECT_EQ(setting, c.value);
        EXPECT_TRUE(calls().empty());
    } else {
        EXPECT_EQ(setting, c.current);
        ASSERT_EQ(calllog::lines.size(), 1u);
        EXPECT_NE(calllog::lines.front().find(hexbytes(c.rcon)), std::string::npos) << calllog::lines.front();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HudBotSettings,
    ::testing::Values(settingcase{"hostskill", 51, 1, 1, 3, 2, ""}, settingcase{"hostsameskill", 51, 1, 2, 3, 2, ""},
                      settingcase{"hostweapons", 52, 1, 0, 8, 7, ""}),
    [](const auto& info) { return std::string(info.param.name); });

// On the host the row of the skill in force ignores the mouse; a client's
// rows all take it. The back row returns to the bot menu.
TEST_F(HudBots, CurrentSkillRowIgnoresTheMouseOnTheHost) {
    host();
    cfg::bot_skill = 2;
    open(51);
    moveto(20 + 16 + 30, 20 + 210 + 12);
    frame();
    EXPECT_EQ(hudmenu.overn, 0);
    moveto(20 + 16 + 30, 20 + 240 + 12);
    frame();
    EXPECT_EQ(hudmenu.overn, 4);
    clickrow(16, 440 - 76);
    EXPECT_EQ(hudmenu.menu, 50);
    EXPECT_EQ(hudmenuwin.visible, 1);
}

// Rows whose call removes or kills bots end the page's frame: nothing of
// the removed players is read (the sanitizers see any read), and the next
// frames count again.
TEST_F(HudBots, RemovedBotsAreNotReadAgain) {
    const struct {
        int key, left, living;
    } cases[] = {{4, 2, 1}, {6, 0, 0}, {1, 3, 0}};
    for (const auto& c : cases) {
        localplayer = nullptr;
        Tpl::freeall();
        hostwithbots();
        open(50);
        number(c.key);
        frames(2);
        EXPECT_EQ(countbots(0, 0), c.left) << c.key;
        EXPECT_EQ(countbots(0, 1), c.living) << c.key;
    }
}

} // namespace
} // namespace fw::testing
